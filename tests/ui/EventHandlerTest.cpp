// One subscriber per event: setting a handler over another one is reported (an assertion
// in debug builds, a logged error in release builds); clearing first is the way to hand
// an event to another party.
#include <gtest/gtest.h>

#include "KeyboardTBar.h"
#include "LogCapture.h"
#include "kvButton.h"
#include "kvEvent.h"

namespace {

TEST(EventHandler, SettingClearingAndSettingAgainIsNoMisuse) {
  TLogCapture capture;
  TTBar tbar;
  int first = 0, second = 0;
  tbar.SetOnChange([&](TTBar*) { ++first; });
  tbar.SetOnChange(nullptr);
  tbar.SetOnChange([&](TTBar*) { ++second; });
  tbar.SetPosition(512);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(HandlerOverwrites().isEmpty());
}

#ifdef NDEBUG
TEST(EventHandler, OverwritingIsLoggedWithTheSetterInReleaseBuilds) {
  TLogCapture capture;
  TkvButton button;
  int first = 0, second = 0;
  button.SetOnClickAddon([&](TkvButton*) { ++first; });
  button.SetOnClickAddon([&](TkvButton*) { ++second; });
  ASSERT_EQ(HandlerOverwrites().size(), 1);
  EXPECT_TRUE(HandlerOverwrites().front().contains(QStringLiteral("TkvButton::SetOnClickAddon")))
      << HandlerOverwrites().front().toStdString();
  button.Click();
  EXPECT_EQ(second, 1) << "the program goes on with the newer handler";
  EXPECT_EQ(first, 0);
}
#else
TEST(EventHandlerDeathTest, OverwritingAssertsInDebugBuilds) {
  TTBar tbar;
  tbar.SetOnChange([](TTBar*) {});
  EXPECT_DEATH(tbar.SetOnChange([](TTBar*) {}), "over another one");
}
#endif

}  // namespace
