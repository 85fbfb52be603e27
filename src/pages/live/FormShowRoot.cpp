/*
 * Implements the live show page. It owns the show selection, take engine, live display, joystick
 * helper and info frames, and joins them through link objects of callbacks built in the
 * constructor. SetOpenShow hands over the open show's screens and sources. On a show's first
 * showing, FormShow initialises the selection, the engine's T-bar tracking and the
 * selection-change hooks, while hideEvent clears the key lights and drops the log unit. Console
 * events become posted console messages, and the internal and external timers drive element
 * checks, layer programming, takes, LCDs and the joystick; that timer work is skipped while
 * fDisableProcessingTimer is above 0 or while the demo player replaces it.
 */
#include "FormShowRoot.h"

#include <QHideEvent>
#include <QLabel>
#include <QPixmap>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "KeyboardEvents.h"
#include "LiveLayerFrame.h"
#include "LogCommander.h"
#include "LogUnit.h"
#include "ShowInfoFrame.h"
#include "Status.h"
#include "kvAppMessage.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvFrmMenu.h"
#include "ProgLayer.h"
#include "kvMsgBox.h"
#include "kvRaisedCount.h"
#include "kvScreen.h"

namespace {

// Upper end of the T-bar's travel, with 0 as the lower end.
constexpr int kTBarMax = 1024;

}  // namespace

// Only a T-bar resting at either end fixes start and current values. For example, 1024 gives AtEnd
// with StartValue = CurrValue = 1024, while 500 sets only PrevValue and leaves the others at their
// defaults.
TkvTBarStart KvTBarStartAt(int position) {
  TkvTBarStart start;
  start.PrevValue = position;
  start.AtEnd = position == 0 || position == kTBarMax;
  if (start.AtEnd) start.StartValue = start.CurrValue = position;
  return start;
}

TShowRoot::TShowRoot(QWidget* parent)
    : TkvForm(parent), fBackground(new QLabel(this)), fMenu(new TkvFrmMenu(this)), fStatus(new TStatus(this)) {
  setObjectName(QStringLiteral("ShowRoot"));
  setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  SetHelpPageURL(QStringLiteral("Help_01.html"));
  fBackground->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  fBackground->setScaledContents(true);
  fBackground->setPixmap(QPixmap(QStringLiteral(":/pictures/Home_Background.png")));
  // Lowered so the menu, status bar and frames draw above the background.
  fBackground->lower();
  fMenu->move(0, 0);
  fStatus->setGeometry(0, 440, 800, 40);

  // Each info frame is created hidden and stored under its kind; its describe callback supplies
  // the text it shows.
  const auto frame = [this](TkvLiveFrame kind, const char* name, const char* title,
                            TShowInfoFrame::TDescribe describe) {
    auto* created =
        new TShowInfoFrame(QString::fromLatin1(name), QString::fromLatin1(title), std::move(describe), this);
    created->SetDisplayed(false);
    fFrames[kind] = created;
  };
  frame(lfViewMultiScreen, "ViewMultiScreen", "Screens", [this] { return DescribeScreens(); });
  frame(lfProgPreset, "ProgPreset", "Preset", [this] { return DescribePreset(); });
  frame(lfProgBackground, "ProgBackground", "Background", [this] { return DescribeElement(); });
  frame(lfProgTitle, "ProgTitle", "Title", [this] { return DescribeElement(); });
  frame(lfProgPIP, "ProgPIP", "PIP", [this] { return DescribeElement(); });
  frame(lfProgLogo, "ProgLogo", "Logo", [this] { return DescribeElement(); });
  // The layer frame describes itself like the other element frames and also asks which screen,
  // preset and element are being edited, with -1 for indexes when no screen is current.
  auto* layerFrame = new TLiveLayerFrame(
      [this] { return DescribeElement(); },
      [this] {
        TkvScreen* screen = fSelection->CurrentScreen();
        return TLiveLayerFrame::TEdited{screen, screen ? screen->GetPresets().GetItemIndex() : -1,
                                        screen ? screen->GetElements().GetItemIndex() : -1};
      },
      this);
  layerFrame->SetDisplayed(false);
  fFrames[lfProgLayer] = layerFrame;
  // The layer editor comes from the frame; the programmer hooks set further down depend on it.
  fProgLayer = layerFrame->Editor();
  frame(lfProgSource, "ProgSource", "Source", [this] { return DescribeSource(); });

  fMenu->Btn0->setText(QStringLiteral("Matrix"));
  fMenu->Btn1->setText(QStringLiteral("Screen"));
  fMenu->Btn2->setText(QStringLiteral("Close"));
  fMenu->Btn0->SetOnClickAddon([this](TkvButton*) { MenuMatrixList(); });
  fMenu->Btn1->SetOnClickAddon([this](TkvButton*) { MenuScreenProperties(); });
  fMenu->Btn2->SetOnClickAddon([this](TkvButton*) { MenuCloseShow(false); });

  // fWait is set before the links are built, because MakeLinks copies it.
  fWait = KvProcessingWait();
  // MakeLinks copies fScreens, fSources and fLogger as they stand now; SetOpenShow,
  // SetWaitFunction and FormShow later overwrite the selection's copies.
  fSelection = std::make_unique<TkvShowSelection>(MakeLinks());
  fSelection->InitShow();
  // The engine's wait reads fWait at each call, so a later SetWaitFunction reaches it without
  // rewiring.
  fTakeEngine = std::make_unique<TkvTakeEngine>(
      *this, [this](const std::function<bool()>& done, int timeoutMs) { return fWait(done, timeoutMs); }, nullptr,
      &fDisableProcessingTimer);
  // Built only after fTakeEngine exists, since every one of these callbacks calls into it.
  fTakes = EngineTakes();
  fDisplay = std::make_unique<TkvLiveDisplay>(*fSelection, DisplayLinks());
  fJoystick = std::make_unique<TkvLiveJoystick>(*fSelection, JoystickLinks());
  // The layer frame reports to the page: its joystick key, the settings LCD, the display.
  TkvLayerProgrammer& programmer = fProgLayer->Programmer();
  programmer.SetOnJoystickKey([this](int key) { SetJoyStickKey(key); });
  programmer.SetOnSettingsLcd([this] { fDisplay->DisplaySettingsLCD(); });
  programmer.SetOnRefreshDisplay([this] { UpdateDisplay(); });
  programmer.SetOnSaveElement([](TkvScreen& screen, int element) { screen.GetElements().SaveItemToFile(element); });
}

