// The live page's console handling: what a lit key starts in each edit mode, the joystick,
// the coders and the console's feedback. The rules are the engine's (kvLiveKeyMap,
// kvLiveDisplay, kvLiveJoystick); the page wires them to its selection, frames and panel.

#include "ConsoleOutput.h"
#include "FormCoder.h"
#include "FormShowRoot.h"
#include "KeyboardDriverHard.h"
#include "KeyboardJoystick.h"
#include "LogUnit.h"
#include "ProgLayer.h"
#include "ShowInfoFrame.h"
#include "kvCoreVars.h"
#include "kvScreen.h"
#include "kvShow.h"
#include "kvUser.h"

namespace {
// A preset page holds 30 presets: page n starts at offset n * 30, so preset key 4 on page 2
// selects preset 64.
constexpr int kPresetsPerPage = 30;
// The element page toggles the preset's element offset between 0 and 26, so the 26 element keys
// reach elements 0..51.
constexpr int kElementsPerPage = 26;
// The source page toggles the screen's source offset between 0 and 24 in the same way.
constexpr int kSourcesPerPage = 24;
// Coders 1..4 map onto kkSettingsSet1..kkSettingsSet1+3, one selection key each.
constexpr int kCoderCount = 4;
}  // namespace

// The selection's links get the console again so that the selection lights keys on the same
// console as the page; passing null falls back to the core services' console.
void TShowRoot::SetConsoleOutput(IkvConsoleOutput* output) {
  fConsoleOverride = output;
  fSelection->Links().Console = LiveConsole();
}

// May return null when no override is set and the core services have no console, so every caller
// checks it.
IkvConsoleOutput* TShowRoot::LiveConsole() const { return fConsoleOverride ? fConsoleOverride : ConsoleOutput(); }

// fCoderPanel is a QPointer, so a deleted panel reads as null and the null checks below skip it.
void TShowRoot::SetCoderPanel(TFormCoder* panel) {
  fCoderPanel = panel;
  if (fProgLayer) fProgLayer->SetCoderPanel(panel);
}

// --- keys ----------------------------------------------------------------------------------

void TShowRoot::MessageKeyboardEvent(int key, bool pressed) {
  // An event that arrives while no show is open, the page is not in the show, or a sequence wait
  // holds processing is dropped, not queued.
  if (!ProcessingAllowed()) return;
  // A key that is not lit does nothing, whatever it would do.
  const IkvConsoleOutput* console = LiveConsole();
  if (!console || !console->CheckKeyLightOn(key)) return;
  // The action depends on the edit mode as well as the key, so one key can lead to different
  // operations in standard and multi-screen mode; the log line is written even when the action
  // turns out to be lkoNone.
  const TkvLiveKeyAction action = KvLiveKeyAction(fSelection->GetEditMode(), key, pressed);
  KvLog(fLogger, QStringLiteral("MessageKeyboardEvent"),
        QStringLiteral("%1 %2 %3")
            .arg(KeyboardKeyName(key), pressed ? QStringLiteral("pressed") : QStringLiteral("released"),
                 KvLiveKeyActionName(action)));
  ActOnKey(action);
}

// Operations that break fall through to the single UpdateDisplay at the end; those that return
// skip it, and ActOnKeyOfMode refreshes on its own.
void TShowRoot::ActOnKey(const TkvLiveKeyAction& action) {
  TkvScreen* screen = fSelection->CurrentScreen();
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  const int n = action.Index;
  switch (action.Op) {
    case lkoNone:
      return;
    case lkoPressedFeedback:
      if (IkvConsoleOutput* console = LiveConsole()) console->SetKeyLight(n, KvLight::Selected);
      // While an element key is held the presets holding that element show marked.
      if (n >= kkElement1 && n <= kkElement26) fDisplay->UpdateDisplay();
      return;
    case lkoTakeKey:
      if (fTakes.TakeKey) fTakes.TakeKey(n);
      if (n != kkTransitionStepBack) return;  // the take refreshes the page as it runs
      break;
    case lkoCoderPanelIn:
      if (fCoderPanel) fCoderPanel->setAnimationSlideTransition(astSlideIn);
      return;
    case lkoBindJoystick: {
      if (!preset) return;
      // screen is not null here because preset came from it; a logo key needs a logo element in
      // the current preset, any other key a PIP or a layer, e.g. a preset with one PIP and no logo
      // binds everything but kkSettingsLogoPos.
      const int presetIndex = screen->GetPresets().GetItemIndex();
      const bool movable = n == kkSettingsLogoPos ? screen->GetPresetElementTypeCount(presetIndex, aetLogo) > 0
                                                  : screen->GetPresetElementTypeCount(presetIndex, aetPip) > 0 ||
                                                        screen->GetPresetElementTypeCount(presetIndex, aetLayer) > 0;
      // When nothing can move, the key does not bind but the display still refreshes.
      if (movable) SetJoyStickKey(n);
      break;
    }
    default:
      ActOnKeyOfMode(action);
      return;
  }
  UpdateDisplay();
}

