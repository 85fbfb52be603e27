/*
 * Drives the live page's selection of screen, preset, element and source, and loads the resulting
 * preset into a Tern2 screen's preview memory. Everything outside it arrives through fLinks: the
 * screen and source lists, the console, the eight frames and optional callbacks for status,
 * warnings, questions, splash and refresh, each checked before use. Selection cascades downward:
 * SelectScreen calls SelectPreset, which calls SelectElement, which calls SelectSource; each level
 * sets its list's item index, may save to file and may push the preset to the preview. Device
 * calls run inside DeviceSequence, so a refused value becomes a status warning. Copies store a
 * source in fScreenToCopy and an index, switch the edit mode around the AskDestination call and
 * return to emStandard, while OnBeforeSelectionChange and OnAfterSelectionChange let the visible
 * frame store and reload around a move.
 */
#include "kvShowSelection.h"

#include "ConsoleOutput.h"
#include "LogUnit.h"
#include "kvPresetChecks.h"
#include "kvPresetEditing.h"
#include "kvRaisedCount.h"
#include "kvScreenGeometry.h"
#include "kvTern2PreviewLoad.h"

namespace {

const QString kInitializationOfScreen = QStringLiteral("Initialization of Screen");
const QString kOneMomentPlease = QStringLiteral("One moment please...");
const QString kNotInActual = QStringLiteral("Not available in an ACTUAL PRESET\r\nPlease first SAVE TO a NEXT PRESET");
// Console page sizes: 26 element keys, 24 source keys and 30 preset keys per page. Offsets used
// below are 0 or a multiple of these, e.g. element 30 sits on the second element page.
constexpr int kElementsPerPage = 26;
constexpr int kSourcesPerPage = 24;
constexpr int kPresetsPerPage = 30;

// The frame that shows an element of that type.
TkvLiveFrame FrameOfElementType(TKorvaElementType type) {
  // Types with no live frame map to lfCount, which DisplayProgElement treats as nothing to show.
  switch (type) {
    case aetBackground:
      return lfProgBackground;
    case aetTitle:
      return lfProgTitle;
    case aetPip:
      return lfProgPIP;
    case aetLogo:
      return lfProgLogo;
    case aetLayer:
      return lfProgLayer;
    default:
      return lfCount;
  }
}

// Relies on the element frames being consecutive in TkvLiveFrame, from lfProgBackground to
// lfProgLayer.
bool IsElementFrame(int frame) { return frame >= lfProgBackground && frame <= lfProgLayer; }

// The preset's elements with a source of that kind, in that order.
struct TLayerList {
  // Parallel lists: position i in each describes the same element. They are filled together in
  // Tern2PresetOnPreview and handed to the devices in one call.
  TIntegerList Ids;
  QStringList Tags;
  TIntegerList Sources;
  TIntegerList Values;
};

}  // namespace

TkvShowSelection::TkvShowSelection(TkvSelectionLinks links) : fLinks(std::move(links)) {
  // A missing wait function is replaced by KvProcessingWait, so fLinks.Wait is passed on to the
  // screens and to KvWaitDevices without a check.
  if (!fLinks.Wait) fLinks.Wait = KvProcessingWait();
}

void TkvShowSelection::InitShow() {
  // Resets the per-show state: no copy pending, standard edit mode, multiple stage selection, no
  // joystick binding and no element frame marked visible. fInShow stays false until it is set
  // again, e.g. at the end of ScreenPropertiesMenu.
  fInShow = false;
  fStageScreenSelectMode = smMultiple;
  fEditMode = emStandard;
  fScreenToCopy = nullptr;
  fPresetToCopy = -1;
  fElementToCopy = -1;
  fElementOffsetToCopy = 0;
  fJoyStickKey = TKeyboardKey(0);
  fTimeToCheckElementError.Cancel();
  fShowFreeElements = false;
  fProgElementVisible = false;
}

// --- helpers -------------------------------------------------------------------------------

void TkvShowSelection::Status(const QString& text, int level) const {
  // Each callback in fLinks is optional; a missing one makes the call do nothing.
  if (fLinks.StatusMessage) fLinks.StatusMessage(text, level);
}

void TkvShowSelection::Log(const QString& tag, const QString& text) const { KvLog(fLinks.Logger, tag, text); }

void TkvShowSelection::Warn(const QString& text) const {
  Log(QStringLiteral("Message"), text);
  if (fLinks.Warn) fLinks.Warn(text);
}

bool TkvShowSelection::Confirm(const QString& text) const {
  // A missing Confirm callback counts as No, so removing or overwriting an element is skipped. The
  // answer is logged either way.
  const bool yes = fLinks.Confirm && fLinks.Confirm(text);
  Log(QStringLiteral("Message"), text + (yes ? QStringLiteral(" : Yes") : QStringLiteral(" : No")));
  return yes;
}

void TkvShowSelection::ShowSplash(const QString& text) const {
  if (fLinks.ShowSplash) fLinks.ShowSplash(text);
}

void TkvShowSelection::CloseSplash() const {
  if (fLinks.CloseSplash) fLinks.CloseSplash();
}

void TkvShowSelection::Refresh() const {
  if (fLinks.Refresh) fLinks.Refresh();
}

bool TkvShowSelection::DeviceSequence(const QString& where, const std::function<void()>& sequence) const {
  // Returns false only for EMultiDriverRangeError; any other exception leaves this function.
  try {
    sequence();
    return true;
  } catch (const EMultiDriverRangeError& error) {
    // A refused value must not end the program on air: the operator sees it, the rest
    // of the sequence is not sent.
    const QString text = QStringLiteral("%1 : %2").arg(where, QString::fromUtf8(error.what()));
    Log(QStringLiteral("RangeError"), text);
    Status(text, kStatusWarning);
    return false;
  }
}

