/*
 * Builds the system configuration dialog as a page control with one tab per settings frame, in
 * TTab order. Each time the dialog opens, FormShow loads the working copies from the core
 * services' setup and picks which tabs show for the current user. PageChange tells each frame
 * whether it is the displayed one and lights the coder keys that frame uses. When the dialog
 * hides, hideEvent turns the console lights off. It then writes the pages' differing values into
 * the setup on OK, or puts the console's brightness and joystick centres back otherwise. Finally
 * it brings the display configuration into line with the setup.
 */
#include "SystemConfig.h"

#include <QCoreApplication>
#include <QHideEvent>

#include "ConsoleOutput.h"
#include "LogCommander.h"
#include "DisplaySettings.h"
#include "EditLANIP.h"
#include "KeyboardEvents.h"
#include "KeyboardDriverHard.h"
#include "KeyboardSettings.h"
#include "LogSettings.h"
#include "TimeSettings.h"
#include "UserProfile.h"
#include "UsersAccount.h"
#include "kvCheckBox.h"
#include "kvCoreVars.h"
#include "kvFormConfig.h"
#include "kvFrame.h"
#include "kvPageControl.h"
#include "kvTunerCoder.h"
#include "kvSystem.h"
#include "kvUser.h"
#include "UtilsNetwork.h"

namespace {
constexpr int kTabWidth = 200;
constexpr int kTabHeight = 60;

struct TTabSpec {
  const char* Tab;
  const char* Caption;
  const char* Frame;
};
// One entry per TTab value, in enum order: the sheet's object name, the tab caption and the object
// name given to the frame. The array is sized by tabCount, so more entries than tabs do not
// compile.
constexpr TTabSpec kTabs[TSystemConfig::tabCount] = {
    {"TabNetwork", "Network", "EditLANIP"},
    {"TabUserProfile", "User Profile", "SystemUserProfile"},
    {"TabUsersAccount", "Users Account", "SystemUsersAccount"},
    {"TabDisplay", "Display", "SystemDisplay"},
    {"TabKeyboard", "Keyboard", "KeyboardSettings"},
    {"TabTime", "Time", "TimeSettings"},
    {"TabLog", "Log", "LogSettings"},
    {"TabUpdate", "Update", "SystemUpdate"},
};
}  // namespace

// Each frame is created without a parent; the loop below hands it to its tab sheet. The page
// control is the dialog's child.
TSystemConfig::TSystemConfig(TSystemUpdateContext updateContext, QWidget* parent)
    : TkvForm(parent),
      PageControl(new TkvPageControl(this)),
      EditLANIP(new TEditLANIP),
      SystemUserProfile(new TUserProfile),
      SystemUsersAccount(new TUsersAccount),
      SystemDisplay(new TDisplaySettings),
      KeyboardSettings(new TKeyboardSettings),
      TimeSettings(new TTimeSettings),
      LogSettings(new TLogSettings),
      SystemUpdate(new TSystemUpdate(std::move(updateContext))) {
  setObjectName(QStringLiteral("SystemConfig"));
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  PageControl->setTabPosition(QTabWidget::West);
  PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; height: %2px; }").arg(kTabHeight).arg(kTabWidth));
  // The loop index is the TTab value, so the page control's tab indexes match the enum and kTabs.
  // Every slot of fFrames is filled here, which lets SetCoreVars and PageChange use them without
  // null checks.
  for (int tab = 0; tab < tabCount; ++tab) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(kTabs[tab].Tab));
    TkvFrame* frame;
    if (tab == tabNetwork) frame = EditLANIP;
    else if (tab == tabUserProfile) frame = SystemUserProfile;
    else if (tab == tabUsersAccount) frame = SystemUsersAccount;
    else if (tab == tabDisplay) frame = SystemDisplay;
    else if (tab == tabKeyboard) frame = KeyboardSettings;
    else if (tab == tabTime) frame = TimeSettings;
    else if (tab == tabLog) frame = LogSettings;
    else frame = SystemUpdate;
    // Once reparented, the frame is owned by its sheet and is deleted with its tab.
    frame->setParent(sheet);
    frame->setObjectName(QString::fromLatin1(kTabs[tab].Frame));
    frame->move(0, 0);
    fFrames[tab] = frame;
    PageControl->addTab(sheet, QString::fromLatin1(kTabs[tab].Caption));
  }
  // With no core services yet, the data folder passed is empty; SetCoreVars sets the folders again
  // once the services are known.
  LogSettings->SetFolders(QCoreApplication::applicationDirPath(), fCoreVars ? fCoreVars->GetDataPath() : QString());
  SetEnableEnter(true);
  SetEnableExit(true);
  // Every selection change of the page control goes through PageChange.
  PageControl->SetOnChange([this](TkvPageControl*, int index) { PageChange(index); });
}

