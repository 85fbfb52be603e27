#pragma once
// TMain: the main window and home page. It owns the dispatcher (and through it the core
// services), shows the menu bar ("Users", "Shows", "System") and the status strip, asks
// for a user whenever nobody is logged on, and is the hook through which posted console
// messages reach the live show page.

#include <memory>

#include "kvAppMessage.h"
#include "kvClock.h"
#include "kvCoreVars.h"
#include "kvForm.h"
#include "kvMsgBox.h"

class QLabel;
class IkvLiveShowPage;
class TkvDispatch;
class TkvFrmMenu;
class TkvProgramSettings;
class TLogOn;
class TStatus;

class TMain : public TkvForm {
  Q_OBJECT
 public:
  // The console link runs over the factory's transport (the serial port of the settings
  // when there is none).
  explicit TMain(const TkvProgramSettings& settings, QWidget* parent = nullptr,
                 const TKeyboardTransportFactory& transportFactory = {});
  ~TMain() override;

  // Starts a program (absolute path, one optional argument) and, with Wait, waits until it
  // ended. Needs no main window; a failed start is ignored.
  static void ExecNewProcess(const QString& fileName, bool wait, const QString& parameter = QString());

  // Brings the console, the display and the network into service; with a working console
  // also its LCDs, and the "Users" and "Shows" buttons.
  void Init();
  void InitDisplays();

  // The pages the menu opens and the live page the console messages go to.
  void SetPages(TLogOn* logOn, TkvForm* showMainMenu, TkvForm* systemConfig, TkvForm* extendedMain,
                IkvLiveShowPage* showRoot);

  void MenuBtn0Click();
  void MenuBtn1Click();
  void MenuBtn2Click();

  // Ends the application once the delay has passed (the update page gives the updater time
  // to show itself).
  void CloseAfter(qint64 delayMs) { TimeToClose.Start(delayMs); }

  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  void OnInternalTimerUpdate(QObject* sender, int interval) override;

  TkvDispatch* GetDispatch() const { return Dispatch.get(); }

  QLabel* ImgBackground;
  TkvFrmMenu* Menu;
  TStatus* Status;
  TkvDeadline TimeToClose;

 protected:
  bool event(QEvent* event) override;
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool AppMessage(QEvent* event);

  TkvDialogs fDialogs;
  std::unique_ptr<TkvDispatch> Dispatch;
  TkvAppMessageRouter fRouter;
  TLogOn* fLogOn = nullptr;
  TkvForm* fShowMainMenu = nullptr;
  TkvForm* fSystemConfig = nullptr;
  TkvForm* fExtendedMain = nullptr;
};

// Ends every loop of the program with that exit code (the program then ends normally).
void KvTerminateApplication(int exitCode);