// Lights the console key of an element on the current preset's element page. The key is the
// element minus the preset's element offset: element 28 with offset 26 lights kkElement1+2, while
// element 5 with offset 26 gives -1 and lights nothing.
void TkvShowSelection::SetElementKeyLight(int element, quint16 red, quint16 green) const {
  TkvScreen* screen = CurrentScreen();
  const TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  if (!fLinks.Console || !preset) return;
  const int keyIndex = element - preset->GetCurrentElementOffset();
  if (keyIndex < 0 || keyIndex >= kElementsPerPage) return;
  fLinks.Console->SetKeyLight(kkElement1 + keyIndex, TKeyLight{red, green});
}

// --- screens -------------------------------------------------------------------------------

TkvScreen* TkvShowSelection::CurrentScreen() const { return fLinks.Screens ? fLinks.Screens->GetCurrent() : nullptr; }

// -1 when there is no screen list.
int TkvShowSelection::CurrentScreenIndex() const { return fLinks.Screens ? fLinks.Screens->GetItemIndex() : -1; }

// The first screen with at least one device, or 0 when none has any, so the result always lies in
// 0..kScreenCount-1.
int TkvShowSelection::FirstScreenWithDevices() const {
  for (int i = 0; i < TkvScreenList::kScreenCount; ++i)
    if (TkvScreen* screen = Screen(i); screen && screen->GetIMultiDriver()->GetNbDevices() > 0) return i;
  return 0;
}

void TkvShowSelection::InitScreen(int screenIndex) {
  TkvScreen* screen = Screen(screenIndex);
  if (!screen) return;
  IMultiDriver& devices = *screen->GetIMultiDriver();
  if (devices.GetNbDevices() <= 0) return;
  // The guard is a local that lives until the function returns, so it spans the version check, the
  // splash and the final status.
  const TkvRaisedCount guard(fLinks.DisableProcessingTimer);
  Status(QStringLiteral("%1 : %2").arg(kInitializationOfScreen).arg(screenIndex + 1));
  const QString version = devices.CheckDevicesVersion(false, QStringLiteral("The Korva"));
  // A version complaint is only shown; the initialization goes on.
  if (!version.isEmpty()) Warn(version);
  ShowSplash(QStringLiteral("%1 #%2\r\n%3").arg(kInitializationOfScreen).arg(screenIndex + 1).arg(kOneMomentPlease));
  // A range error stops the rest of this sequence, but the splash still closes and a status is
  // still written.
  DeviceSequence(QStringLiteral("InitScreen"), [&] {
    screen->SetWaitFunction(fLinks.Wait);
    screen->SetDisableProcessingTimer(fLinks.DisableProcessingTimer);
    screen->InitDevices();
  });
  CloseSplash();
  // The final status tells whether every screen is now initialized or only this one.
  if (fLinks.Screens->CheckAllInitialized())
    Status(QStringLiteral("All devices connected and initialized"), kStatusGood);
  else
    Status(QStringLiteral("%1 : %2 : Ok").arg(kInitializationOfScreen).arg(screenIndex + 1));
}

void TkvShowSelection::InitReadyScreens() {
  // Initializes each screen not yet initialized whose devices report ready. Screens without
  // devices, or not ready yet, are left for a later call.
  for (int i = 0; i < TkvScreenList::kScreenCount; ++i) {
    TkvScreen* screen = Screen(i);
    if (!screen || screen->fScreenInitialized) continue;
    IMultiDriver& devices = *screen->GetIMultiDriver();
    if (devices.GetNbDevices() > 0 && devices.CheckDevicesReady(false)) InitScreen(i);
  }
}

void TkvShowSelection::WaitForScreen(int screenIndex) {
  TkvScreen* screen = Screen(screenIndex);
  // Only an initialized screen is waited for.
  if (!screen || !screen->fScreenInitialized) return;
  ShowSplash(kOneMomentPlease);
  {
    // The guard lives in the inner block, so it ends before CloseSplash runs.
    const TkvRaisedCount guard(fLinks.DisableProcessingTimer);
    KvWaitDevices(*screen->GetIMultiDriver(), fLinks.Wait);
    if (fLinks.RefreshJoystick) fLinks.RefreshJoystick();
    // What the operator pressed while the devices were busy is dropped, not replayed.
    if (fLinks.FlushConsoleEvents) fLinks.FlushConsoleEvents();
  }
  CloseSplash();
}

void TkvShowSelection::SelectScreen(int screenIndex) {
  // Ignored in multi-screen edit mode and when no show is open.
  if (fEditMode == emMultiScreen || !ShowOpen()) return;
  // All frames are hidden first (lfCount matches none); the preset frame is shown again only in
  // the initialized case below.
  ShowFrame(lfCount);
  fLinks.Screens->SetItemIndex(screenIndex);
  TkvScreen* screen = CurrentScreen();
  if (!screen) {
    // With no screen behind the index, SelectPreset finds no current screen and only refreshes.
    SelectPreset(-1, false);
    return;
  }
  // The screen's own preset goes back on its preview, even when nothing changed.
  SelectPreset(screen->GetPresets().GetItemIndex(), true);
  // Three statuses: no device, initialized (with or without a current preset), and devices present
  // but not initialized. Preset numbers show 1-based, e.g. index 0 as Preset1.
  const QString name = screen->GetName();
  if (screen->GetIMultiDriver()->GetNbDevices() <= 0) {
    Status(QStringLiteral("%1 : %2").arg(name, QStringLiteral("No device in Screen (use \"Screen Setup\")")));
  } else if (screen->fScreenInitialized) {
    const int preset = screen->GetPresets().GetItemIndex();
    if (preset >= 0) {
      Status(QStringLiteral("%1 : Preset%2").arg(name).arg(preset + 1));
      DisplayProgPreset();
    } else {
      Status(QStringLiteral("%1 : %2").arg(name, QStringLiteral("Please select a Preset")));
    }
  } else {
    Status(QStringLiteral("No device connection"), kStatusWarning);
  }
}

