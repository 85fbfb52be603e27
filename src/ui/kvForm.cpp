/*
 * Implements the page base. Construction registers the page with the dispatcher and takes its core
 * services. Showing runs FormShow, then pushes the page onto the dispatcher's stack, whose
 * activation calls FormActivate for theme, placement, cursor and key lights. Console events go
 * first to the page's frames and console-aware controls; then lit key presses run the common Home,
 * Help, Enter and Exit handling, followed by HandleKeyPressed. Internal ticks re-enable the page
 * and open help out of the key event. External ticks refresh the clock and bar graph. ShowModal
 * runs a nested event loop that CloseModal quits.
 */
#include "kvForm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "LogUnit.h"
#include "kvCoreVars.h"
#include "kvCustomControl.h"
#include "kvDispatch.h"
#include "kvFrame.h"
#include "kvTimer.h"

namespace {
// The two light patterns SetKeyUsable chooses between.
const TKeyLight kLightUsable{0x0000, 0xAAAA};
const TKeyLight kLightOff{0x0000, 0x0000};
// Used to centre the clock on the settings LCD line.
constexpr int kLcdLineWidth = 140;
constexpr int kLcdCharWidth = 7;

// Installed by other units; while null, help is not opened and no theme is applied.
TkvShowHelpHook gShowHelp = nullptr;
TkvApplyThemeHook gApplyTheme = nullptr;

// Falls back to the 800 x 480 constants when there is no screen.
QSize DisplaySize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(kDisplayWidth, kDisplayHeight);
}
}  // namespace

void KvSetShowHelpHook(TkvShowHelpHook hook) { gShowHelp = hook; }
void KvSetApplyThemeHook(TkvApplyThemeHook hook) { gApplyTheme = hook; }
void KvApplyTheme(QWidget* form) {
  if (gApplyTheme) gApplyTheme(form);
}

TkvForm::TkvForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  resize(kDisplayWidth, kDisplayHeight);
  // A page starts disabled and enables itself on its first tick once it is shown, so a
  // touch during its appearance does not reach it.
  setEnabled(false);
  if (TkvDispatch* dispatch = KvDispatch()) {
    dispatch->AddForm(this);
    fCoreVars = dispatch->GetCoreVars();
  }
}

TkvForm::~TkvForm() {
  if (fModalLoop) fModalLoop->quit();
  if (TkvDispatch* dispatch = KvDispatch()) dispatch->RemoveForm(this);
}

// Taken from the meta-object, so a subclass without Q_OBJECT reports its base class's name.
QString TkvForm::PageName() const { return QString::fromLatin1(metaObject()->className()); }

void TkvForm::SetCoreVars(TkvCoreVars* coreVars) {
  fCoreVars = coreVars;
  // Only frames that are direct children of the page are given the core services here.
  for (TkvFrame* frame : findChildren<TkvFrame*>(Qt::FindDirectChildrenOnly)) frame->SetCoreVars(coreVars);
}

void TkvForm::SetLogEvents(TLogUnit* unit) {
  for (QWidget* child : findChildren<QWidget*>()) {
    // dynamic_cast is needed because the logging part is not a QObject; every descendant is
    // visited, not only direct children.
    auto* control = dynamic_cast<TkvLoggedControl*>(child);
    if (!control) continue;
    control->SetContainersHierarchy(KvContainersHierarchy(child));
    // The page re-points its own controls when it is connected to a log again.
    control->SetOnAddToLog(nullptr);
    control->SetOnAddToLog([unit](const QString& eventName, const QString& text) { KvLog(unit, eventName, text); });
  }
}

bool TkvForm::IsActivePage() const {
  const TkvDispatch* dispatch = KvDispatch();
  // Without a dispatcher, being visible counts as active.
  return dispatch ? dispatch->GetActivePage() == this : isVisible();
}

IkvConsoleOutput* TkvForm::ConsoleOutput() const { return fCoreVars ? fCoreVars->GetConsoleOutput() : nullptr; }

IkvDialogs* TkvForm::Dialogs() const { return fCoreVars ? fCoreVars->GetDialogs() : nullptr; }

int TkvForm::ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls ctrls) const {
  IkvDialogs* dialogs = Dialogs();
  return dialogs ? dialogs->ShowMessage(caption, type, ctrls) : int(mrNone);
}

