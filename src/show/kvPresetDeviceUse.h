#pragma once
// What a preset puts on each device of the wall: how many of its elements use a source,
// a kind of source, a keyed source or an input there. The checks that tell the
// programming pages what may still be added, and the element status of 90 presets after
// a load, ask these counts many times per preset; they are counted once, element by
// element and device by device, and then read.

#include <QSize>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kvElement.h"
#include "kvInput.h"
#include "kvPreset.h"
#include "kvScreenGeometry.h"
#include "kvSource.h"

// What the preset checks read of a screen. The lists are not owned.
struct TkvScreenContent {
  TKorvaScreenType ScreenType = astTern2;
  TkvWall Wall;
  const TkvPresetList* Presets = nullptr;
  const TkvElementList* Elements = nullptr;
  const TkvSourceList* Sources = nullptr;  // the open show's; none without a show
  const TkvInputList* Inputs = nullptr;
  // The size of a logo as the devices report it; none unless every device is ready.
  std::function<std::optional<QSize>(int logo)> DeviceLogoSize;
  // What the devices answer, read once: names by placement (wall order), and the layers
  // a device has for each kind of source (indexed by TkvSourceType).
  std::vector<QString> DeviceNames;
  std::array<int, KvEnumCount<TkvSourceType>()> MaxLayers{};
  int MaxVideoInputs = 0;
  // Whether the devices hold that frame or logo number; whether the show has that matrix
  // router and its connection is ready. Missing answers mean no.
  std::function<bool(int frame)> FrameValid;
  std::function<bool(int logo)> LogoValid;
  std::function<bool(int matrixId)> MatrixReady;

  QString DeviceNameAt(int placement) const {
    return placement >= 0 && placement < int(DeviceNames.size()) ? DeviceNames[placement] : QString();
  }

  // The size the devices report for a logo source; none for another source or when the
  // devices cannot say.
  std::optional<QSize> LogoSizeOf(const TkvSource* source) const {
    if (!source || source->GetSType() != stLogo || !DeviceLogoSize) return std::nullopt;
    return DeviceLogoSize(source->GetValue());
  }
  const TkvPreset* Preset(int index) const { return Presets ? Presets->GetItem(index) : nullptr; }
  const TkvSource* SourceOf(const TkvPreset& preset, int element) const;
};

// Whether the element, fed by that source (or none), shows on the device at the
// placement: backgrounds and titles on every device; PIPs, logos and layers where the
// wall geometry puts them.
bool KvElementConcernsDevice(const TkvScreenContent& screen, int placement, const TkvElement& element,
                             const TkvSource* source);

class TkvPresetDeviceUse {
 public:
  // Counts preset 0..89 of the screen; any other index counts nothing.
  TkvPresetDeviceUse(const TkvScreenContent& screen, int preset);

  // The preset's elements that use source 0..47 on the device at the placement.
  int SourceUsed(int placement, int source) const;
  // The preset's elements whose source is of that kind there.
  int SourceTypeUsed(int placement, TkvSourceType type) const;
  // The first source (in element order) that is a keyed live source used there; -1.
  int KeyedSourceUsed(int placement) const;
  // The preset's elements there that take their picture from where source 0..47 comes
  // from: the same frame or logo number, or (while the preset is on program or preview)
  // the same device input.
  int SourceInputUsed(int placement, int source) const;

  int DeviceCount() const { return int(fDevices.size()); }

 private:
  // Where an element's picture comes from: a kind and a frame, logo or input number.
  struct TPicturePlace {
    TkvSourceType Kind;
    int Number;
    bool operator==(const TPicturePlace&) const = default;
  };
  struct TDeviceUse {
    std::array<int, TkvSourceList::kSourceCount> BySource{};
    std::array<int, KvEnumCount<TkvSourceType>()> ByType{};
    int FirstKeyed = -1;
    std::vector<TPicturePlace> Places;
  };

  std::optional<TPicturePlace> PictureOf(int source) const;
  static bool CountsForPlace(TkvSourceType kind, TKorvaElementType elementType);

  const TkvScreenContent& fScreen;
  TKorvaPresetStatus fStatus = apsUndefined;
  std::vector<TDeviceUse> fDevices;
};
