/*
 * Checks a screen's presets against what the screen's devices can show. Each check reads one
 * preset's elements, their sources and the screen content (inputs, wall, per-kind layer limits,
 * and readiness and validity callbacks). UpdatePresetElementStatus is the main entry: it writes
 * each element's enable, disable, used or error state, with rules chosen by screen type. Tern
 * screens count PIPs per device, Pavo screens allow one background, and layer screens count layer
 * kinds, inputs and keyed sources per device through one shared TkvPresetDeviceUse. The rest
 * answer questions about positions, transitions and differences between presets.
 */
#include "kvPresetChecks.h"

#include <QList>
#include <algorithm>
#include <limits>

namespace {

// Black is not in this list, so it never counts against a device's layer limit in FreeLayers or
// LayerStatus.
constexpr TkvSourceType kLayerKinds[] = {stLive, stFrame, stLogo};

}  // namespace

int TkvPresetChecks::GetPresetFirstElementOfType(int preset, TKorvaElementType type) const {
  // -1 is the one negative value the next-element search accepts (see the guard below), so the
  // scan begins before any element.
  return GetPresetNextElementOfType(preset, type, -1);
}

int TkvPresetChecks::GetPresetNextElementOfType(int presetIndex, TKorvaElementType type, int after) const {
  const TkvPreset* preset = Preset(presetIndex);
  if (!preset || after < -1) return -1;
  // Walks only the elements the preset holds, in the preset's order, skipping elements of other
  // types and indices with no element.
  for (int e = preset->GetNextElementIndex(after); e >= 0; e = preset->GetNextElementIndex(e))
    if (const TkvElement* element = Element(e); element && element->GetElementType() == type) return e;
  return -1;
}

int TkvPresetChecks::GetPresetElementTypeCount(int preset, TKorvaElementType type) const {
  int count = 0;
  // Walks the type's elements once, so the cost grows with the preset's size.
  for (int e = GetPresetFirstElementOfType(preset, type); e >= 0; e = GetPresetNextElementOfType(preset, type, e))
    ++count;
  return count;
}

bool TkvPresetChecks::CheckPresetBackGroundBlack(int presetIndex) const {
  const TkvPreset* preset = Preset(presetIndex);
  // Only the first background element is looked at; no background, or a background without a
  // source, gives false.
  const int background = GetPresetFirstElementOfType(presetIndex, aetBackground);
  const TkvSource* source = preset && background >= 0 ? fScreen.SourceOf(*preset, background) : nullptr;
  return source && source->GetSType() == stBlack;
}

bool TkvPresetChecks::CheckPresetBackGroundFrame(int presetIndex) const {
  const TkvPreset* preset = Preset(presetIndex);
  const int background = GetPresetFirstElementOfType(presetIndex, aetBackground);
  const TkvSource* source = preset && background >= 0 ? fScreen.SourceOf(*preset, background) : nullptr;
  return source && source->GetSType() == stFrame;
}

int TkvPresetChecks::CheckElementUsed(int element) const {
  if (!fScreen.Presets) return 0;
  int count = 0;
  // Sums each preset's membership test for the element, giving how many presets use it; 0 without
  // a preset list.
  for (int p = 0; p < fScreen.Presets->Count(); ++p) count += fScreen.Presets->GetItem(p)->GetElementInPreset(element);
  return count;
}