TShowRootTakes TShowRoot::EngineTakes() {
  TShowRootTakes takes;
  takes.TakeRunning = [this](int screen) {
    // The screen number is range-checked before the engine's take record is read.
    return screen >= 0 && screen < TkvTakeEngine::kScreenCount && fTakeEngine->GetTakeRecord(screen).fTakeRunning;
  };
  takes.TakeRunningByTBar = [this] { return fTakeEngine->CheckTakeByTBar(); };
  takes.OnInternalTimer = [this] { fTakeEngine->OnTakeTimer(); };
  takes.OnExternalTimer = [this] { fTakeEngine->ReplayMissedTBarEvent(); };
  takes.TakeKey = [this](int key) {
    switch (key) {
      // Keys other than the four transition keys are ignored.
      case kkTransitionTake: fTakeEngine->TakeKey(); break;
      case kkTransitionTakeBack: fTakeEngine->TakeBackKey(); break;
      case kkTransitionStepBack: fTakeEngine->StepBackKey(); break;
      case kkTransitionTakeTBar: fTakeEngine->TakeTBarKey(); break;
      default: break;
    }
  };
  takes.TBarEvent = [this](int position) { fTakeEngine->MessageTBarEvent(position); };
  takes.DoTakeWhenReady = [this](int screen) { fTakeEngine->DoTakeWhenReady(screen); };
  takes.InitShow = [this](const TkvTBarStart& start) {
    TkvTakeEngine::TkvTakeShow show;
    // With no show open the loop does not run and the engine gets default screens.
    for (int i = 0; fScreens && i < TkvTakeEngine::kScreenCount; ++i) show.Screens[i] = fScreens->GetItem(i);
    fTakeEngine->SetShow(show);
    fTakeEngine->StartTBarTracking(start.AtEnd, start.StartValue, start.PrevValue, start.CurrValue);
  };
  return takes;
}

TShowRoot::~TShowRoot() {
  // The copy box is created without a parent, so the page schedules its deletion itself.
  if (fDialogBoxCpy) fDialogBoxCpy->deleteLater();
}

