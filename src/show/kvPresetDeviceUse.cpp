/*
 * Counts, once for one preset, what its elements put on each device of the wall, so that later
 * questions are only table reads. The constructor walks the preset's elements in element order and
 * skips any without an element or a source. For each device that KvElementConcernsDevice says
 * shows the element, it adds to that device's per-source and per-kind counts, records the first
 * keyed live source, and stores where the picture comes from. The getters only read these tallies.
 * PictureOf depends on fStatus, which the constructor sets before counting, so a matrix-fed live
 * source gets an input only while the preset is on program or preview.
 */
#include "kvPresetDeviceUse.h"

#include <algorithm>

// Null when the screen has no source list; otherwise the list is asked for the preset's source
// number for that element.
const TkvSource* TkvScreenContent::SourceOf(const TkvPreset& preset, int element) const {
  return Sources ? Sources->GetItem(preset.GetSourceNumber(element)) : nullptr;
}

// Any element type other than the five handled concerns no device. A layer also gets the logo size
// the devices report, so the wall geometry can size a logo layer.
bool KvElementConcernsDevice(const TkvScreenContent& screen, int placement, const TkvElement& element,
                             const TkvSource* source) {
  switch (element.GetElementType()) {
    case aetBackground:
    case aetTitle:
      return true;
    case aetPip:
      return KvIsConcernedByPip(screen.Wall, placement, element);
    case aetLogo:
      return KvIsConcernedByLogo(screen.Wall, placement, element);
    case aetLayer:
      return KvIsConcernedByLayer(screen.Wall, placement, element, source, screen.LogoSizeOf(source));
    default:
      return false;
  }
}

// A missing preset, a missing element list or a wall with no devices leaves fDevices empty, so
// DeviceCount() is 0 and every getter returns 0 or -1.
TkvPresetDeviceUse::TkvPresetDeviceUse(const TkvScreenContent& screen, int presetIndex) : fScreen(screen) {
  const TkvPreset* preset = screen.Preset(presetIndex);
  if (!preset || !screen.Elements || screen.Wall.DeviceCount <= 0) return;
  // Must be set before the loop, because PictureOf reads it to decide whether a live source has an
  // input.
  fStatus = preset->GetPresetStatus();
  fDevices.resize(screen.Wall.DeviceCount);
  for (int e = preset->GetFirstElementIndex(); e >= 0; e = preset->GetNextElementIndex(e)) {
    const TkvElement* element = screen.Elements->GetItem(e);
    const int sourceIndex = preset->GetSourceNumber(e);
    const TkvSource* source = screen.SourceOf(*preset, e);
    if (!element || !source) continue;
    // Example: a frame source on a PIP is counted by source and by kind but records no picture
    // place, because CountsForPlace rejects that pair.
    const std::optional<TPicturePlace> place =
        CountsForPlace(source->GetSType(), element->GetElementType()) ? PictureOf(sourceIndex) : std::nullopt;
    const bool keyed = source->GetSType() == stLive && source->GetKeyingType() != sktNone;
    for (int placement = 0; placement < DeviceCount(); ++placement) {
      if (!KvElementConcernsDevice(screen, placement, *element, source)) continue;
      TDeviceUse& use = fDevices[placement];
      ++use.BySource[sourceIndex];
      ++use.ByType[source->GetSType()];
      // Only the first keyed source in element order is kept; later keyed sources on the same
      // device do not replace it.
      if (keyed && use.FirstKeyed < 0) use.FirstKeyed = sourceIndex;
      if (place) use.Places.push_back(*place);
    }
  }
}

// The pairs of source kind and element type whose picture comes from a frame, logo or input
// number; any other pair records no place.
bool TkvPresetDeviceUse::CountsForPlace(TkvSourceType kind, TKorvaElementType elementType) {
  switch (kind) {
    case stFrame:
      return elementType == aetBackground || elementType == aetTitle || elementType == aetLayer;
    case stLogo:
      return elementType == aetLogo || elementType == aetLayer;
    case stLive:
      return elementType == aetBackground || elementType == aetTitle || elementType == aetPip ||
             elementType == aetLayer;
    default:
      return false;
  }
}

std::optional<TkvPresetDeviceUse::TPicturePlace> TkvPresetDeviceUse::PictureOf(int sourceIndex) const {
  const TkvSource* source = fScreen.Sources ? fScreen.Sources->GetItem(sourceIndex) : nullptr;
  if (!source) return std::nullopt;
  switch (source->GetSType()) {
    case stFrame:
    case stLogo:
      return TPicturePlace{source->GetSType(), source->GetValue()};
    case stLive: {
      // A live source has an input only for the memory the preset is in.
      if (fStatus != apsActual && fStatus != apsNext) return std::nullopt;
      // Matrix id -1 marks a source wired straight to the devices, whose value is used as the
      // input number.
      if (source->GetMatrixId() == -1) return TPicturePlace{stLive, source->GetValue()};
      const int input = fScreen.Inputs ? fScreen.Inputs->GetSourceInput(fStatus, sourceIndex) : -1;
      if (input < 0) return std::nullopt;  // not switched to any input yet
      // The input list gives a 0-based index, so index 0 is stored as number 1.
      return TPicturePlace{stLive, input + 1};
    }
    default:
      return std::nullopt;
  }
}

int TkvPresetDeviceUse::SourceUsed(int placement, int source) const {
  // Out-of-range placements or sources read as unused rather than failing.
  if (placement < 0 || placement >= DeviceCount() || source < 0 || source >= TkvSourceList::kSourceCount) return 0;
  return fDevices[placement].BySource[source];
}

int TkvPresetDeviceUse::SourceTypeUsed(int placement, TkvSourceType type) const {
  if (placement < 0 || placement >= DeviceCount() || !KvEnumValid<TkvSourceType>(type)) return 0;
  return fDevices[placement].ByType[type];
}

int TkvPresetDeviceUse::KeyedSourceUsed(int placement) const {
  // Out-of-range placements give -1, the same answer as a device with no keyed source.
  if (placement < 0 || placement >= DeviceCount()) return -1;
  return fDevices[placement].FirstKeyed;
}

// The asked source's place is worked out with the same fStatus as the stored ones. Example: layers
// on frames 5 and 7 give 1 for any frame source of value 5. A source with no place (black, or live
// not yet switched to an input) gives 0.
int TkvPresetDeviceUse::SourceInputUsed(int placement, int source) const {
  if (placement < 0 || placement >= DeviceCount()) return 0;
  const std::optional<TPicturePlace> place = PictureOf(source);
  if (!place) return 0;
  return int(std::count(fDevices[placement].Places.begin(), fDevices[placement].Places.end(), *place));
}