bool TkvPresetChecks::IsPresetValid(int presetIndex) const {
  const TkvPreset* preset = Preset(presetIndex);
  // An empty preset is never valid; otherwise every element must have a source that passes its
  // type's check.
  if (!preset || preset->GetElementCount() == 0) return false;
  for (int e = preset->GetFirstElementIndex(); e >= 0; e = preset->GetNextElementIndex(e)) {
    const TkvSource* source = fScreen.SourceOf(*preset, e);
    if (!source) return false;
    const int value = source->GetValue();
    switch (source->GetSType()) {
      case stBlack:
        break;
      case stLive:
        if (source->GetMatrixId() == -1) {
          // A live source without a router names an input directly: with MaxVideoInputs 8, value 9
          // fails, and so does 0.
          if (value < 1 || value > fScreen.MaxVideoInputs) return false;
        } else {
          const int matrix = source->GetMatrixId();
          int fedInputs = 0;
          // Counts the screen inputs the router feeds, whether or not that router is ready.
          for (int i = 0; fScreen.Inputs && i < fScreen.Inputs->Count(); ++i)
            fedInputs += fScreen.Inputs->GetItem(i)->GetMatrixId() == matrix;
          // A missing readiness callback makes the preset invalid, the same as a router that is
          // not ready.
          if (!fScreen.MatrixReady || !fScreen.MatrixReady(matrix)) return false;
          QList<int> fromMatrix;  // the preset's different sources through this matrix
          for (int f = preset->GetFirstElementIndex(); f >= 0; f = preset->GetNextElementIndex(f)) {
            const TkvSource* other = fScreen.SourceOf(*preset, f);
            // Counts distinct source numbers: elements on sources 12, 12 and 14 through router 2
            // need two fed inputs, so one fed input makes the preset invalid.
            if (other && other->GetMatrixId() == matrix && !fromMatrix.contains(preset->GetSourceNumber(f)))
              fromMatrix.append(preset->GetSourceNumber(f));
          }
          if (fedInputs < fromMatrix.size()) return false;
        }
        break;
      case stFrame:
        // Frames and logos are checked only through the screen's callbacks; a missing callback
        // fails them.
        if (!fScreen.FrameValid || !fScreen.FrameValid(value)) return false;
        break;
      case stLogo:
        if (!fScreen.LogoValid || !fScreen.LogoValid(value)) return false;
        break;
    }
  }
  return true;
}

QString TkvPresetChecks::GetPresetInfo(bool colored, int presetIndex) const {
  const TkvPreset* preset = Preset(presetIndex);
  if (!preset || preset->GetElementCount() == 0 || !fScreen.Elements) return QString();
  const TkvDescriptionColors colors = KvDescriptionColors(colored);
  const QString lineEnd = colored ? QStringLiteral("<BR>") : QStringLiteral("\r\n");
  QString info;
  // Lines come grouped by element type in enum order, then in preset order within each type.
  for (int type = 0; type < KvEnumCount<TKorvaElementType>(); ++type) {
    for (int e = GetPresetFirstElementOfType(presetIndex, TKorvaElementType(type)); e >= 0;
         e = GetPresetNextElementOfType(presetIndex, TKorvaElementType(type), e)) {
      info += fScreen.Elements->GetElementInfo(colored, e);
      if (const TkvSource* source = fScreen.SourceOf(*preset, e))
        info += colors.Highlight + QStringLiteral("[SRC:") + colors.Normal + QLatin1Char(' ') +
                KvDescriptionName(source->GetName(), colored) + colors.Highlight + QLatin1Char(']') + colors.Normal;
      else
        info += colors.Highlight + QStringLiteral("[SRC:]") + colors.Normal;
      info += lineEnd;
    }
  }
  return info;
}

bool TkvPresetChecks::IsPip(int element) const {
  const TkvElement* item = Element(element);
  return item && item->GetElementType() == aetPip;
}

bool TkvPresetChecks::PipOnDevice(int element, int placement) const {
  // Only PIP elements can be on a device; KvIsConcernedByPip decides whether the PIP reaches that
  // placement.
  return IsPip(element) && KvIsConcernedByPip(fScreen.Wall, placement, *Element(element));
}

int TkvPresetChecks::GetPresetPIPCountOnDevice(int preset, int placement) const {
  int count = 0;
  // A PIP that spans two devices counts on each of them.
  for (int e = GetPresetFirstElementOfType(preset, aetPip); e >= 0; e = GetPresetNextElementOfType(preset, aetPip, e))
    count += PipOnDevice(e, placement);
  return count;
}

bool TkvPresetChecks::CheckPresetCanAddPIP(int preset) const {
  if (!Preset(preset)) return false;
  int uses = 0;
  for (int placement = 0; placement < DeviceCount(); ++placement) uses += GetPresetPIPCountOnDevice(preset, placement);
  // Slots are devices times PIPs per device: with 3 devices and 2 each there are 6, and one PIP
  // spanning two devices uses two of them.
  return uses < DeviceCount() * PipsPerDevice(preset);
}