TkvSelectionLinks TShowRoot::MakeLinks() {
  TkvSelectionLinks links;
  links.Screens = fScreens;
  links.Sources = fSources;
  links.Console = LiveConsole();
  links.Logger = fLogger;
  links.Wait = fWait;
  links.DisableProcessingTimer = &fDisableProcessingTimer;
  // These links let the selection call back into the page for take state, messages, dialogs and
  // redraws.
  links.TakeRunning = [this](int screen) { return TakeRunningOn(screen); };
  links.StatusMessage = [this](const QString& text, int level) { SetStatusText(text, level); };
  links.Warn = [this](const QString& text) { ShowMessage(text, amtWarning, amcOk); };
  links.Confirm = [this](const QString& text) { return ShowMessage(text, amtQuestion, amcYes | amcNo) == mrYes; };
  links.ShowSplash = [this](const QString& text) {
    if (IkvDialogs* dialogs = Dialogs()) dialogs->ShowSplash(text);
  };
  links.CloseSplash = [this] {
    if (IkvDialogs* dialogs = Dialogs()) dialogs->CloseSplash();
  };
  links.FlushConsoleEvents = [this] {
    if (fCoreVars && fCoreVars->GetKeyboard()) fCoreVars->GetKeyboard()->SetFlushEventRequest(true);
  };
  links.Refresh = [this] { UpdateDisplay(); };
  links.RefreshJoystick = [this] {
    if (fJoystick) fJoystick->RefreshJoyMovingIncrement();
  };
  links.AskDestination = [this](const QString& text) {
    // Created on first use and reused for every later destination question.
    if (!fDialogBoxCpy) fDialogBoxCpy = new TkvMsgBox();
    fDialogBoxCpy->ShowDialog(text, amtInformation, amcOk);
  };
  links.CloseDestination = [this] {
    // Closed only while it is shown modally.
    if (fDialogBoxCpy && fDialogBoxCpy->IsModal()) fDialogBoxCpy->CloseModal(mrOk);
  };
  for (int f = 0; f < lfCount; ++f) links.Frames[f] = fFrames[f];
  links.ShowScreenProperties = [this](int screen) {
    // Without a handler the properties call reports false.
    return fShowLinks.ShowScreenProperties && fShowLinks.ShowScreenProperties(screen);
  };
  links.SaveScreen = [this](int screen) {
    if (fShowLinks.SaveScreen) fShowLinks.SaveScreen(screen);
  };
  links.DoTakeWhenReady = [this](int screen) {
    if (fTakes.DoTakeWhenReady) fTakes.DoTakeWhenReady(screen);
  };
  return links;
}

void TShowRoot::SetOpenShow(TkvScreenList* screens, TkvSourceList* sources) {
  // A show closed (or another opened): no take goes on with the old screens; the new show's
  // screens reach the engine when the page first shows it.
  if (fScreens != screens || !screens) fTakeEngine->SetShow({});
  fScreens = screens;
  fSources = sources;
  // The selection holds its own copy of the links, so it needs the new lists too.
  fSelection->Links().Screens = screens;
  fSelection->Links().Sources = sources;
}

void TShowRoot::SetWaitFunction(TkvWaitFunction wait) {
  fWait = std::move(wait);
  fSelection->Links().Wait = fWait;
}

// --- showing and hiding --------------------------------------------------------------------

void TShowRoot::FormShow() {
  // One log unit for each showing; hideEvent deletes it.
  if (fCoreVars && fCoreVars->GetLogCommander() && !fLogger)
    fLogger = fCoreVars->GetLogCommander()->CreateLogUnit(QStringLiteral("ShowRoot"), true);
  fSelection->Links().Logger = fLogger;
  fTakeEngine->SetLogger(fLogger);
  fSelection->Links().Console = LiveConsole();
  // A screen list with no selected item marks the show's first showing.
  if (ShowOpen() && fScreens->GetItemIndex() < 0) {
    // First showing of this show: a fresh selection, the T-bar where the console has it.
    fSelection->InitShow();
    fTBarStart = KvTBarStartAt(GetTBarPosition());
    if (fTakes.InitShow) fTakes.InitShow(fTBarStart);
    // Every screen is marked uninitialised again for the new showing.
    for (int i = 0; i < fScreens->Count(); ++i) fScreens->GetItem(i)->fScreenInitialized = false;
    HookSelectionChanges();
  }
  fSelection->fInShow = true;
  // Every showing starts with all info frames hidden.
  for (TShowInfoFrame* frame : fFrames) frame->SetDisplayed(false);
  fSelection->fProgElementVisible = false;
  SetBargraphType(btInactive);
  // The first screen that has devices is selected on every showing.
  if (ShowOpen()) fSelection->SelectScreen(fSelection->FirstScreenWithDevices());
}

