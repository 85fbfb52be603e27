/*
 * Builds the console's key and section lights for the live page, posts status messages and drives
 * the settings LCD. UpdateDisplay is the entry point: ComputeLights reads the selection once into
 * a TContext, then each section function fills its keys and section into a TkvLiveLights. HeldKeys
 * then marks pressed keys, and Send passes only the changed key lights to the console. A key left
 * without a value is never sent, so the console keeps whatever it showed; UpdateLCDDisplay and
 * UpdateFreezeKey rely on this to manage the T-bar and freeze keys between full refreshes.
 */
#include "kvLiveDisplay.h"

#include <QPoint>

#include "ConsoleOutput.h"
#include "kvLiveKeyMap.h"
#include "kvPresetChecks.h"
#include "kvPresetDeviceUse.h"

namespace {

// Preset keys per page. pageKeys turns the screen's preset offset into a page, e.g. offset 60 / 30
// = page 2, which selects kkPresetSet1 + 2; only three page keys are lit.
constexpr int kPresetsPerPage = 30;
// Element keys per page, added to the preset's or the copy's element offset.
constexpr int kElementsPerPage = 26;
// Source keys per page, added to the screen's source offset.
constexpr int kSourcesPerPage = 24;
constexpr int kScreenCount = TkvScreenList::kScreenCount;

// A null screen counts as having no devices; the short circuit keeps GetIMultiDriver from being
// called on it.
bool HasDevices(TkvScreen* screen) { return screen && screen->GetIMultiDriver()->GetNbDevices() > 0; }

// Guards stored indexes such as fPreviousPresetIndex, which can be negative or out of range.
bool ValidPresetIndex(int index) { return index >= 0 && index < TkvPresetList::kPresetCount; }

// Both ends are included, so the key constants of one range must be contiguous in the key map.
void SetRange(TkvLiveLights& out, int first, int last, const TKeyLight& light) {
  for (int key = first; key <= last; ++key) out.Keys[key] = light;
}

// An empty preset has no element (so none to make current).
bool PresetEmpty(const TkvPreset* preset) { return !preset || preset->GetElementCount() == 0; }

}  // namespace

// What one refresh reads once.
struct TkvLiveDisplay::TContext {
  // Every field is either null/-1/false or read from the screen list in ComputeLights; the section
  // functions take it instead of asking the selection again, so they all see the same state.
  TkvScreenList* Screens = nullptr;
  TkvSourceList* Sources = nullptr;
  TEditMode Mode = emStandard;
  int ScreenIndex = -1;
  TkvScreen* Screen = nullptr;
  // True only when the screen exists and its driver reports at least one device.
  bool Devices = false;
  int PresetIndex = -1;
  TkvPreset* Preset = nullptr;
  int ElementIndex = -1;
  TkvElement* Element = nullptr;
  // Set only when the screen has a current preset; Checks is built from it just after, so both are
  // valid exactly when Preset is non-null.
  std::optional<TkvScreenContent> Content;
  std::optional<TkvPresetChecks> Checks;
  // Validity of the current preset index as judged by Checks; false when there is no preset.
  bool PresetValid = false;
};

// The selection is held by reference and must outlive this object; the links are moved in.
TkvLiveDisplay::TkvLiveDisplay(TkvShowSelection& selection, TkvLiveDisplayLinks links)
    : fSelection(selection), fLinks(std::move(links)) {}

// Out-of-range keys are refused. Two settings ranges are owned, and so is every key from kkScreen1
// up to the key count.
bool TkvLiveDisplay::OwnsKey(int key) {
  if (key < 0 || key >= kKeyboardKeyCount) return false;
  if (key >= kkSettingsLeft && key <= kkSettingsExit) return true;
  if (key >= kkSettingsEltPos && key <= kkSettingsLogoSize) return true;
  return key >= kkScreen1;
}

// With no TakeRunning link, no take counts as running on any screen.
bool TkvLiveDisplay::TakeRunning(int screen) const {
  const auto& running = fSelection.Links().TakeRunning;
  return running && running(screen);
}

bool TkvLiveDisplay::TakeRunningAnywhere() const {
  for (int s = 0; s < kScreenCount; ++s)
    if (TakeRunning(s)) return true;
  return false;
}

// --- the refresh ---------------------------------------------------------------------------

void TkvLiveDisplay::UpdateDisplay() {
  const TkvSelectionLinks& links = fSelection.Links();
  // Nothing is drawn without a screen list or outside a show, nor while the processing-timer
  // counter is above zero.
  if (!links.Screens || !fSelection.fInShow) return;
  if (links.DisableProcessingTimer && *links.DisableProcessingTimer > 0) return;
  TkvStatusMessages messages;
  // Messages are collected during the light computation and posted only after the lights and LCD
  // are sent.
  const TkvLiveLights lights = ComputeLights(&messages);
  Send(lights);
  UpdateLCDDisplay();
  if (!links.StatusMessage) return;
  for (const auto& [text, level] : messages) links.StatusMessage(text, level);
  // The "user - show" line appears only when no section posted a message and the player is not
  // active. A missing name link yields an empty part.
  if (messages.isEmpty() && !(fLinks.PlayerActive && fLinks.PlayerActive()))
    links.StatusMessage(QStringLiteral("%1 - %2").arg(fLinks.UserName ? fLinks.UserName() : QString(),
                                                      fLinks.ShowName ? fLinks.ShowName() : QString()),
                        kStatusNormal);
}

