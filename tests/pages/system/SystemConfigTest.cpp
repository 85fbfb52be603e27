// The system configuration dialog as the operator meets it: which tabs each user sees,
// the coder lights of each tab, and what closing with OK or Cancel keeps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <ostream>

#include "FakeConsoleTransport.h"
#include "LogCommander.h"
#include "LogSettings.h"
#include "RecordingConsoleOutput.h"
#include "RecordingDialogs.h"
#include "SystemConfig.h"
#include "TimeSettings.h"
#include "UserProfile.h"
#include "UsersAccount.h"
#include "kvListBox.h"
#include "KeyboardDriverHard.h"
#include "KeyboardEvents.h"
#include "KeyboardSettings.h"
#include "EditLAN.h"
#include "EditLANIP.h"
#include "DisplaySettings.h"
#include "kvComboBox.h"
#include "kvRadioGroup.h"
#include "kvTunerCoder.h"
#include "kvButton.h"
#include "kvCheckBox.h"
#include "kvCoreVars.h"
#include "kvFakeSystem.h"
#include "kvPageControl.h"
#include "kvUser.h"

namespace {

using TTab = TSystemConfig::TTab;

class SystemConfigTest : public ::testing::Test {
 protected:
  // The fastest password cost keeps user creation quick. The pause does nothing, and user Bob is
  // added with no password. The page is built with an empty update context.
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fCoreVars = std::make_unique<TkvCoreVars>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr, false));
    fCoreVars->SetConsoleOutput(&fOutput);
    fCoreVars->SetDialogs(&fDialogs);
    fCoreVars->SetPause([](int) {});  // the display's settling time passes at once
    ASSERT_EQ(Users()->AddUser(QStringLiteral("Bob"), QString()), TkvUserResult::Done);
    fPage = std::make_unique<TSystemConfig>(TSystemUpdateContext{});
    fPage->SetCoreVars(fCoreVars.get());
  }
  // Puts the password cost back for later tests.
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }

  TkvUserList* Users() const { return fCoreVars->GetUsers(); }
  void LogOn(const QString& name) {
    // The administrator logs on with the core vars' default password; any other user logs on with
    // an empty one.
    const QString password = name == kAdministratorName ? fCoreVars->GetAdministratorDefaultPassword() : QString();
    ASSERT_EQ(Users()->LogOn(Users()->IndexOf(name), password), TkvUserResult::Done);
  }
  // Captions of the visible tabs in tab order, as the parameter tables list them.
  QStringList VisibleTabs() const {
    QStringList captions;
    for (int tab = 0; tab < TSystemConfig::tabCount; ++tab)
      if (fPage->IsTabVisible(TTab(tab))) captions << fPage->PageControl->tabText(tab);
    return captions;
  }
  // Shows the page as the dispatcher does: it takes touches from its first tick on.
  void Open() {
    fPage->show();
    fPage->OnInternalTimerUpdate(nullptr, 25);
  }
  // The log switch is only reached through the log tab, so the tab is selected first.
  void ToggleLogSwitch() {
    fPage->SelectTab(TSystemConfig::tabLog);
    fPage->LogSettings->ChkActivate->click();
  }
  void Key(int key, TKeyState state = ksPressed) {
    TKeyboardEventKey event;
    event.KeyNumber = key;
    event.KeyState = state;
    fPage->OnKeyboardEvent(nullptr, event);
  }
  // The tests use the existence of Setup.xml to tell whether closing wrote the setup.
  QString SetupFile() const { return QDir(fData.path()).filePath(QStringLiteral("Setup.xml")); }

  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  // Each scope installs its fake for the fixture's lifetime. Members are destroyed in reverse
  // order, so fPage and fCoreVars go before the scopes and the fakes they use.
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TRecordingConsoleOutput fOutput;
  TRecordingDialogs fDialogs;
  std::unique_ptr<TkvCoreVars> fCoreVars;
  std::unique_ptr<TSystemConfig> fPage;
};

// ---- Tabs per user ---------------------------------------------------------------------

struct TTabsCase {
  // Name of the case in gtest's output.
  const char* Name;
  QString User;
  // Number of displays the fake reports.
  int Displays;
  // Captions of the tabs this user should see, in order.
  QStringList Visible;
};
void PrintTo(const TTabsCase& c, std::ostream* os) { *os << c.Name; }

class SystemConfigTabs : public SystemConfigTest, public ::testing::WithParamInterface<TTabsCase> {};