void TShowRoot::hideEvent(QHideEvent* event) {
  TkvForm::hideEvent(event);
  // Hides from the window system leave the show state and lights alone.
  if (event->spontaneous()) return;
  fSelection->fInShow = false;
  if (IkvConsoleOutput* output = LiveConsole())
    for (int key = 0; key < kKeyboardKeyCount; ++key) output->SetKeyLight(key, TKeyLight{});
  // The selection and engine lose the log unit before it is deleted, so neither keeps a pointer to
  // it.
  if (fLogger && fCoreVars && fCoreVars->GetLogCommander()) {
    fSelection->Links().Logger = nullptr;
    fTakeEngine->SetLogger(nullptr);
    fCoreVars->GetLogCommander()->DeleteLogUnit(fLogger);
    fLogger = nullptr;
  }
}

void TShowRoot::HookSelectionChanges() {
  // A show shown again from its start is hooked anew, not twice.
  const auto hook = [this](TkvList& list) {
    list.SetOnBeforeItemIndexChange(nullptr);
    list.SetOnAfterItemIndexChange(nullptr);
    list.SetOnBeforeItemIndexChange([this](TkvList*) { fSelection->OnBeforeSelectionChange(); });
    list.SetOnAfterItemIndexChange([this](TkvList*) { fSelection->OnAfterSelectionChange(); });
  };
  hook(*fScreens);
  for (int i = 0; i < fScreens->Count(); ++i) {
    hook(fScreens->GetItem(i)->GetPresets());
    hook(fScreens->GetItem(i)->GetElements());
  }
  if (fSources) hook(*fSources);
}

// --- menu buttons --------------------------------------------------------------------------

void TShowRoot::MenuMatrixList() {
  if (!ShowOpen()) return;
  // The joystick key is released before the matrix list opens.
  fSelection->fJoyStickKey = TKeyboardKey(0);
  if (fShowLinks.ShowMatrixList) fShowLinks.ShowMatrixList();
  UpdateDisplay();
}

void TShowRoot::MenuScreenProperties() { fSelection->ScreenPropertiesMenu(); }

void TShowRoot::MenuCloseShow(bool byPlayer) {
  // Closing is refused while a processing wait runs.
  if (!ShowOpen() || fDisableProcessingTimer > 0) return;
  fSelection->OnBeforeSelectionChange();
  fSelection->fJoyStickKey = TKeyboardKey(0);
  fSelection->fInShow = false;
  // fInShow is false while the question is open, so timer work stops; answering No restores it.
  if (!byPlayer && ShowMessage(QStringLiteral("Are you sure ?"), amtQuestion, amcYes | amcNo) != mrYes) {
    fSelection->fInShow = true;
    return;
  }
  if (fShowLinks.CloseShow) fShowLinks.CloseShow();
  // Dropping the lists also empties the take engine's show.
  SetOpenShow(nullptr, nullptr);
  hide();
}

// --- waits ---------------------------------------------------------------------------------

void TShowRoot::SleepAndProcess(int ms, bool waitTake, int screen) {
  TkvScreen* item = fScreens ? fScreens->GetItem(screen) : nullptr;
  if (screen < 0 || screen >= TkvScreenList::kScreenCount) return;
  const TkvRaisedCount guard(&fDisableProcessingTimer);
  // The condition never holds, so this waits the full 2 * ms; ms = 50 waits 100 ms.
  fWait([] { return false; }, 2 * ms);
  if (waitTake && item) {
    IMultiDriver* devices = item->GetIMultiDriver();
    // The page then waits up to kSleepTakeMaxMs for the screen's devices to finish their take.
    fWait([devices] { return !devices->CheckDevicesTakeRunning(false); }, kSleepTakeMaxMs);
  }
}

// --- timers --------------------------------------------------------------------------------