// The keys of the selection; the display follows each of them.
void TShowRoot::ActOnKeyOfMode(const TkvLiveKeyAction& action) {
  // Reached only through ActOnKey from MessageKeyboardEvent after ProcessingAllowed, so fScreens
  // is set; first is the first selected screen, whose offsets lead multi-screen selection.
  TkvShowSelection& selection = *fSelection;
  TkvScreen* screen = selection.CurrentScreen();
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  const int screenIndex = selection.CurrentScreenIndex();
  const bool multi = selection.GetEditMode() == emMultiScreen;
  TkvScreen* first = fScreens->GetFirstItemSelected();
  const int n = action.Index;
  switch (action.Op) {
    case lkoSelectPreviousItem:
    case lkoSelectNextItem: {
      const int direction = action.Op == lkoSelectPreviousItem ? -1 : 1;
      // Previous and next move inside the PIP frame when it is shown, else the title frame; with
      // neither shown only the display refreshes.
      if (fFrames[lfProgPIP]->Displayed())
        fFrames[lfProgPIP]->Select(direction);
      else if (fFrames[lfProgTitle]->Displayed())
        fFrames[lfProgTitle]->Select(direction);
      break;
    }
    case lkoCycleFramesForward:
      CycleFrames(1);
      break;
    case lkoCycleFramesBackward:
      CycleFrames(-1);
      break;
    case lkoSelectScreen:
      selection.SelectScreen(n);
      break;
    case lkoCopyScreen:
      SelectCopyScreen(n);
      break;
    case lkoToggleScreenSelected: {
      TkvScreen* target = fScreens->GetItem(n);
      target->SetSelected(!target->GetSelected());
      // Toggling a screen re-aligns the preset offset and index of all selected screens, so the
      // first selected screen speaks for them all.
      fScreens->SetSamePresetOffsetAndIndexOnSelected();
      break;
    }
    case lkoMultiScreenOn:
      // Entering multi-screen mode is announced before the mode changes, and leaving it is
      // followed by OnAfterSelectionChange once standard mode is back; the help page is cleared in
      // multi-screen mode.
      selection.OnBeforeSelectionChange();
      selection.SetEditMode(emMultiScreen);
      fScreens->SetSamePresetOffsetAndIndexOnSelected();
      SetHelpPageURL(QString());
      selection.DisplayViewMultiScreen();
      break;
    case lkoMultiScreenOff:
      selection.SetEditMode(emStandard);
      selection.OnAfterSelectionChange();
      SetHelpPageURL(QStringLiteral("Help_01.html"));
      selection.DisplayProgPreset();
      break;
    case lkoSelectPreset:
      // The preset index is the page offset plus the key index; in multi-screen mode
      // CheckTakeRunning blocks it, in standard mode only a take on the current screen does.
      if (multi) {
        if (first && !CheckTakeRunning()) selection.SelectPreset(first->fCurrentPresetOffset + n, true);
      } else if (screen && !TakeRunningOn(screenIndex)) {
        selection.SelectPreset(screen->fCurrentPresetOffset + n, true);
      }
      break;
    case lkoPresetPage:
      for (int i = 0; i < fScreens->Count(); ++i) {
        TkvScreen* item = fScreens->GetItem(i);
        // In multi-screen mode every selected screen turns the page, otherwise only the current
        // one.
        if (multi ? item->GetSelected() : item == screen) item->fCurrentPresetOffset = n * kPresetsPerPage;
      }
      break;
    case lkoShowFreeElements:
      // Index 1 shows the free elements; any other index hides them.
      selection.fShowFreeElements = n == 1;
      break;
    case lkoCopyPreset:
      selection.CopyPresetTo();
      break;
    case lkoCopyPresetDestination:
      if (screen) selection.CopyDestinationPreset(screen->fCurrentPresetOffset + n);
      break;
    case lkoActualPreset:
      if (multi) {
        // In multi-screen mode the actual preset is selected only when every selected screen has
        // the same actual preset index.
        if (first && !CheckTakeRunning() && fScreens->CheckSameActualPresetIndexOnSelected())
          selection.SelectPreset(first->fActualPresetIndex, true);
      } else if (screen && !TakeRunningOn(screenIndex)) {
        selection.SelectPreset(screen->fActualPresetIndex, true);
      }
      break;
    case lkoToggleNextStatus:
      if (preset && !TakeRunningOn(screenIndex)) {
        // Only Undefined and Next swap; a preset in any other status keeps it.
        if (preset->GetPresetStatus() == apsUndefined)
          preset->SetPresetStatus(apsNext);
        else if (preset->GetPresetStatus() == apsNext)
          preset->SetPresetStatus(apsUndefined);
      }
      break;
    case lkoSelectElement:
      if (preset) selection.SelectElement(preset->GetCurrentElementOffset() + n, true, true);
      break;
    case lkoCopyElement:
      selection.CopyElementTo();
      break;
    case lkoCopyElementDestination:
      // The copy destination counts from the copy page's own offset, not from the preset's element
      // offset.
      selection.CopyDestinationElement(selection.GetElementOffsetToCopy() + n);
      break;
    case lkoElementPage:
      // Any offset other than 0 goes back to 0, so the key always lands on one of the two pages.
      if (preset) preset->SetCurrentElementOffset(preset->GetCurrentElementOffset() == 0 ? kElementsPerPage : 0);
      break;
    case lkoCopyElementPage:
      selection.ToggleElementOffsetToCopy();
      break;
    case lkoSelectSource:
      if (screen) selection.SelectSource(screen->fCurrentSourceOffset + n, true);
      break;
    case lkoSourcePage:
      if (screen) screen->fCurrentSourceOffset = screen->fCurrentSourceOffset == 0 ? kSourcesPerPage : 0;
      break;
    case lkoFreeze:
      // The freeze switches the current element by its index in the screen's element list.
      if (screen && screen->GetCurrentElement()) screen->SwitchFreezeElement(screen->GetElements().GetItemIndex());
      break;
    case lkoStageScreenMode:
      selection.SwitchStageScreenMode();
      break;
    case lkoSelectStageScreen:
      selection.SelectStageScreen(n);
      break;
    default:
      return;
  }
  // Every handled operation refreshes the frames and the console; unknown operations return
  // without it.
  UpdateDisplay();
}