TEST_P(SystemConfigTabs, OnlyTheAdministratorSeesUsersAndLogAndAHiddenTabCannotBeReached) {
  const TTabsCase& c = GetParam();
  fDisplays.Count = c.Displays;
  LogOn(c.User);
  fPage->show();
  EXPECT_EQ(VisibleTabs(), c.Visible);
  // The page opens on the network tab.
  EXPECT_EQ(fPage->PageControl->currentIndex(), int(TSystemConfig::tabNetwork));

  // Touch: the tab bar shows no hidden tab. Keys: cycling through the tabs passes only
  // visible ones. A stale index is sent back to the first tab.
  QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  // Twice tabCount Ctrl+Tab steps wrap around the tabs at least once. Each step must land on a
  // visible tab whose frame is displayed.
  for (int step = 0; step < 2 * TSystemConfig::tabCount; ++step) {
    QCoreApplication::sendEvent(fPage->PageControl, &next);
    const int index = fPage->PageControl->currentIndex();
    EXPECT_TRUE(fPage->IsTabVisible(TTab(index))) << "reached " << fPage->PageControl->tabText(index).toStdString();
    EXPECT_TRUE(fPage->Frame(TTab(index))->GetDisplayed());
  }
  // SelectTab is tried on every tab, hidden ones too. The current index must always be a visible
  // tab, and only its frame is displayed.
  for (int tab = 0; tab < TSystemConfig::tabCount; ++tab) {
    fPage->SelectTab(TTab(tab));
    const int index = fPage->PageControl->currentIndex();
    ASSERT_TRUE(fPage->IsTabVisible(TTab(index)));
    for (int other = 0; other < TSystemConfig::tabCount; ++other)
      EXPECT_EQ(fPage->Frame(TTab(other))->GetDisplayed(), other == index) << "tab " << tab << ", frame " << other;
  }
}

