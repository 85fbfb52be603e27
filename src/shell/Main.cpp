/*
 * TMain is the home page: it lays out the background, menu and status strip, creates the
 * dispatcher that owns the core services, and routes posted console messages through fRouter.
 * SetPages must run before messages can reach the live page or the menu can open anything. Init
 * then starts the dispatcher and, with a console, its LCDs. The internal timer drives the status
 * strip, the close deadline and the log-on prompt.
 */
#include "Main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "LogOn.h"
#include "Status.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFrmMenu.h"
#include "kvProcess.h"
#include "kvProgramSettings.h"
#include "kvRuntimeLinks.h"
#include "kvSystem.h"
#include "kvTimer.h"
#include "kvUser.h"

namespace {
// The settings LCD's pictures: 1 the home picture, 2..7 the joystick functions, 8..9 the
// recording page.
constexpr int kLcdPictureCount = 9;
constexpr int kTBarBargraphInactive = 2;
}  // namespace

// The exit code and closing flag are set before the loop is told to exit, because
// QCoreApplication::exit does nothing when no event loop runs; code that checks KorvaIsClosing
// still sees the request.
void KvTerminateApplication(int exitCode) {
  KorvaSetExitCode(exitCode);
  KorvaSetClosing(true);
  QCoreApplication::exit(exitCode);
}

// The path is made absolute against the current directory, and an empty parameter adds no
// argument.
void TMain::ExecNewProcess(const QString& fileName, bool wait, const QString& parameter) {
  TkvProcessRequest request;
  request.Program = QFileInfo(fileName).absoluteFilePath();
  if (!parameter.isEmpty()) request.Arguments << parameter;
  request.Wait = wait;
  request.TimeLimitMs = std::numeric_limits<int>::max();  // the program decides when it is done
  KorvaSystem::Processes().Run(request);
}

// The router starts with no live page, no bot and no key predicate; it gets them below, once the
// dispatcher has made the core services.
TMain::TMain(const TkvProgramSettings& settings, QWidget* parent, const TKeyboardTransportFactory& transportFactory)
    : TkvForm(parent), ImgBackground(new QLabel(this)), Menu(new TkvFrmMenu(this)), Status(new TStatus(this)),
      fRouter(nullptr, nullptr, {}) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Korva"));
  Menu->MakerLogo->hide();
  Menu->KorvaLogo->hide();
  Menu->Clock->hide();
  Menu->Btn0->setText(QStringLiteral("Users"));
  Menu->Btn1->setText(QStringLiteral("Shows"));
  Menu->Btn2->setText(QStringLiteral("System"));
  ImgBackground->setObjectName(QStringLiteral("ImgBackground"));
  ImgBackground->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  ImgBackground->setScaledContents(true);
  ImgBackground->setPixmap(QPixmap(QStringLiteral(":/pictures/Home_Background.png")));  // none: no picture
  ImgBackground->lower();
  Menu->move(0, 0);
  Status->setGeometry(0, 440, 800, 40);
  SetHelpPageURL(kHomeHelpPage);
  TimeToClose.Cancel();
  setGeometry(0, 0, kDisplayWidth, kDisplayHeight);

  // fDialogs is declared before Dispatch, so it outlives the core services that keep a pointer to
  // it.
  Dispatch = std::make_unique<TkvDispatch>(settings, this, transportFactory);
  Dispatch->GetCoreVars()->SetDialogs(&fDialogs);
  Dispatch->AddForm(this);
  fCoreVars = Dispatch->GetCoreVars();
  SetConsoleMessageTarget(this);
  fRouter.SetBot(fCoreVars->GetBot());
  TKeyboardDriverHard* keyboard = fCoreVars->GetKeyboard();
  // The predicate reads the settings-cancel key at routing time; the keyboard it captures belongs
  // to the core services and lives as long as the dispatcher.
  fRouter = TkvAppMessageRouter(nullptr, fCoreVars->GetBot(),
                                [keyboard] { return keyboard->GetKeyState(kkSettingsCancel) == ksPressed; });

  Menu->Btn0->SetOnClickAddon([this](TkvButton*) { MenuBtn0Click(); });
  Menu->Btn1->SetOnClickAddon([this](TkvButton*) { MenuBtn1Click(); });
  Menu->Btn2->SetOnClickAddon([this](TkvButton*) { MenuBtn2Click(); });
}