// Runs without side effects on the console, so it can be called just to inspect the lights.
// messagesOut may be null.
TkvLiveLights TkvLiveDisplay::ComputeLights(TkvStatusMessages* messagesOut) const {
  TkvStatusMessages messages;
  TkvLiveLights out;
  TContext c;
  const TkvSelectionLinks& links = fSelection.Links();
  c.Screens = links.Screens;
  c.Sources = links.Sources;
  c.Mode = fSelection.GetEditMode();
  // The screen may stay null when there is no list or the item index has no screen; every section
  // checks c.Screen or c.Mode before using it.
  if (c.Screens) {
    c.ScreenIndex = c.Screens->GetItemIndex();
    c.Screen = c.Screens->GetItem(c.ScreenIndex);
  }
  if (c.Screen) {
    c.Devices = HasDevices(c.Screen);
    c.PresetIndex = c.Screen->GetPresets().GetItemIndex();
    c.Preset = c.Screen->GetCurrentPreset();
    c.ElementIndex = c.Screen->GetElements().GetItemIndex();
    c.Element = c.Screen->GetCurrentElement();
    if (c.Preset) {
      c.Content = c.Screen->GetScreenContent();
      // Checks is emplaced from the content just stored, so it is built only when a preset exists.
      c.Checks.emplace(*c.Content);
      c.PresetValid = c.Checks->IsPresetValid(c.PresetIndex);
    }
  }
  // The sequence section has nothing to offer on this page.
  out.Sections[ksSEQUENCE] = kSectionOff;
  // The sequence keys are always off here, whatever the mode.
  SetRange(out, kkSequence1, kkSequenceShift, KvLight::Off);
  ScreenKeys(c, out, messages);
  TransitionKeys(c, out);
  PresetKeys(c, out, messages);
  ElementKeys(c, out, messages);
  SourceKeys(c, out, messages);
  SettingKeys(c, out);
  // Runs last because it only replaces lights the sections have already set.
  HeldKeys(out);
  if (messagesOut) *messagesOut = messages;
  return out;
}

void TkvLiveDisplay::Send(const TkvLiveLights& lights) const {
  IkvConsoleOutput* console = fSelection.Links().Console;
  if (!console) return;
  // Each key is compared with the console's current light, so an unchanged key is not rewritten
  // and a key with no value keeps its console state.
  for (int key = 0; key < kKeyboardKeyCount; ++key)
    if (lights.Keys[key] && console->GetKeyLight(key) != *lights.Keys[key])
      console->SetKeyLight(key, *lights.Keys[key]);
  // Sections are few and the console keeps their state: the output's own memory decides.
  for (int section = 0; section < kKeyboardSectionCount; ++section)
    if (lights.Sections[section]) console->SetSectionLight(section, *lights.Sections[section]);
}

// A lit key held down shows that it is being pressed.
void TkvLiveDisplay::HeldKeys(TkvLiveLights& out) const {
  // Without a KeyHeld link no key is ever shown as pressed.
  if (!fLinks.KeyHeld) return;
  const TEditMode mode = fSelection.GetEditMode();
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    const auto& light = out.Keys[key];
    // Keys that are unset or off stay as they are even when held.
    if (!light || *light == KvLight::Off || !Held(key)) continue;
    // Only keys whose pressed action is lkoPressedFeedback turn Selected while held.
    if (KvLiveKeyAction(mode, key, true).Op == lkoPressedFeedback) out.Keys[key] = KvLight::Selected;
  }
}

// --- screens -------------------------------------------------------------------------------

void TkvLiveDisplay::ScreenKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const {
  // A screen with devices blinks both colours; one without devices, or a null screen, is only
  // usable.
  const auto standardLight = [](TkvScreen* screen) {
    return HasDevices(screen) ? KvLight::BothBlinking : KvLight::Usable;
  };
  out.Sections[ksSCREEN] = kSectionOn;
  switch (c.Mode) {
    case emStandard:
      // With no current screen, all six screen keys are offered, the select-mode key goes off and
      // the operator is asked to pick one.
      if (!c.Screen) {
        out.Sections[ksSCREEN] = kSectionChoice;
        SetRange(out, kkScreen1, kkScreen6, KvLight::Usable);
        out.Keys[kkScreenSelectMode] = KvLight::Off;
        messages.append({QStringLiteral("%1 : %2").arg(fLinks.ShowName ? fLinks.ShowName() : QString(),
                                                       QStringLiteral("Please select a Screen")),
                         kStatusNormal});
        return;
      }
      out.Keys[kkScreenSelectMode] = KvLight::Usable;
      for (int s = 0; s < kScreenCount; ++s)
        out.Keys[kkScreen1 + s] = s == c.ScreenIndex ? KvLight::Selected : standardLight(c.Screens->GetItem(s));
      // The missing-device message comes first; the connection message is posted only for a screen
      // that has devices but is not initialised.
      if (!c.Devices)
        messages.append({QStringLiteral("%1 : %2").arg(c.Screen->GetName(),
                                                       QStringLiteral("No device in Screen (use \"Screen Setup\")")),
                         kStatusNormal});
      else if (!c.Screen->fScreenInitialized)
        messages.append({QStringLiteral("No device connection"), kStatusNormal});
      return;
    case emCopyPreset:
    case emCopyElement:
      out.Keys[kkScreenSelectMode] = KvLight::Off;
      // In the copy modes a target screen must match the current screen in type and mode and have
      // devices; the current screen stays Selected, others go off.
      for (int s = 0; s < kScreenCount; ++s) {
        TkvScreen* screen = c.Screens->GetItem(s);
        const bool sameKind = c.Screen && screen && screen->GetScreenType() == c.Screen->GetScreenType() &&
                              screen->GetScreenMode() == c.Screen->GetScreenMode() && HasDevices(screen);
        out.Keys[kkScreen1 + s] = s == c.ScreenIndex ? KvLight::Selected : sameKind ? KvLight::Usable : KvLight::Off;
      }
      return;
    case emMultiScreen:
      // The section asks for a choice until at least one screen is selected.
      out.Sections[ksSCREEN] = c.Screens->GetFirstItemSelected() ? kSectionOn : kSectionChoice;
      out.Keys[kkScreenSelectMode] = KvLight::Selected;
      for (int s = 0; s < kScreenCount; ++s) {
        TkvScreen* screen = c.Screens->GetItem(s);
        out.Keys[kkScreen1 + s] = screen && screen->GetSelected() ? KvLight::Selected : standardLight(screen);
      }
      return;
  }
}

