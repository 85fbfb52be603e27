/*
 * Builds and owns every page of the shell and wires them together: the show library, the open-show
 * addresses, the demo bot, status messages and the update page's services. TMain is built first,
 * because the other wiring reaches the core services through it. Other pages are created
 * default-constructed through Create and kept in fPages; the system configuration page is built by
 * hand because it takes a context. StartUp shows the splash while the main page initialises. The
 * destructor unhooks the core services from the library before it destroys the library, then the
 * pages, then TMain. CreationOrder lists the class names in the order the constructor builds them.
 */
#include "FormCreation.h"

#include "EditLAN.h"
#include "EditName.h"
#include "EditUser.h"
#include "FormCoder.h"
#include "FormShowRoot.h"
#include "Help.h"
#include "LogOn.h"
#include "Main.h"
#include "PendingForms.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "SplashScreen.h"
#include "Status.h"
#include "SystemConfig.h"
#include "Theme.h"
#include "kvDemoBot.h"
#include "kvProgramSettings.h"
#include "kvOpenShow.h"
#include "kvShowAddresses.h"
#include "kvShowLibrary.h"
#include "kvTimer.h"
#include "kvSystem.h"
#include "kvUsbKey.h"
#include "kvUser.h"
#include "kvVersion.h"
#include "KeyboardDriverHard.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// The update page's services: the USB key of the settings, the update key of the
// settings, and the application's end once an update runs.
TSystemUpdateContext UpdateContext(const TkvProgramSettings& settings, TMain& main) {
  // Relies on TMain already existing; the constructor builds fMain before it calls this.
  TkvCoreVars* coreVars = main.GetCoreVars();
  TSystemUpdateContext context;
  context.UsbKey = TkvUsbKey::FromSettings(settings);
  // The public key is empty when the settings have none; the launcher then gets that empty text.
  context.Launcher = std::make_shared<TkvUpdateLauncher>(
      coreVars->GetDataPath(), settings.ReadString(QStringLiteral("UPDATE"), QStringLiteral("Public_Key"), QString()),
      settings.GetFileName(), KorvaSystem::Processes());
  quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  // Reads the running program's own version note. The third number is not passed on, and a file
  // without a note leaves the context's version fields as they are.
  if (GetApplicationVersion(QCoreApplication::applicationFilePath(), v1, v2, v3, v4)) {
    context.Major = v1;
    context.Minor = v2;
    context.Build = v4;
  }
  TKeyboardDriverHard* keyboard = coreVars->GetKeyboard();
  // The keyboard ID is read each time the lambda is called, not now, so the keyboard object must
  // outlive this context.
  context.KeyboardId = [keyboard] { return keyboard->GetID(); };
  // The updater needs the serial line and the program file: the application ends soon
  // after, only once the updater really started.
  TMain* mainPage = &main;
  // Closes the main page only after the delay set by TSystemUpdate.
  context.OnUpdateStarted = [mainPage] { mainPage->CloseAfter(TSystemUpdate::kCloseDelayMs); };
  return context;
}
}  // namespace

// The page is owned by fPages; the returned pointer stays valid for the life of this object and is
// used only for wiring.
template <class TForm>
TForm* TKorvaForms::Create() {
  auto form = std::make_unique<TForm>();
  TForm* created = form.get();
  fPages.push_back(std::move(form));
  return created;
}

