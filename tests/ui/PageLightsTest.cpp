// What a page shows on the console: its navigation lights on activation, the keys that act
// only while lit, the clock on the settings LCD and the T-bar bargraph. The page talks to
// a recording console output, not to the serial link.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FakeConsoleTransport.h"
#include "KeyboardEvents.h"
#include "RecordingConsoleOutput.h"
#include "kvCoreVars.h"
#include "kvForm.h"
#include "kvUser.h"

namespace {

// Core services are built from a settings text naming a temporary data folder, with a fake console
// factory; every console call of the page goes to fOutput, whose recorded calls the tests compare.
class PageLightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Password hashing is set to its fastest cost for the test and back to Interactive in
    // TearDown.
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fCoreVars = std::make_unique<TkvCoreVars>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr, false));
    fCoreVars->SetConsoleOutput(&fOutput);
    fPage.SetCoreVars(fCoreVars.get());
  }
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }

  // Sends a key press straight to the page's keyboard handler, with no sender.
  void Press(int key) {
    TKeyboardEventKey press;
    press.KeyNumber = key;
    press.KeyState = ksPressed;
    fPage.OnKeyboardEvent(nullptr, press);
  }

  QTemporaryDir fData;
  TRecordingConsoleOutput fOutput;
  std::unique_ptr<TkvCoreVars> fCoreVars;
  TkvForm fPage;
};

TEST_F(PageLightsTest, ActivationLightsTheKeysThePageUses) {
  fPage.SetHelpPageURL(QStringLiteral("Help_51.html"));
  fPage.SetEnableRight(true);
  fPage.SetEnableEnter(true);
  // Cleared so that only the calls made by show are compared.
  fOutput.ClearCalls();
  fPage.show();
  const QString usable = QStringLiteral("0x0000, 0xAAAA"), off = QStringLiteral("0x0000, 0x0000");
  // Home, Help (a help page is set), Enter and Right get the usable pattern and the other keys the
  // off one; only Enter and Exit are expected with a forced mark.
  EXPECT_EQ(fOutput.Calls(), (QStringList{
                                 "KeyLight(kkSettingsHome, " + usable + ")",
                                 "KeyLight(kkSettingsHelp, " + usable + ")",
                                 "KeyLight(kkSettingsEnter, " + usable + ", forced)",
                                 "KeyLight(kkSettingsExit, " + off + ", forced)",
                                 "KeyLight(kkSettingsLeft, " + off + ")",
                                 "KeyLight(kkSettingsRight, " + usable + ")",
                                 "KeyLight(kkSettingsUp, " + off + ")",
                                 "KeyLight(kkSettingsDown, " + off + ")",
                             }));
  fPage.SetHelpPageURL(QString());
  fOutput.ClearCalls();
  fPage.hide();
  fPage.show();
  // With the help page gone, the next activation must send Help's light dark, and only once.
  EXPECT_EQ(fOutput.CallsStartingWith("KeyLight(kkSettingsHelp, " + off).size(), 1) << "no help page, no help light";
}

TEST_F(PageLightsTest, AConsoleKeyActsOnlyWhileItIsLit) {
  fPage.show();
  fPage.SetEnableExit(false);
  // Exit is disabled, so the press must leave the page open.
  Press(kkSettingsExit);
  EXPECT_TRUE(fPage.isVisible()) << "Exit is dark";
  fPage.SetEnableExit(true);
  // Enabling Exit on a visible page lights it at once; the next press closes the page as a cancel.
  EXPECT_TRUE(fOutput.CheckKeyLightOn(kkSettingsExit));
  Press(kkSettingsExit);
  EXPECT_FALSE(fPage.isVisible());
  EXPECT_EQ(fPage.GetModalResult(), mrCancel);
}

TEST_F(PageLightsTest, ExternalTickWritesTheClockAndTheBargraphOfTheActivePage) {
  fPage.show();
  fOutput.ClearCalls();
  fPage.OnExternalTimerUpdate(nullptr, 75);
  // Refresh clock is not yet set on the core services, so the tick writes no settings-LCD text and
  // the bargraph stays inactive.
  EXPECT_EQ(fOutput.GetLcdString(clSettings), QString()) << "the clock runs only once the console is set up";
  EXPECT_EQ(fOutput.GetBargraphPattern(), int(btInactive));

  fCoreVars->SetRefreshClock(true);
  fPage.SetBargraphType(btBargraph);
  fPage.OnExternalTimerUpdate(nullptr, 75);
  const QString clock = fOutput.GetLcdString(clSettings);
  EXPECT_EQ(clock.size(), 8) << clock.toStdString();
  // 140 - 56 = 84, and half of that gives the x of 42 in the expected prefix.
  EXPECT_EQ(fOutput.CallsStartingWith(QStringLiteral("DisplayString(clSettings, (42, 0), \"")).size(), 1)
      << "centred on the 140 pixel line: (140 - 7 * 8) / 2";
  EXPECT_EQ(fOutput.GetBargraphPattern(), int(btBargraph));
  EXPECT_EQ(fOutput.GetBargraphValue(), 0) << "the T-bar's position";

  fPage.hide();
  fOutput.ClearCalls();
  fPage.OnExternalTimerUpdate(nullptr, 75);
  EXPECT_TRUE(fOutput.Calls().isEmpty()) << "a page that is not active leaves the console alone";
}

}  // namespace