// --- joystick and coders -------------------------------------------------------------------

void TShowRoot::MessageJoyPosEvent(int axis, int position) { fJoystick->MessageJoyPosEvent(axis, position); }

void TShowRoot::MessageJoyBtnEvent(bool pressed) { fJoystick->MessageJoyBtnEvent(pressed); }

void TShowRoot::MessageCoderEvent(int coder) {
  // Coders act only in standard mode.
  if (!ProcessingAllowed() || fSelection->GetEditMode() != emStandard) return;
  // Coders 1..4 only: each has its selection key; the others have no tuner on the panel.
  if (coder < 1 || coder > kCoderCount) return;
  const IkvConsoleOutput* console = LiveConsole();
  // The panel slides in only while the coder's selection key is lit; coder 2, for instance, needs
  // kkSettingsSet1 + 1.
  if (fCoderPanel && console && console->CheckKeyLightOn(kkSettingsSet1 + coder - 1))
    fCoderPanel->setAnimationSlideTransition(astSlideIn);
}

// Each hook falls back when its device is missing: delta 0, the default centre, coder values 0,
// and -1 for the frame adjust when the layer frame is not shown.
TkvLiveJoystickLinks TShowRoot::JoystickLinks() {
  TkvLiveJoystickLinks links;
  links.Active = [this] { return ProcessingAllowed(); };
  links.KeyLightOn = [this](int key) {
    const IkvConsoleOutput* console = LiveConsole();
    return console && console->CheckKeyLightOn(key);
  };
  links.AxisDelta = [this](int axis) {
    return fCoreVars && fCoreVars->GetKeyboard() ? fCoreVars->GetKeyboard()->GetJoystickAxisDelta(0, axis) : 0;
  };
  links.AxisCentre = [this](int axis) {
    const TJoystick* joystick = fCoreVars && fCoreVars->GetKeyboard() ? fCoreVars->GetKeyboard()->Joystick(0) : nullptr;
    if (!joystick) return TJoystick::kDefaultCentral;
    const TJoystickVector centre = joystick->GetCentral();
    // Axis 0 reads x, 1 reads y, and any other axis reads z.
    return axis == 0 ? centre.x : axis == 1 ? centre.y : centre.z;
  };
  links.CoderValue = [this](int coder) { return fCoderPanel ? fCoderPanel->GetCoderValue(coder) : 0; };
  links.CoderMini = [this](int coder) { return fCoderPanel ? fCoderPanel->GetCoderMini(coder) : 0; };
  links.CoderMaxi = [this](int coder) { return fCoderPanel ? fCoderPanel->GetCoderMaxi(coder) : 0; };
  links.CoderStep = [this](int coder) { return fCoderPanel ? fCoderPanel->GetCoderStep(coder) : 0; };
  links.SetCoderByUser = [this](int coder, qint32 value) {
    if (fCoderPanel) fCoderPanel->SetCoderValue(coder, value, true);
  };
  links.FrameAdjust = [this] {
    if (!fProgLayer || !fFrames[lfProgLayer]->Displayed()) return -1;
    return int(fProgLayer->Programmer().GetMode());
  };
  links.SetFrameAdjust = [this](int adjust) {
    if (fProgLayer) fProgLayer->SetMode(adjust);
  };
  links.ShowElementFrame = [this] { fSelection->DisplayProgElement(); };
  links.Refresh = [this] { UpdateDisplay(); };
  return links;
}