// --- transitions ---------------------------------------------------------------------------

void TkvLiveDisplay::TransitionKeys(const TContext& c, TkvLiveLights& out) const {
  // Copying presets or elements leaves nothing to take, so the whole transition section is off.
  if (c.Mode == emCopyPreset || c.Mode == emCopyElement) {
    out.Sections[ksTRANSITION] = kSectionOff;
    SetRange(out, kkTransitionSelectMode, kkTransitionFadeToBlack, KvLight::Off);
    out.Keys[kkTransitionTake] = KvLight::Off;
    return;
  }
  out.Sections[ksTRANSITION] = kSectionOn;
  out.Keys[kkTransitionSelectMode] =
      fSelection.GetStageScreenSelectMode() == smMultiple ? KvLight::Selected : KvLight::Usable;
  out.Keys[kkTransitionFadeToBlack] = KvLight::Off;

  // A screen is ready to take when its current preset is the next one (apsNext) and that preset
  // index is valid.
  const auto nextReady = [](TkvScreen& screen) {
    const TkvPreset* preset = screen.GetCurrentPreset();
    return preset && preset->GetPresetStatus() == apsNext && screen.IsPresetValid(screen.GetPresets().GetItemIndex());
  };
  bool anyStage = false;
  for (int s = 0; s < kScreenCount; ++s) {
    TkvScreen* screen = c.Screens->GetItem(s);
    TKeyLight light = KvLight::Off;
    if (HasDevices(screen)) {
      // A screen with devices shows Usable when it is not staged. Staged and ready shows Red;
      // staged but not ready shows Selected. Screens without devices stay off.
      light = !screen->fStageSelected ? KvLight::Usable : nextReady(*screen) ? KvLight::Red : KvLight::Selected;
      anyStage = anyStage || screen->fStageSelected;
    }
    out.Keys[kkTransitionScreen1 + s] = light;
  }

  // A running take overrides everything: Take shows Running, and the T-bar key does too when that
  // take came from the T-bar.
  const bool running = TakeRunningAnywhere();
  TKeyLight take = KvLight::Off, takeBack = KvLight::Off, stepBack = KvLight::Off;
  if (running) {
    take = KvLight::Running;
    if (fLinks.TakeRunningByTBar && fLinks.TakeRunningByTBar()) out.Keys[kkTransitionTakeTBar] = KvLight::Running;
  } else if (anyStage) {
    bool ready = false;
    // -2 marks "no selected screen seen yet", kept apart from -1, which an item index can hold.
    int sharedPreset = -2;
    bool samePreset = true;
    for (int s = 0; s < kScreenCount; ++s) {
      TkvScreen* screen = c.Screens->GetItem(s);
      if (!screen || !screen->fStageSelected || !HasDevices(screen)) continue;
      const int current = screen->GetPresets().GetItemIndex();
      const int previous = screen->fPreviousPresetIndex;
      // Take-back needs a valid previous preset that differs from the one on air and is itself
      // valid. Step-back only needs it to differ from the on-air and the current preset.
      if (ValidPresetIndex(previous) && previous != screen->fActualPresetIndex) {
        if (screen->IsPresetValid(previous)) takeBack = KvLight::Usable;
        if (previous != current) stepBack = KvLight::Usable;
      }
      // In multi-screen mode, unselected staged screens still count for take-back and step-back
      // but not for readiness or the shared preset.
      if (c.Mode == emMultiScreen) {
        if (!screen->GetSelected()) continue;
        if (sharedPreset == -2) sharedPreset = current;
        // E.g. two selected screens on presets 4 and 4 keep samePreset true; with 4 and 5 it turns
        // false and Take stays off even if both are ready.
        samePreset = samePreset && current == sharedPreset;
      }
      ready = ready || nextReady(*screen);
    }
    if (ready && samePreset) take = KvLight::Red;
  }
  out.Keys[kkTransitionTake] = take;
  out.Keys[kkTransitionTakeBack] = takeBack;
  out.Keys[kkTransitionStepBack] = stepBack;
  // During a T-bar take its key keeps Running. Otherwise TBarKeyLight decides, and while the bar
  // moves it returns no value, so the key is left untouched.
  if (!running || !(fLinks.TakeRunningByTBar && fLinks.TakeRunningByTBar())) {
    if (const std::optional<TKeyLight> tbar = TBarKeyLight(nullptr)) out.Keys[kkTransitionTakeTBar] = *tbar;
  }
}