void TkvShowSelection::SwitchStageScreenMode() {
  // Leaving single mode keeps the stage selections. Entering it clears all of them, so at most one
  // screen is selected afterwards.
  if (fStageScreenSelectMode == smSingle) {
    fStageScreenSelectMode = smMultiple;
    return;
  }
  fStageScreenSelectMode = smSingle;
  if (!ShowOpen()) return;
  for (int i = 0; i < fLinks.Screens->Count(); ++i) fLinks.Screens->GetItem(i)->fStageSelected = false;
}

void TkvShowSelection::SelectStageScreen(int screenIndex) {
  TkvScreen* screen = Screen(screenIndex);
  if (!screen) return;
  // Flips the screen's flag. In single mode every other screen is cleared, so pressing the
  // selected screen again leaves none selected.
  screen->fStageSelected = !screen->fStageSelected;
  if (fStageScreenSelectMode != smSingle) return;
  for (int i = 0; i < fLinks.Screens->Count(); ++i)
    if (i != screenIndex) fLinks.Screens->GetItem(i)->fStageSelected = false;
}

// --- presets -------------------------------------------------------------------------------

void TkvShowSelection::SetPresetStatusOnSelect(TkvScreen& screen, int index) {
  TkvPresetList& presets = screen.GetPresets();
  // A preset that leaves the preview without having been taken is no longer "next".
  if (TkvPreset* old = presets.GetCurrent(); old && old->GetPresetStatus() == apsNext)
    old->SetPresetStatus(apsUndefined);
  presets.SetItemIndex(index);
  // The page offset is the start of the index's page of 30, e.g. index 47 gives 30. An
  // out-of-range index, such as -1, leaves the offset unchanged.
  if (index >= 0 && index < presets.Count()) screen.fCurrentPresetOffset = (index / kPresetsPerPage) * kPresetsPerPage;
  // Only an undefined preset becomes next; a preset that is actual stays actual when reselected.
  if (TkvPreset* current = presets.GetCurrent(); current && current->GetPresetStatus() == apsUndefined)
    current->SetPresetStatus(apsNext);
}

void TkvShowSelection::SelectPreset(int index, bool onPreview) {
  // emCopyElement changes no selection and only refreshes.
  switch (fEditMode) {
    case emStandard:
    case emCopyPreset: {
      TkvScreen* screen = CurrentScreen();
      if (!screen) break;
      SetPresetStatusOnSelect(*screen, index);
      if (onPreview) {
        // The preset frame is shown only for an index in range and only if it is not already
        // displayed.
        if (index >= 0 && index < TkvPresetList::kPresetCount && DisplayedFrame() != lfProgPreset) DisplayProgPreset();
        SetCurrentPresetOnPreview(CurrentScreenIndex());
      }
      TkvPreset* preset = screen->GetCurrentPreset();
      // On the preview, the preset's first element is selected; otherwise its remembered current
      // element. Both are selected by code, so SelectElement saves nothing and warns of nothing.
      if (!preset)
        SelectElement(-1, false, false);
      else if (onPreview)
        SelectElement(preset->GetFirstElementIndex(), false, false);
      else
        SelectElement(preset->GetCurrentElementIndex(), false, false);
      // A selection without the preview returns here, skipping the final Refresh.
      if (!onPreview) return;
      break;
    }
    case emMultiScreen:
      // Each selected screen gets the same preset index and its own preview. The current screen's
      // element and source are not touched, and ShowOpen is checked again on each turn.
      for (int i = 0; ShowOpen() && i < fLinks.Screens->Count(); ++i) {
        TkvScreen* screen = fLinks.Screens->GetItem(i);
        if (!screen->GetSelected()) continue;
        SetPresetStatusOnSelect(*screen, index);
        SetCurrentPresetOnPreview(i);
      }
      break;
    case emCopyElement:
      break;
  }
  Refresh();
}

// --- elements ------------------------------------------------------------------------------

void TkvShowSelection::SelectElement(int element, bool byUser, bool secondPress) {
  TkvScreen* screen = CurrentScreen();
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  if (!preset) return;
  const int presetIndex = screen->GetPresets().GetItemIndex();
  IMultiDriver& devices = *screen->GetIMultiDriver();
  TkvElementList& elements = screen->GetElements();
  const bool validElement = element >= 0 && element < TkvElementList::kElementCount;

  // The layer focus goes to the element even when the press ends below in a removal or a refusal.
  if (validElement && preset->GetElementInPreset(element))
    DeviceSequence(QStringLiteral("SelectElement"), [&] { devices.SetDevicesElementLayerFocus(false, element); });

  // A second press on the element already selected, while an element frame is visible, asks to
  // remove it from the preset.
  if (validElement && element == elements.GetItemIndex() && fProgElementVisible && secondPress) {
    RemoveElement(*screen, *preset, element, byUser);
    return;
  }
  // The operator may not add an element to the preset on air. The frame is shown again for the
  // element that stays current.
  if (byUser && validElement && preset->GetPresetStatus() == apsActual && !preset->GetElementInPreset(element)) {
    Warn(kNotInActual);
    Refresh();
    DisplayProgElement();
    return;
  }

  // The old type is read before the index moves, to decide whether a different element frame is
  // needed.
  const TKorvaElementType oldType = elements.GetCurrent() ? elements.GetCurrent()->GetElementType() : aetUndefined;
  elements.SetItemIndex(validElement ? element : -1);
  preset->SetCurrentElementIndex(elements.GetItemIndex());
  // Element offset: 0 for elements 0..25, 26 for 26 and above, e.g. element 30 gives 26. -1 also
  // gives 0.
  preset->SetCurrentElementOffset(element < kElementsPerPage ? 0 : kElementsPerPage);
  TkvElement* current = elements.GetCurrent();
  // A user press reloads the element frame only when no element frame is visible or the type
  // changed, since each type has its own frame.
  if (byUser && current && (!fProgElementVisible || current->GetElementType() != oldType)) DisplayProgElement();

  bool added = false;
  if (current) {
    // Selecting an element not yet in the preset adds it. SelectSource then runs as a user change
    // only for an added element, so the source checks, the source frame and the preview apply just
    // to additions.
    added = !preset->GetElementInPreset(element);
    if (added) screen->SetPresetElement(presetIndex, element, true);
    SelectSource(preset->GetSourceNumber(element), added);
  } else {
    // With no current element, SelectSource returns at once.
    SelectSource(-1, false);
  }

  // When CheckElementUsed gives 1 after the add, the element gets a starting place. An element
  // already counted more than once keeps its geometry.
  if (added && screen->CheckElementUsed(element) == 1) {
    PlaceNewElement(*screen, *preset, element);
    // The preview went out before the element had its place: it follows the new place.
    if (byUser) SetCurrentPresetOnPreview(CurrentScreenIndex());
    if (IkvSelectionFrame* frame = VisibleFrame()) frame->ActualOnCurrent();
  }
  if (byUser) {
    // Only a change makes the preset on air a preset to take again; looking at one of
    // its elements leaves it on air.
    if (added) {
      elements.SaveItemToFile(element);
      if (preset->GetPresetStatus() == apsActual) preset->SetPresetStatus(apsNext);
    }
    screen->GetPresets().SaveItemToFile(presetIndex);
    Refresh();
  }
  // Runs after every selection that reaches this point, so a binding that no longer fits the new
  // element is dropped.
  UpdateJoystickBinding(*screen);
}