// The message target is cleared first, so nothing more is posted to this window while the
// dispatcher and its services are torn down.
TMain::~TMain() {
  SetConsoleMessageTarget(nullptr);
  // The dispatcher frees the core services: the keyboard driver, users, setup, bot and logs.
  Dispatch->RemoveForm(this);
  Dispatch.reset();
}

void TMain::SetPages(TLogOn* logOn, TkvForm* showMainMenu, TkvForm* systemConfig, TkvForm* extendedMain,
                     IkvLiveShowPage* showRoot) {
  fLogOn = logOn;
  fShowMainMenu = showMainMenu;
  fSystemConfig = systemConfig;
  fExtendedMain = extendedMain;
  fRouter.SetLiveShow(showRoot);
  // The show runtime has installed its player by now.
  fRouter.SetBot(fCoreVars->GetBot());
}

void TMain::Init() {
  Dispatch->Init();
  // An uninitialized keyboard driver means no console: the LCDs stay untouched and only System is
  // forced enabled.
  const bool console = fCoreVars->GetKeyboard()->GetInitialized();
  if (console) InitDisplays();
  Menu->Btn0->SetForceEnabled(console);
  Menu->Btn1->SetForceEnabled(console);
  Menu->Btn2->SetForceEnabled(true);
}

void TMain::InitDisplays() {
  IkvConsoleOutput* output = ConsoleOutput();
  output->DisplayBargraph(kTBarBargraphInactive, true);
  // Pictures 1 to 9 come from the resources; a missing one is skipped, and only picture 1 is shown
  // at once.
  for (int number = 1; number <= kLcdPictureCount; ++number) {
    const QImage picture(QStringLiteral(":/pictures/Lcd_%1.png").arg(number));
    if (picture.isNull()) continue;
    output->LoadBitmap(clSettings, number, picture);
    if (number == 1) output->DisplayBitmap(clSettings, 1, true);
  }
}

void TMain::MenuBtn0Click() {
  if (fLogOn) fLogOn->ShowModal();
  Menu->Btn0->setDown(false);
  if (const TkvUser* user = fCoreVars ? fCoreVars->GetCurrentUser() : nullptr)
    Status->AddMessage(QStringLiteral("User : %1").arg(user->GetName()), 1);
}

void TMain::MenuBtn1Click() {
  if (fShowMainMenu) {
    fShowMainMenu->setEnabled(true);
    fShowMainMenu->ShowModal();
  }
  Menu->Btn1->setDown(false);
}

void TMain::MenuBtn2Click() {
  if (fSystemConfig) {
    fSystemConfig->setEnabled(true);
    fSystemConfig->ShowModal();
  }
  Menu->Btn2->setDown(false);
}

void TMain::FormShow() {
  if (fCoreVars && fCoreVars->CheckMultipleDisplay() && fExtendedMain) fExtendedMain->show();
}

void TMain::closeEvent(QCloseEvent* event) {
  event->accept();
  KvTerminateApplication(0);
}

// On the active page each key becomes a posted WM_CONSOLE_KEY with the key number and 1 for
// pressed, 0 otherwise; the base handling runs in every case.
void TMain::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  if (IsActivePage() && event.EventType == evKey) {
    const auto& key = static_cast<const TKeyboardEventKey&>(event);
    PostConsoleMessage(WM_CONSOLE_KEY, key.KeyNumber, key.KeyState == ksPressed ? 1 : 0);
  }
  TkvForm::OnKeyboardEvent(sender, event);
}

void TMain::OnInternalTimerUpdate(QObject* sender, int interval) {
  TkvForm::OnInternalTimerUpdate(sender, interval);
  Status->OnTimerUpdate();
  // The deadline is cancelled before ending, so the application is ended once and the rest of the
  // tick is skipped.
  if (TimeToClose.Expired()) {
    TimeToClose.Cancel();
    KvTerminateApplication(0);
    return;
  }
  // While nobody is logged on and the page is active, enabled and not closing, each tick opens the
  // log-on again.
  if (IsActivePage() && isEnabled() && fCoreVars && !fCoreVars->GetCurrentUser() && !KorvaIsClosing()) MenuBtn0Click();
}

bool TMain::event(QEvent* event) {
  // Console messages go only to the router and its answer is returned; other events take the base
  // path.
  if (IsConsoleMessage(event->type())) return AppMessage(event);
  return TkvForm::event(event);
}

bool TMain::AppMessage(QEvent* event) {
  const auto* message = static_cast<const TkvConsoleMessageEvent*>(event);
  return fRouter.Route(message->Message(), message->WParam, message->LParam);
}