std::optional<TKeyLight> TkvLiveDisplay::TBarKeyLight(bool* bargraphActive) const {
  // With no state link the bar is treated as resting at its end.
  const TTBarState state = fLinks.TBarState ? fLinks.TBarState() : stTBar_wait_extremite;
  // While the bar is neither at its end nor waiting to start, the caller must leave the key and
  // bargraph as they are.
  if (state != stTBar_wait_extremite && state != stTBar_wait_start) return std::nullopt;  // the bar moves
  const TEditMode mode = fSelection.GetEditMode();
  const bool available = state == stTBar_wait_start && fLinks.TBarAvailable && fLinks.TBarAvailable();
  // Red only when the bar waits to start, is available, the mode is standard or multi-screen and
  // no take runs anywhere; otherwise Off.
  const bool lit = available && (mode == emStandard || mode == emMultiScreen) && !TakeRunningAnywhere();
  // The bargraph follows availability alone, regardless of mode or a running take.
  if (bargraphActive) *bargraphActive = available;
  return lit ? KvLight::Red : KvLight::Off;
}

// --- presets -------------------------------------------------------------------------------

void TkvLiveDisplay::PresetKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const {
  const auto allOff = [&](quint16 section) {
    out.Sections[ksPRESET] = section;
    SetRange(out, kkPreset1, kkPresetSaveTo, KvLight::Off);
    out.Keys[kkPresetActual] = KvLight::Off;
    out.Keys[kkPresetNext] = KvLight::Off;
  };
  const auto pageKeys = [&](const TkvScreen& screen, const TKeyLight& others) {
    // The page is the preset offset divided by the page size; the matching page key is Selected
    // and the other two take the given light.
    const int page = screen.fCurrentPresetOffset / kPresetsPerPage;
    for (int p = 0; p < 3; ++p) out.Keys[kkPresetSet1 + p] = p == page ? KvLight::Selected : others;
  };
  // The two status keys for a preset of that status and validity.
  const auto statusKeys = [&](TKorvaPresetStatus status, bool valid, bool running) {
    // A preset on air lights Actual (Red, or Running during a take). In every other case Actual
    // blinks red. Next then stays off when the preset is invalid, blinks when its status is
    // undefined, and otherwise shows Red or Running. E.g. a valid apsNext preset with no take:
    // Actual blinks, Next is Red.
    TKeyLight actual = KvLight::RedBlinking, next = KvLight::Off;
    if (status == apsActual) {
      actual = running ? KvLight::Running : KvLight::Red;
    } else if (!valid) {
    } else if (status == apsUndefined) {
      next = KvLight::RedBlinking;
    } else {
      next = running ? KvLight::Running : KvLight::Red;
    }
    out.Keys[kkPresetActual] = actual;
    out.Keys[kkPresetNext] = next;
  };

  switch (c.Mode) {
    case emStandard: {
      // A screen without devices offers no presets at all.
      if (!c.Screen || !c.Devices) return allOff(kSectionOff);
      TkvScreen& screen = *c.Screen;
      pageKeys(screen, KvLight::Usable);
      // While an element key is held, the presets holding that element are marked.
      int heldElement = -1;
      // Only the first held element key on the page counts, turned into an element index through
      // the preset's element offset.
      if (c.Preset)
        for (int k = 0; k < kElementsPerPage && heldElement < 0; ++k)
          if (Held(kkElement1 + k)) heldElement = c.Preset->GetCurrentElementOffset() + k;
      for (int k = 0; k < kPresetsPerPage; ++k) {
        const int index = screen.fCurrentPresetOffset + k;
        const TkvPreset* preset = screen.GetPresets().GetItem(index);
        // The current preset is Selected; empty or missing presets are Usable; presets with
        // elements blink both colours.
        TKeyLight light = index == c.PresetIndex ? KvLight::Selected
                          : PresetEmpty(preset)  ? KvLight::Usable
                                                 : KvLight::BothBlinking;
        // Marked wins over every other light, the current preset included, while an element it
        // holds is held down.
        if (heldElement >= 0 && preset && preset->GetElementInPreset(heldElement)) light = KvLight::Marked;
        out.Keys[kkPreset1 + k] = light;
      }
      // Without a current preset the keys still show the page so one can be chosen, but save and
      // status keys go off.
      if (!c.Preset) {
        out.Sections[ksPRESET] = kSectionChoice;
        out.Keys[kkPresetSave] = out.Keys[kkPresetSaveTo] = KvLight::Off;
        out.Keys[kkPresetActual] = out.Keys[kkPresetNext] = KvLight::Off;
        messages.append(
            {QStringLiteral("%1 : %2").arg(screen.GetName(), QStringLiteral("Please select a Preset")), kStatusNormal});
        return;
      }
      out.Sections[ksPRESET] = kSectionOn;
      out.Keys[kkPresetSave] = out.Keys[kkPresetSaveTo] = KvLight::Usable;
      statusKeys(c.Preset->GetPresetStatus(), c.PresetValid, TakeRunning(c.ScreenIndex));
      return;
    }
    case emCopyPreset: {
      if (!c.Screen) return allOff(kSectionOff);
      TkvScreen& screen = *c.Screen;
      out.Sections[ksPRESET] = kSectionChoice;
      pageKeys(screen, KvLight::Usable);
      for (int k = 0; k < kPresetsPerPage; ++k) {
        const int index = screen.fCurrentPresetOffset + k;
        const TkvPreset* preset = screen.GetPresets().GetItem(index);
        // The on-air preset is off because it cannot be a copy target; then current, empty and
        // filled presets light as in standard mode.
        out.Keys[kkPreset1 + k] = index == screen.fActualPresetIndex ? KvLight::Off
                                  : index == c.PresetIndex           ? KvLight::Selected
                                  : PresetEmpty(preset)              ? KvLight::Usable
                                                                     : KvLight::BothBlinking;
      }
      out.Keys[kkPresetSave] = out.Keys[kkPresetSaveTo] = KvLight::Off;
      out.Keys[kkPresetActual] = out.Keys[kkPresetNext] = KvLight::Off;
      messages.append({QStringLiteral("Please select a Preset"), kStatusNormal});
      return;
    }
    case emCopyElement:
      return allOff(kSectionOff);
    case emMultiScreen: {
      // The first selected screen provides the page offset and current index for every selected
      // screen.
      TkvScreen* first = c.Screens->GetFirstItemSelected();
      if (!first) return allOff(kSectionOff);
      out.Sections[ksPRESET] = kSectionChoice;
      out.Keys[kkPresetSave] = out.Keys[kkPresetSaveTo] = KvLight::Off;
      pageKeys(*first, KvLight::Usable);
      const int current = first->GetPresets().GetItemIndex();
      for (int k = 0; k < kPresetsPerPage; ++k) {
        const int index = first->fCurrentPresetOffset + k;
        bool used = false;
        for (int s = 0; s < kScreenCount && !used; ++s) {
          TkvScreen* screen = c.Screens->GetItem(s);
          const TkvPreset* preset = screen && screen->GetSelected() ? screen->GetPresets().GetItem(index) : nullptr;
          // A preset key blinks when any selected screen has elements at that index.
          used = preset && preset->GetElementCount() > 0;
        }
        out.Keys[kkPreset1 + k] = index == current ? KvLight::Selected : used ? KvLight::BothBlinking : KvLight::Usable;
      }
      const TkvPreset* preset = first->GetCurrentPreset();
      // Status keys follow the first screen's preset only when CheckPresetValidOnSelected accepts
      // the index; otherwise Actual blinks and Next is off.
      if (preset && c.Screens->CheckPresetValidOnSelected(current)) {
        statusKeys(preset->GetPresetStatus(), true, TakeRunningAnywhere());
      } else {
        out.Keys[kkPresetActual] = KvLight::RedBlinking;
        out.Keys[kkPresetNext] = KvLight::Off;
      }
      return;
    }
  }
}