TKorvaForms::TKorvaForms(const TkvProgramSettings& settings, const TKeyboardTransportFactory& transportFactory) {
  // Built before every other page, with no parent.
  fMain = std::make_unique<TMain>(settings, nullptr, transportFactory);
  fSplashScreen = Create<TSplashScreen>();
  Create<TEditLAN>();
  fEditUser = Create<TEditUser>();
  fLogOn = Create<TLogOn>();
  Create<TTheme>();
  Create<THelp>();
  Create<TTernAudioSettings>();
  Create<TTernImageSettings>();
  Create<TTernLiveImageSettings>();
  Create<TTernInputSettings>();
  Create<TTernOutputSettings>();
  fEditName = Create<TEditName>();
  // Cannot go through Create, which only default-constructs; pushed into fPages by hand to keep
  // the creation order.
  auto systemConfigPage = std::make_unique<TSystemConfig>(UpdateContext(settings, *fMain));
  TSystemConfig* systemConfig = systemConfigPage.get();
  fPages.push_back(std::move(systemConfigPage));
  auto* showMainMenu = Create<TShowMainMenu>();
  auto* showRoot = Create<TShowRoot>();
  auto* showSelect = Create<TShowSelect>();
  Create<TScreenProperties>();
  Create<TMatrixList>();
  Create<TMatrixProperties>();
  Create<TDeviceList>();
  Create<TDeviceProperties>();
  Create<TEditRecord>();
  Create<TEditOverlap>();
  Create<TEditSEB>();
  Create<TEditSource>();
  auto* coderPanel = Create<TFormCoder>();
  // The coder panel and the live page each keep a pointer to the other.
  coderPanel->SetLiveShowPage(showRoot);
  showRoot->SetCoderPanel(coderPanel);
  auto* extendedMain = Create<TExtendedMain>();
  Create<TOutputSettings>();
  Create<TInputSettings>();
  Create<TImageSettings>();
  Create<TLiveImageSettings>();
  Create<TControlSettings>();
  Create<TRecordingSettings>();

  fLogOn->SetUserEditor(fEditUser);
  TkvCoreVars* coreVars = fMain->GetCoreVars();
  TkvShowLibraryContext showContext;
  showContext.LogCommander = coreVars->GetLogCommander();
  showContext.DumpInfo = [coreVars] { return coreVars->GetKorvaInfo(); };
  showContext.UsbKey = TkvUsbKey::FromSettings(settings);
  // Until the live page has its status bar, the screens' messages go to the home page's.
  TStatus* status = fMain->Status;
  // Captures the home page's status bar as it is now.
  showContext.StatusMessage = [status](const QString& text, int level) { status->AddMessage(text, level); };
  fShowLibrary = std::make_unique<TkvShowLibrary>(showContext);
  fShowAddresses = std::make_unique<TkvOpenShowAddresses>(*fShowLibrary);
  // The core services get a pointer they do not own; the destructor clears it before the library
  // is destroyed.
  coreVars->SetShowAddresses(fShowAddresses.get());
  // A log-on ends the open show (the user's show list is read again then).
  TkvShowLibrary* library = fShowLibrary.get();
  // The list argument is ignored; any change of user closes the show.
  coreVars->GetUsers()->SetOnBeforeItemIndexChange([library](TkvList*) { library->CloseShow(); });
  showMainMenu->SetLibrary(fShowLibrary.get());
  showMainMenu->SetSelection(showSelect);
  showSelect->SetLibrary(fShowLibrary.get());
  library->SetOnShowClosing([showRoot] {
    showRoot->SetOpenShow(nullptr, nullptr);
    // A modal live page ends its loop; hiding it alone would leave the loop running.
    if (showRoot->IsModal()) showRoot->CloseModal(mrCancel);
    else if (showRoot->isVisible()) showRoot->hide();
  });
  TShowRootShowLinks showLinks;
  // Does nothing when no show is open.
  showLinks.SaveScreen = [library](int screen) {
    if (TkvOpenShow* open = library->GetOpenShow()) open->SaveScreen(screen);
  };
  showLinks.CloseShow = [library] { library->CloseShow(); };
  showRoot->SetShowLinks(std::move(showLinks));
  showMainMenu->SetOnShowOpened([showRoot, library] {
    TkvOpenShow* open = library->GetOpenShow();
    if (!open) return;
    // The live page is given the open show's screens and sources before it is enabled and shown
    // modal.
    showRoot->SetOpenShow(open->GetScreens(), open->GetSources());
    showRoot->setEnabled(true);
    showRoot->ShowModal();
  });
  // The automatic player: the demo user's show on the live page.
  TkvDemoBot::TLinks botLinks;
  botLinks.CoreVars = coreVars;
  botLinks.Library = library;
  botLinks.ShowRoot = showRoot;
  TMain* mainPage = fMain.get();
  // The message goes to the live page's status bar while that page is visible, and to the home
  // page's otherwise.
  botLinks.StatusMessage = [mainPage, showRoot](const QString& text, int level) {
    (showRoot->isVisible() ? showRoot->GetStatus() : mainPage->Status)->AddMessage(text, level);
  };
  botLinks.AskForUser = [mainPage, coreVars] {
    // The zero-delay shot runs later from the event loop, so the conditions are checked again at
    // that time. It opens the log-on button only when no user is logged on, the home page is
    // active and enabled, and the program is not closing.
    QTimer::singleShot(0, mainPage, [mainPage, coreVars] {
      if (!coreVars->GetCurrentUser() && mainPage->IsActivePage() && mainPage->isEnabled() && !KorvaIsClosing())
        mainPage->MenuBtn0Click();
    });
  };
  auto bot = std::make_unique<TkvDemoBot>(std::move(botLinks));
  fDemoBot = bot.get();
  // The core services take ownership; fDemoBot keeps a plain pointer so the destructor can detach
  // the bot.
  coreVars->SetBot(std::move(bot));
  // The status board lives on the external display; the home page stays the active page.
  extendedMain->SetActivatesOnShow(false);
  fMain->SetPages(fLogOn, showMainMenu, systemConfig, extendedMain, showRoot);
}