IkvBot* TShowRoot::RunningDemoPlayer() const {
  IkvBot* bot = fCoreVars ? fCoreVars->GetBot() : nullptr;
  // A bot counts only when it is in demo mode and activated.
  return bot && bot->GetMode() == bmDemo && bot->GetActivated() ? bot : nullptr;
}

void TShowRoot::OnInternalTimerUpdate(QObject* sender, int interval) {
  IkvBot* player = RunningDemoPlayer();
  // While the demo player runs, its step takes the place of the page's own timer work.
  if (!player) TkvForm::OnInternalTimerUpdate(sender, interval);
  fStatus->OnTimerUpdate();
  if (!ShowOpen() || !fSelection->fInShow || fDisableProcessingTimer > 0) return;
  if (player) player->OnTimerUpdate();
  // Checked again because the player's step runs between the two checks.
  if (!ShowOpen() || !fSelection->fInShow || fDisableProcessingTimer > 0) return;
  if (fSelection->fTimeToCheckElementError.Expired()) {
    // Cancelled on expiry, so each expiry triggers a single element check.
    fSelection->fTimeToCheckElementError.Cancel();
    if (TkvScreen* screen = fSelection->CurrentScreen(); screen && screen->GetCurrentPreset()) {
      screen->UpdatePresetElementStatus(screen->GetPresets().GetItemIndex());
      UpdateDisplay();
    }
  }
  fSelection->InitReadyScreens();
  fProgLayer->Programmer().OnTimerUpdate();
  if (fTakes.OnInternalTimer && fDisableProcessingTimer == 0) fTakes.OnInternalTimer();
}

void TShowRoot::OnExternalTimerUpdate(QObject* sender, int interval) {
  const bool playing = RunningDemoPlayer() != nullptr;
  // While the demo player runs only the clock is refreshed, and the way out is shown.
  if (!playing) TkvForm::OnExternalTimerUpdate(sender, interval);
  if (!ShowOpen() || !fSelection->fInShow || fDisableProcessingTimer > 0) return;
  if (playing) {
    if (IsActivePage()) UpdateClock();
    SetStatusText(QStringLiteral("Press \"Cancel\" to exit demo mode"), 0);
  }
  fDisplay->UpdateLCDDisplay();
  fDisplay->UpdateFreezeKey();
  fJoystick->Apply();
  if (fTakes.OnExternalTimer && fDisableProcessingTimer == 0) fTakes.OnExternalTimer();
}

// --- console events ------------------------------------------------------------------------

void TShowRoot::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  TkvForm::OnKeyboardEvent(sender, event);
  // The copy boxes sit above the page, which still takes their destination keys.
  if (!IsActivePage() && fSelection->GetEditMode() == emStandard) return;
  switch (event.EventType) {
    case evKey: {
      const auto& key = static_cast<const TKeyboardEventKey&>(event);
      // A press posts 1 and every other key state posts 0.
      PostConsoleMessage(WM_CONSOLE_KEY, key.KeyNumber, key.KeyState == ksPressed ? 1 : 0);
      break;
    }
    case evTBar:
      PostConsoleMessage(WM_CONSOLE_TBAR, 0, static_cast<const TKeyboardEventTBar&>(event).Position);
      break;
    case evJoystickPos: {
      const auto& joy = static_cast<const TKeyboardEventJoystickPos&>(event);
      PostConsoleMessage(WM_CONSOLE_JOYPOS, joy.AxisNumber, joy.Position);
      break;
    }
    case evJoystickBtn:
      PostConsoleMessage(WM_CONSOLE_JOYBTN, 0, static_cast<const TKeyboardEventJoystickBtn&>(event).State);
      break;
    case evCoder: {
      const auto& coder = static_cast<const TKeyboardEventCoder&>(event);
      PostConsoleMessage(WM_CONSOLE_CODER, coder.CoderNumber, coder.Delta);
      break;
    }
    default:
      break;
  }
}

bool TShowRoot::CheckTakeRunning() const {
  for (int screen = 0; screen < TkvScreenList::kScreenCount; ++screen)
    if (TakeRunningOn(screen)) return true;
  return false;
}

bool TShowRoot::CheckTakeRunningByTBar() const { return fTakes.TakeRunningByTBar && fTakes.TakeRunningByTBar(); }

