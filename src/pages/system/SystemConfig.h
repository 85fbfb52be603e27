#pragma once
// TSystemConfig: the system configuration dialog the home page opens. Its tabs edit
// working copies of the setup; "Setup.xml" is written only on OK and only when a value
// differs. "Users Account" and "Log" belong to the administrator. The Update tab hands
// over to an update; the application then ends (SystemUpdate's OnUpdateStarted).

#include <QString>

#include "SystemUpdate.h"
#include "kvForm.h"

class QHideEvent;
class TkvFrame;
class TkvPageControl;
class TLogSettings;
class TEditLANIP;
class TDisplaySettings;
class TTimeSettings;
class TKeyboardSettings;
class TUserProfile;
class TUsersAccount;

class TSystemConfig : public TkvForm {
  Q_OBJECT
 public:
  // The tabs in their order (the page control's indexes).
  enum TTab { tabNetwork, tabUserProfile, tabUsersAccount, tabDisplay, tabKeyboard, tabTime, tabLog, tabUpdate, tabCount };

  explicit TSystemConfig(TSystemUpdateContext updateContext, QWidget* parent = nullptr);

  void SetCoreVars(TkvCoreVars* coreVars) override;
  void OnInternalTimerUpdate(QObject* sender, int interval) override;
  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;

  // The tab that shows (the page control refuses a hidden one).
  void SelectTab(TTab tab);
  bool IsTabVisible(TTab tab) const;
  TkvFrame* Frame(TTab tab) const { return fFrames[tab]; }

  TkvPageControl* PageControl;
  TEditLANIP* EditLANIP;
  TUserProfile* SystemUserProfile;
  TUsersAccount* SystemUsersAccount;
  TDisplaySettings* SystemDisplay;
  TKeyboardSettings* KeyboardSettings;
  TTimeSettings* TimeSettings;
  TLogSettings* LogSettings;
  TSystemUpdate* SystemUpdate;
  // The address the Network page showed when the dialog opened.
  QString Previous_IP;

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PageChange(int index);
  // The setup takes the pages' values that differ; Setup.xml is written when any did.
  void StoreChanges();
  // Cancel: the console takes the setup's brightness and joystick centres again.
  void RestoreConsole();

  TkvFrame* fFrames[tabCount] = {};
};