bool TkvPresetChecks::CheckPIPOnSameDevice(int elementA, int elementB) const {
  // An element is never on the same device as itself, and non-PIPs never share a device here.
  if (elementA == elementB || !IsPip(elementA) || !IsPip(elementB)) return false;
  for (int placement = 0; placement < DeviceCount(); ++placement)
    if (PipOnDevice(elementA, placement) && PipOnDevice(elementB, placement)) return true;
  return false;
}

namespace {

// The PIPs of the preset other than Element on the device.
int OtherPipsOnDevice(const TkvPresetChecks& checks, int preset, int element, int placement,
                      const std::function<bool(int, int)>& onDevice) {
  // Counts the preset's PIPs on the device, leaving out Element itself so that moving it does not
  // count against its own device.
  int count = 0;
  for (int e = checks.GetPresetFirstElementOfType(preset, aetPip); e >= 0;
       e = checks.GetPresetNextElementOfType(preset, aetPip, e))
    count += e != element && onDevice(e, placement);
  return count;
}

}  // namespace

int TkvPresetChecks::GetPresetDeviceToAddPIP(int preset, int element) const {
  if (!Preset(preset)) return -1;
  const auto onDevice = [this](int e, int placement) { return PipOnDevice(e, placement); };
  for (int placement = 0; placement < DeviceCount(); ++placement)
    if (OtherPipsOnDevice(*this, preset, element, placement, onDevice) == 0) return placement;
  return -1;
}

int TkvPresetChecks::GetPresetDeviceToAddDPIP(int preset, int element) const {
  if (!Preset(preset)) return -1;
  const auto onDevice = [this](int e, int placement) { return PipOnDevice(e, placement); };
  for (int placement = 0; placement < DeviceCount(); ++placement)
    if (OtherPipsOnDevice(*this, preset, element, placement, onDevice) < 2) return placement;
  return -1;
}

TElementStatus TkvPresetChecks::CheckPresetErrorOnPIP(int preset, int element) const {
  TElementStatus status{esUsed, QString()};
  if (!Preset(preset) || !IsPip(element)) return status;
  const int allowed = PipsPerDevice(preset);
  for (int placement = 0; placement < DeviceCount(); ++placement) {
    // The error names the first device that is both touched by this PIP and over the limit;
    // otherwise the state stays esUsed.
    if (PipOnDevice(element, placement) && GetPresetPIPCountOnDevice(preset, placement) > allowed)
      return {esError, QStringLiteral("Too many PiPs on %1").arg(fScreen.DeviceNameAt(placement))};
  }
  return status;
}

bool TkvPresetChecks::CheckPresetErrorOnPIPPosition(int preset, int element) const {
  // A frame background, a missing preset or a non-PIP never gives a position error.
  if (!Preset(preset) || !IsPip(element) || CheckPresetBackGroundFrame(preset)) return false;
  const bool inThisPreset = Preset(preset)->GetElementInPreset(element);
  // Another preset uses the element when the count exceeds this preset's own share: in this preset
  // and one other gives 2 > 1.
  const bool inAnotherPreset = CheckElementUsed(element) > (inThisPreset ? 1 : 0);
  if (!inAnotherPreset) return false;
  for (int e = GetPresetFirstElementOfType(preset, aetPip); e >= 0; e = GetPresetNextElementOfType(preset, aetPip, e))
    if (e != element && CheckPIPOnSameDevice(element, e)) return true;
  return false;
}

TElementStatus TkvPresetChecks::CheckPresetErrorOnLayer(int preset, int element) const {
  // Builds a fresh device-use count on every call; UpdatePresetElementStatus uses the other
  // overload to share one count.
  return CheckPresetErrorOnLayer(preset, element, TkvPresetDeviceUse(fScreen, preset));
}