bool TkvForm::AskText(const QString& prompt, QString& text, bool masked) const {
  IkvDialogs* dialogs = Dialogs();
  return dialogs && dialogs->AskText(prompt, text, masked);
}

void TkvForm::SetKeyUsable(int key, bool usable, bool force) {
  if (IkvConsoleOutput* output = ConsoleOutput()) output->SetKeyLight(key, usable ? kLightUsable : kLightOff, force);
}

void TkvForm::SetEnableEnter(bool value) {
  fEnableEnter = value;
  SetKeyUsable(kkSettingsEnter, value, true);
}

void TkvForm::SetEnableExit(bool value) {
  fEnableExit = value;
  SetKeyUsable(kkSettingsExit, value, true);
}

void TkvForm::SetHeldDisabled(bool held) {
  // While held, the internal tick does not re-enable the page either.
  fHeldDisabled = held;
  setEnabled(!held);
}

void TkvForm::SetBargraphType(TBargraphType value) { fBargraphType = value; }

int TkvForm::ShowModal() {
  // A page that is still disabled, whether before its first internal tick or while held, is
  // refused here too.
  if (isVisible() || !isEnabled() || fModalLoop || fBeingShown) return mrCancel;
  fModalResult = mrNone;
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  fModalLoop = &loop;
  show();
  // CloseModal may already have run during show(), for example from FormShow; the loop is then
  // skipped.
  if (fModalResult == mrNone && !KorvaIsClosing()) loop.exec();
  fModalLoop = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  // A loop ended without a result, for example by the destructor, counts as Cancel.
  return fModalResult == mrNone ? int(mrCancel) : fModalResult;
}

void TkvForm::CloseModal(int result) {
  // The page may veto the close; the result is then unchanged and the page stays open.
  if (!CanCloseModal(result)) return;
  fModalResult = FilterModalResult(result);
  if (fModalLoop) fModalLoop->quit();
  else hide();
}

void TkvForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Window-system shows, such as restoring the window, neither rerun FormShow nor activate the
  // page.
  if (event->spontaneous()) return;
  // The flag makes ShowModal refuse, and stops the tick from enabling the page, while FormShow
  // runs.
  fBeingShown = true;
  FormShow();
  fBeingShown = false;
  if (!fActivatesOnShow) return;
  if (TkvDispatch* dispatch = KvDispatch()) dispatch->PushActivePage(this);
  else FormActivate();
}

void TkvForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  if (TkvDispatch* dispatch = KvDispatch()) dispatch->RemoveActivePage(this);
}

void TkvForm::closeEvent(QCloseEvent* event) {
  // The window system's close is the operator's Cancel.
  event->ignore();
  if (fModalLoop) CloseModal(mrCancel);
}

void TkvForm::FormActivate() {
  KvApplyTheme(this);
  const QSize display = DisplaySize();
  // Example: a 300 x 200 popup on the 800 x 480 display goes to (500, 280).
  if (fIsPopup) move(display.width() - width(), display.height() - height());
  else move(0, 0);
  if (!fCoreVars) return;
  if (fCoreVars->GetOnBoard()) {
    // An existing override cursor is kept, so activations do not stack blank cursors.
    if (!QGuiApplication::overrideCursor()) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  } else {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
  // Home is always usable and Help only with a help page; Enter and Exit are forced like in their
  // setters.
  SetKeyUsable(kkSettingsHome, true, false);
  SetKeyUsable(kkSettingsHelp, !fHelpPageURL.isEmpty(), false);
  SetKeyUsable(kkSettingsEnter, fEnableEnter, true);
  SetKeyUsable(kkSettingsExit, fEnableExit, true);
  SetKeyUsable(kkSettingsLeft, fEnableLeft, false);
  SetKeyUsable(kkSettingsRight, fEnableRight, false);
  SetKeyUsable(kkSettingsUp, fEnableUp, false);
  SetKeyUsable(kkSettingsDown, fEnableDown, false);
}

int TkvForm::ConsoleKeyOfPcKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kkSettingsEnter;
    case Qt::Key_Escape: return kkSettingsExit;
    case Qt::Key_Left: return kkSettingsLeft;
    case Qt::Key_Up: return kkSettingsUp;
    case Qt::Key_Right: return kkSettingsRight;
    case Qt::Key_Down: return kkSettingsDown;
    case Qt::Key_F1: return kkSettingsHelp;
    default: return -1;
  }
}