void TSystemConfig::SetCoreVars(TkvCoreVars* coreVars) {
  TkvForm::SetCoreVars(coreVars);
  // Every frame gets the same core services, so all pages read users, dialogs and setup from one
  // place.
  for (TkvFrame* frame : fFrames) frame->SetCoreVars(coreVars);
  LogSettings->SetFolders(QCoreApplication::applicationDirPath(), coreVars ? coreVars->GetDataPath() : QString());
}

bool TSystemConfig::IsTabVisible(TTab tab) const { return PageControl->isTabVisible(tab); }

void TSystemConfig::SelectTab(TTab tab) { PageControl->setCurrentIndex(tab); }

void TSystemConfig::FormShow() {
  TkvForm::FormShow();
  // With no usable address the page keeps the one it showed last.
  EditLANIP->SetIP(KorvaSystem::Network().GetLocalIP());
  // This is taken after SetIP, so StoreChanges writes an address only when the operator edited it,
  // not merely because the local address differs from the stored one.
  Previous_IP = EditLANIP->GetIP();
  EditLANIP->SetDefaultIP(QStringLiteral("192.168.0.9"));
  // Without core services or a user list, the administrator tabs stay hidden.
  const bool administrator = fCoreVars && fCoreVars->GetUsers() && fCoreVars->GetUsers()->CurrentIsAdministrator();
  PageControl->setTabVisible(tabUsersAccount, administrator);
  PageControl->setTabVisible(tabLog, administrator);
  PageControl->setTabVisible(tabDisplay, fCoreVars && fCoreVars->CheckMultipleDisplay());
  if (fCoreVars) {
    // Each page gets the setup's value as its working copy; edits stay in the page until
    // StoreChanges.
    LogSettings->ChkActivate->setChecked(fCoreVars->GetSetup()->GetLogActivated());
    TimeSettings->SetOffset(fCoreVars->GetSetup()->GetTimeOffset());
    KeyboardSettings->coderKeyboardBrightness->SetValue(fCoreVars->GetSetup()->GetLightIntensity());
    KeyboardSettings->joystickNeutral = fCoreVars->GetSetup()->GetJoystickNeutralPosition();
    // The configuration in force, which "Apply" may have changed, not the stored one.
    SystemDisplay->SetConfiguration(fCoreVars->GetCurrentDisplayMode(), fCoreVars->GetCurrentDisplayResolution());
  }
  // The first tab, even when it already was (a page change then does not come by itself).
  const QSignalBlocker quiet(PageControl);
  // The blocker lives to the end of FormShow, so any signal this selection emits is held back, and
  // the explicit call below does the page change once.
  PageControl->setCurrentIndex(tabNetwork);
  PageChange(tabNetwork);
}

void TSystemConfig::OnInternalTimerUpdate(QObject* sender, int interval) {
  TkvForm::OnInternalTimerUpdate(sender, interval);
  // The Time page's clock advances only while this page is active and that tab is current; other
  // tabs cost no reads of the time source.
  if (IsActivePage() && PageControl->currentIndex() == tabTime) TimeSettings->Refresh();
}

void TSystemConfig::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  // On the key test, Home and Help are tested like any other key and open no help.
  if (IsActivePage() && PageControl->currentIndex() == tabKeyboard && event.EventType == evKey) {
    // The cast holds because an evKey event is a TKeyboardEventKey.
    const int key = static_cast<const TKeyboardEventKey&>(event).KeyNumber;
    if (key == kkSettingsHome || key == kkSettingsHelp) {
      // Returning here keeps the base form from handling these two keys.
      KeyboardSettings->OnKeyboardEvent(sender, event);
      return;
    }
  }
  TkvForm::OnKeyboardEvent(sender, event);
}

void TSystemConfig::PageChange(int index) {
  // A hidden tab is never shown, whatever selected it (a key, a stale index).
  if (index >= 0 && index < tabCount && !PageControl->isTabVisible(index)) {
    // The return skips the frame and key updates for the refused index.
    PageControl->setCurrentIndex(tabNetwork);
    return;
  }
  // For a valid index exactly one frame is marked displayed.
  for (int tab = 0; tab < tabCount; ++tab) fFrames[tab]->SetDisplayed(tab == index);
  // The coder keys light for the coders in use.
  SetKeyUsable(kkSettingsSet1, index == tabKeyboard || index == tabNetwork, false);
  SetKeyUsable(kkSettingsSet2, index == tabNetwork, false);
  SetKeyUsable(kkSettingsSet3, index == tabNetwork, false);
  SetKeyUsable(kkSettingsSet4, index == tabNetwork, false);
}