// --- displays ------------------------------------------------------------------------------

TkvLiveDisplayLinks TShowRoot::DisplayLinks() {
  // A key counts as held only when the keyboard reports it pressed; no keyboard means nothing is
  // held, no player is active, and the names are empty.
  TkvLiveDisplayLinks links;
  links.KeyHeld = [this](int key) {
    return fCoreVars && fCoreVars->GetKeyboard() && fCoreVars->GetKeyboard()->GetKeyState(key) == ksPressed;
  };
  links.TakeRunningByTBar = [this] { return CheckTakeRunningByTBar(); };
  // These two hooks read fTakeEngine directly rather than through fTakes.
  links.TBarState = [this] { return fTakeEngine->GetTBarState(); };
  links.TBarAvailable = [this] { return fTakeEngine->CheckTBarAvailable(); };
  links.PlayerActive = [this] { return fCoreVars && fCoreVars->GetBot() && fCoreVars->GetBot()->GetActivated(); };
  links.SetBargraphActive = [this](bool active) { SetBargraphActive(active); };
  links.SetRefreshClock = [this](bool enabled) {
    if (fCoreVars) fCoreVars->SetRefreshClock(enabled);
  };
  links.UserName = [this] {
    const TkvUser* user = fCoreVars ? fCoreVars->GetCurrentUser() : nullptr;
    return user ? user->GetName() : QString();
  };
  links.ShowName = [this] {
    const TkvShow* show = fCoreVars ? fCoreVars->GetCurrentShow() : nullptr;
    return show ? show->GetName() : QString();
  };
  return links;
}

// The shown frame is refreshed from the current selection before the console feedback;
// DisplayedFrame at lfCount or above means no frame is shown and only the console is refreshed.
void TShowRoot::UpdateDisplay() {
  const TkvLiveFrame shown = fSelection->DisplayedFrame();
  if (shown < lfCount) fFrames[shown]->ActualOnCurrent();
  fDisplay->UpdateDisplay();
}