TElementStatus TkvPresetChecks::CheckPresetErrorOnLayer(int presetIndex, int element,
                                                        const TkvPresetDeviceUse& use) const {
  TElementStatus status{esUsed, QString()};
  const TkvPreset* preset = Preset(presetIndex);
  const TkvElement* layer = Element(element);
  if (!preset || !layer || layer->GetElementType() != aetLayer) return status;
  const int sourceIndex = preset->GetSourceNumber(element);
  const TkvSource* source = fScreen.SourceOf(*preset, element);
  // Black sources and elements without a source are never in error.
  if (!source || source->GetSType() == stBlack) return status;
  const TkvSourceType kind = source->GetSType();
  const bool keyed = kind == stLive && source->GetKeyingType() != sktNone;
  for (int placement = 0; placement < DeviceCount(); ++placement) {
    // Only devices the layer reaches with this source are checked.
    if (!KvElementConcernsDevice(fScreen, placement, *layer, source)) continue;
    const QString device = fScreen.DeviceNameAt(placement);
    // A later problem on the same device replaces the message.
    if (kind == stLive && use.SourceInputUsed(placement, sourceIndex) > 1)
      status = {esError, QStringLiteral("Too many Elements using the same input on %1").arg(device)};
    // A keyed live source is in error when the device's keyed source is some other source.
    if (keyed && use.KeyedSourceUsed(placement) != sourceIndex)
      status = {esError, QStringLiteral("Too many Elements with a keyed Source on %1").arg(device)};
    if (use.SourceTypeUsed(placement, kind) > fScreen.MaxLayers[kind])
      status = {esError,
                QStringLiteral("Too many Elements with a %1 Source on %2").arg(kSourceTypeNames[kind], device)};
    // Returns at the first device with an error, so later devices are not reported.
    if (status.state == esError) return status;
  }
  return status;
}

TElementState TkvPresetChecks::UpdatePresetPIPStatus(int preset, int element) const {
  // A PIP whose position clashes is disabled before capacity is considered.
  if (CheckPresetErrorOnPIPPosition(preset, element)) return esDisable;
  const int capacity = DeviceCount() * PipsPerDevice(preset);
  // Both totals must leave room: the number of PIP elements and the device slots PIPs use across
  // devices.
  return GetPresetElementTypeCount(preset, aetPip) < capacity && CheckPresetCanAddPIP(preset) ? esEnable : esDisable;
}

TkvPresetChecks::TFreeLayers TkvPresetChecks::FreeLayers(const TkvPresetDeviceUse& use) const {
  TFreeLayers free{};
  for (TkvSourceType kind : kLayerKinds) {
    // The product is taken in qint64 so a large limit times the device count cannot overflow int.
    // Example: limit 4 on 3 devices using 2, 4 and 1 leaves 12 - 7 = 5.
    free[kind] = qint64(fScreen.MaxLayers[kind]) * DeviceCount();
    for (int placement = 0; placement < DeviceCount(); ++placement) free[kind] -= use.SourceTypeUsed(placement, kind);
  }
  return free;
}

TkvPresetChecks::TElementsInUse TkvPresetChecks::GetElementsInUse() const {
  TElementsInUse inUse;
  for (int p = 0; fScreen.Presets && p < fScreen.Presets->Count(); ++p)
    for (int e = 0; e < TkvPreset::kElementCount; ++e)
      if (fScreen.Presets->GetItem(p)->GetElementInPreset(e)) inUse.set(std::size_t(e));
  return inUse;
}

TElementState TkvPresetChecks::UpdatePresetLayerStatus(int presetIndex, int element,
                                                       const TkvPresetDeviceUse& use) const {
  return LayerStatus(presetIndex, element, use, FreeLayers(use), CheckElementUsed(element) > 0);
}

