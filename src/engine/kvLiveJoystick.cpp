/*
 * Drives the live page's joystick. SetJoyStickKey binds it to a settings key, picking a fitting
 * current element and switching the PIP or layer frame's adjustment. Axis events or
 * RefreshJoyMovingIncrement fill fIncrement, and each Apply turns those increments into coder
 * changes through the links. fAspect lasts between Apply calls, so the ratio taken while Z rests
 * is the one used once Z moves. Every axis action first checks Active and Bound.
 */
#include "kvLiveJoystick.h"

#include <algorithm>
#include <cmath>

#include "JoystickIncrement.h"
#include "KeyboardConsts.h"
#include "kvRaisedCount.h"

namespace {

bool Movable(TKorvaElementType type) { return type == aetPip || type == aetLogo || type == aetLayer; }

// Walks the preset's own element chain and returns the first index whose element has the type, or
// -1 when none does.
int FirstOfType(const TkvScreen& screen, const TkvPreset& preset, TKorvaElementType type) {
  for (int e = preset.GetFirstElementIndex(); e >= 0; e = preset.GetNextElementIndex(e)) {
    const TkvElement* element = const_cast<TkvScreen&>(screen).GetElements().GetItem(e);
    if (element && element->GetElementType() == type) return e;
  }
  return -1;
}

}  // namespace

int KvNextJoystickElement(const TkvScreen& screen, const TkvPreset& preset, int current) {
  constexpr int kCount = TkvElementList::kElementCount;
  // An invalid current starts at kCount - 1, so element 0 is checked first. A valid current is
  // checked last, after the wrap, so it comes back when it is the preset's only movable element.
  // With kCount 26 and current 5 the order is 6..25, then 0..5.
  const int start = current >= 0 && current < kCount ? current : kCount - 1;
  for (int i = 1; i <= kCount; ++i) {
    const int e = (start + i) % kCount;
    const TkvElement* element = const_cast<TkvScreen&>(screen).GetElements().GetItem(e);
    if (preset.GetElementInPreset(e) && element && Movable(element->GetElementType())) return e;
  }
  return -1;
}

TkvLiveJoystick::TkvLiveJoystick(TkvShowSelection& selection, TkvLiveJoystickLinks links)
    : fSelection(selection), fLinks(std::move(links)) {}

// A stored key whose light is off leaves the joystick inert.
bool TkvLiveJoystick::Bound() const {
  const int key = fSelection.fJoyStickKey;
  return key >= kkSettingsEltPos && key <= kkSettingsLogoSize && fLinks.KeyLightOn && fLinks.KeyLightOn(key);
}

// --- binding -------------------------------------------------------------------------------

void TkvLiveJoystick::SetJoyStickKey(int key) {
  // The frame switching its adjustment below tells the page of its new key: already decided.
  if (fSettingKey > 0) return;
  // The guard keeps fSettingKey raised until return, which makes the nested report from
  // SetFrameAdjust below stop at the check above.
  const TkvRaisedCount guard(&fSettingKey);
  const int old = fSelection.fJoyStickKey;
  // Logo size and anything else outside position..logo position unbinds.
  if (key < kkSettingsEltPos || key > kkSettingsLogoPos) key = 0;
  TkvScreen* screen = fSelection.CurrentScreen();
  TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  if (key != 0 && screen && preset) {
    const TkvElement* current = screen->GetCurrentElement();
    // Keeps the current element when it already has the type; otherwise selects the preset's first
    // of that type, if any, and reads current again.
    const auto selectFirst = [&](TKorvaElementType type) {
      if (current && current->GetElementType() == type) return;
      const int first = FirstOfType(*screen, *preset, type);
      if (first >= 0) fSelection.SelectElement(first, false, false);
      current = screen->GetCurrentElement();
    };
    if (key == kkSettingsLogoPos) {
      selectFirst(aetLogo);
    } else if (screen->GetScreenType() == astTern) {
      selectFirst(aetPip);
    } else if (screen->GetScreenType() == astTern2) {
      selectFirst(aetLayer);
      // A frame does not move; a logo only moves.
      const TkvSourceList* sources = fSelection.Links().Sources;
      const TkvSource* source =
          sources ? sources->GetItem(preset->GetSourceNumber(screen->GetElements().GetItemIndex())) : nullptr;
      if (source && source->GetSType() == stFrame) key = 0;
      if (source && source->GetSType() == stLogo && key != kkSettingsEltPos) key = 0;
    }
  }
  fSelection.fJoyStickKey = TKeyboardKey(key);
  if (key != 0 && fLinks.ShowElementFrame) fLinks.ShowElementFrame();
  // Position and size keys need the window adjustment, mask keys the mask one, and unbinding turns
  // either back to transition. The adjustment is set only when it differs.
  if (fLinks.FrameAdjust && fLinks.SetFrameAdjust) {
    const int adjust = fLinks.FrameAdjust();
    if ((key == kkSettingsEltPos || key == kkSettingsEltSize) && adjust != faWindow)
      fLinks.SetFrameAdjust(faWindow);
    else if ((key == kkSettingsEltMaskPos || key == kkSettingsEltMaskSize) && adjust != faMask)
      fLinks.SetFrameAdjust(faMask);
    else if (key == 0 && (adjust == faWindow || adjust == faMask))
      fLinks.SetFrameAdjust(faTransition);
  }
  // Rebinding the same key does not refresh.
  if (fSelection.fJoyStickKey != old && fLinks.Refresh) fLinks.Refresh();
}