void TKorvaForms::StartUp() {
  // Two passes of the event loop let the splash appear before Init runs.
  fSplashScreen->SetProgress(20);
  fSplashScreen->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  fMain->Init();
  fSplashScreen->SetProgress(100);
  fSplashScreen->hide();
  // If closing began during Init, the main page is never shown.
  if (!KorvaIsClosing()) fMain->show();
}

void TKorvaForms::StartDemo() {
  // Uses the bot handed to the core services in the constructor.
  IkvBot* bot = fMain->GetCoreVars()->GetBot();
  bot->SetMode(bmDemo);
  bot->SetActivated(true);
}

TKorvaForms::~TKorvaForms() {
  // The open show closes first: its logs go to the log commander of the core services.
  if (fDemoBot) fDemoBot->Detach();
  if (fMain) {
    // Removes pointers and callbacks into the library before the library is destroyed.
    fMain->GetCoreVars()->SetShowAddresses(nullptr);
    fMain->GetCoreVars()->GetUsers()->SetOnBeforeItemIndexChange({});
  }
  fShowLibrary.reset();
  while (!fPages.empty()) fPages.pop_back();
  // TMain goes last, because the code above still reaches the core services through it.
  fMain.reset();
}

// Must match the constructor's order of creation, with TMain first.
QStringList TKorvaForms::CreationOrder() {
  return {"TMain", "TSplashScreen", "TEditLAN", "TEditUser", "TLogOn", "TTheme", "THelp", "TTernAudioSettings",
          "TTernImageSettings", "TTernLiveImageSettings", "TTernInputSettings", "TTernOutputSettings", "TEditName",
          "TSystemConfig", "TShowMainMenu", "TShowRoot", "TShowSelect", "TScreenProperties", "TMatrixList",
          "TMatrixProperties", "TDeviceList", "TDeviceProperties", "TEditRecord", "TEditOverlap", "TEditSEB",
          "TEditSource", "TFormCoder", "TExtendedMain", "TOutputSettings", "TInputSettings", "TImageSettings",
          "TLiveImageSettings", "TControlSettings", "TRecordingSettings"};
}

QStringList TKorvaForms::CreatedNames() const {
  // Gives TMain first and then the pages in creation order, so it can be compared with
  // CreationOrder.
  QStringList names{fMain->PageName()};
  for (const auto& page : fPages) names << page->PageName();
  return names;
}

// Returns the first page whose name matches, or nullptr when none does.
TkvForm* TKorvaForms::Find(const QString& className) const {
  if (fMain->PageName() == className) return fMain.get();
  for (const auto& page : fPages)
    if (page->PageName() == className) return page.get();
  return nullptr;
}
