/*
 * Creates the core services and the console link, then drives the program from one 25 ms timer.
 * Each tick runs the internal update, and every third tick also runs the external one. Console
 * events, display events and ticks are passed to every registered page. The page list is
 * copy-on-write, so a page may be added or removed while a call fans out. A separate stack of
 * shown pages decides the active page and tells it, and any listener, when the top changes; Init
 * runs the start-up sequence once the pages exist.
 */
#include "kvDispatch.h"

#include <QCoreApplication>
#include <algorithm>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "LogCommander.h"
#include "kvCoreVars.h"
#include "kvDialogs.h"
#include "kvClock.h"
#include "kvTimer.h"

namespace {
// Set first thing in the constructor, before the core services are built, and cleared only by the
// destructor of the same dispatcher.
TkvDispatch* gDispatch = nullptr;

const TKeyLight kLightOff{0x0000, 0x0000};
const TKeyLight kLightUsable{0x0000, 0xAAAA};
constexpr quint16 kSectionOn = 0xFFFF;
}  // namespace

TkvDispatch* KvDispatch() { return gDispatch; }

TkvDispatch::TkvDispatch(const TkvProgramSettings& settings, QObject* owner,
                         const TKeyboardTransportFactory& transportFactory)
    : QObject(owner) {
  gDispatch = this;
  // The unique_ptr releases the core services in the destructor, before the QObject parent would
  // delete its children.
  fCoreVars = std::make_unique<TkvCoreVars>(settings, this, transportFactory);
  KvSetCoreVars(fCoreVars.get());

  TKeyboardDriverHard* keyboard = fCoreVars->GetKeyboard();
  // The handler captures this, so the destructor clears it before the core services, and with them
  // the driver, are destroyed.
  keyboard->SetOnKeyboardEvent(
      [this](TKeyboardDriver* sender, const TKeyboardEvent& event) { OnReceiveKeyboardEvent(sender, event); });
  keyboard->Connect();
  keyboard->SetTimingBorder(true);

  Logger = fCoreVars->GetLogCommander()->CreateLogUnit(QStringLiteral("Dispatch"), false);

  fCoreVars->SetOnMultipleDisplayEvent([this] { OnReceiveDisplayEvent(); });

  // Guards the tick counting: 75 / 25 gives a period of exactly three ticks.
  static_assert(kExternalTimerMs % kInternalTimerMs == 0, "the external tick is a multiple of the internal one");
  fTickTimer = std::make_unique<TkvTimer>([this] { OnTimerTick(); }, kInternalTimerMs, this);
  // Fades, banners and take steps read the clock; they need no millisecond-exact tick.
  fTickTimer->SetTimerType(Qt::CoarseTimer);
  fTickTimer->SetEnabled(true);
}

TkvDispatch::~TkvDispatch() {
  // The timer stops first, so no tick reaches the pages or the driver during teardown. The log
  // unit is handed back to the commander while the commander still exists.
  fTickTimer.reset();
  if (Logger) fCoreVars->GetLogCommander()->DeleteLogUnit(Logger);
  Logger = nullptr;
  fCoreVars->GetKeyboard()->SetOnKeyboardEvent({});
  fCoreVars.reset();
  if (gDispatch == this) gDispatch = nullptr;
}

void TkvDispatch::SetTimersEnabled(bool enabled) {
  fTickTimer->SetEnabled(enabled);
}

