/*
 * Keeps a preset's two depth lists in step when an element joins, leaves or changes source. Both
 * entry points first update the preset itself and then, only for PIPs and layers, move the element
 * between the live list and the logo list. The helpers never add an element twice, so one already
 * listed keeps its place, and they always delete it from the list it must not be in, so it sits in
 * at most one list. A live element as large as the wall goes to the end of the live list, any
 * other to the front.
 */
#include "kvPresetEditing.h"

namespace {

// Only PIPs and layers have a place in the depth lists; other elements are never added to them.
bool HasDepth(const TkvElement* element) {
  return element && (element->GetElementType() == aetPip || element->GetElementType() == aetLayer);
}

// Adds nothing when the element is already listed, so re-adding keeps its current depth.
void JoinFront(TIntegerList& list, int element) {
  if (list.IndexOf(element) < 0) list.Insert(0, element);
}

void JoinEnd(TIntegerList& list, int element) {
  if (list.IndexOf(element) < 0) list.Add(element);
}

// Live: at the end of the live list when it fills the wall, else at the front.
void JoinLive(TkvPreset& preset, const TkvElement& item, QSize wallSize, int element) {
  // Example: on a 3840×1080 wall an element of 3840×1080 or larger goes to the end; one of
  // 1920×1080 goes to the front.
  if (KvCheckLayerBackgroundSize(item, wallSize))
    JoinEnd(preset.GetLiveElementDepth(), element);
  else
    JoinFront(preset.GetLiveElementDepth(), element);
  // Deleted from the logo list so the element is never in both lists.
  preset.GetLogoElementDepth().Delete(element);
}

void JoinLogo(TkvPreset& preset, int element) {
  preset.GetLiveElementDepth().Delete(element);
  JoinFront(preset.GetLogoElementDepth(), element);
}

void LeaveBoth(TkvPreset& preset, int element) {
  preset.GetLiveElementDepth().Delete(element);
  preset.GetLogoElementDepth().Delete(element);
}

}  // namespace

// Both sizes must reach the wall's; an element wider but shorter than the wall fails.
bool KvCheckLayerBackgroundSize(const TkvElement& element, QSize wallSize) {
  return element.GetHSize() >= wallSize.width() && element.GetVSize() >= wallSize.height();
}

void KvSetPresetElement(TkvPreset& preset, const TkvElementList& elements, QSize wallSize, int element, bool inPreset,
                        const TkvSource* source) {
  const TkvElement* item = elements.GetItem(element);
  if (!item) return;
  // The preset flag is set for every element type; only PIPs and layers go on to the depth lists.
  preset.SetElementInPreset(element, inPreset);
  if (!HasDepth(item)) return;
  if (!inPreset) {
    LeaveBoth(preset, element);
  } else if (!source) {
    JoinFront(preset.GetLiveElementDepth(), element);
    preset.GetLogoElementDepth().Delete(element);
  } else if (source->GetSType() == stLive) {
    JoinLive(preset, *item, wallSize, element);
  } else if (source->GetSType() == stLogo) {
    JoinLogo(preset, element);
  } else {
    LeaveBoth(preset, element);
  }
}

void KvSetPresetElementSource(TkvPreset& preset, const TkvElementList& elements, QSize wallSize, int element,
                              int source, TkvSourceType sourceType) {
  const TkvElement* item = elements.GetItem(element);
  if (!item) return;
  preset.SetSourceNumber(element, source);
  // A negative source changes the number only, so the element keeps its list and depth.
  if (!HasDepth(item) || source < 0) return;
  switch (sourceType) {
    case stLive:
      JoinLive(preset, *item, wallSize, element);
      break;
    case stLogo:
      JoinLogo(preset, element);
      break;
    // Black, frame or any other kind has no depth, so the element leaves both lists.
    default:
      LeaveBoth(preset, element);
      break;
  }
}