void TShowRoot::SelectCopyScreen(int screenIndex) {
  const TkvScreen* current = fSelection->CurrentScreen();
  const TkvScreen* target = fScreens->GetItem(screenIndex);
  // A copy target must match the current screen's type and mode, or nothing is selected.
  if (!current || !target || target->GetScreenType() != current->GetScreenType() ||
      target->GetScreenMode() != current->GetScreenMode())
    return;
  fSelection->SelectScreen(screenIndex);
}

void TShowRoot::CycleFrames(int direction) {
  // preset -> element -> source -> preset, or backwards.
  const TkvLiveFrame shown = fSelection->DisplayedFrame();
  // Preset is 0, a visible element is 1 and source is 2; any other displayed frame stops the
  // cycle.
  const int position = shown == lfProgPreset ? 0 : shown == lfProgSource ? 2 : fSelection->fProgElementVisible ? 1 : -1;
  if (position < 0) return;
  // Adding 3 keeps the result non-negative: from preset (0) backwards, (0 - 1 + 3) % 3 = 2 selects
  // the source.
  switch ((position + direction + 3) % 3) {
    case 0:
      fSelection->DisplayProgPreset();
      break;
    case 1:
      fSelection->DisplayProgElement();
      break;
    default:
      fSelection->DisplayProgSource();
      break;
  }
  if (TShowInfoFrame* frame =
          fFrames[fSelection->DisplayedFrame() < lfCount ? fSelection->DisplayedFrame() : lfProgPreset])
    frame->ActualOnCurrent();
}

void TShowRoot::MessageTBarEvent(int position) {
  if (!ShowOpen() || !fSelection->fInShow) return;
  if (fTakes.TBarEvent) fTakes.TBarEvent(position);
}

// --- display -------------------------------------------------------------------------------

void TShowRoot::SetStatusText(const QString& text, int level) { fStatus->AddMessage(text, level); }

int TShowRoot::GetTBarPosition() {
  // Without a keyboard the T-bar reads 0, which KvTBarStartAt treats as an end position.
  return fCoreVars && fCoreVars->GetKeyboard() ? fCoreVars->GetKeyboard()->GetTBarPosition(0) : 0;
}

void TShowRoot::SelectPresetOnPreview(int screen, int preset) {
  // The screen is reselected only when it differs from the current one.
  if (fSelection->CurrentScreenIndex() != screen) fSelection->SelectScreen(screen);
  fSelection->SelectPreset(preset, true);
}

QPair<QString, QString> TShowRoot::DescribePreset() const {
  TkvScreen* screen = fSelection->CurrentScreen();
  const int index = screen ? screen->GetPresets().GetItemIndex() : -1;
  const TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  if (!preset) return {};
  const QString status = KvEnumName(preset->GetPresetStatus());
  // With the preset at index 2, the header reads "<screen name> : Preset3 (<status>)" and the
  // preset info follows on the next line.
  return {QStringLiteral("%1 : Preset%2 (%3)\r\n%4")
              .arg(screen->GetName())
              .arg(index + 1)
              .arg(status, screen->GetPresetInfo(false, index)),
          QString()};
}

QPair<QString, QString> TShowRoot::DescribeElement() const {
  TkvScreen* screen = fSelection->CurrentScreen();
  const int index = screen ? screen->GetElements().GetItemIndex() : -1;
  const TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  // An empty pair when there is no current preset or no selected element.
  if (!preset || index < 0) return {};
  const int source = preset->GetSourceNumber(index);
  const QString sourceText =
      fSources && fSources->GetItem(source) ? fSources->GetSourceInfo(source) : QStringLiteral("None");
  return {screen->GetElements().GetElementInfo(false, index), QStringLiteral("Source : ") + sourceText};
}

QPair<QString, QString> TShowRoot::DescribeSource() const {
  const int index = fSources ? fSources->GetItemIndex() : -1;
  // No source is selected, or no source list exists.
  if (index < 0) return {QString(), QStringLiteral("Source : None")};
  return {fSources->GetItem(index)->GetName(), QStringLiteral("Source : ") + fSources->GetSourceInfo(index)};
}

QPair<QString, QString> TShowRoot::DescribeScreens() const {
  QStringList lines;
  for (int i = 0; fScreens && i < fScreens->Count(); ++i) {
    TkvScreen* screen = fScreens->GetItem(i);
    // Only selected screens are listed, one name per line.
    if (screen->GetSelected()) lines << screen->GetName();
  }
  return {lines.join(QStringLiteral("\r\n")), QString()};
}