TElementState TkvPresetChecks::LayerStatus(int presetIndex, int element, const TkvPresetDeviceUse& use,
                                           TFreeLayers free, bool usedAnywhere) const {
  const auto anyFree = [&] {
    // Free is checked across live, frame and logo; any kind with room enables.
    return std::any_of(std::begin(kLayerKinds), std::end(kLayerKinds), [&](TkvSourceType k) { return free[k] > 0; });
  };
  if (!anyFree()) return esDisable;
  // An element no preset uses is enabled whenever the screen has any free layer.
  if (!usedAnywhere) return esEnable;
  const TkvPreset* preset = Preset(presetIndex);
  const TkvElement* layer = Element(element);
  if (!preset || !layer) return esDisable;
  const TkvSource* source = fScreen.SourceOf(*preset, element);
  for (int placement = 0; placement < DeviceCount(); ++placement) {
    if (!KvElementConcernsDevice(fScreen, placement, *layer, source)) continue;
    for (TkvSourceType kind : kLayerKinds)
      if (use.SourceTypeUsed(placement, kind) >= fScreen.MaxLayers[kind]) free[kind] = 0;
  }
  return anyFree() ? esEnable : esDisable;
}

void TkvPresetChecks::UpdatePresetElementStatus(TkvPreset& preset, int presetIndex, const TElementsInUse* inUse) const {
  if (!fScreen.Elements) return;
  // Only elements that exist and fit the preset's status array get a status; others keep what they
  // had.
  const int elementCount = std::min<int>(fScreen.Elements->Count(), TkvPreset::kElementCount);
  const bool empty = preset.GetElementCount() == 0;
  // Counted once for every element of the preset (and the use of the elements once for
  // every preset, when the caller passes it).
  std::optional<TkvPresetDeviceUse> use;
  TFreeLayers freeLayers{};
  std::optional<TElementsInUse> elementsInUse;
  if (inUse) elementsInUse = *inUse;
  if (fScreen.ScreenType == astTern2 && !empty) {
    // The device-use count and free layers are built once here, only for astTern2 with a non-empty
    // preset.
    use.emplace(fScreen, presetIndex);
    freeLayers = FreeLayers(*use);
  }
  const auto usedAnywhere = [&](int e) {
    // The all-presets scan runs at most once, and only when a layer outside this preset needs it;
    // a passed inUse skips it.
    if (!elementsInUse) elementsInUse = GetElementsInUse();
    return elementsInUse->test(std::size_t(e));
  };
  const bool hasBackground = GetPresetElementTypeCount(presetIndex, aetBackground) > 0;
  const bool hasTitle = GetPresetElementTypeCount(presetIndex, aetTitle) > 0;
  const bool hasPip = GetPresetElementTypeCount(presetIndex, aetPip) > 0;
  const int logos = GetPresetElementTypeCount(presetIndex, aetLogo);
  // A frame or black background counts as plain, and on Tern screens a plain background disables
  // adding logos.
  const bool plainBackground = CheckPresetBackGroundFrame(presetIndex) || CheckPresetBackGroundBlack(presetIndex);

  for (int e = 0; e < elementCount; ++e) {
    const TKorvaElementType type = fScreen.Elements->GetItem(e)->GetElementType();
    const bool in = preset.GetElementInPreset(e);
    TElementStatus status{esDisable, QString()};
    switch (fScreen.ScreenType) {
      case astTern:
        // Tern: an empty preset offers only a background; a title needs neither title nor PIP, a
        // PIP is barred by a title, and a logo is barred once two are present.
        if (empty) {
          status.state = type == aetBackground ? esEnable : esDisable;
        } else if (in) {
          status = type == aetPip ? CheckPresetErrorOnPIP(presetIndex, e) : TElementStatus{esUsed, QString()};
        } else if (type == aetBackground) {
          status.state = hasBackground ? esDisable : esEnable;
        } else if (type == aetTitle) {
          status.state = !hasTitle && !hasPip ? esEnable : esDisable;
        } else if (type == aetPip) {
          status.state = hasTitle ? esDisable : UpdatePresetPIPStatus(presetIndex, e);
        } else if (type == aetLogo) {
          status.state = logos > 1 || plainBackground ? esDisable : esEnable;
        }
        break;
      case astPavo:
        // Pavo offers only a background, and only while the preset has none.
        if (empty)
          status.state = type == aetBackground ? esEnable : esDisable;
        else if (in)
          status.state = esUsed;
        else if (type == aetBackground)
          status.state = hasBackground ? esDisable : esEnable;
        break;
      default:
        // Other screens work with layers only: an empty preset offers layers, and a non-layer
        // element inside the preset is marked as an error.
        if (empty)
          status.state = type == aetLayer ? esEnable : esDisable;
        else if (in)
          status =
              type == aetLayer ? CheckPresetErrorOnLayer(presetIndex, e, *use) : TElementStatus{esError, QString()};
        else if (type == aetLayer)
          status.state = LayerStatus(presetIndex, e, *use, freeLayers, usedAnywhere(e));
        break;
    }
    // Statuses are written to the preset passed in, indexed by element.
    preset.ElementStatus[e] = status;
  }
}