void TkvForm::keyPressEvent(QKeyEvent* event) {
  // Any Shift, Ctrl or Alt combination is left to normal key handling.
  const int key = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                      ? -1
                      : ConsoleKeyOfPcKey(event->key());
  if (key < 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  TKeyboardEventKey press;
  press.KeyNumber = key;
  press.KeyState = ksPressed;
  // The PC key takes the same path as a real console key press.
  OnKeyboardEvent(this, press);
}

void TkvForm::ForwardToChildren(QObject* sender, const TKeyboardEvent& event) {
  // Frames forward to their own controls; plain containers are looked through.
  QList<QWidget*> pending = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  while (!pending.isEmpty()) {
    // A handler may delete widgets still queued; the guarded pointer turns them into null and they
    // are skipped.
    QPointer<QWidget> child = pending.takeFirst();
    if (auto* frame = qobject_cast<TkvFrame*>(child.data())) frame->OnKeyboardEvent(sender, event);
    else if (auto* control = qobject_cast<TkvCustomControl*>(child.data())) control->OnKeyboardEvent(sender, event);
    else if (child && !qobject_cast<TkvForm*>(child.data())) pending += child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }
}

void TkvForm::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  if (!IsActivePage()) return;
  QPointer<TkvForm> self(this);
  ForwardToChildren(sender, event);
  IkvConsoleOutput* output = ConsoleOutput();
  // The page may have been destroyed by a child's handler; only key events reach the common
  // handling.
  if (!self || event.EventType != evKey || !output) return;
  const auto& key = static_cast<const TKeyboardEventKey&>(event);
  // A key whose light is off does nothing at page level.
  if (key.KeyState != ksPressed || !output->CheckKeyLightOn(key.KeyNumber)) return;
  ConsoleKeyPressed(key.KeyNumber);
}

void TkvForm::ConsoleKeyPressed(int key) {
  switch (key) {
    case kkSettingsHome:
      // Home and Help are only flagged here; the next internal tick opens the help page.
      fShowHelpHome = true;
      break;
    case kkSettingsHelp:
      if (!fHelpPageURL.isEmpty()) fShowHelpRequest = true;
      break;
    case kkSettingsEnter:
      if (fEnableEnter) CloseModal(mrOk);
      break;
    case kkSettingsExit:
      if (fEnableExit) CloseModal(mrCancel);
      break;
    default:
      // With Exit-all set, any other lit key closes the page with Cancel.
      if (fEnableExitAll) CloseModal(mrCancel);
      break;
  }
  // Runs for every lit key, even after the page has been closed.
  HandleKeyPressed(key);
}

void TkvForm::OnInternalTimerUpdate(QObject*, int) {
  // Runs for any page that receives ticks, active or not.
  if (!isEnabled() && !fBeingShown && !fHeldDisabled) setEnabled(true);
  if (!IsActivePage()) return;
  // Home wins over a pending Help request, which is dropped.
  if (fShowHelpHome) {
    fShowHelpHome = false;
    fShowHelpRequest = false;
    if (gShowHelp) gShowHelp(kHomeHelpPage);
  } else if (fShowHelpRequest) {
    fShowHelpRequest = false;
    if (gShowHelp) gShowHelp(fHelpPageURL);
  }
}

void TkvForm::OnExternalTimerUpdate(QObject*, int) {
  if (!IsActivePage()) return;
  UpdateClock();
  UpdateBargraph();
}

void TkvForm::UpdateClock() {
  // Only while the core services ask for the clock to refresh.
  if (!fCoreVars || !fCoreVars->GetRefreshClock()) return;
  const QString text = fCoreVars->GetKorvaTime();
  if (IkvConsoleOutput* output = ConsoleOutput())
    output->DisplayString(clSettings, QPoint((kLcdLineWidth - kLcdCharWidth * int(text.size())) / 2, 0), text);
  ShowClockText(text);
}

void TkvForm::UpdateBargraph() {
  IkvConsoleOutput* output = ConsoleOutput();
  if (!output) return;
  output->DisplayBargraph(fBargraphType);
  // Output exists only with core services, so fCoreVars is set here. The T-bar position is passed
  // only for the bar-graph type and only with a keyboard present.
  if (fBargraphType == btBargraph && fCoreVars->GetKeyboard())
    output->UpdateBargraph(fCoreVars->GetKeyboard()->GetTBarPosition(0));
}