void TkvShowSelection::RemoveElement(TkvScreen& screen, TkvPreset& preset, int element, bool byUser) {
  const int presetIndex = screen.GetPresets().GetItemIndex();
  // The key shows a different light while the question is open; it gets its usual light back when
  // nothing is removed.
  SetElementKeyLight(element, 0xEAEA, 0xEAEA);
  const TkvElement* item = screen.GetElements().GetItem(element);
  bool removed = false;
  if (byUser && preset.GetPresetStatus() == apsActual) {
    Warn(QStringLiteral("Impossible to remove this element in an ACTUAL PRESET\r\nAvailable only in a NEXT PRESET"));
  } else if (item && item->GetElementType() == aetBackground && preset.GetElementCount() >= 2) {
    Warn(QStringLiteral("Impossible to remove this element\r\nPlease remove other elements first"));
  } else if (Confirm(QStringLiteral("Remove this element ?"))) {
    screen.SetPresetElement(presetIndex, element, false);
    removed = true;
    if (byUser) {
      if (preset.GetPresetStatus() == apsActual) preset.SetPresetStatus(apsNext);
      screen.GetPresets().SaveItemToFile(presetIndex);
      SetCurrentPresetOnPreview(CurrentScreenIndex());
      // After a user removal, the preset's first remaining element is selected by code.
      SelectElement(preset.GetFirstElementIndex(), false, false);
    }
  }
  if (!removed) {
    SetElementKeyLight(element, 0xFFFF, 0xFFFF);
    DisplayProgElement();
  }
}

void TkvShowSelection::PlaceNewElement(TkvScreen& screen, TkvPreset& preset, int element) {
  TkvElement* item = screen.GetElements().GetItem(element);
  if (!item) return;
  const int presetIndex = screen.GetPresets().GetItemIndex();
  const TkvScreenContent content = screen.GetScreenContent();
  // A PIP gets the largest PIP size and the edge of the device the checks choose. That is the DPIP
  // choice when the preset has a background frame.
  if (item->GetElementType() == aetPip) {
    const TkvPresetChecks checks(content);
    const int size = KvMaxPIPSize(content.Wall);
    const int device = checks.CheckPresetBackGroundFrame(presetIndex)
                           ? checks.GetPresetDeviceToAddDPIP(presetIndex, element)
                           : checks.GetPresetDeviceToAddPIP(presetIndex, element);
    const int edge = KvAvailableDeviceEdge1(content.Wall, device, size);
    // Only the soft-edge axis is set: horizontal sets H size and position, otherwise V.
    if (screen.GetSoftedgeType() == astHorizontal) {
      item->SetHSize(size);
      item->SetHPos(edge);
    } else {
      item->SetVSize(size);
      item->SetVPos(edge);
    }
  } else if (item->GetElementType() == aetLayer && preset.GetElementCount() == 1) {
    // A layer alone in its preset fills the wall.
    const QSize wall = KvWallSize(content.Wall);
    item->SetHPos(0);
    item->SetVPos(0);
    item->SetHSize(wall.width());
    item->SetVSize(wall.height());
  }
}

void TkvShowSelection::UpdateJoystickBinding(TkvScreen& screen) {
  const TkvElement* current = screen.GetCurrentElement();
  const TkvPreset* preset = screen.GetCurrentPreset();
  if (!current || !preset) {
    fJoyStickKey = TKeyboardKey(0);
    return;
  }
  const int key = fJoyStickKey;
  // Element settings keys are the range from kkSettingsEltPos to kkSettingsEltMaskSize.
  const bool eltKey = key >= kkSettingsEltPos && key <= kkSettingsEltMaskSize;
  const TkvSource* source =
      fLinks.Sources ? fLinks.Sources->GetItem(preset->GetSourceNumber(screen.GetElements().GetItemIndex())) : nullptr;
  const TkvSourceType kind = source ? source->GetSType() : stBlack;
  bool keep = true;
  switch (current->GetElementType()) {
    case aetPip:
      keep = eltKey;
      break;
    case aetLayer:
      // For a layer, a frame source drops any binding, a logo source keeps only the position key,
      // and any other source keeps element settings keys. No source counts as stBlack. Backgrounds
      // and titles keep any binding.
      keep = kind == stFrame ? false : kind == stLogo ? key == kkSettingsEltPos : eltKey;
      break;
    case aetLogo:
      keep = key == kkSettingsLogoPos;
      break;
    default:
      break;
  }
  if (!keep) fJoyStickKey = TKeyboardKey(0);
}