// --- elements ------------------------------------------------------------------------------

void TkvLiveDisplay::ElementKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const {
  const auto allOff = [&] {
    out.Sections[ksELEMENT] = kSectionOff;
    SetRange(out, kkElement1, kkElementShift, KvLight::Off);
  };
  if (c.Mode == emStandard) {
    // Elements are offered only on a screen with devices and a current preset.
    if (!c.Devices || !c.Preset) return allOff();
    const TkvPreset& preset = *c.Preset;
    const int offset = preset.GetCurrentElementOffset();
    // The shift key is Selected whenever the page offset is not zero.
    out.Keys[kkElementShift] = offset == 0 ? KvLight::Usable : KvLight::Selected;
    // Save-to needs a current element.
    out.Keys[kkElementSaveTo] = c.Element ? KvLight::Usable : KvLight::Off;
    for (int k = 0; k < kElementsPerPage; ++k) {
      const int e = offset + k;
      TKeyLight light = KvLight::Off;
      // Keys past the preset's element count stay off.
      if (e < TkvPreset::kElementCount) {
        const TElementStatus& status = preset.ElementStatus[e];
        switch (status.state) {
          // Each element in error lights Error and posts its own warning, so several errors give
          // several messages.
          case esError:
            light = KvLight::Error;
            messages.append({status.msg, kStatusWarning});
            break;
          case esDisable:
            break;
          case esEnable:
            // With free elements shown, an enabled element that CheckElementUsed reports as used
            // nowhere lights green.
            light =
                fSelection.fShowFreeElements && c.Screen->CheckElementUsed(e) == 0 ? KvLight::Green : KvLight::Usable;
            break;
          case esUsed:
            light = e == c.ElementIndex ? KvLight::Selected : KvLight::BothBlinking;
            break;
        }
      }
      out.Keys[kkElement1 + k] = light;
    }
    // The section is on only when the current element belongs to the current preset; otherwise the
    // operator is asked to pick one.
    if (c.Element && preset.GetElementInPreset(c.ElementIndex)) {
      out.Sections[ksELEMENT] = kSectionOn;
    } else {
      out.Sections[ksELEMENT] = kSectionChoice;
      messages.append(
          {QStringLiteral("%1 : %2").arg(preset.GetName(), QStringLiteral("Please select an Element")), kStatusNormal});
    }
    return;
  }
  if (c.Mode == emCopyElement && c.Screen) {
    TkvScreen& screen = *c.Screen;
    const int offset = fSelection.GetElementOffsetToCopy();
    TkvScreen* origin = const_cast<TkvScreen*>(fSelection.GetScreenToCopy());
    const TkvElement* copied = origin ? origin->GetElements().GetItem(fSelection.GetElementToCopy()) : nullptr;
    const TkvPreset* actual = screen.GetPresets().GetItem(screen.fActualPresetIndex);
    out.Sections[ksELEMENT] = kSectionChoice;
    out.Keys[kkElementSaveTo] = KvLight::Off;
    out.Keys[kkElementShift] = offset == 0 ? KvLight::Usable : KvLight::Selected;
    for (int k = 0; k < kElementsPerPage; ++k) {
      const int e = offset + k;
      const TkvElement* element = screen.GetElements().GetItem(e);
      TKeyLight light = KvLight::Off;
      // A copy target must exist, have the copied element's type when that element is known, and
      // not be in the on-air preset. It blinks when already used and is usable when free.
      if (element && !(copied && element->GetElementType() != copied->GetElementType()) &&
          !(actual && actual->GetElementInPreset(e)))
        light = screen.CheckElementUsed(e) > 0 ? KvLight::BothBlinking : KvLight::Usable;
      out.Keys[kkElement1 + k] = light;
    }
    messages.append({QStringLiteral("Please select an Element"), kStatusNormal});
    return;
  }
  allOff();
}