QPoint TkvPresetChecks::GetPresetLayerAvailablePosition(int presetIndex, int element, int direction,
                                                        int sourceIndex) const {
  const TkvElement* layer = Element(element);
  if (!layer) return {};
  const QPoint unchanged(layer->GetHPos(), layer->GetVPos());
  const TkvSource* source = fScreen.Sources ? fScreen.Sources->GetItem(sourceIndex) : nullptr;
  const int step = fScreen.Wall.Step();
  // Any missing input, a non-positive device step or a zero direction leaves the layer where it
  // is.
  if (!Preset(presetIndex) || !source || step <= 0 || direction == 0) return unchanged;

  // The copy carries the border in its position and size, and no border of its own.
  TkvElement copy;
  copy.Assign(*layer);
  const std::optional<QSize> logoSize = fScreen.LogoSizeOf(source);
  const QPoint position = KvLayerPosition(*layer, source);
  // The size includes the border, so the copy gets no border of its own below and is not counted
  // twice.
  const QSize size = KvLayerSize(*layer, source, true, KvWallSize(fScreen.Wall), logoSize);
  copy.SetBorderType(boNone);
  copy.SetHSize(size.width());
  copy.SetVSize(size.height());
  const bool horizontal = fScreen.Wall.Direction == astHorizontal;
  const int length = horizontal ? size.width() : size.height();

  const TkvPresetDeviceUse use(fScreen, presetIndex);
  const TkvSourceType kind = source->GetSType();
  const bool keyed = kind == stLive && source->GetKeyingType() != sktNone;
  const auto roomOn = [&](int placement) {
    // A device has room when it is under the kind's limit, does not already use this live source's
    // input, and holds no other keyed source.
    if (use.SourceTypeUsed(placement, kind) >= fScreen.MaxLayers[kind]) return false;
    if (kind == stLive && use.SourceInputUsed(placement, sourceIndex) > 0) return false;
    const int keyedThere = use.KeyedSourceUsed(placement);
    return !(keyed && keyedThere >= 0 && keyedThere != sourceIndex);
  };

  const int sign = direction < 0 ? -1 : 1;
  const int current = *KvLayerDeviceAt(fScreen.Wall, position);
  for (int k = current + sign; k >= 0 && k < DeviceCount(); k += sign) {
    // Moving back aligns the copy's end with device k's end, moving forward aligns its start past
    // the overlap: with step 1920 and length 800, k = 1 gives 3040, and k = 3 gives 5760 plus
    // Covering.
    const int start = sign < 0 ? (k + 1) * step - length : k * step + fScreen.Wall.Covering;
    const QPoint candidate = horizontal ? QPoint(start, position.y()) : QPoint(position.x(), start);
    copy.SetHPos(candidate.x());
    copy.SetVPos(candidate.y());
    bool free = true;
    for (int placement = 0; free && placement < DeviceCount(); ++placement)
      if (KvElementConcernsDevice(fScreen, placement, copy, source)) free = roomOn(placement);
    if (free) return candidate;
  }
  // With no fitting device in that direction, the current position comes back.
  return unchanged;
}

namespace {

const TkvSource* FirstSourceOfType(const TkvPresetChecks& checks, const TkvScreenContent& screen, int presetIndex,
                                   TKorvaElementType type) {
  const TkvPreset* preset = screen.Preset(presetIndex);
  const int element = checks.GetPresetFirstElementOfType(presetIndex, type);
  return preset && element >= 0 ? screen.SourceOf(*preset, element) : nullptr;
}

bool IsCut(TTransitionType transition) { return transition == trCut || transition == trCleanCut; }

}  // namespace