// --- sources -------------------------------------------------------------------------------

void TkvShowSelection::SelectSource(int source, bool byUser) {
  TkvScreen* screen = CurrentScreen();
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  TkvElement* element = screen ? screen->GetCurrentElement() : nullptr;
  if (!preset || !element) return;
  const int presetIndex = screen->GetPresets().GetItemIndex();
  const int elementIndex = screen->GetElements().GetItemIndex();
  const TkvSource* newSource = fLinks.Sources ? fLinks.Sources->GetItem(source) : nullptr;
  const TkvSourceType newKind = newSource ? newSource->GetSType() : stBlack;
  const int oldSource = preset->GetSourceNumber(elementIndex);
  // Only the source number is compared, so choosing the same source again skips the checks, the
  // status change and the preview.
  const bool changed = oldSource != source;

  if (byUser && changed) {
    const TkvScreenContent content = screen->GetScreenContent();
    const TkvPresetChecks checks(content);
    const bool hasLogos = checks.GetPresetElementTypeCount(presetIndex, aetLogo) > 0;
    QString refusal;
    // Refusals, in order: a background change on the actual preset that involves a frame (the
    // preset has a background frame or the new source is one); a frame while the preset has logos;
    // a black source while it has logos. No source at all (newSource null) is not refused as
    // black.
    if (preset->GetPresetStatus() == apsActual && element->GetElementType() == aetBackground &&
        (checks.CheckPresetBackGroundFrame(presetIndex) || newKind == stFrame))
      refusal = kNotInActual;
    else if (hasLogos && newKind == stFrame)
      refusal = QStringLiteral("Impossible to have a LOGO and a FRAME\r\nin the same PRESET");
    else if (hasLogos && newSource && newKind == stBlack)
      refusal = QStringLiteral("Impossible to have a LOGO on a BLACK Background");
    if (!refusal.isEmpty()) {
      Warn(refusal);
      Refresh();
      return;
    }
  }

  // An unknown source number clears the list's selection and is stored as -1.
  if (fLinks.Sources) fLinks.Sources->SetItemIndex(newSource ? source : -1);
  // Source page offset, e.g. source 30 gives 24; -1 gives 0.
  screen->fCurrentSourceOffset = source < kSourcesPerPage ? 0 : kSourcesPerPage;
  if (byUser) DisplayProgSource();
  // Stored and saved even when selected by code, so every path through here writes the preset
  // file.
  screen->SetPresetElementSource(presetIndex, elementIndex, newSource ? source : -1, newKind);
  screen->GetPresets().SaveItemToFile(presetIndex);

  if (byUser) {
    if (preset->GetPresetStatus() == apsActual && changed) {
      // The change waits for the next take: the preview takes it, the program keeps its
      // picture until then.
      preset->SetPresetStatus(apsNext);
      Log(QStringLiteral("SelectSource"), QStringLiteral("Elt%1 : source %2 -> %3 on the next take")
                                              .arg(elementIndex + 1)
                                              .arg(oldSource + 1)
                                              .arg(source + 1));
    }
    // The same source again sends nothing to the devices.
    if (changed) SetCurrentPresetOnPreview(CurrentScreenIndex());
    Refresh();
  }
  // The layer focus is sent last, changed or not.
  DeviceSequence(QStringLiteral("SelectSource"),
                 [&] { screen->GetIMultiDriver()->SetDevicesElementLayerFocus(false, elementIndex); });
}

// --- preview -------------------------------------------------------------------------------

void TkvShowSelection::SetCurrentPresetOnPreview(int screenIndex) {
  if (screenIndex < 0 || screenIndex >= TkvScreenList::kScreenCount) return;
  TkvScreen* screen = Screen(screenIndex);
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  // Nothing is sent while a take runs on that screen.
  if (!preset || TakeRunning(screenIndex)) return;
  if (screen->GetScreenType() != astTern2) return;  // the older families come with their takes
  const int presetIndex = screen->GetPresets().GetItemIndex();
  DeviceSequence(QStringLiteral("%1 : Preset%2").arg(screen->GetName()).arg(presetIndex + 1),
                 [&] { Tern2PresetOnPreview(*screen, *preset, presetIndex); });
}