// --- sources -------------------------------------------------------------------------------

bool TkvLiveDisplay::SourceUsable(const TContext& c, int sourceIndex) const {
  // Requires c.Screen, c.Preset and c.Element to be set, which SourceKeys checks before calling;
  // Content and Checks are then set too. A missing or screen-disabled candidate is refused.
  const TkvSource* candidate = c.Sources ? c.Sources->GetItem(sourceIndex) : nullptr;
  if (!candidate || !candidate->GetScreenEnabled(c.ScreenIndex)) return false;
  TkvScreen& screen = *c.Screen;
  const TkvPreset& preset = *c.Preset;
  const int currentIndex = preset.GetSourceNumber(c.ElementIndex);
  const TkvSource* current = c.Sources->GetItem(currentIndex);
  if (candidate->UseMatrix()) {
    // No free input from that router toward this screen, unless the element already holds
    // the router's only source.
    const int matrix = candidate->GetMatrixId();
    // E.g. a router with 2 inputs toward this screen, 2 of them already used by the preset:
    // refused, unless the element's own source is from that router and used once in the preset,
    // since swapping it frees that input.
    const bool ownsOne = current && current->UseMatrix() && current->GetMatrixId() == matrix &&
                         preset.CheckSourceUsed(currentIndex) == 1;
    if (preset.GetNbSourcesFromMatrix(matrix) >= screen.GetNbInputsToMatrix(matrix) && !ownsOne) return false;
  }
  const TkvSourceType kind = candidate->GetSType();
  const TKorvaElementType type = c.Element->GetElementType();
  switch (screen.GetScreenType()) {
    case astTern: {
      switch (type) {
        // Without a PIP, any kind but a logo; with a frame background check, only a frame;
        // otherwise black or live.
        case aetBackground: {
          if (c.Checks->GetPresetElementTypeCount(c.PresetIndex, aetPip) == 0) return kind != stLogo;
          if (c.Checks->CheckPresetBackGroundFrame(c.PresetIndex)) return kind == stFrame;
          return kind == stBlack || kind == stLive;
        }
        case aetTitle:
        case aetPip:
          return kind == stLive;
        case aetLogo:
          return kind == stLogo;
        default:
          return false;
      }
    }
    case astPavo:
      // Pavo screens take only a live background fed directly, never through a router.
      return type == aetBackground && kind == stLive && !candidate->UseMatrix();
    case astTern2: {
      if (type != aetLayer) return false;
      // Black takes no input, keyer or layer count, so it is always offered on a layer.
      if (kind == stBlack) return true;
      const TkvScreenContent& content = *c.Content;
      const TkvPresetDeviceUse use(content, c.PresetIndex);
      const TkvInputList& inputs = screen.GetInputs();
      // The input value a live source feeds: its router's input on air or reserved, else its own.
      const auto inputValue = [&](int index, const TkvSource& source) {
        // A direct source feeds its own value; a router source feeds its router input on air, else
        // the one reserved for the next preset, plus one. E.g. input 3 gives 4; with neither found
        // the result is 0.
        if (!source.UseMatrix()) return int(source.GetValue());
        int input = inputs.GetSourceInput(apsActual, index);
        if (input < 0) input = inputs.GetSourceInput(apsNext, index);
        return 1 + input;
      };
      bool refused = false;
      // Each device placement is checked, stopping at the first refusal.
      for (int placement = 0; placement < int(content.DeviceNames.size()) && !refused; ++placement) {
        // An extend-flying element concerns every device; otherwise only the devices the element
        // covers with this candidate.
        const bool concerned =
            c.Element->GetExtendFlying() || KvElementConcernsDevice(content, placement, *c.Element, candidate);
        if (!concerned) continue;
        if (kind == stLive) {
          // Swapping to a live source that feeds the same input as the current one is not a second
          // use of that input.
          const bool sameInput = current && current->GetSType() == stLive &&
                                 inputValue(currentIndex, *current) == inputValue(sourceIndex, *candidate);
          if (use.SourceInputUsed(placement, sourceIndex) > 0 && !sameInput) refused = true;
          if (candidate->GetKeyingType() != sktNone) {
            const int keyed = use.KeyedSourceUsed(placement);
            // A keyed candidate is refused when the device already has a keyed source other than
            // the candidate or the element's current source; a negative result means no keyed
            // source.
            if (keyed >= 0 && keyed != sourceIndex && keyed != currentIndex) refused = true;
          }
        }
        // The count of layers of that kind on the device may not reach the content's maximum.
        if (use.SourceTypeUsed(placement, kind) >= content.MaxLayers[kind]) refused = true;
      }
      // Any refusal is set aside when the element's current source has the same kind as the
      // candidate.
      return !refused || (current && current->GetSType() == kind);
    }
  }
  // Screen types not handled above offer no source.
  return false;
}