bool TkvPresetChecks::CheckPresetSameBackgroundSource(int presetA, int presetB) const {
  const TkvSource* a = FirstSourceOfType(*this, fScreen, presetA, aetBackground);
  // Compares source identity; a preset without a background source is never the same as another.
  return a && a == FirstSourceOfType(*this, fScreen, presetB, aetBackground);
}

bool TkvPresetChecks::CheckPresetSameTitleSource(int presetA, int presetB) const {
  const TkvSource* a = FirstSourceOfType(*this, fScreen, presetA, aetTitle);
  return a && a == FirstSourceOfType(*this, fScreen, presetB, aetTitle);
}

bool TkvPresetChecks::CheckPresetTitleFrame(int preset) const {
  const TkvSource* title = FirstSourceOfType(*this, fScreen, preset, aetTitle);
  return title && title->GetSType() == stFrame;
}

bool TkvPresetChecks::GetPresetElementTypeChangedCount(int firstPreset, int secondPreset, TKorvaElementType type,
                                                       int& onlySecond, int& onlyFirst, int& changed) const {
  const TkvPreset* first = Preset(firstPreset);
  const TkvPreset* second = Preset(secondPreset);
  // Both presets must hold a background; otherwise false and the outputs are left untouched.
  if (!first || !second || GetPresetElementTypeCount(firstPreset, aetBackground) == 0 ||
      GetPresetElementTypeCount(secondPreset, aetBackground) == 0)
    return false;
  onlySecond = onlyFirst = changed = 0;
  for (int e = 0; e < TkvPreset::kElementCount; ++e) {
    const TkvElement* element = Element(e);
    if (!element || element->GetElementType() != type) continue;
    const bool inFirst = first->GetElementInPreset(e);
    const bool inSecond = second->GetElementInPreset(e);
    if (inFirst && !inSecond) ++onlyFirst;
    if (inSecond && !inFirst) ++onlySecond;
    // A changed element is in both presets with a different source number; moving in or out is
    // counted separately.
    if (inFirst && inSecond && first->GetSourceNumber(e) != second->GetSourceNumber(e)) ++changed;
  }
  return true;
}

namespace {

int MaxDuration(const TkvScreenContent& screen, int presetIndex, bool in) {
  const TkvPreset* preset = screen.Preset(presetIndex);
  if (!preset || !screen.Elements) return 0;
  int longest = 0;
  for (int e = preset->GetFirstElementIndex(); e >= 0; e = preset->GetNextElementIndex(e)) {
    const TkvElement* element = screen.Elements->GetItem(e);
    // Elements without a source (negative number) do not count.
    if (!element || preset->GetSourceNumber(e) < 0) continue;
    const TTransitionType transition = in ? element->GetTransitionIn() : element->GetTransitionOut();
    // Cuts and clean cuts are skipped, so a preset with only cuts gives 0.
    if (IsCut(transition)) continue;
    longest = std::max(longest, in ? element->GetTransitionDurationIn() : element->GetTransitionDurationOut());
  }
  return longest;
}

}  // namespace

int TkvPresetChecks::GetPresetTransitionInMaxDuration(int preset) const { return MaxDuration(fScreen, preset, true); }

int TkvPresetChecks::GetPresetTransitionOutMaxDuration(int preset) const { return MaxDuration(fScreen, preset, false); }

void TkvPresetChecks::GetPresetPIPOnDevice(int presetIndex, int placement, int& p1, int& p2) const {
  p1 = p2 = -1;
  const TkvPreset* preset = Preset(presetIndex);
  if (!preset) return;
  // The scan stops once a second PIP on the device is found; a missing one stays -1.
  for (int e = GetPresetFirstElementOfType(presetIndex, aetPip); e >= 0 && p2 < 0;
       e = GetPresetNextElementOfType(presetIndex, aetPip, e)) {
    if (!PipOnDevice(e, placement)) continue;
    (p1 < 0 ? p1 : p2) = e;
  }
  // The two are reordered by the live depth list's CompareItemIndex.
  if (p2 >= 0 && preset->GetLiveElementDepth().CompareItemIndex(p1, p2) < 0) std::swap(p1, p2);
}