void TkvShowSelection::Tern2PresetOnPreview(TkvScreen& screen, TkvPreset& preset, int presetIndex) {
  IMultiDriver& devices = *screen.GetIMultiDriver();
  const TkvElementList& elements = screen.GetElements();
  TkvInputList& inputs = screen.GetInputs();
  const TkvSourceList* sources = fLinks.Sources;
  auto sourceOf = [&](int element) { return sources ? sources->GetItem(preset.GetSourceNumber(element)) : nullptr; };

  // Only layer elements are assigned to the preview layers here.
  QList<int> layers;
  for (int e = 0; e < TkvElementList::kElementCount; ++e)
    if (preset.GetElementInPreset(e) && elements.GetItem(e)->GetElementType() == aetLayer) layers << e;

  // Input and device assignments for the next preset are reset first, so the assignment below
  // starts empty.
  inputs.ResetSourcesAssignment(apsNext);
  devices.SetDevicesResetPresetElementsAssignment(false, kTern2PreviewMemory);
  // The live layers' inputs are reserved before the layers are assigned, so the devices'
  // layer bookkeeping records the inputs the layers will really use.
  for (int e : layers)
    if (const TkvSource* source = sourceOf(e); source && source->GetSType() == stLive)
      screen.AssignNextSourceToFirstFreeInput(preset.GetSourceNumber(e));
  // The value sent to the devices: 1 plus the reserved input for a live source (input 2 gives 3),
  // the source's own value for other kinds, and 0 without a source.
  auto inputValue = [&](int element) {
    const TkvSource* source = sourceOf(element);
    if (!source) return 0;
    if (source->GetSType() == stLive) return 1 + inputs.GetSourceInput(apsNext, preset.GetSourceNumber(element));
    return int(source->GetValue());
  };

  const TkvScreenContent content = screen.GetScreenContent();
  // Whether the element touches the device's placement. A logo size is looked up only for logo
  // sources, and only when DeviceLogoSize is provided.
  auto concerned = [&](int placement, int element) {
    const TkvSource* source = sourceOf(element);
    std::optional<QSize> logoSize;
    if (source && source->GetSType() == stLogo && content.DeviceLogoSize)
      logoSize = content.DeviceLogoSize(source->GetValue());
    return KvIsConcernedByLayer(content.Wall, placement, *elements.GetItem(element), source, logoSize);
  };
  // The depth lists name the top element first; the devices stack from the bottom up.
  auto bottomUp = [&](const TIntegerList& depth) {
    QList<int> order;
    // E.g. a depth list {7, 2, 5} gives the order {5, 2, 7}.
    for (int i = depth.Count() - 1; i >= 0; --i) order << depth.GetItem(i);
    return order;
  };
  const int nbDevices = devices.GetNbDevices();
  // On each device, frame layers are assigned in element order, then live and logo layers
  // bottom-up. Each kind is sent even when its list is empty, which clears that kind on the
  // device.
  for (int d = 0; d < nbDevices; ++d) {
    const int placement = devices.GetDevicePlacement(d);
    devices.FilterDeviceByIndex(d);
    auto assign = [&](TkvSourceType kind, const QList<int>& order) {
      TLayerList list;
      for (int e : order) {
        if (!layers.contains(e)) continue;
        const TkvSource* source = sourceOf(e);
        if (!source || source->GetSType() != kind || !concerned(placement, e)) continue;
        list.Ids.Add(e);
        list.Tags << elements.GetItem(e)->GetTag();
        list.Sources.Add(preset.GetSourceNumber(e));
        list.Values.Add(inputValue(e));
      }
      devices.SetDeviceAssignPresetElementsToLayers(d, screen.GetScreenMode(), kTern2PreviewMemory, kind, list.Ids,
                                                    list.Tags, list.Sources, list.Values);
    };
    assign(stFrame, layers);
    assign(stLive, bottomUp(preset.GetLiveElementDepth()));
    assign(stLogo, bottomUp(preset.GetLogoElementDepth()));
  }
  devices.SetDevicesPresetEmpty(false, kTern2PreviewMemory, kTern2PreviewMemory);

  // Second pass: each layer element is loaded into every device that gave it a layer; a device
  // with no layer for it (layer < 0) is skipped.
  for (int e : layers) {
    const TkvSource* source = sourceOf(e);
    const int sourceNumber = source ? preset.GetSourceNumber(e) : -1;
    const TkvSourceType kind = source ? source->GetSType() : stBlack;
    if (kind == stLive) {
      screen.AssignNextSourceToFirstFreeInput(sourceNumber);
      const int input = inputs.GetSourceInput(apsNext, sourceNumber);
      const TkvInput* reserved = inputs.GetItem(input);
      // Switching the matrix now is safe only when nothing on air uses that input.
      if (reserved && (reserved->actualSourceIndex < 0 || reserved->actualSourceIndex == sourceNumber))
        screen.SetNextSource(sourceNumber);
    }
    const int value = inputValue(e);
    for (int d = 0; d < nbDevices; ++d) {
      const int layer = devices.GetDevicePresetElementLayer(d, kTern2PreviewMemory, kind, e);
      if (layer < 0) continue;
      devices.FilterDeviceByIndex(d);
      KvTern2LayerLoad(devices, layer, *elements.GetItem(e), sourceNumber, kind, value);
    }
  }
  // Each device's keying follows the keyed sources the preset uses at that device's placement.
  const TkvPresetDeviceUse use(content, presetIndex);
  for (int d = 0; d < nbDevices; ++d) {
    devices.FilterDeviceByIndex(d);
    KvTern2DeviceKeying(devices, use.KeyedSourceUsed(devices.GetDevicePlacement(d)), sources);
  }

  const TkvPresetChecks checks(content);
  // The preview duration is this preset's longest in-transition, or the longest out-transition of
  // the preset on air if that is longer: in 20 and out 35 give 35.
  int duration = checks.GetPresetTransitionInMaxDuration(presetIndex);
  if (screen.fActualPresetIndex >= 0 && screen.fActualPresetIndex < TkvPresetList::kPresetCount)
    duration = std::max(duration, checks.GetPresetTransitionOutMaxDuration(screen.fActualPresetIndex));
  devices.SetDevicesPresetDuration(false, kTern2PreviewMemory, duration);
}

// --- screen properties ---------------------------------------------------------------------

void TkvShowSelection::ScreenPropertiesMenu() {
  if (!ShowOpen()) return;
  // The visible frame stores its change while fInShow is still true.
  OnBeforeSelectionChange();
  fJoyStickKey = TKeyboardKey(0);
  if (!CurrentScreen()) fLinks.Screens->SetItemIndex(0);
  TkvScreen* screen = CurrentScreen();
  if (!screen) return;
  const int screenIndex = CurrentScreenIndex();
  // With fInShow false, the frame store and reload hooks do nothing until the menu ends.
  fInShow = false;
  if (screen->GetScreenType() == astTern2) {
    DeviceSequence(QStringLiteral("ScreenProperties"), [&] {
      screen->GetIMultiDriver()->SetDevicesPresetSimplified(false, kTern2ProgramMemory);
      screen->GetIMultiDriver()->SetDevicesPresetSimplified(false, kTern2PreviewMemory);
    });
  }
  if (fLinks.Console) {
    // All console keys go dark except the current screen's key.
    for (int key = 0; key < kKeyboardKeyCount; ++key) fLinks.Console->SetKeyLight(key, TKeyLight{});
    fLinks.Console->SetKeyLight(kkScreen1 + screenIndex, TKeyLight{0xFFFF, 0xFFFF});
  }
  // The screen is saved only when the properties callback returns true.
  if (fLinks.ShowScreenProperties && fLinks.ShowScreenProperties(screenIndex)) {
    ShowSplash(kOneMomentPlease);
    if (fLinks.SaveScreen) fLinks.SaveScreen(screenIndex);
    CloseSplash();
  }
  const int actual = screen->fActualPresetIndex;
  if (actual >= 0 && actual < TkvPresetList::kPresetCount) {
    // The rebuilt devices show nothing: the preset that was on air is taken again.
    SelectPreset(actual, true);
    // Forced to next after SelectPreset, so the preset counts as one to take. fActualPresetIndex
    // -1 marks nothing on air.
    screen->GetPresets().GetItem(actual)->SetPresetStatus(apsNext);
    screen->fActualPresetIndex = -1;
    // Only a valid preset is sent to the preview and taken again.
    if (screen->IsPresetValid(actual)) {
      SetCurrentPresetOnPreview(screenIndex);
      if (fLinks.DoTakeWhenReady) fLinks.DoTakeWhenReady(screenIndex);
    }
  } else {
    SelectPreset(screen->GetPresets().GetItemIndex(), true);
  }
  fInShow = true;
  OnAfterSelectionChange();
  screen->UpdateAllPresetsElementStatus();
  Refresh();
}