void TkvLiveDisplay::SourceKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const {
  // Sources are offered only in standard mode with devices, a preset, a current element and a
  // source list.
  if (c.Mode != emStandard || !c.Devices || !c.Preset || !c.Element || !c.Sources) {
    out.Sections[ksSOURCE] = kSectionOff;
    SetRange(out, kkSource1, kkSourceShift, KvLight::Off);
    return;
  }
  TkvScreen& screen = *c.Screen;
  const int offset = screen.fCurrentSourceOffset;
  const int current = c.Preset->GetSourceNumber(c.ElementIndex);
  const TkvSource* currentSource = c.Sources->GetItem(current);
  out.Keys[kkSourceShift] = offset == 0 ? KvLight::Usable : KvLight::Selected;
  for (int k = 0; k < kSourcesPerPage; ++k) {
    const int index = offset + k;
    // The element's source is Selected only when it resolves to an existing source; otherwise its
    // key is judged like any other.
    out.Keys[kkSource1 + k] = index == current && currentSource ? KvLight::Selected
                              : SourceUsable(c, index)          ? KvLight::Usable
                                                                : KvLight::Off;
  }
  out.Keys[kkSourceFreeze] = FreezeLight();
  if (currentSource) {
    out.Sections[ksSOURCE] = kSectionOn;
  } else {
    out.Sections[ksSOURCE] = kSectionChoice;
    // The element number in the message is one-based.
    messages.append(
        {QStringLiteral("Element %1 : %2").arg(c.ElementIndex + 1).arg(QStringLiteral("Please select a Source")),
         kStatusNormal});
  }
}

// Freeze: offered for a live source of the preset on air; selected while it is frozen.
TKeyLight TkvLiveDisplay::FreezeLight() const {
  // Reads the selection directly rather than a TContext, so UpdateFreezeKey can call it alone. It
  // is off unless the element's source is live and its preset is on air.
  TkvScreen* screen = fSelection.CurrentScreen();
  const TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  const TkvElement* element = screen ? screen->GetCurrentElement() : nullptr;
  const TkvSourceList* sources = fSelection.Links().Sources;
  if (!preset || !element || !sources) return KvLight::Off;
  const int elementIndex = screen->GetElements().GetItemIndex();
  const TkvSource* source = sources->GetItem(preset->GetSourceNumber(elementIndex));
  if (!source || source->GetSType() != stLive || preset->GetPresetStatus() != apsActual) return KvLight::Off;
  switch (screen->GetScreenType()) {
    case astTern:
      // Tern keeps the freeze on the element; Tern2 asks the screen about the layer of that
      // element index.
      return element->GetFreezed() ? KvLight::Selected : KvLight::Usable;
    case astTern2:
      return screen->CheckPresetLayerFreezed(elementIndex) ? KvLight::Selected : KvLight::Usable;
    default:
      return KvLight::Off;
  }
}

void TkvLiveDisplay::UpdateFreezeKey() {
  IkvConsoleOutput* console = fSelection.Links().Console;
  // Only a key that is already lit is refreshed, and an Off result is never sent, so this path
  // never turns the key off.
  if (!console || !console->CheckKeyLightOn(kkSourceFreeze)) return;
  const TKeyLight light = FreezeLight();
  if (light != KvLight::Off && console->GetKeyLight(kkSourceFreeze) != light)
    console->SetKeyLight(kkSourceFreeze, light);
}

// --- settings ------------------------------------------------------------------------------