void TkvDispatch::Init() {
  TKeyboardDriverHard* keyboard = fCoreVars->GetKeyboard();
  IkvDialogs* dialogs = fCoreVars->GetDialogs();
  // Start-up continues even when the link fails; the failure is only logged and shown.
  if (!keyboard->Init()) {
    // The operator (or the service technician) needs the port and the reason.
    const QString reason = keyboard->GetLinkError();
    qWarning("Console link: %s", qUtf8Printable(reason));
    if (dialogs)
      dialogs->ShowMessage(QStringLiteral("Fatal Error: No keyboard communication") +
                               (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason),
                           amtError, amcOk | amcCancel);
  }
  if (dialogs) {
    // Notices gathered while loading the data files are shown here, after the link message.
    // TakeUnshownFileNotices marks them shown, so the core services do not repeat them.
    const QString notices = fCoreVars->TakeUnshownFileNotices();
    if (!notices.isEmpty()) dialogs->ShowMessage(notices, amtWarning, amcOk);
  }
  if (fCoreVars->GetOnBoard()) keyboard->StartChenillard(1);
  // Lets pending events be handled before the pages get their core services.
  QCoreApplication::processEvents();
  InitForms();

  const TkvSetup* setup = fCoreVars->GetSetup();
  // The display is configured after InitForms, so the pages already have the core services when
  // OnDisplayEvent reaches them.
  fCoreVars->ConfigureMultipleDisplay(setup->GetDisplayMode(), setup->GetDisplayResolution());
  if (dialogs) dialogs->ApplyThemeToAllForms();
  fCoreVars->SetLocalIPAddress(setup->GetIpAddress());

  keyboard->SetJoystickNeutralPosition(0, setup->GetJoystickNeutralPosition());
  keyboard->SetColorIntensity(ccAll, setup->GetLightIntensity());

  // Goes through GetConsoleOutput, so an output a test installed receives the start-up lights
  // instead of the driver.
  IkvConsoleOutput* output = fCoreVars->GetConsoleOutput();
  output->SetKeyLight(kkSettingsHelp, kLightUsable);
  for (int key : {kkSettingsExit, kkSettingsEnter, kkSettingsLeft, kkSettingsRight, kkSettingsUp, kkSettingsDown})
    output->SetKeyLight(key, kLightOff);
  for (int key = kkScreen1; key <= kkScreen6; ++key) output->SetKeyLight(key, kLightOff);
  for (int section = 0; section < kKeyboardSectionCount; ++section) output->SetSectionLight(section, kSectionOn);

  // Set last, so the console clock starts only after the whole sequence.
  fCoreVars->SetRefreshClock(true);
}

void TkvDispatch::InitForms() {
  ForEachForm([this](IkvPage* page) {
    if (Logger) page->SetLogEvents(Logger);
    page->SetCoreVars(fCoreVars.get());
  });
}

void TkvDispatch::AddForm(IkvPage* page) {
  // Null and already registered pages are ignored, so each page appears once and gets each call
  // once per fan-out.
  if (!page || Contains(page)) return;
  // A new vector replaces the old one, while a ForEachForm already running keeps its own snapshot.
  auto forms = std::make_shared<std::vector<IkvPage*>>(*fForms);
  forms->push_back(page);
  fForms = std::move(forms);
}

void TkvDispatch::RemoveForm(IkvPage* page) {
  if (Contains(page)) {
    auto forms = std::make_shared<std::vector<IkvPage*>>(*fForms);
    std::erase(*forms, page);
    fForms = std::move(forms);
  }
  // Runs even when the page was not registered, so the page is always taken off the active stack.
  RemoveActivePage(page);
}

bool TkvDispatch::Contains(IkvPage* page) const {
  return std::find(fForms->begin(), fForms->end(), page) != fForms->end();
}

template <typename F>
void TkvDispatch::ForEachForm(F&& call) {
  // A page may come or go while another one handles the call (a message box opened in a
  // tick): the call goes to the pages there at its start, less those gone meanwhile. The
  // list is replaced, never changed in place, so holding it costs no copy on every tick.
  const std::shared_ptr<const std::vector<IkvPage*>> forms = fForms;
  for (IkvPage* page : *forms)
    if (forms == fForms || Contains(page)) call(page);
}

void TkvDispatch::PushActivePage(IkvPage* page) {
  if (!page) return;
  IkvPage* previousTop = GetActivePage();
  // A page already on the stack is moved to the top rather than added twice.
  fActivePages.erase(std::remove(fActivePages.begin(), fActivePages.end(), page), fActivePages.end());
  fActivePages.push_back(page);
  ActivePageChanged(previousTop);
}