bool TkvPresetChecks::CheckLayerOnSameDevices(int elementA, int sourceA, int sourceB, int elementB) const {
  const TkvElement* a = Element(elementA);
  const TkvElement* b = Element(elementB);
  const TkvSource* sa = fScreen.Sources ? fScreen.Sources->GetItem(sourceA) : nullptr;
  const TkvSource* sb = fScreen.Sources ? fScreen.Sources->GetItem(sourceB) : nullptr;
  // Any missing element or source counts as the same devices.
  if (!a || !b || !sa || !sb) return true;
  for (int placement = 0; placement < DeviceCount(); ++placement)
    if (KvElementConcernsDevice(fScreen, placement, *a, sa) != KvElementConcernsDevice(fScreen, placement, *b, sb))
      return false;
  return true;
}

bool TkvPresetChecks::CheckLayerOnAllDevices(int element, int sourceIndex) const {
  const TkvElement* layer = Element(element);
  const TkvSource* source = fScreen.Sources ? fScreen.Sources->GetItem(sourceIndex) : nullptr;
  if (!layer) return false;
  for (int placement = 0; placement < DeviceCount(); ++placement)
    if (!KvElementConcernsDevice(fScreen, placement, *layer, source)) return false;
  return true;
}

bool TkvPresetChecks::CheckPresetLayerBackground(int presetIndex, int element) const {
  const TkvPreset* preset = Preset(presetIndex);
  const TkvElement* layer = Element(element);
  if (!preset || !layer) return false;
  const QSize wall = KvWallSize(fScreen.Wall);
  const TIntegerList& depth = preset->GetLiveElementDepth();
  // A background layer covers the whole wall and is the last entry of the live depth list.
  return layer->GetHSize() >= wall.width() && layer->GetVSize() >= wall.height() && depth.Count() > 0 &&
         depth.GetItem(depth.Count() - 1) == element;
}

int TkvPresetChecks::CheckPresetLayersDifferences(int elementA, int elementB, int mode) const {
  const TkvElement* a = Element(elementA);
  const TkvElement* b = Element(elementB);
  constexpr int kLargest = std::numeric_limits<int>::max();
  if (!a || !b) return kLargest;
  // Each category is 0 or 1, so mode 1 yields 0 to 5: a layer moved and made more transparent
  // gives 2.
  const int position = a->GetHPos() != b->GetHPos() || a->GetVPos() != b->GetVPos();
  const int size = a->GetHSize() != b->GetHSize() || a->GetVSize() != b->GetVSize();
  const int mask = a->GetMaskHPos() != b->GetMaskHPos() || a->GetMaskVPos() != b->GetMaskVPos() ||
                   a->GetMaskHSize() != b->GetMaskHSize() || a->GetMaskVSize() != b->GetMaskVSize();
  const int border = a->GetBorderType() != b->GetBorderType() || a->GetBorderSizeH() != b->GetBorderSizeH() ||
                     a->GetBorderSizeV() != b->GetBorderSizeV() || a->GetBorderAlpha() != b->GetBorderAlpha() ||
                     a->GetBorderColor() != b->GetBorderColor() || a->GetBorderPosition() != b->GetBorderPosition();
  const int transparency = a->GetTransparency() != b->GetTransparency();
  switch (mode) {
    case 1:
      // Sums position, size, mask, border and transparency.
      return position + size + mask + border + transparency;
    case 2:
      return transparency;
    case 3:
      return position + transparency;
    default:
      // An unknown mode gives the largest int, so it never compares as similar.
      return kLargest;
  }
}

bool TkvPresetChecks::CheckPresetLayersSequenced(int elementA, int elementB, int mode) const {
  if (!Element(elementA) || !Element(elementB)) return true;
  switch (mode) {
    case 1:
      // In mode 1, layers count as sequenced when more than one category differs; a lone move is
      // not.
      return CheckPresetLayersDifferences(elementA, elementB, 1) > 1;
    case 2:
    case 3:
      return false;
    default:
      // Missing elements and unknown modes count as sequenced.
      return true;
  }
}