void TkvLiveDisplay::SettingKeys(const TContext& c, TkvLiveLights& out) const {
  // Every settings key starts off; each mode then lights only what it uses.
  for (int key = kkSettingsLeft; key <= kkSettingsExit; ++key) out.Keys[key] = KvLight::Off;
  SetRange(out, kkSettingsEltPos, kkSettingsLogoSize, KvLight::Off);
  out.Sections[ksSETTINGS] = kSectionOff;
  switch (c.Mode) {
    case emStandard: {
      if (!c.Devices || !c.Preset) return;
      out.Sections[ksSETTINGS] = kSectionOn;
      const TkvLiveFrame shown = fSelection.DisplayedFrame();
      // Left and right are offered only while the PIP or title programming frame is shown.
      const TKeyLight leftRight = shown == lfProgPIP || shown == lfProgTitle ? KvLight::Usable : KvLight::Off;
      out.Keys[kkSettingsLeft] = out.Keys[kkSettingsRight] = leftRight;
      out.Keys[kkSettingsUp] = out.Keys[kkSettingsDown] = KvLight::Usable;
      // Position and size keys need a PIP or layer in the preset, and the logo key needs a logo.
      // The key bound to the joystick is Selected. Keys after kkSettingsLogoPos keep the Off set
      // above.
      const bool movable = c.Checks->GetPresetElementTypeCount(c.PresetIndex, aetPip) > 0 ||
                           c.Checks->GetPresetElementTypeCount(c.PresetIndex, aetLayer) > 0;
      const bool logo = c.Checks->GetPresetElementTypeCount(c.PresetIndex, aetLogo) > 0;
      const int bound = fSelection.fJoyStickKey;
      for (int key = kkSettingsEltPos; key <= kkSettingsLogoPos; ++key) {
        const bool usable = key == kkSettingsLogoPos ? logo : movable;
        out.Keys[key] = !usable ? KvLight::Off : key == bound ? KvLight::Selected : KvLight::Usable;
      }
      return;
    }
    case emCopyPreset:
    case emCopyElement:
      // The copy modes offer only the exit key.
      out.Keys[kkSettingsExit] = KvLight::Usable;
      return;
    case emMultiScreen:
      out.Keys[kkSettingsLeft] = out.Keys[kkSettingsRight] = KvLight::Usable;
      return;
  }
}

// --- LCDs ----------------------------------------------------------------------------------

void TkvLiveDisplay::UpdateLCDDisplay() {
  // While the player is active, the demo message replaces the whole LCD update.
  if (fLinks.PlayerActive && fLinks.PlayerActive()) {
    if (fSelection.Links().StatusMessage) fSelection.Links().StatusMessage(kDemoModeMessage, kStatusNormal);
    return;
  }
  bool bargraph = false;
  // The T-bar key and bargraph are touched only while the bar rests. The key is left alone during
  // a T-bar take, and only a changed light is written.
  if (const std::optional<TKeyLight> tbar = TBarKeyLight(&bargraph)) {
    const bool takeByTBar = fLinks.TakeRunningByTBar && fLinks.TakeRunningByTBar();
    IkvConsoleOutput* console = fSelection.Links().Console;
    if (console && !takeByTBar && console->GetKeyLight(kkTransitionTakeTBar) != *tbar)
      console->SetKeyLight(kkTransitionTakeTBar, *tbar);
    if (fLinks.SetBargraphActive) fLinks.SetBargraphActive(bargraph);
  }
  DisplaySettingsLCD();
}

void TkvLiveDisplay::DisplaySettingsLCD() {
  IkvConsoleOutput* console = fSelection.Links().Console;
  const int bound = fSelection.fJoyStickKey;
  // The settings LCD shows values only while the joystick is bound to one of the settings keys;
  // the clock refreshes otherwise, even without a console.
  const bool binding = bound >= kkSettingsEltPos && bound <= kkSettingsLogoSize;
  if (fLinks.SetRefreshClock) fLinks.SetRefreshClock(!binding);
  if (!console) return;
  if (!binding) {
    console->DisplayBitmap(clSettings, 1);
    return;
  }
  // Bitmap 1 is the idle picture; a bound key shows 2 plus its offset from kkSettingsEltPos, e.g.
  // kkSettingsEltPos gives 2.
  console->DisplayBitmap(clSettings, 2 + bound - kkSettingsEltPos);
  TkvScreen* screen = fSelection.CurrentScreen();
  const TkvElement* element = screen ? screen->GetCurrentElement() : nullptr;
  // Without a current element only the bitmap is shown.
  if (!element) return;
  switch (bound) {
    case kkSettingsEltPos:
    case kkSettingsLogoPos:
      return DisplayJoystickValue(element->GetHPos(), element->GetVPos());
    case kkSettingsEltSize:
    case kkSettingsLogoSize:
      return DisplayJoystickValue(element->GetHSize(), element->GetVSize());
    case kkSettingsEltMaskPos:
      return DisplayJoystickValue(element->GetMaskHPos(), element->GetMaskVPos());
    case kkSettingsEltMaskSize:
      return DisplayJoystickValue(element->GetMaskHSize(), element->GetMaskVSize());
    default:
      return;
  }
}

void TkvLiveDisplay::DisplayJoystickValue(int h, int v) {
  IkvConsoleOutput* console = fSelection.Links().Console;
  if (!console) return;
  // Each number is left-justified in at least five characters, so the text is 15 characters wide,
  // e.g. "H:12    V:340  "; longer numbers make it wider.
  const QString text = QString::asprintf("H:%-5d V:%-5d", h, v);
  // Centred by integer division on the LCD width: half of what remains after 15 characters of
  // kSettingsLcdCharWidth.
  const int x = (kSettingsLcdWidth - kSettingsLcdCharWidth * int(text.size())) / 2;
  console->DisplayString(clSettings, QPoint(x, kSettingsLcdValueRow), text);
}
