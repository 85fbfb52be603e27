// The main window's message hook: which console messages reach the live page, and when.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyboardConsts.h"
#include "TestSupport.h"
#include "kvAppMessage.h"
#include "kvRuntimeLinks.h"

namespace {

// The fake page records each call it receives as a short text, so a case can compare the exact
// order of deliveries. Its flags are the page states the router asks about.
struct TFakeLivePage : IkvLiveShowPage {
  // Visible defaults to true, so only the hidden-page test has to change it.
  bool BeingShown = false, DisableProcessingTimer = false, Visible = true, TakeRunning = false, TakeByTBar = false;
  std::vector<std::string> Calls;

  bool IsBeingShown() const override { return BeingShown; }
  bool GetDisableProcessingTimer() const override { return DisableProcessingTimer; }
  bool IsPageVisible() const override { return Visible; }
  bool CheckTakeRunning() const override { return TakeRunning; }
  bool CheckTakeRunningByTBar() const override { return TakeByTBar; }
  void MessageKeyboardEvent(int key, bool pressed) override {
    Calls.push_back("key " + std::to_string(key) + (pressed ? " down" : " up"));
  }
  void MessageTBarEvent(int position) override { Calls.push_back("tbar " + std::to_string(position)); }
  void MessageJoyPosEvent(int axis, int position) override {
    Calls.push_back("joy " + std::to_string(axis) + " " + std::to_string(position));
  }
  void MessageJoyBtnEvent(bool pressed) override { Calls.push_back(pressed ? "btn down" : "btn up"); }
  void MessageCoderEvent(int coder) override { Calls.push_back("coder " + std::to_string(coder)); }
};

// A bot of plain fields behind getters and setters with no timer work. The tests read Pause,
// Activated and Mode from it directly.
struct TFakeBot : IkvBot {
  TBotMode Mode = bmDemo;
  bool Activated = false, Pause = false;
  TBotMode GetMode() const override { return Mode; }
  void SetMode(TBotMode mode) override { Mode = mode; }
  bool GetActivated() const override { return Activated; }
  void SetActivated(bool value) override { Activated = value; }
  bool GetPause() const override { return Pause; }
  void SetPause(bool value) override { Pause = value; }
  void OnTimerUpdate() override {}
};

// One row of the routing table: the flags set up the fakes, the message is sent with its two
// parameters, and expected lists the calls the page must then hold.
struct TCase {
  const char* name;
  bool demo, takeRunning, takeByTBar, beingShown, disableProcessingTimer;
  int message;
  qint64 wParam, lParam;
  std::vector<std::string> expected;
};

// Lets gtest print a failing row by its case name.
void PrintTo(const TCase& c, std::ostream* out) { *out << c.name; }

class AppMessageRouting : public ::testing::TestWithParam<TCase> {};

TEST_P(AppMessageRouting, DeliversOrDrops) {
  const TCase& c = GetParam();
  TFakeLivePage page;
  TFakeBot bot;
  bot.Activated = c.demo;
  page.TakeRunning = c.takeRunning;
  page.TakeByTBar = c.takeByTBar;
  page.BeingShown = c.beingShown;
  page.DisableProcessingTimer = c.disableProcessingTimer;
  // The Cancel-held callback always answers false here, so no table row can start the demo through
  // Cancel plus FadeToBlack.
  TkvAppMessageRouter router(&page, &bot, [] { return false; });
  // Every row sends a console message, so Route must return true whether the message was delivered
  // or dropped.
  EXPECT_TRUE(router.Route(c.message, c.wParam, c.lParam)) << "console messages are always handled";
  EXPECT_EQ(page.Calls, c.expected);
}

// The expected texts follow the fake's formats. kkPreset1 with lParam 1 must arrive as "key 34
// down", so lParam 1 is a press. T-bar rows take the position from lParam, and joystick rows take
// both parameters. Coder rows show only wParam, since the lParam of -2 never appears.
const TCase kCases[] = {
    {"KeyReachesThePage", false, false, false, false, false, WM_CONSOLE_KEY, kkPreset1, 1, {"key 34 down"}},
    {"KeyDuringTakeIsDropped", false, true, false, false, false, WM_CONSOLE_KEY, kkPreset1, 1, {}},
    {"KeyWhilePageIsBeingShownIsDropped", false, false, false, true, false, WM_CONSOLE_KEY, kkPreset1, 1, {}},
    {"KeyWhilePagePumpsIsDropped", false, false, false, false, true, WM_CONSOLE_KEY, kkPreset1, 1, {}},
    {"KeyInDemoIsSwallowed", true, false, false, false, false, WM_CONSOLE_KEY, kkPreset1, 1, {}},
    {"TBarReachesThePage", false, false, false, false, false, WM_CONSOLE_TBAR, 0, 512, {"tbar 512"}},
    {"TBarDuringTakeIsDropped", false, true, false, false, false, WM_CONSOLE_TBAR, 0, 512, {}},
    {"TBarDrivesItsOwnTake", false, true, true, false, false, WM_CONSOLE_TBAR, 0, 700, {"tbar 700"}},
    {"TBarInDemoIsIgnored", true, false, false, false, false, WM_CONSOLE_TBAR, 0, 512, {}},
    {"JoystickAxis", false, false, false, false, false, WM_CONSOLE_JOYPOS, 1, 140, {"joy 1 140"}},
    {"JoystickAxisDuringTake", false, true, true, false, false, WM_CONSOLE_JOYPOS, 1, 140, {}},
    {"JoystickButton", false, false, false, false, false, WM_CONSOLE_JOYBTN, 0, 1, {"btn down"}},
    {"JoystickButtonInDemo", true, false, false, false, false, WM_CONSOLE_JOYBTN, 0, 1, {}},
    {"Coder", false, false, false, false, false, WM_CONSOLE_CODER, 3, -2, {"coder 3"}},
    {"CoderDuringTake", false, true, false, false, false, WM_CONSOLE_CODER, 3, -2, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, AppMessageRouting, ::testing::ValuesIn(kCases),
                         TCaseName());

// With the bot active, a Save press sets Pause, its release (lParam 0) changes nothing, and a
// Cancel press deactivates the bot. None of the three reaches the page.
TEST(AppMessageRouter, DemoKeysStopAndPauseThePlayer) {
  TFakeLivePage page;
  TFakeBot bot;
  bot.Activated = true;
  TkvAppMessageRouter router(&page, &bot, [] { return false; });
  router.Route(WM_CONSOLE_KEY, kkSettingsSave, 1);
  EXPECT_TRUE(bot.Pause);
  router.Route(WM_CONSOLE_KEY, kkSettingsSave, 0);
  EXPECT_TRUE(bot.Pause) << "releases do nothing";
  router.Route(WM_CONSOLE_KEY, kkSettingsCancel, 1);
  EXPECT_FALSE(bot.Activated);
  EXPECT_TRUE(page.Calls.empty());
}

// Without Cancel held, FadeToBlack reaches the page once. With the callback answering true, the
// same key activates the bot in demo mode and the page gets no second call.
TEST(AppMessageRouter, CancelHeldWithFadeToBlackStartsTheDemo) {
  TFakeLivePage page;
  TFakeBot bot;
  bool cancelHeld = false;
  TkvAppMessageRouter router(&page, &bot, [&] { return cancelHeld; });
  router.Route(WM_CONSOLE_KEY, kkTransitionFadeToBlack, 1);
  EXPECT_FALSE(bot.Activated);
  EXPECT_EQ(page.Calls.size(), 1u) << "without Cancel held the key goes to the page";
  cancelHeld = true;
  router.Route(WM_CONSOLE_KEY, kkTransitionFadeToBlack, 1);
  EXPECT_TRUE(bot.Activated);
  EXPECT_EQ(bot.Mode, bmDemo);
  EXPECT_EQ(page.Calls.size(), 1u);
}

TEST(AppMessageRouter, HiddenOrMissingPageAndOtherMessages) {
  TFakeLivePage page;
  page.Visible = false;
  // A null bot and an empty callback are accepted.
  TkvAppMessageRouter router(&page, nullptr, {});
  EXPECT_TRUE(router.Route(WM_CONSOLE_KEY, kkPreset1, 1));
  EXPECT_TRUE(page.Calls.empty()) << "keys reach only a visible page";
  // A message outside the console set returns false, leaving it for the caller.
  EXPECT_FALSE(router.Route(2027, 0, 0)) << "2027 is not a console message";
  // A router with no page still reports console messages as handled.
  TkvAppMessageRouter noPage(nullptr, nullptr, {});
  EXPECT_TRUE(noPage.Route(WM_CONSOLE_TBAR, 0, 10));
}

}  // namespace