// --- copies --------------------------------------------------------------------------------

void TkvShowSelection::StartPresetCopy() {
  fScreenToCopy = CurrentScreen();
  fPresetToCopy = fScreenToCopy ? fScreenToCopy->GetPresets().GetItemIndex() : -1;
}

void TkvShowSelection::StartElementCopy() {
  fScreenToCopy = CurrentScreen();
  fElementToCopy = fScreenToCopy ? fScreenToCopy->GetElements().GetItemIndex() : -1;
  const TkvPreset* preset = fScreenToCopy ? fScreenToCopy->GetCurrentPreset() : nullptr;
  // The element page starts as the source preset's current element page.
  fElementOffsetToCopy = preset ? preset->GetCurrentElementOffset() : 0;
}

void TkvShowSelection::CopyPresetTo() {
  TkvScreen* screen = CurrentScreen();
  if (!screen || !screen->GetCurrentPreset()) return;
  OnBeforeSelectionChange();
  // The copy mode lasts only for the AskDestination call: CopyDestinationPreset acts only while it
  // is set, and standard mode returns afterwards whatever was pressed.
  SetEditMode(emCopyPreset);
  StartPresetCopy();
  Refresh();
  if (fLinks.AskDestination) fLinks.AskDestination(QStringLiteral("Press destination Preset."));
  SetEditMode(emStandard);
  Refresh();
  OnAfterSelectionChange();
}

void TkvShowSelection::CopyElementTo() {
  TkvScreen* screen = CurrentScreen();
  if (!screen || !screen->GetCurrentPreset() || !screen->GetCurrentElement()) return;
  OnBeforeSelectionChange();
  // Same pattern as CopyPresetTo; only CopyDestinationElement acts while emCopyElement is set.
  SetEditMode(emCopyElement);
  StartElementCopy();
  Refresh();
  if (fLinks.AskDestination) fLinks.AskDestination(QStringLiteral("Press destination Element."));
  SetEditMode(emStandard);
  Refresh();
  OnAfterSelectionChange();
}

void TkvShowSelection::CopyDestinationPreset(int preset) {
  TkvScreen* screen = CurrentScreen();
  if (fEditMode != emCopyPreset || !screen || !screen->GetPresets().GetItem(preset)) return;
  // The preset on air is never overwritten.
  if (preset != screen->fActualPresetIndex) CopyToPreset(preset);
  // The destination is selected and previewed even when the copy was skipped.
  SelectPreset(preset, true);
  if (fLinks.CloseDestination) fLinks.CloseDestination();
}

void TkvShowSelection::CopyDestinationElement(int element) {
  TkvScreen* screen = CurrentScreen();
  const TkvElement* from = fScreenToCopy ? fScreenToCopy->GetElements().GetItem(fElementToCopy) : nullptr;
  const TkvElement* to = screen ? screen->GetElements().GetItem(element) : nullptr;
  // Only an element of the same type is a valid destination.
  if (fEditMode != emCopyElement || !from || !to || to->GetElementType() != from->GetElementType()) return;
  if (CopyToElement(element)) {
    const TkvPreset* preset = screen->GetCurrentPreset();
    // The preview is refreshed only when the copied element belongs to the current preset and that
    // preset is next.
    if (preset && preset->GetPresetStatus() == apsNext && preset->GetElementInPreset(element))
      SetCurrentPresetOnPreview(CurrentScreenIndex());
  }
  if (fLinks.CloseDestination) fLinks.CloseDestination();
}

void TkvShowSelection::ToggleElementOffsetToCopy() {
  // Switches the copy page between 0 and 26.
  fElementOffsetToCopy = fElementOffsetToCopy == 0 ? kElementsPerPage : 0;
}

void TkvShowSelection::CopyElementSettings(TkvScreen& screen, int element, const TkvElement& from) {
  TkvElement* to = screen.GetElements().GetItem(element);
  // Copying an element onto itself is skipped.
  if (!to || to == &from) return;
  to->CopyFrom(from);
  screen.GetElements().SaveItemToFile(element);
}

bool TkvShowSelection::CopyToElement(int element) {
  TkvScreen* screen = CurrentScreen();
  const TkvElement* from = fScreenToCopy ? fScreenToCopy->GetElements().GetItem(fElementToCopy) : nullptr;
  if (!screen || !from || !screen->GetElements().GetItem(element)) return false;
  // An element used in one or more presets needs confirmation; an unused one is overwritten
  // without asking. Refusal returns false.
  if (const int used = screen->CheckElementUsed(element); used > 0) {
    const QString question = QStringLiteral("Overwrite Element%1 used in %2 presets ?").arg(element + 1).arg(used);
    if (!Confirm(question)) return false;
  }
  CopyElementSettings(*screen, element, *from);
  return true;
}