// The display tab appears only with two displays. Users Account and Log appear only for the
// administrator.
INSTANTIATE_TEST_SUITE_P(
    Users, SystemConfigTabs,
    ::testing::Values(
        TTabsCase{"AdministratorOneDisplay", QStringLiteral("Administrator"), 1,
                  {"Network", "User Profile", "Users Account", "Keyboard", "Time", "Log", "Update"}},
        TTabsCase{"AdministratorTwoDisplays", QStringLiteral("Administrator"), 2,
                  {"Network", "User Profile", "Users Account", "Display", "Keyboard", "Time", "Log", "Update"}},
        TTabsCase{"OtherUserTwoDisplays", QStringLiteral("Bob"), 2,
                  {"Network", "User Profile", "Display", "Keyboard", "Time", "Update"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Coder lights ----------------------------------------------------------------------

struct TLightsCase {
  const char* Name;
  // The tab selected in the case.
  TTab Tab;
  std::array<bool, 4> Lit;  // keys 9..12
};
void PrintTo(const TLightsCase& c, std::ostream* os) { *os << c.Name; }

class SystemConfigLights : public SystemConfigTest, public ::testing::WithParamInterface<TLightsCase> {};

TEST_P(SystemConfigLights, CoderKeysLightForTheCodersTheTabUses) {
  const TLightsCase& c = GetParam();
  fDisplays.Count = 2;
  LogOn(QStringLiteral("Administrator"));
  fPage->show();
  // From another tab, so that every light changes on the way in.
  fPage->SelectTab(c.Tab == TSystemConfig::tabNetwork ? TSystemConfig::tabLog : TSystemConfig::tabNetwork);
  // Only the lights set by selecting the case's tab are checked.
  fOutput.ClearCalls();
  fPage->SelectTab(c.Tab);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fOutput.CheckKeyLightOn(kkSettingsSet1 + i), c.Lit[i]) << "key " << 9 + i;
  // None of the coder key lights is forced.
  for (const QString& call : fOutput.CallsStartingWith(QStringLiteral("KeyLight(kkSettingsSet")))
    EXPECT_FALSE(call.endsWith(QStringLiteral("forced)"))) << call.toStdString();
}

// The network tab lights all four coders. The keyboard tab lights only the first coder, and the
// time, display and update tabs light none.
INSTANTIATE_TEST_SUITE_P(
    Tabs, SystemConfigLights,
    ::testing::Values(TLightsCase{"Network", TSystemConfig::tabNetwork, {true, true, true, true}},
                      TLightsCase{"Keyboard", TSystemConfig::tabKeyboard, {true, false, false, false}},
                      TLightsCase{"Time", TSystemConfig::tabTime, {false, false, false, false}},
                      TLightsCase{"Display", TSystemConfig::tabDisplay, {false, false, false, false}},
                      TLightsCase{"Update", TSystemConfig::tabUpdate, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Closing ---------------------------------------------------------------------------

TEST_F(SystemConfigTest, OkWithoutChangeWritesNoSetupAndClosingTurnsTheLightsOff) {
  // Key 40 is given a light before closing, to check that closing puts it out.
  LogOn(QStringLiteral("Administrator"));
  fPage->show();
  fOutput.SetKeyLight(40, TKeyLight{0x2BC0, 0x8B30});
  fPage->CloseModal(mrOk);
  // OK with nothing changed leaves no Setup.xml behind, and closing puts out both key 40 and the
  // coder keys.
  EXPECT_FALSE(QFile::exists(SetupFile()));
  EXPECT_FALSE(fOutput.CheckKeyLightOn(40));
  EXPECT_FALSE(fOutput.CheckKeyLightOn(kkSettingsSet1));
}

TEST_F(SystemConfigTest, LogSwitchIsKeptOnlyOnOk) {
  LogOn(QStringLiteral("Administrator"));
  // The log starts activated in the setup.
  ASSERT_TRUE(fCoreVars->GetSetup()->GetLogActivated());

  Open();
  ToggleLogSwitch();
  // Cancel writes no setup, and the log commander stays active.
  fPage->CloseModal(mrCancel);
  EXPECT_FALSE(QFile::exists(SetupFile()));
  EXPECT_TRUE(fCoreVars->GetLogCommander()->GetActivated());

  Open();  // nothing cancelled survives
  EXPECT_TRUE(fPage->LogSettings->ChkActivate->isChecked());
  ToggleLogSwitch();
  fPage->CloseModal(mrOk);
  // OK applies the switch to the log commander and stores it in Setup.xml. No error message is
  // shown.
  EXPECT_FALSE(fCoreVars->GetLogCommander()->GetActivated());
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_FALSE(stored.GetLogActivated());
  EXPECT_TRUE(fDialogs.Messages().isEmpty());
}

TEST_F(SystemConfigTest, ASetupThatCannotBeWrittenShowsTheError) {
  LogOn(QStringLiteral("Administrator"));
  ASSERT_TRUE(QDir().mkpath(SetupFile()));  // a folder in the file's place
  Open();
  ToggleLogSwitch();
  fPage->CloseModal(mrOk);
  // The failed write shows one message, and that message is not empty.
  ASSERT_EQ(fDialogs.Messages().size(), 1);
  EXPECT_FALSE(fDialogs.Messages().front().isEmpty());
}

TEST_F(SystemConfigTest, CancelPutsBackTheStoredDisplayConfiguration) {
  fDisplays.Count = 2;
  LogOn(QStringLiteral("Administrator"));
  // The setup holds "Clone"; the display in force is another one (as after "Apply").
  fCoreVars->GetSetup()->SetDisplayMode(admClone);
  fPage->show();
  fPage->CloseModal(mrCancel);
  // Cancel asks the displays once to put back the stored clone mode, not extended. The core vars
  // record clone as the current mode.
  ASSERT_EQ(fDisplays.Calls.size(), 1u);
  EXPECT_FALSE(fDisplays.Calls.front().Extended);
  EXPECT_EQ(fCoreVars->GetCurrentDisplayMode(), admClone);
  // Now the same: nothing more to configure.
  fPage->show();
  // The display is already in clone mode, so a second Cancel makes no further call.
  fPage->CloseModal(mrCancel);
  EXPECT_EQ(fDisplays.Calls.size(), 1u);
}

// ---- Time page -------------------------------------------------------------------------

struct TTimePageCase {
  const char* Name;
  // The time the page reads, in place of the PC clock.
  QTime PcTime;
  // The offset stored in the setup before the page opens.
  TTimeOffset Stored;
  std::vector<std::pair<TTimeDigit, bool>> Touches;  // digit, "+"
  // The time the label shows after the touches.
  QString Shown;
  // The offset the setup holds after OK.
  TTimeOffset Kept;
};
void PrintTo(const TTimePageCase& c, std::ostream* os) { *os << c.Name; }

class SystemConfigTime : public SystemConfigTest, public ::testing::WithParamInterface<TTimePageCase> {};

TEST_P(SystemConfigTime, DigitButtonsStepTheShownTimeAndOkKeepsTheOffset) {
  const TTimePageCase& c = GetParam();
  LogOn(QStringLiteral("Administrator"));
  fCoreVars->GetSetup()->SetTimeOffset(c.Stored);
  // The page reads the case's fixed time in place of the clock.
  fPage->TimeSettings->SetTimeSource([&c] { return c.PcTime; });
  Open();
  fPage->SelectTab(TSystemConfig::tabTime);
  for (const auto& [digit, up] : c.Touches) fPage->TimeSettings->Button(digit, up)->Click();
  fPage->OnInternalTimerUpdate(nullptr, 25);  // the tick shows the time again
  EXPECT_EQ(fPage->TimeSettings->LblTime->text(), c.Shown);
  fPage->CloseModal(mrOk);
  EXPECT_EQ(fCoreVars->GetSetup()->GetTimeOffset(), c.Kept);
  // Setup.xml is written only when the kept offset differs from the stored one.
  EXPECT_EQ(QFile::exists(SetupFile()), !(c.Kept == c.Stored));
  if (c.Kept == c.Stored) return;
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_EQ(stored.GetTimeOffset(), c.Kept);
}

// Hour tens on 15 with units 5: a 2 would give 25, so the tens wrap to 0 and show 05, an offset of
// -10 hours. Hour units on 23 wrap to 20, -3 hours. Minute tens on 59 wrap to 09, -50 minutes.
// With {1, 5} stored, 8:15 shows 09:20. Down then up changes nothing, and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    TimePage, SystemConfigTime,
    ::testing::Values(
        TTimePageCase{"HourTensWithUnitsFive", QTime(15, 20, 7), {}, {{tdHourTens, true}}, "05:20:07", {-10, 0}},
        TTimePageCase{"HourUnitsAfterTwentyThree", QTime(23, 0, 0), {}, {{tdHourUnits, true}}, "20:00:00", {-3, 0}},
        TTimePageCase{"MinuteTensAfterFiftyNine", QTime(10, 59, 0), {}, {{tdMinuteTens, true}}, "10:09:00", {0, -50}},
        TTimePageCase{"DownThenUpChangesNothing", QTime(8, 15, 0), {1, 5},
                      {{tdMinuteUnits, false}, {tdMinuteUnits, true}}, "09:20:00", {1, 5}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SystemConfigTest, TimePageResetThenOkStoresNoOffset) {
  LogOn(QStringLiteral("Administrator"));
  fCoreVars->GetSetup()->SetTimeOffset({2, 30});
  Open();
  fPage->SelectTab(TSystemConfig::tabTime);
  // Reset clears the {2, 30} offset. That is a change, so OK writes a setup that holds no offset.
  fPage->TimeSettings->BtnResetTime->Click();
  fPage->CloseModal(mrOk);
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_EQ(stored.GetTimeOffset(), TTimeOffset{});
}

// ---- Network page ----------------------------------------------------------------------

TEST_F(SystemConfigTest, NetworkPageSetsThePcsAddressOnlyWhenItWasChanged) {
  // The fake reports this as the PC's address when the page opens.
  fNetwork.LocalIP = QStringLiteral("10.1.1.1");
  LogOn(QStringLiteral("Administrator"));
  Open();
  TEditLANIP* page = fPage->EditLANIP;
  EXPECT_EQ(page->GetIP(), "10.1.1.1");
  // The page remembers the address it opened with and compares against it on OK.
  EXPECT_EQ(fPage->Previous_IP, "10.1.1.1");
  EXPECT_EQ(page->LblIP[0]->text(), "10");
  page->TunerCoderIP[3]->SetUserValue(20);  // coder 4
  EXPECT_EQ(page->LblIP[3]->text(), "20");
  fPage->CloseModal(mrOk);
  // OK configures the network once with the changed fourth number. It also stores the new address
  // in Setup.xml.
  EXPECT_EQ(fNetwork.Configured.size(), 1u);
  EXPECT_EQ(fNetwork.LocalIP, "10.1.1.20");
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_EQ(stored.GetIpAddress(), "10.1.1.20");

  // No usable address: the page keeps the one it showed, and OK changes nothing.
  QFile::remove(SetupFile());
  // With no local address reported, the page keeps 10.1.1.20. That address is also its previous
  // one, so OK configures nothing and writes no setup.
  fNetwork.LocalIP.clear();
  Open();
  EXPECT_EQ(page->GetIP(), "10.1.1.20");
  EXPECT_EQ(fPage->Previous_IP, "10.1.1.20");
  fPage->CloseModal(mrOk);
  EXPECT_EQ(fNetwork.Configured.size(), 1u);
  EXPECT_FALSE(QFile::exists(SetupFile()));
}

TEST_F(SystemConfigTest, NetworkDefaultAsksAndRestoresTheConsolesDefault) {
  fNetwork.LocalIP = QStringLiteral("10.1.1.1");
  LogOn(QStringLiteral("Administrator"));
  Open();
  // The first Default is answered no and keeps the address. The second is answered yes and sets
  // the console's default.
  fDialogs.AnswerMessages({mrNo, mrYes});
  fPage->EditLANIP->BtnDefault->Click();
  EXPECT_EQ(fPage->EditLANIP->GetIP(), "10.1.1.1");
  fPage->EditLANIP->BtnDefault->Click();
  EXPECT_EQ(fPage->EditLANIP->GetIP(), "192.168.0.9");
  EXPECT_EQ(fDialogs.Messages(), QStringList({"Are you sure ?", "Are you sure ?"}));
  // A frame of its own (the address editor's) restores its own default.
  TEditLANIP editor;
  EXPECT_EQ(editor.GetIP(), "192.168.0.10");
  EXPECT_EQ(editor.GetDefaultIP(), "192.168.0.10");
}

TEST(EditLANIPAddress, OnlyFourNumbersUpTo255AreTaken) {
  TEditLANIP frame;
  // Three or five numbers, a number above 255, a sign, letters, an empty part, a leading space and
  // an empty string are all refused. Each leaves the frame's default address.
  for (const char* refused : {"1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.-4", "a.b.c.d", "1..2.3", " 1.2.3.4", ""}) {
    frame.SetIP(QString::fromLatin1(refused));
    EXPECT_EQ(frame.GetIP(), "192.168.0.10") << refused;
  }
  // 0 and 255 are both within the accepted range.
  frame.SetIP(QStringLiteral("0.255.7.10"));
  EXPECT_EQ(frame.GetIP(), "0.255.7.10");
}

// ---- Keyboard page ---------------------------------------------------------------------

QStringList gHelpShown;
// Stands in for the help display. It records each page asked for and returns true.
bool RecordHelp(const QString& page) {
  gHelpShown << page;
  return true;
}

TEST_F(SystemConfigTest, KeyTestTogglesEachKeyButEnterAndExitWhichClose) {
  KvSetShowHelpHook(&RecordHelp);
  gHelpShown.clear();
  LogOn(QStringLiteral("Administrator"));
  Open();
  fPage->SelectTab(TSystemConfig::tabKeyboard);
  // The light the key test gives a key it has toggled on; key 40 had the same light in the closing
  // test.
  const TKeyLight keyTest{0x2BC0, 0x8B30};
  // Home and Help come lit (the page uses them): their first press puts them out.
  for (const int key : {40, int(kkSettingsHome), int(kkSettingsHelp)}) {
    const bool lit = fOutput.CheckKeyLightOn(key);
    Key(key);
    EXPECT_EQ(fOutput.GetKeyLight(key), lit ? TKeyLight{} : keyTest) << "key " << key;
    Key(key, ksReleased);  // releases change nothing
    EXPECT_EQ(fOutput.GetKeyLight(key), lit ? TKeyLight{} : keyTest) << "key " << key;
    Key(key);
    EXPECT_EQ(fOutput.GetKeyLight(key), lit ? keyTest : TKeyLight{}) << "key " << key;
  }
  // None of the lights set on key 40 is forced.
  for (const QString& call : fOutput.CallsStartingWith(QStringLiteral("KeyLight(40")))
    EXPECT_FALSE(call.endsWith(QStringLiteral("forced)"))) << call.toStdString();
  // The Help press only toggled its light; the next tick opens no help page.
  fPage->OnInternalTimerUpdate(nullptr, 25);
  EXPECT_TRUE(gHelpShown.isEmpty()) << gHelpShown.join(',').toStdString();

  // Leaving the page puts the tested lights out.
  Key(41);
  // Key 41 was toggled on by the key test; leaving for the time tab puts it out.
  fPage->SelectTab(TSystemConfig::tabTime);
  EXPECT_FALSE(fOutput.CheckKeyLightOn(41));

  fPage->SelectTab(TSystemConfig::tabKeyboard);
  const TKeyLight enterLight = fOutput.GetKeyLight(kkSettingsEnter);
  // Enter is not toggled: it closes the page with OK and keeps its light.
  Key(kkSettingsEnter);
  EXPECT_EQ(fOutput.GetKeyLight(kkSettingsEnter), enterLight);
  EXPECT_FALSE(fPage->isVisible());
  EXPECT_EQ(fPage->GetModalResult(), int(mrOk));
  KvSetShowHelpHook(nullptr);
}

// The console is not plugged in here: what reaches it is the driver's business; the page
// decides what the setup keeps.
TEST_F(SystemConfigTest, BrightnessIsKeptOnlyOnOk) {
  LogOn(QStringLiteral("Administrator"));
  // The setup's brightness starts at 4.
  ASSERT_EQ(fCoreVars->GetSetup()->GetLightIntensity(), 4);
  Open();
  fPage->SelectTab(TSystemConfig::tabKeyboard);
  EXPECT_EQ(fPage->KeyboardSettings->coderKeyboardBrightness->GetValue(), 4);
  fPage->KeyboardSettings->coderKeyboardBrightness->SetUserValue(6);
  // Cancel keeps the setup's 4 and writes no file.
  fPage->CloseModal(mrCancel);
  EXPECT_EQ(fCoreVars->GetSetup()->GetLightIntensity(), 4);
  EXPECT_FALSE(QFile::exists(SetupFile()));

  Open();
  fPage->SelectTab(TSystemConfig::tabKeyboard);
  EXPECT_EQ(fPage->KeyboardSettings->coderKeyboardBrightness->GetValue(), 4);  // nothing cancelled survives
  fPage->KeyboardSettings->coderKeyboardBrightness->SetUserValue(2);
  // OK stores the new brightness of 2 in Setup.xml.
  fPage->CloseModal(mrOk);
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_EQ(stored.GetLightIntensity(), 2);
}

TEST_F(SystemConfigTest, JoystickDeviationsAndCalibration) {
  LogOn(QStringLiteral("Administrator"));
  fCoreVars->GetSetup()->SetJoystickNeutralPosition({120, 130, 128});
  Open();
  fPage->SelectTab(TSystemConfig::tabKeyboard);
  TKeyboardSettings* page = fPage->KeyboardSettings;
  EXPECT_EQ(page->joystickNeutral, (TJoystickVector{120, 130, 128}));
  const auto move = [&](TJoystickAxis axis, int position) {
    TKeyboardEventJoystickPos event;
    event.AxisNumber = axis;
    event.Position = quint16(position);
    fPage->OnKeyboardEvent(nullptr, event);
  };
  // Deviations are taken from the neutral point. X: 150 - 120 = 30. Y is inverted: 130 - 150 =
  // -20. Z: 100 - 128 = -28.
  move(jaX, 150);
  move(jaY, 150);  // above neutral: drawn below the centre
  move(jaZ, 100);
  EXPECT_EQ(page->fJoystickModPoint, (TJoystickVector{30, -20, -28}));
  // Calibration takes the current positions as the new neutral, so every deviation becomes 0. OK
  // stores those centres in the setup.
  page->BtnJoystickCalibrate->Click();
  EXPECT_EQ(page->fJoystickModPoint, (TJoystickVector{0, 0, 0}));
  const TJoystickVector centres = page->joystickNeutral;
  fPage->CloseModal(mrOk);
  EXPECT_EQ(fCoreVars->GetSetup()->GetJoystickNeutralPosition(), centres);

  EXPECT_EQ(TKeyboardSettings::JoystickBarLength(0), 0);
  EXPECT_EQ(TKeyboardSettings::JoystickBarLength(-20), 49);  // sqrt(20) x 11 = 49.19
  // For 128, the square root of 128 is about 11.31, and times 11 gives 124.45, shown as 124.
  EXPECT_EQ(TKeyboardSettings::JoystickBarLength(128), 124);
  EXPECT_EQ(TKeyboardSettings::TBarBarHeight(1023, 256), 254);
  EXPECT_EQ(TKeyboardSettings::TBarBarHeight(512, 256), 127);
}

// ---- Display page ----------------------------------------------------------------------

TEST_F(SystemConfigTest, DisplayPageShowsTheResolutionOnlyWhenExtendedAndOkKeepsTheChoice) {
  fDisplays.Count = 2;
  LogOn(QStringLiteral("Administrator"));
  Open();
  fPage->SelectTab(TSystemConfig::tabDisplay);
  TDisplaySettings* page = fPage->SystemDisplay;
  // With two displays, the page starts in extended mode with 1280 x 1024 chosen.
  EXPECT_EQ(page->RdoMode->GetItemIndex(), int(admExtended));
  EXPECT_EQ(page->cboResolution->GetItem(page->cboResolution->GetItemIndex()), "1280 x 1024");
  EXPECT_TRUE(page->cboResolution->isVisible());
  // Clone hides the resolution and its label, and extended shows them again.
  page->RdoMode->Choose(admClone);
  EXPECT_FALSE(page->cboResolution->isVisible());
  EXPECT_FALSE(page->LblResolution->isVisible());
  page->RdoMode->Choose(admExtended);
  page->cboResolution->Choose(adrXGA);
  EXPECT_TRUE(fDisplays.Calls.empty());  // nothing before "Apply" or OK
  fPage->CloseModal(mrOk);
  // OK stores the choice, and the display then takes it.
  TkvSetup stored;
  ASSERT_TRUE(stored.LoadFromFile(SetupFile()));
  EXPECT_EQ(stored.GetDisplayResolution(), adrXGA);
  // OK stores XGA and makes one display call, 1024 wide.
  ASSERT_EQ(fDisplays.Calls.size(), 1u);
  EXPECT_EQ(fDisplays.Calls.front().Width, 1024);
}

// ---- Log page --------------------------------------------------------------------------

TEST(LogSettingsFreeSpace, PercentOfTheDriveOrAQuestionMark) {
  // The free share of the drive, in whole percent: 1 of 3 gives 33%.
  EXPECT_EQ(FreeSpaceText(25, 100), "25%");
  EXPECT_EQ(FreeSpaceText(1, 3), "33%");
  EXPECT_EQ(FreeSpaceText(0, 100), "0%");
  // Beyond 32 bits (a 4 TB drive).
  EXPECT_EQ(FreeSpaceText(3'000'000'000'000LL, 4'000'000'000'000LL), "75%");
  // A total of 0 or a negative free amount gives "?%".
  EXPECT_EQ(FreeSpaceText(0, 0), "?%");
  EXPECT_EQ(FreeSpaceText(-1, 100), "?%");
  // 10 of the largest qint64 rounds down to 0%.
  EXPECT_EQ(FreeSpaceText(10, std::numeric_limits<qint64>::max()), "0%");
  // A folder that does not exist gives "?%".
  EXPECT_EQ(FreeSpaceTextOf(QStringLiteral("/no/such/folder")), "?%");
}

TEST_F(SystemConfigTest, LogPageShowsTheFreeSpaceOfBothDrives) {
  LogOn(QStringLiteral("Administrator"));
  fPage->show();
  fPage->SelectTab(TSystemConfig::tabLog);
  const QString data = fPage->LogSettings->EdFreeSpaceDataDisk->text();
  // The data drive's text is a real percentage. The system drive's only has to end with %, and the
  // data field is read-only.
  EXPECT_TRUE(data.endsWith('%') && data != "?%") << data.toStdString();
  EXPECT_TRUE(fPage->LogSettings->EdFreeSpaceSystemDisk->text().endsWith('%'));
  EXPECT_TRUE(fPage->LogSettings->EdFreeSpaceDataDisk->isReadOnly());
}

}  // namespace

namespace {

// ---- Address editor --------------------------------------------------------------------

TEST_F(SystemConfigTest, AddressEditorLightsTheCodersOfTheShownTunersAndRestoresItsDefaults) {
  TEditLAN editor;
  editor.SetCoreVars(fCoreVars.get());
  editor.SetIPAddress(QStringLiteral("10.0.0.5"));
  // A remote port of 70000 is clamped to 65535.
  editor.SetRemotePort(70000);  // clamped
  editor.SetLocalPort(2000);
  editor.SetShowLocalPort(false);  // a TCP device
  editor.show();
  // After its first tick, the first page lights all four coder keys.
  editor.OnInternalTimerUpdate(nullptr, 25);  // takes touches from its first tick
  for (int key = kkSettingsSet1; key <= kkSettingsSet4; ++key) EXPECT_TRUE(fOutput.CheckKeyLightOn(key)) << key;
  // The second page lights only the first coder key.
  editor.PageControl->setCurrentIndex(1);
  EXPECT_TRUE(fOutput.CheckKeyLightOn(kkSettingsSet1));
  EXPECT_FALSE(fOutput.CheckKeyLightOn(kkSettingsSet2));
  EXPECT_FALSE(fOutput.CheckKeyLightOn(kkSettingsSet4));
  EXPECT_EQ(editor.GetRemotePort(), 65535);
  // Default values is answered yes and sets both ports to 10500.
  fDialogs.AnswerMessages({mrYes});
  editor.EditLANPort->BtnDefaultValues->Click();
  EXPECT_EQ(editor.GetRemotePort(), 10500);
  EXPECT_EQ(editor.GetLocalPort(), 10500);
  // A default above 65535 is refused, so the default stays 10500.
  editor.EditLANPort->SetDefaultRemotePort(70000);  // refused
  EXPECT_EQ(editor.EditLANPort->GetDefaultRemotePort(), 10500);
  // OK keeps the address and puts out the four coder keys.
  editor.CloseModal(mrOk);
  EXPECT_EQ(editor.GetIPAddress(), "10.0.0.5");
  for (int key = kkSettingsSet1; key <= kkSettingsSet4; ++key) EXPECT_FALSE(fOutput.CheckKeyLightOn(key)) << key;
}

// ---- User Profile page -----------------------------------------------------------------

struct TProfileCase {
  const char* Name;
  bool Mode;  // the mode group, else the language group
  // Index touched in the group.
  int Chosen;
  // Index the group shows afterwards.
  int Kept;
  // Messages shown on the way.
  QStringList Messages;
};
void PrintTo(const TProfileCase& c, std::ostream* os) { *os << c.Name; }

class SystemConfigProfile : public SystemConfigTest, public ::testing::WithParamInterface<TProfileCase> {};

// For Bob, a choice that is not offered shows "Not available yet." and puts the group back where
// it was.
TEST_P(SystemConfigProfile, OnlyTheOfferedChoicesStay) {
  const TProfileCase& c = GetParam();
  LogOn(QStringLiteral("Bob"));
  Open();
  fPage->SelectTab(TSystemConfig::tabUserProfile);
  TkvRadioGroup* group = c.Mode ? fPage->SystemUserProfile->RdoMode : fPage->SystemUserProfile->RdoLanguage;
  group->Choose(c.Chosen);
  EXPECT_EQ(group->GetItemIndex(), c.Kept);
  EXPECT_EQ(fDialogs.Messages(), c.Messages);
}

const QStringList kNotYet{QStringLiteral("Not available yet.")};
// English (0) is offered, while French (1) and German (3) fall back to 0. In the mode group,
// Normal (0) and Expert (1) fall back to ExpertLive (2), the only mode offered.
INSTANTIATE_TEST_SUITE_P(
    Choices, SystemConfigProfile,
    ::testing::Values(TProfileCase{"English", false, 0, 0, {}}, TProfileCase{"French", false, 1, 0, kNotYet},
                      TProfileCase{"German", false, 3, 0, kNotYet}, TProfileCase{"Normal", true, 0, 2, kNotYet},
                      TProfileCase{"Expert", true, 1, 2, kNotYet}, TProfileCase{"ExpertLive", true, 2, 2, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Users Account page ----------------------------------------------------------------

struct TAccountCase {
  const char* Name;
  // Which button the case clicks.
  bool DeleteUser;  // else "Delete Password"
  QString Selected;  // empty: no selection
  // Answers given, in order, to the questions asked.
  std::vector<int> Answers;
  // Dialog calls the click must make.
  QStringList Calls;
  // Users stored in the file and listed afterwards.
  QStringList UsersAfter;
  bool BobHasPassword;
};
void PrintTo(const TAccountCase& c, std::ostream* os) { *os << c.Name; }

class SystemConfigAccount : public SystemConfigTest, public ::testing::WithParamInterface<TAccountCase> {
 protected:
  // Users read back from the file, as the next start sees them.
  QStringList StoredUsers(bool* bobHasPassword) const {
    TkvUserList stored;
    stored.SetDataPath(fData.path());
    // Loads users from the data folder, as a new start would.
    stored.LoadAtStart(kDefaultAdministratorPassword);
    QStringList names;
    for (int i = 0; i < stored.Count(); ++i) names << stored.GetItem(i)->GetName();
    const int bob = stored.IndexOf(QStringLiteral("Bob"));
    *bobHasPassword = bob >= 0 && stored.GetItem(bob)->HasPassword();
    return names;
  }
};

TEST_P(SystemConfigAccount, RefusalsQuestionAndOutcome) {
  const TAccountCase& c = GetParam();
  // Carol is added and Bob gets a password. Both are saved, and Bob has a user folder.
  ASSERT_EQ(Users()->AddUser(QStringLiteral("Carol"), QString()), TkvUserResult::Done);
  Users()->GetItem(Users()->IndexOf(QStringLiteral("Bob")))->SetPassword(QStringLiteral("pw"));
  ASSERT_TRUE(Users()->Save());
  const QString bobFolder = Users()->UserFolder(QStringLiteral("Bob"));
  ASSERT_TRUE(QDir(bobFolder).exists());
  LogOn(QStringLiteral("Administrator"));
  Open();
  fPage->SelectTab(TSystemConfig::tabUsersAccount);
  TUsersAccount* page = fPage->SystemUsersAccount;
  ASSERT_EQ(page->UserList->GetCount(), 3);
  // With Selected empty, no user is clicked.
  if (!c.Selected.isEmpty()) page->UserList->ClickItem(Users()->IndexOf(c.Selected));
  // The answers are queued and the log cleared, so only the click's dialogs are compared.
  fDialogs.AnswerMessages(c.Answers);
  fDialogs.ClearCalls();
  (c.DeleteUser ? page->BtnDeleteUser : page->BtnDeletePassword)->click();

  EXPECT_EQ(fDialogs.Calls(), c.Calls);
  bool bobHasPassword = false;
  EXPECT_EQ(StoredUsers(&bobHasPassword), c.UsersAfter);
  EXPECT_EQ(bobHasPassword, c.BobHasPassword);
  // Bob's folder is removed exactly when Bob is deleted.
  EXPECT_EQ(QDir(bobFolder).exists(), c.UsersAfter.contains(QStringLiteral("Bob")));
  QStringList listed;
  for (int i = 0; i < page->UserList->GetCount(); ++i) listed << page->UserList->GetItem(i);
  EXPECT_EQ(listed, c.UsersAfter);
  // The administrator stays logged on whatever was deleted.
  ASSERT_NE(Users()->GetCurrent(), nullptr);
  EXPECT_EQ(Users()->GetCurrent()->GetName(), kAdministratorName);
}

const QStringList kAllUsers{QStringLiteral("Administrator"), QStringLiteral("Bob"), QStringLiteral("Carol")};
const QStringList kWithoutBob{QStringLiteral("Administrator"), QStringLiteral("Carol")};
const QString kSure = QStringLiteral("Message: Are you sure ?");
// Without a selection, both buttons ask for a user, and the administrator is refused for both.
// Answering no leaves everything as it was. Deleting Bob goes through a splash and removes him
// from the file and the list. Deleting his password asks only the question, and he keeps his
// account without a password.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SystemConfigAccount,
    ::testing::Values(
        TAccountCase{"DeleteUserWithoutSelection", true, {}, {}, {"Message: Please select a user."}, kAllUsers, true},
        TAccountCase{"DeleteAdministrator", true, "Administrator", {}, {"Message: Administrator cannot be deleted."}, kAllUsers, true},
        TAccountCase{"DeleteUserAnsweredNo", true, "Bob", {mrNo}, {kSure}, kAllUsers, true},
        TAccountCase{"DeleteUser", true, "Bob", {mrYes}, {kSure, "Splash: One moment please...", "CloseSplash"}, kWithoutBob, false},
        TAccountCase{"DeletePasswordWithoutSelection", false, {}, {}, {"Message: Please select a user."}, kAllUsers, true},
        TAccountCase{"DeleteAdministratorsPassword", false, "Administrator", {}, {"Message: Administrator cannot be deleted."}, kAllUsers, true},
        TAccountCase{"DeletePasswordAnsweredNo", false, "Bob", {mrNo}, {kSure}, kAllUsers, true},
        TAccountCase{"DeletePassword", false, "Bob", {mrYes}, {kSure}, kAllUsers, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