void TSystemConfig::hideEvent(QHideEvent* event) {
  // Only hides the application asks for count here; a hide coming from the window system leaves
  // the console and the setup untouched.
  if (!event->spontaneous()) {
    // The lights go off before the store or restore, whatever the modal result.
    if (IkvConsoleOutput* output = ConsoleOutput()) KvSetLightsOff(*output);
    // Any result other than mrOk counts as a cancel.
    if (GetModalResult() == mrOk) StoreChanges();
    else RestoreConsole();
    // Also after a cancelled "Apply": the stored display configuration comes back.
    if (fCoreVars) {
      // After StoreChanges the setup holds the page's mode and resolution, so on OK a choice that
      // was never applied is configured here. On cancel the setup is unchanged, so an applied one
      // is undone. Nothing is reconfigured when both already match.
      const TkvSetup& setup = *fCoreVars->GetSetup();
      if (setup.GetDisplayMode() != fCoreVars->GetCurrentDisplayMode() ||
          setup.GetDisplayResolution() != fCoreVars->GetCurrentDisplayResolution())
        fCoreVars->ConfigureMultipleDisplay(setup.GetDisplayMode(), setup.GetDisplayResolution());
    }
  }
  TkvForm::hideEvent(event);
}

void TSystemConfig::RestoreConsole() {
  // The brightness and the joystick centres took effect at once: a cancelled dialog
  // puts the setup's back, as it does for the display.
  if (!fCoreVars || !fCoreVars->GetKeyboard()) return;
  const TkvSetup& setup = *fCoreVars->GetSetup();
  // Controller 0 takes the stored values; the pages' working copies stay as they are and are
  // reloaded by the next FormShow.
  fCoreVars->GetKeyboard()->SetColorIntensity(0, setup.GetLightIntensity(), false);
  fCoreVars->GetKeyboard()->SetJoystickNeutralPosition(0, setup.GetJoystickNeutralPosition());
}

void TSystemConfig::StoreChanges() {
  if (!fCoreVars) return;
  TkvSetup& setup = *fCoreVars->GetSetup();
  bool changed = false;
  // Each value is compared with the setup and set only when it differs; one differing value is
  // enough to write the file.
  const QString address = EditLANIP->GetIP();
  if (address != Previous_IP) {
    setup.SetIpAddress(address);
    fCoreVars->SetLocalIPAddress(address);
    changed = true;
  }
  const bool logActivated = LogSettings->ChkActivate->isChecked();
  if (logActivated != setup.GetLogActivated()) {
    setup.SetLogActivated(logActivated);
    // The log commander, when present, is switched at once rather than at the next start.
    if (TLogCommander* logs = fCoreVars->GetLogCommander()) logs->SetActivated(logActivated);
    changed = true;
  }
  const qint32 brightness = KeyboardSettings->coderKeyboardBrightness->GetValue();
  if (brightness != setup.GetLightIntensity()) {
    setup.SetLightIntensity(brightness);
    changed = true;
  }
  if (!(KeyboardSettings->joystickNeutral == setup.GetJoystickNeutralPosition())) {
    setup.SetJoystickNeutralPosition(KeyboardSettings->joystickNeutral);
    changed = true;
  }
  const TTimeOffset& offset = TimeSettings->GetOffset();
  // The offsets are compared field by field. Example: setup 1:30 and page 1:30 set nothing, while
  // page 2:30 sets the whole offset.
  if (offset.Hour != setup.GetTimeOffset().Hour || offset.Minute != setup.GetTimeOffset().Minute) {
    setup.SetTimeOffset(offset);
    changed = true;
  }
  if (SystemDisplay->GetMode() != setup.GetDisplayMode()) {
    setup.SetDisplayMode(SystemDisplay->GetMode());
    changed = true;
  }
  if (SystemDisplay->GetResolution() != setup.GetDisplayResolution()) {
    setup.SetDisplayResolution(SystemDisplay->GetResolution());
    changed = true;
  }
  // When nothing changed there is no write, so an OK without edits leaves Setup.xml as it is.
  if (!changed) return;
  QString error;
  // A failed save is shown to the operator; the in-memory setup keeps the new values either way.
  if (!setup.SaveToFile(TkvSetup::FilePathIn(fCoreVars->GetDataPath()), &error))
    ShowMessage(error, amtError, amcOk);
}
