#pragma once
// The application's pages, each created once, in the console's fixed order, and living
// until exit. TMain comes first (it makes the dispatcher and the core services); the other
// pages are destroyed before it, newest first.

#include <QStringList>
#include <memory>
#include <vector>

#include "kvCoreVars.h"

class TkvForm;
class TkvProgramSettings;
class TEditName;
class TEditUser;
class THelp;
class TLogOn;
class TMain;
class TSplashScreen;
class TTheme;
class TkvShowLibrary;
class TkvOpenShowAddresses;
class TkvDemoBot;

class TKorvaForms {
 public:
  // The console link runs over the factory's transport (the serial port when there is none).
  explicit TKorvaForms(const TkvProgramSettings& settings, const TKeyboardTransportFactory& transportFactory = {});
  ~TKorvaForms();
  TKorvaForms(const TKorvaForms&) = delete;
  TKorvaForms& operator=(const TKorvaForms&) = delete;

  // The start: splash screen, pending messages, TMain.Init, then the home page.
  void StartUp();

  // The class names in creation order.
  static QStringList CreationOrder();
  QStringList CreatedNames() const;

  TMain* Main() const { return fMain.get(); }
  TSplashScreen* SplashScreen() const { return fSplashScreen; }
  TLogOn* LogOn() const { return fLogOn; }
  TEditUser* EditUser() const { return fEditUser; }
  TEditName* EditName() const { return fEditName; }
  TkvForm* Find(const QString& className) const;
  // The logged-on user's show library with the open show.
  TkvShowLibrary* ShowLibrary() const { return fShowLibrary.get(); }
  // The automatic player (owned by the core services).
  TkvDemoBot* DemoBot() const { return fDemoBot; }
  // Starts the automatic player as the console's chord does (mode demo, activated).
  void StartDemo();

 private:
  template <class TForm>
  TForm* Create();

  std::unique_ptr<TMain> fMain;
  std::vector<std::unique_ptr<TkvForm>> fPages;
  TSplashScreen* fSplashScreen = nullptr;
  TLogOn* fLogOn = nullptr;
  TEditUser* fEditUser = nullptr;
  TEditName* fEditName = nullptr;
  std::unique_ptr<TkvShowLibrary> fShowLibrary;
  std::unique_ptr<TkvOpenShowAddresses> fShowAddresses;
  TkvDemoBot* fDemoBot = nullptr;
};