void TkvDispatch::RemoveActivePage(IkvPage* page) {
  IkvPage* previousTop = GetActivePage();
  // Removing a page below the top leaves the top unchanged, so no activation follows.
  fActivePages.erase(std::remove(fActivePages.begin(), fActivePages.end(), page), fActivePages.end());
  ActivePageChanged(previousTop);
}

void TkvDispatch::ActivePageChanged(IkvPage* previousTop) {
  IkvPage* top = GetActivePage();
  // Pushing the page already on top, or removing a covered page, calls nothing. When the stack
  // empties, only the listener hears of it, with null.
  if (top == previousTop) return;
  if (top) top->OnPageActivated();
  if (fOnActivePageChange) fOnActivePageChange(top);
}

QString TkvDispatch::KeyboardEventText(const TKeyboardEvent& event) {
  const QString arrow = QStringLiteral(" -> ");
  switch (event.EventType) {
    case evCoder: {
      const auto& coder = static_cast<const TKeyboardEventCoder&>(event);
      return QStringLiteral("Coder ") + QString::number(coder.CoderNumber) + arrow + QString::number(coder.Delta);
    }
    case evJoystickPos: {
      static const char* const kAxes[] = {"jaX", "jaY", "jaZ"};
      const auto& joystick = static_cast<const TKeyboardEventJoystickPos&>(event);
      const int axis = int(joystick.AxisNumber);
      // Axes outside 0..2 are written as their number.
      const QString name = axis >= 0 && axis < 3 ? QString::fromLatin1(kAxes[axis]) : QString::number(axis);
      return name + arrow + QString::number(joystick.Position);
    }
    case evJoystickBtn: {
      const auto& button = static_cast<const TKeyboardEventJoystickBtn&>(event);
      return QStringLiteral("JBtn -> ") +
             (button.State == jbsPressed ? QStringLiteral("jbsPressed") : QStringLiteral("jbsReleased"));
    }
    case evKey: {
      const auto& key = static_cast<const TKeyboardEventKey&>(event);
      const QString name = KeyboardKeyName(key.KeyNumber);
      // A key without a name is logged by its number.
      return (name.isEmpty() ? QString::number(key.KeyNumber) : name) + arrow +
             (key.KeyState == ksPressed ? QStringLiteral("ksPressed") : QStringLiteral("ksReleased"));
    }
    case evTBar: {
      const auto& tbar = static_cast<const TKeyboardEventTBar&>(event);
      return QStringLiteral("TBar -> ") + QString::number(tbar.Position);
    }
  }
  // An event type not handled above gives an empty text.
  return {};
}

void TkvDispatch::OnReceiveKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  KvLog(Logger, QStringLiteral("OnReceiveKeyboardEvent"), KeyboardEventText(event));
  ForEachForm([&](IkvPage* page) { page->OnKeyboardEvent(sender, event); });
}

void TkvDispatch::OnReceiveDisplayEvent() {
  ForEachForm([this](IkvPage* page) { page->OnDisplayEvent(this); });
}

void TkvDispatch::OnInternalTimerUpdate() {
  // The idle dump only makes sense while a show is open (the unit is active then).
  if (Logger && Logger->GetActivated() && KorvaClock::NowMs() - Logger->GetLastTaskMs() > kUserAfkMs)
    fCoreVars->GetLogCommander()->DumpAllUnit(QStringLiteral("User AFK"));
  // The driver's own update runs before the pages' update on every internal tick.
  fCoreVars->GetKeyboard()->OnTimerUpdate();
  ForEachForm([this](IkvPage* page) { page->OnInternalTimerUpdate(this, kInternalTimerMs); });
}

void TkvDispatch::OnTimerTick() {
  // Decided before the internal update, which may run a modal page (and further ticks)
  // inside it.
  const bool external = ++fTickCount % (kExternalTimerMs / kInternalTimerMs) == 0;
  OnInternalTimerUpdate();
  if (external) OnExternalTimerUpdate();
}

void TkvDispatch::OnExternalTimerUpdate() {
  ForEachForm([this](IkvPage* page) { page->OnExternalTimerUpdate(this, kExternalTimerMs); });
}