void TkvShowSelection::CopyToPreset(int index) {
  TkvScreen* screen = CurrentScreen();
  const TkvPreset* from = fScreenToCopy ? fScreenToCopy->GetPresets().GetItem(fPresetToCopy) : nullptr;
  TkvPreset* to = screen ? screen->GetPresets().GetItem(index) : nullptr;
  if (!from || !to || from == to) return;
  // Across screens, each element of the preset is copied to the same element number. A refused
  // element keeps its settings, but the preset is still copied. fElementToCopy is reused as the
  // loop index and is left at the last element in the preset.
  if (fScreenToCopy != screen) {
    // The preset brings its elements along from the other screen.
    for (int e = 0; e < TkvElementList::kElementCount; ++e) {
      if (!from->GetElementInPreset(e)) continue;
      fElementToCopy = e;
      CopyToElement(e);
    }
  }
  to->CopyFrom(*from);
  const int screenIndex = CurrentScreenIndex();
  // Sources in range that are unknown or not enabled on this screen are cleared to black. -1 and
  // other out-of-range numbers are left as they are.
  for (int e = 0; e < TkvElementList::kElementCount; ++e) {
    const int source = to->GetSourceNumber(e);
    const TkvSource* item = fLinks.Sources ? fLinks.Sources->GetItem(source) : nullptr;
    if (source >= 0 && source < TkvSourceList::kSourceCount && (!item || !item->GetScreenEnabled(screenIndex)))
      screen->SetPresetElementSource(index, e, -1, stBlack);
  }
  screen->GetPresets().SaveItemToFile(index);
}

// --- frames and modes ----------------------------------------------------------------------

void TkvShowSelection::SetEditMode(TEditMode mode) {
  // EditModeChanged fires only on a real change.
  if (mode == fEditMode) return;
  fEditMode = mode;
  if (fLinks.EditModeChanged) fLinks.EditModeChanged(mode);
}

void TkvShowSelection::ShowFrame(TkvLiveFrame shown) {
  for (int f = 0; f < lfCount; ++f)
    if (IkvSelectionFrame* frame = fLinks.Frames[f]; frame && f != shown) frame->SetDisplayed(false);
  // lfCount hides every frame. fProgElementVisible then records whether an element frame is the
  // one shown.
  if (shown < lfCount && fLinks.Frames[shown]) fLinks.Frames[shown]->SetDisplayed(true);
  fProgElementVisible = IsElementFrame(shown);
}

TkvLiveFrame TkvShowSelection::DisplayedFrame() const {
  // The first displayed frame in enum order wins; lfCount means none, so callers never get a null
  // frame for a value below lfCount.
  for (int f = 0; f < lfCount; ++f)
    if (fLinks.Frames[f] && fLinks.Frames[f]->Displayed()) return TkvLiveFrame(f);
  return lfCount;
}

IkvSelectionFrame* TkvShowSelection::VisibleFrame() const {
  const TkvLiveFrame frame = DisplayedFrame();
  return frame < lfCount ? fLinks.Frames[frame] : nullptr;
}

void TkvShowSelection::DisplayViewMultiScreen() { ShowFrame(lfViewMultiScreen); }
void TkvShowSelection::DisplayProgPreset() { ShowFrame(lfProgPreset); }
void TkvShowSelection::DisplayProgSource() { ShowFrame(lfProgSource); }

void TkvShowSelection::DisplayProgElement() {
  const TkvScreen* screen = CurrentScreen();
  const TkvElement* element = screen ? screen->GetCurrentElement() : nullptr;
  const TkvLiveFrame frame = element ? FrameOfElementType(element->GetElementType()) : lfCount;
  // No current element, or a type without a frame, changes nothing on display.
  if (frame == lfCount) return;
  ShowFrame(frame);
  if (fLinks.Frames[frame]) fLinks.Frames[frame]->ActualOnCurrent();
}

void TkvShowSelection::HideProgElement() {
  for (int f = lfProgBackground; f <= lfProgLayer; ++f)
    if (fLinks.Frames[f]) fLinks.Frames[f]->SetDisplayed(false);
  fProgElementVisible = false;
  if (fLinks.Console) {
    // Clears a fixed set of key lights. If a joystick binding exists, it is dropped and a further
    // range of keys is cleared.
    for (int key : {9, 10, 11, 12, 4, 2}) fLinks.Console->SetKeyLight(key, TKeyLight{});
    if (fJoyStickKey != 0) {
      fJoyStickKey = TKeyboardKey(0);
      for (int key = 15; key <= 20; ++key) fLinks.Console->SetKeyLight(key, TKeyLight{});
    }
  }
}

void TkvShowSelection::OnBeforeSelectionChange() {
  // Only in standard mode during a show. The multi-screen view is never asked to store a change,
  // and Frames[shown] is non-null because DisplayedFrame only returns existing frames.
  if (fEditMode != emStandard || !fInShow) return;
  // The preset frame, else an element frame, else the source frame stores its change.
  const TkvLiveFrame shown = DisplayedFrame();
  if (shown == lfProgPreset || IsElementFrame(shown) || shown == lfProgSource) fLinks.Frames[shown]->CheckChange();
}

void TkvShowSelection::OnAfterSelectionChange() {
  if (fEditMode != emStandard || !fInShow) return;
  const TkvLiveFrame shown = DisplayedFrame();
  if (shown == lfCount || !fLinks.Frames[shown]) return;
  if (IsElementFrame(shown)) {
    // For an element frame, the preset's element status is updated before the frame reloads.
    if (TkvScreen* screen = CurrentScreen()) screen->UpdatePresetElementStatus(screen->GetPresets().GetItemIndex());
  }
  if (shown == lfProgPreset || IsElementFrame(shown) || shown == lfProgSource) fLinks.Frames[shown]->ActualOnCurrent();
}