// --- axes ----------------------------------------------------------------------------------

void TkvLiveJoystick::MessageJoyPosEvent(int axis, int position) {
  // While inactive, events are dropped and the increments are kept. While unbound, every axis is
  // zeroed.
  if (!fLinks.Active || !fLinks.Active()) return;
  if (!Bound()) {
    ClearJoyMovingIncrement();
    return;
  }
  if (axis < 0 || axis >= kAxisCount) return;
  const int centre = fLinks.AxisCentre ? fLinks.AxisCentre(axis) : position;
  fIncrement[axis] = position - centre;
}

void TkvLiveJoystick::RefreshJoyMovingIncrement() {
  if (!fLinks.Active || !fLinks.Active() || !Bound() || !fLinks.AxisDelta) {
    ClearJoyMovingIncrement();
    return;
  }
  for (int axis = 0; axis < kAxisCount; ++axis) fIncrement[axis] = fLinks.AxisDelta(axis);
}

qint32 TkvLiveJoystick::Move(int coder, int delta, bool ownRange, qint32 mini) const {
  const qint32 value = fLinks.CoderValue(coder);
  // Layer and logo coders move within their own minimum, maximum and step; PIP coders move within
  // mini..255 in steps of 1.
  if (ownRange)
    return JoystickIncrement(value, delta, fLinks.CoderMini(coder), fLinks.CoderMaxi(coder), fLinks.CoderStep(coder));
  return JoystickIncrement(value, delta, mini, kPipRangeMax, 1);
}

void TkvLiveJoystick::ApplyPair(int coderX, int coderY, bool ownRange) {
  for (const auto& [coder, delta] : {std::pair{coderX, fIncrement[0]}, std::pair{coderY, fIncrement[1]}}) {
    // A resting axis leaves its coder alone. A coder is written only when its value changes, so a
    // move clamped at a limit sends nothing.
    if (delta == 0) continue;
    const qint32 value = Move(coder, delta, ownRange, 0);
    if (value != fLinks.CoderValue(coder)) fLinks.SetCoderByUser(coder, value);
  }
}

void TkvLiveJoystick::ApplySize(bool ownRange, qint32 zMini) {
  const int z = fIncrement[2];
  if (z == 0) {
    // At rest the proportions are taken again, so that the next zoom keeps them.
    if (fLinks.CoderValue(3) > 0) fAspect = double(fLinks.CoderValue(4)) / fLinks.CoderValue(3);
    ApplyPair(3, 4, ownRange);
    return;
  }
  const qint32 width = Move(3, z, ownRange, zMini);
  // Coder 4 follows coder 3 at that ratio. For example, 100 and 50 give 0.5; Z moving coder 3 to
  // 110 sets coder 4 to 55, clamped to its range.
  qint32 height = qint32(std::lround(width * fAspect));
  const qint32 heightMin = ownRange ? fLinks.CoderMini(4) : 0;
  const qint32 heightMax = ownRange ? fLinks.CoderMaxi(4) : kPipRangeMax;
  height = std::clamp(height, heightMin, heightMax);
  if (width != fLinks.CoderValue(3)) fLinks.SetCoderByUser(3, width);
  if (height != fLinks.CoderValue(4)) fLinks.SetCoderByUser(4, height);
}

void TkvLiveJoystick::Apply() {
  if (!fLinks.Active || !fLinks.Active() || !Bound()) return;
  if (!fLinks.CoderValue || !fLinks.SetCoderByUser || !fLinks.CoderMini || !fLinks.CoderMaxi || !fLinks.CoderStep)
    return;
  const int key = fSelection.fJoyStickKey;
  const bool position = key == kkSettingsEltPos || key == kkSettingsEltMaskPos;
  const bool size = key == kkSettingsEltSize || key == kkSettingsEltMaskSize;
  // On the PIP frame, coders 1 and 2 set position and 3 and 4 set size, within 0..255; the element
  // size never drops below 1. The layer frame uses the same coders within their own ranges. The
  // logo frame uses only logo position, on coders 2 and 3. Other frames ignore the joystick.
  switch (fSelection.DisplayedFrame()) {
    case lfProgPIP:
      if (position) ApplyPair(1, 2, false);
      if (size) ApplySize(false, key == kkSettingsEltSize ? 1 : 0);
      break;
    case lfProgLayer:
      if (position) ApplyPair(1, 2, true);
      if (size) ApplySize(true, 0);
      break;
    case lfProgLogo:
      if (key == kkSettingsLogoPos) ApplyPair(2, 3, true);
      break;
    default:
      break;
  }
}

// --- button --------------------------------------------------------------------------------

void TkvLiveJoystick::MessageJoyBtnEvent(bool pressed) {
  if (!pressed || !fLinks.Active || !fLinks.Active()) return;
  TkvScreen* screen = fSelection.CurrentScreen();
  const TkvPreset* preset = screen ? screen->GetCurrentPreset() : nullptr;
  if (!preset) return;
  // The search starts from the current item index. A result of -1 leaves the selection unchanged.
  const int next = KvNextJoystickElement(*screen, *preset, screen->GetElements().GetItemIndex());
  if (next >= 0) fSelection.SelectElement(next, true, false);
}
