/*
 * Edits one element of one preset on a screen through a table of four coders whose meaning depends
 * on the mode (transition, window, mask, border, more), and pushes each accepted change to the
 * devices. A change is built on a copy of the element, checked against the per-device layer
 * limits, assigned, and sent to the memories the preset occupies (program 1 with preview 2, or
 * preview 2 alone), then saved. A driver range error rolls the element back. Edit, SetMode and
 * LoadCoders rebuild the table, and CheckChange saves a pending change before the edited element
 * or mode moves on.
 */
#include "kvLayerProgrammer.h"

#include <QStringList>
#include <algorithm>

#include "IntegerList.h"
#include "KvMultiDriver.h"
#include "LogUnit.h"
#include "kvPresetDeviceUse.h"
#include "kvScreen.h"
#include "kvScreenGeometry.h"
#include "kvSource.h"

namespace {
// Device memory numbers: the preset on air is in memory 1, the next preset in memory 2.
constexpr int kProgramMemory = 1;
constexpr int kPreviewMemory = 2;
// Mask coordinates span 0..65535, while mask sizes stop at 58981.
constexpr qint32 kMaskRange = 65535;
constexpr qint32 kMaskSizeMax = 58981;

// 65535 div size, or 1 for no size: one step moves the mask by about one pixel.
qint64 MaskFactor(qint32 size) { return size > 0 ? qint64(kMaskRange) / size : 1; }
// Clamping to 1..65535 means no step is 0 and none exceeds the whole range.
qint32 MaskStep(qint64 step) { return qint32(std::clamp<qint64>(step, 1, kMaskRange)); }

// Arguments are placed in the order visible, caption, display-as-time, min, max, step, value.
TkvCoderSetting Coder(bool visible, const char* caption, qint32 mini, qint32 maxi, qint32 value, qint32 step = 1,
                      bool displayTime = false) {
  return {visible, QString::fromLatin1(caption), displayTime, mini, maxi, step, value};
}

// Returns -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

// Both transition types and both durations travel in one call, so changing any one of them
// re-sends all four.
void SendTransition(IMultiDriver& devices, int memory, int layer, const TkvElement& e) {
  devices.SetDevicesPresetLayerTransition(true, memory, layer, e.GetTransitionIn(), e.GetTransitionDurationIn(),
                                          e.GetTransitionOut(), e.GetTransitionDurationOut());
}

// Sizes travel as one (H, V) point together with alpha, colour and position, so any border change
// re-sends the whole border.
void SendBorder(IMultiDriver& devices, int memory, int layer, const TkvElement& e) {
  devices.SetDevicesPresetLayerBorder(true, memory, layer, e.GetBorderType(),
                                      QPoint(e.GetBorderSizeH(), e.GetBorderSizeV()), e.GetBorderAlpha(),
                                      e.GetBorderColor(), e.GetBorderPosition());
}
}  // namespace

// --- the tables ------------------------------------------------------------------------------

TkvLayerCtrlFilter KvLayerCtrlFilter(TkvSourceType sourceType) {
  // Each filter holds seven enable flags. Frames enable only the first and last, logos the first
  // two and the last, and every other source type enables all seven.
  switch (sourceType) {
    case stFrame:
      return {true, false, false, false, false, false, true};
    case stLogo:
      return {true, true, false, false, false, false, true};
    default:
      return {true, true, true, true, true, true, true};
  }
}

TLayerProgMode KvLayerModeForSource(TLayerProgMode mode, TkvSourceType sourceType) {
  // Out-of-range modes fall back to transition. Frames allow only transition and more; logos allow
  // the modes up to window, plus more.
  if (mode < lpmTransition || mode > lpmMore) return lpmTransition;
  if (sourceType == stFrame && mode != lpmTransition && mode != lpmMore) return lpmTransition;
  if (sourceType == stLogo && mode > lpmWindow && mode != lpmMore) return lpmTransition;
  return mode;
}

TkvCoderTable KvLayerCoderTable(TLayerProgMode mode, const TkvElement& e, const TkvLayerCtrlFilter& filter) {
  TkvCoderTable table{};
  switch (mode) {
    case lpmTransition: {
      const bool on = filter[lcTransition];
      // A clean cut or any lower type hides the matching duration coder; coder 0 stays empty in
      // this mode.
      table[1] = Coder(on && e.GetTransitionIn() > trCleanCut, "Time In", 0, 255, e.GetTransitionDurationIn(), 1, true);
      table[2] =
          Coder(on && e.GetTransitionOut() > trCleanCut, "Time Out", 0, 255, e.GetTransitionDurationOut(), 1, true);
      break;
    }
    case lpmWindow:
      // These wide bounds are replaced by wall-based ones in UpdatePosSizeExtrema, which
      // LoadCoders calls for window mode.
      table[0] = Coder(filter[lcPosition], "HPos", -32768, 32768, e.GetHPos());
      table[1] = Coder(filter[lcPosition], "VPos", -32768, 32768, e.GetVPos());
      table[2] = Coder(filter[lcSize], "HSize", 0, 32768, e.GetHSize());
      table[3] = Coder(filter[lcSize], "VSize", 0, 32768, e.GetVSize());
      break;
    case lpmMask: {
      // The product of two factors up to 65535 does not fit 32 bits.
      const qint64 hFactor = MaskFactor(e.GetHSize());
      const qint64 vFactor = MaskFactor(e.GetVSize());
      // The position step is the mask-size factor times the layer-size factor. For example, layer
      // HSize 1920 gives 65535/1920 = 34 and mask HSize 21845 gives 3, so the step is 102.
      table[0] = Coder(filter[lcMaskPosition], "Mask HPos", 0, kMaskRange, e.GetMaskHPos(),
                       MaskStep(MaskFactor(e.GetMaskHSize()) * hFactor));
      table[1] = Coder(filter[lcMaskPosition], "Mask VPos", 0, kMaskRange, e.GetMaskVPos(),
                       MaskStep(MaskFactor(e.GetMaskVSize()) * vFactor));
      // Size steps use the layer factor alone, e.g. 34 for a 1920 wide layer.
      table[2] = Coder(filter[lcMaskSize], "Mask HSize", 0, kMaskSizeMax, e.GetMaskHSize(), MaskStep(hFactor));
      table[3] = Coder(filter[lcMaskSize], "Mask VSize", 0, kMaskSizeMax, e.GetMaskVSize(), MaskStep(vFactor));
      break;
    }
    case lpmBorder: {
      const bool on = filter[lcBorder];
      const TBorderType type = e.GetBorderType();
      // Colour is editable only for shadow and the two edge border types; the other border coders
      // follow the border filter alone.
      const bool colored = type == boShadow || type == boEdge || type == boSmoothEdge;
      table[0] = Coder(on, "HSize", 0, 127, e.GetBorderSizeH());
      table[1] = Coder(on, "VSize", 0, 127, e.GetBorderSizeV());
      table[2] = Coder(on, "Transparency", 0, 255, e.GetBorderAlpha());
      table[3] = Coder(on && colored, "Color", 0, 544, e.GetBorderColor());
      break;
    }
    case lpmMore:
      table[0] = Coder(filter[lcTransparency], "Transparency", 0, 255, e.GetTransparency());
      break;
  }
  return table;
}

// Writes back, at the same indices, every coder that KvLayerCoderTable fills for the mode. Hidden
// coders are written too, with the values they were loaded with.
void KvApplyLayerCoders(TLayerProgMode mode, const TkvCoderTable& c, TkvElement& e) {
  switch (mode) {
    case lpmTransition:
      e.SetTransitionDurationIn(c[1].Value);
      e.SetTransitionDurationOut(c[2].Value);
      break;
    case lpmWindow:
      e.SetHPos(c[0].Value);
      e.SetVPos(c[1].Value);
      e.SetHSize(c[2].Value);
      e.SetVSize(c[3].Value);
      break;
    case lpmMask:
      e.SetMaskHPos(c[0].Value);
      e.SetMaskVPos(c[1].Value);
      e.SetMaskHSize(c[2].Value);
      e.SetMaskVSize(c[3].Value);
      break;
    case lpmBorder:
      e.SetBorderSizeH(c[0].Value);
      e.SetBorderSizeV(c[1].Value);
      e.SetBorderAlpha(c[2].Value);
      e.SetBorderColor(c[3].Value);
      break;
    case lpmMore:
      e.SetTransparency(c[0].Value);
      break;
  }
}

// The grid step is clamped to 1..4, giving 4, 6, 8 or 10 cells.
int KvGridCells(int gridStep) { return 2 * std::clamp(gridStep, 1, 4) + 2; }

// Cell 0 puts the layer at the start and the last cell puts it against the far edge. Other cells
// centre the layer on the grid line: position 2 of 4 on 1920 with a 480 layer gives 2*1920/4 - 240
// = 720.
int KvGridSnap(int position, int cells, int axisLength, int layerLength) {
  if (position <= 0 || cells <= 0) return 0;
  if (position >= cells) return axisLength - layerLength;
  return int(qint64(position) * axisLength / cells - layerLength / 2);
}

// --- what is edited ----------------------------------------------------------------------------

void TkvLayerProgrammer::Edit(TkvScreen* screen, int preset, int element) {
  // A pending change to the element edited so far is saved before the target moves, and a waiting
  // extend refresh is dropped.
  CheckChange();
  fScreen = screen;
  fPreset = preset;
  fElement = element;
  fExtendRefresh.Cancel();
  // Re-applying the current mode adapts it to the new source type and reloads the coders.
  if (Element()) SetMode(fMode);
}

TkvElement* TkvLayerProgrammer::Element() const {
  // The element is looked up in the screen's element list only while the preset index is valid on
  // that screen.
  if (!fScreen || !fScreen->GetPresets().GetItem(fPreset)) return nullptr;
  return fScreen->GetElements().GetItem(fElement);
}

int TkvLayerProgrammer::SourceNumber() const {
  const TkvPreset* preset = fScreen ? fScreen->GetPresets().GetItem(fPreset) : nullptr;
  return preset ? preset->GetSourceNumber(fElement) : -1;
}

const TkvSource* TkvLayerProgrammer::Source() const {
  const TkvPreset* preset = fScreen ? fScreen->GetPresets().GetItem(fPreset) : nullptr;
  return preset ? preset->GetElementSrc(fElement) : nullptr;
}

TkvSourceType TkvLayerProgrammer::SourceType() const {
  const TkvSource* source = Source();
  // A missing source is treated as black, which falls into the filter's default case with every
  // flag on.
  return source ? source->GetSType() : stBlack;
}

int TkvLayerProgrammer::PresetMemory() const {
  const TkvPreset* preset = fScreen ? fScreen->GetPresets().GetItem(fPreset) : nullptr;
  if (!preset) return 0;
  // Only a preset on air or next has a device memory; 0 means the preset is only stored.
  switch (preset->GetPresetStatus()) {
    case apsActual:
      return kProgramMemory;
    case apsNext:
      return kPreviewMemory;
    default:
      return 0;
  }
}

QList<int> TkvLayerProgrammer::Memories() const {
  // An element outside the preset has no layer on any unit.
  const TkvPreset* preset = fScreen ? fScreen->GetPresets().GetItem(fPreset) : nullptr;
  if (!preset || !preset->GetElementInPreset(fElement)) return {};
  // What is on air is also in the preview memory, which the next take shows.
  switch (PresetMemory()) {
    case kProgramMemory:
      return {kProgramMemory, kPreviewMemory};
    case kPreviewMemory:
      return {kPreviewMemory};
    default:
      return {};
  }
}

QString TkvLayerProgrammer::GetTitle() const {
  const TkvElement* element = Element();
  if (!element) return {};
  // Element numbers are shown 1-based, so index 2 appears as #3 after the type name.
  return QStringLiteral("%1 #%2").arg(kElementTypeNames[element->GetElementType()]).arg(fElement + 1);
}

void TkvLayerProgrammer::SetMode(int mode) {
  CheckChange();
  // The requested mode is clamped to the mode range before the source type may replace it. The
  // joystick is then given the window key, the mask key or 0.
  fMode = KvLayerModeForSource(TLayerProgMode(std::clamp(mode, 0, kLayerProgModeCount - 1)), SourceType());
  LoadCoders();
  if (fOnJoystickKey) fOnJoystickKey(fMode == lpmWindow ? kJoystickKeyWindow : fMode == lpmMask ? kJoystickKeyMask : 0);
}

void TkvLayerProgrammer::LoadCoders() {
  const TkvElement* element = Element();
  // The filter is recomputed even without an element, so it always matches the current source
  // type.
  fCtrlFilter = KvLayerCtrlFilter(SourceType());
  if (!element) {
    fCoders = {};
    CodersChanged();
    return;
  }
  fCoders = KvLayerCoderTable(fMode, *element, fCtrlFilter);
  if (fMode == lpmWindow) {
    UpdatePosSizeExtrema();
    // The ratio is updated only for a positive width; a zero width keeps the previous ratio.
    if (element->GetHSize() > 0) fVRatioHWindow = double(element->GetVSize()) / element->GetHSize();
  } else if (fMode == lpmMask && element->GetMaskHSize() > 0) {
    fVRatioHMask = double(element->GetMaskVSize()) / element->GetMaskHSize();
  }
  CodersChanged();
}

void TkvLayerProgrammer::UpdatePosSizeExtrema() {
  const TkvElement* element = Element();
  if (!element || fMode != lpmWindow) return;
  const TkvScreenContent content = fScreen->GetScreenContent();
  const QSize wall = KvWallSize(content.Wall);
  const TkvSource* source = Source();
  std::optional<QSize> logoSize;
  // A logo's size comes from the screen's device query when one is provided; otherwise KvLayerSize
  // gets no logo size.
  if (source && source->GetSType() == stLogo && content.DeviceLogoSize)
    logoSize = content.DeviceLogoSize(source->GetValue());
  const QSize layer = KvLayerSize(*element, source, false, wall, logoSize);
  // A border outside the picture may leave the screen where the picture itself may not.
  int left = 0, top = 0, right = 0, bottom = 0;
  // Only live sources widen the limits by their border. A shadow adds its full size on the sides
  // its position names, and an edge adds it on every side.
  if (source && source->GetSType() == stLive) {
    const int h = element->GetBorderSizeH(), v = element->GetBorderSizeV();
    switch (element->GetBorderType()) {
      case boShadow:
        // A top-left shadow with H 10 gives left 10 and right 0; a top-right one gives left 0 and
        // right 10.
        left = element->GetBorderPosition() == aebpTopLeft || element->GetBorderPosition() == aebpBottomLeft ? h : 0;
        right = h - left;
        top = element->GetBorderPosition() == aebpTopLeft || element->GetBorderPosition() == aebpTopRight ? v : 0;
        bottom = v - top;
        break;
      case boEdge:
      case boSmoothEdge:
        left = right = h;
        top = bottom = v;
        break;
      default:
        break;
    }
  }
  // Positions run from fully off the left or top edge to fully off the right or bottom edge: a
  // 1920 wide wall with a 480 layer and no border allows -480..1920.
  fCoders[0].Mini = -(layer.width() + left);
  fCoders[0].Maxi = wall.width() + right;
  fCoders[1].Mini = -(layer.height() + top);
  fCoders[1].Maxi = wall.height() + bottom;
  // Size limits never fall below 2048 by 1200 and grow with larger walls.
  fCoders[2].Maxi = std::max(2048, wall.width());
  fCoders[3].Maxi = std::max(1200, wall.height());
}

void TkvLayerProgrammer::CodersChanged() const {
  if (fOnCodersChanged) fOnCodersChanged();
}

void TkvLayerProgrammer::Log(const QString& text) const {
  if (fLog) fLog->AddToLog(QStringLiteral("ProgLayer"), text);
}

// Saving also runs with nothing pending and always asks for a display refresh; the save hook is
// called only while an element exists.
void TkvLayerProgrammer::Save() {
  if (fOnSaveElement && fScreen && Element()) fOnSaveElement(*fScreen, fElement);
  fMustSave = false;
  if (fOnRefreshDisplay) fOnRefreshDisplay();
}

void TkvLayerProgrammer::CheckChange() {
  if (fMustSave) Save();
}

void TkvLayerProgrammer::OnTimerUpdate() {
  if (!fExtendRefresh.Expired()) return;
  fExtendRefresh.Cancel();
  if (fOnRefreshDisplay) fOnRefreshDisplay();
}

// --- validity ------------------------------------------------------------------------------------

bool TkvLayerProgrammer::CheckCurrentPresetElementNewStateValid(const TkvElement& oldState, const TkvElement& newState,
                                                                int sourceNumber, const TkvSource* source) {
  // Frames refuse transitions that are not allowed for them, whatever the devices hold. Without a
  // screen or source, nothing else is checked.
  if (source && source->GetSType() == stFrame &&
      (!TransitionAllowedForFrame(newState.GetTransitionIn()) ||
       !TransitionAllowedForFrame(newState.GetTransitionOut())))
    return false;
  if (!fScreen || !source) return true;
  const TkvScreenContent content = fScreen->GetScreenContent();
  // Counted with the element where it is now: a device it comes onto does not count it yet.
  const TkvPresetDeviceUse use(content, fPreset);
  const TkvSourceType kind = source->GetSType();
  // Only devices the element newly enters are checked. On each one, the source type's layer count
  // must stay below its maximum. A live source must not already be an input there, and a keyed
  // live source cannot join a device keying another source (keyed -1 means none).
  for (int placement = 0; placement < content.Wall.DeviceCount; ++placement) {
    if (!KvElementConcernsDevice(content, placement, newState, source) ||
        KvElementConcernsDevice(content, placement, oldState, source))
      continue;
    if (use.SourceTypeUsed(placement, kind) >= content.MaxLayers[kind]) return false;
    if (kind != stLive) continue;
    if (use.SourceInputUsed(placement, sourceNumber) > 0) return false;
    const int keyed = use.KeyedSourceUsed(placement);
    if (source->GetKeyingType() != sktNone && keyed >= 0 && keyed != sourceNumber) return false;
  }
  return true;
}

// --- applying a change -------------------------------------------------------------------------

bool TkvLayerProgrammer::ApplyNewState(const TkvElement& newState, bool sendOnKeptDevices,
                                       const std::function<void(IMultiDriver&, int, int)>& send) {
  TkvElement* element = Element();
  if (!element) return false;
  // The old state is copied before the check so it can be compared per device and restored.
  TkvElement oldState;
  oldState.Assign(*element);
  if (!CheckCurrentPresetElementNewStateValid(oldState, newState, SourceNumber(), Source())) {
    Log(QStringLiteral("Change refused on element %1 of preset %2").arg(fElement + 1).arg(fPreset + 1));
    return false;
  }
  // The element changes before the devices are told, because ApplyDeviceChanges reads the new
  // state through Element(). fMustSave stays set until Save or the rollback clears it.
  element->Assign(newState);
  fMustSave = true;
  try {
    ApplyDeviceChanges(oldState, sendOnKeptDevices, send);
  } catch (const EMultiDriverRangeError& error) {
    // A value the devices cannot take: the change is refused as a whole.
    Log(QStringLiteral("Change refused on element %1: %2").arg(fElement + 1).arg(error.Message()));
    element->Assign(oldState);
    fMustSave = false;
    return false;
  }
  // Saving at once on success leaves nothing pending for CheckChange.
  Save();
  if (fOnSettingsLcd) fOnSettingsLcd();
  return true;
}

bool TkvLayerProgrammer::ApplyDeviceChanges(const TkvElement& oldState, bool sendOnKeptDevices,
                                            const std::function<void(IMultiDriver&, int, int)>& send) {
  const QList<int> memories = Memories();
  // A preset neither on air nor on preview is only edited.
  if (memories.isEmpty()) return true;
  IMultiDriver& devices = *fScreen->GetIMultiDriver();
  const TkvElement& newState = *Element();
  const TkvSource* source = Source();
  const TkvSourceType kind = SourceType();
  const TkvScreenContent content = fScreen->GetScreenContent();
  // Old and new coverage decide per device. Leaving clears the element's assignment and empties
  // each memory. Entering reassigns every layer of this source type. Staying sends the changed
  // fields through send, but only when sendOnKeptDevices is set.
  for (int device = 0; device < devices.GetNbDevices(); ++device) {
    const int placement = devices.GetDevicePlacement(device);
    const bool before = KvElementConcernsDevice(content, placement, oldState, source);
    const bool after = KvElementConcernsDevice(content, placement, newState, source);
    if (before && !after) {
      for (int m : memories) {
        devices.SetDeviceResetPresetElementAssignment(device, m, kind, fElement);
        devices.FilterDeviceByIndex(device);
        devices.SetDevicesPresetEmpty(true, m, m);
      }
    } else if (after && !before) {
      UpdateElementsOnDevice(device, kind);
    } else if (after && sendOnKeptDevices) {
      for (int m : memories) {
        const int layer = devices.GetDevicePresetElementLayer(device, m, kind, fElement);
        // A negative layer means the device holds no layer for this element in that memory, so
        // nothing is sent there.
        if (layer < 0) continue;
        devices.FilterDeviceByIndex(device);
        send(devices, m, layer);
      }
    }
  }
  return true;
}

void TkvLayerProgrammer::LoadLayer(IMultiDriver& devices, int memory, int layer, int elementIndex, const TkvElement& e,
                                   int source, TkvSourceType sourceType, int input) {
  // elementIndex is ignored; the layer number alone addresses the device layer.
  Q_UNUSED(elementIndex);
  SendTransition(devices, memory, layer, e);
  devices.SetDevicesPresetLayerPosition(true, memory, layer, QPoint(e.GetHPos(), e.GetVPos()));
  devices.SetDevicesPresetLayerSize(true, memory, layer, QPoint(e.GetHSize(), e.GetVSize()));
  devices.SetDevicesPresetLayerMaskPosition(true, memory, layer, QPoint(e.GetMaskHPos(), e.GetMaskVPos()));
  devices.SetDevicesPresetLayerMaskSize(true, memory, layer, QPoint(e.GetMaskHSize(), e.GetMaskVSize()));
  SendBorder(devices, memory, layer, e);
  devices.SetDevicesPresetLayerAlpha(true, memory, layer, e.GetTransparency());
  devices.SetDevicesPresetLayerSource(true, memory, layer, source);
  devices.SetDevicesPresetLayerInput(true, memory, layer, sourceType, input);
}

void TkvLayerProgrammer::UpdateElementsOnDevice(int device, TkvSourceType sourceType) {
  const QList<int> memories = Memories();
  const TkvPreset* preset = fScreen ? fScreen->GetPresets().GetItem(fPreset) : nullptr;
  // Black sources get no layers at all.
  if (memories.isEmpty() || !preset || sourceType == stBlack) return;
  IMultiDriver& devices = *fScreen->GetIMultiDriver();
  const TkvScreenContent content = fScreen->GetScreenContent();
  const TkvElementList& elements = fScreen->GetElements();
  const int placement = devices.GetDevicePlacement(device);

  // Back to front: the devices stack the layers in the order they are assigned.
  TIntegerList order;
  if (sourceType == stLive || sourceType == stLogo) {
    const TIntegerList& depth = sourceType == stLive ? preset->GetLiveElementDepth() : preset->GetLogoElementDepth();
    // Reversing the depth list means depth 3, 1, 7 is assigned as 7, 1, 3.
    for (int i = depth.Count() - 1; i >= 0; --i) order.Add(depth.GetItem(i));
  } else {
    // Other source types take every layer-type element in element order.
    for (int e = 0; e < elements.Count(); ++e)
      if (elements.GetItem(e)->GetElementType() == aetLayer) order.Add(e);
  }
  TIntegerList ids, sources, inputs;
  QStringList tags;
  for (int i = 0; i < order.Count(); ++i) {
    const int e = order.GetItem(i);
    const TkvElement* element = elements.GetItem(e);
    const TkvSource* source = preset->GetElementSrc(e);
    // Elements outside the preset, of another source type, or not on this device's placement are
    // skipped. This keeps ids, tags, sources and inputs index-aligned.
    if (!element || !source || !preset->GetElementInPreset(e) || source->GetSType() != sourceType) continue;
    if (!KvElementConcernsDevice(content, placement, *element, source)) continue;
    ids.Add(e);
    tags << element->GetTag();
    // A live source's input is one more than the screen's input index, so index 0 is sent as 1;
    // other types send the source's own value.
    sources.Add(preset->GetSourceNumber(e));
    // The screen gave the live source an input for the memory the preset is in.
    inputs.Add(sourceType == stLive
                   ? 1 + fScreen->GetInputs().GetSourceInput(preset->GetPresetStatus(), preset->GetSourceNumber(e))
                   : source->GetValue());
  }
  devices.FilterDeviceByIndex(device);
  // Each memory is reassigned, emptied, loaded layer by layer, then marked take-available.
  for (int memory : memories) {
    devices.SetDeviceAssignPresetElementsToLayers(device, fScreen->GetScreenMode(), memory, sourceType, ids, tags,
                                                  sources, inputs);
    devices.FilterDeviceByIndex(device);
    devices.SetDevicesPresetEmpty(true, memory, memory);
    for (int i = 0; i < ids.Count(); ++i) {
      const int layer = devices.GetDevicePresetElementLayer(device, memory, sourceType, ids.GetItem(i));
      if (layer < 0) continue;
      LoadLayer(devices, memory, layer, ids.GetItem(i), *elements.GetItem(ids.GetItem(i)), sources.GetItem(i),
                sourceType, inputs.GetItem(i));
    }
    devices.SetDevicesWaiting(true, dwTakeAvailable);
  }
}

// --- the operator's changes ----------------------------------------------------------------------

bool TkvLayerProgrammer::ApplyWindow(const TkvElement& newState) {
  const TkvElement* element = Element();
  // Comparing old and new values means kept devices receive only the point that changed.
  const QPoint oldPos(element->GetHPos(), element->GetVPos());
  const QPoint oldSize(element->GetHSize(), element->GetVSize());
  const QPoint pos(newState.GetHPos(), newState.GetVPos());
  const QPoint size(newState.GetHSize(), newState.GetVSize());
  const bool applied = ApplyNewState(newState, true, [&](IMultiDriver& devices, int memory, int layer) {
    if (pos != oldPos) devices.SetDevicesPresetLayerPosition(true, memory, layer, pos);
    if (size != oldSize) devices.SetDevicesPresetLayerSize(true, memory, layer, size);
  });
  // The limits depend on the layer's size and border, so they are recomputed after each accepted
  // move.
  if (applied) UpdatePosSizeExtrema();
  return applied;
}

void TkvLayerProgrammer::RestoreWindowCoders(const TkvElement& oldState, const TkvElement& attempted) {
  const QPoint oldPos(oldState.GetHPos(), oldState.GetVPos());
  QPoint target = oldPos;
  // Horizontal soft edges search along the horizontal change and all others along the vertical
  // one; no change means no search.
  const bool horizontal = fScreen->GetSoftedgeType() == astHorizontal;
  const int direction = Sign(horizontal ? attempted.GetHPos() - oldPos.x() : attempted.GetVPos() - oldPos.y());
  // While fRestoring is set, a call arriving during the follow-up ApplyWindow skips the search.
  if (direction != 0 && !fRestoring) {
    const QPoint available = fScreen->GetPresetLayerAvailablePosition(fPreset, fElement, direction, SourceNumber());
    // The answer is the bordered corner when it found room, the element's own position when not.
    if (available != oldPos) target = available + (oldPos - KvLayerPosition(oldState, Source()));
  }
  // The coders first return to the old state. If the follow-up move succeeds, only the two
  // position values change.
  fCoders = KvLayerCoderTable(lpmWindow, oldState, fCtrlFilter);
  UpdatePosSizeExtrema();
  if (target != oldPos) {
    // The layer goes on to where the preset has room, as if the coders had been turned there.
    TkvElement next;
    next.Assign(oldState);
    next.SetHPos(target.x());
    next.SetVPos(target.y());
    fRestoring = true;
    if (ApplyWindow(next)) {
      fCoders[0].Value = target.x();
      fCoders[1].Value = target.y();
    }
    fRestoring = false;
  }
  CodersChanged();
}

bool TkvLayerProgrammer::SetCoderUserValue(int coder, qint32 value) {
  TkvElement* element = Element();
  // Coder numbers are 1-based, so coder 1 is fCoders[0]. A value outside the row's current limits
  // is refused before anything changes.
  if (!element || coder < 1 || coder > kLayerCoderCount) return false;
  TkvCoderSetting& setting = fCoders[coder - 1];
  if (value < setting.Mini || value > setting.Maxi) return false;
  // This copy restores every coder if the change is refused.
  const TkvCoderTable before = fCoders;
  setting.Value = value;
  TkvElement oldState, next;
  oldState.Assign(*element);
  next.Assign(*element);
  // The whole table is written into a copy of the element. The turned coder changes its field, and
  // the others rewrite their current values.
  KvApplyLayerCoders(fMode, fCoders, next);

  bool applied = false;
  switch (fMode) {
    case lpmWindow:
      applied = ApplyWindow(next);
      // A refused window move restores the coders from the old state and may still move the layer
      // to the nearest room; the call reports failure either way.
      if (!applied) RestoreWindowCoders(oldState, next);
      if (!applied) return false;
      break;
    case lpmTransition:
      applied = ApplyNewState(next, true, [&](IMultiDriver& devices, int memory, int layer) {
        SendTransition(devices, memory, layer, next);
      });
      break;
    case lpmMask:
      applied = ApplyNewState(next, true, [&](IMultiDriver& devices, int memory, int layer) {
        // Coders 1 and 2 are the mask position and 3 and 4 its size; only the changed pair is
        // sent.
        if (coder <= 2)
          devices.SetDevicesPresetLayerMaskPosition(true, memory, layer,
                                                    QPoint(next.GetMaskHPos(), next.GetMaskVPos()));
        else
          devices.SetDevicesPresetLayerMaskSize(true, memory, layer, QPoint(next.GetMaskHSize(), next.GetMaskVSize()));
      });
      break;
    case lpmBorder:
      applied = ApplyNewState(
          next, true, [&](IMultiDriver& devices, int memory, int layer) { SendBorder(devices, memory, layer, next); });
      break;
    case lpmMore:
      applied = ApplyNewState(next, true, [&](IMultiDriver& devices, int memory, int layer) {
        devices.SetDevicesPresetLayerAlpha(true, memory, layer, next.GetTransparency());
      });
      break;
  }
  if (!applied) {
    fCoders = before;
    CodersChanged();
    return false;
  }
  // Mask steps follow the sizes; the rest of the table stays as turned.
  if (fMode == lpmMask) {
    fCoders = KvLayerCoderTable(fMode, *Element(), fCtrlFilter);
    CodersChanged();
  }
  return true;
}

bool TkvLayerProgrammer::ApplyListChange(bool unchanged, const std::function<void(TkvElement&)>& change,
                                         TLayerProgMode shownBy,
                                         void (*send)(IMultiDriver&, int, int, const TkvElement&)) {
  TkvElement* element = Element();
  // With no element, or with unchanged true, nothing is touched and false is returned.
  if (!element || unchanged) return false;
  TkvElement next;
  next.Assign(*element);
  change(next);
  const bool applied = ApplyNewState(
      next, true, [&](IMultiDriver& devices, int memory, int layer) { send(devices, memory, layer, next); });
  // The coders of the mode may appear or go with the new choice.
  if (fMode == shownBy) LoadCoders();
  return applied;
}

bool TkvLayerProgrammer::SetTransitionIn(TTransitionType value) {
  const TkvElement* element = Element();
  // The comparison is made here on the current element; ApplyListChange looks the element up again
  // itself.
  return ApplyListChange(
      element && element->GetTransitionIn() == value, [value](TkvElement& e) { e.SetTransitionIn(value); },
      lpmTransition, SendTransition);
}

bool TkvLayerProgrammer::SetTransitionOut(TTransitionType value) {
  const TkvElement* element = Element();
  return ApplyListChange(
      element && element->GetTransitionOut() == value, [value](TkvElement& e) { e.SetTransitionOut(value); },
      lpmTransition, SendTransition);
}

bool TkvLayerProgrammer::SetBorderType(TBorderType value) {
  const TkvElement* element = Element();
  return ApplyListChange(
      element && element->GetBorderType() == value, [value](TkvElement& e) { e.SetBorderType(value); }, lpmBorder,
      SendBorder);
}

bool TkvLayerProgrammer::SetBorderPosition(TKorvaElementBorderPosition value) {
  const TkvElement* element = Element();
  return ApplyListChange(
      element && element->GetBorderPosition() == value, [value](TkvElement& e) { e.SetBorderPosition(value); },
      lpmBorder, SendBorder);
}

bool TkvLayerProgrammer::SetExtendFlying(bool value) {
  TkvElement* element = Element();
  if (!element || element->GetExtendFlying() == value) return false;
  TkvElement next;
  next.Assign(*element);
  next.SetExtendFlying(value);
  // Only the devices the layer comes onto or leaves change; the others keep it as it is.
  const bool applied = ApplyNewState(next, false, [](IMultiDriver&, int, int) {});
  // The display refresh is postponed by kExtendRefreshDelayMs and then runs from OnTimerUpdate.
  if (applied) fExtendRefresh.Start(kExtendRefreshDelayMs);
  return applied;
}

bool TkvLayerProgrammer::SnapPosition(int gridStep, int gridX, int gridY) {
  TkvElement* element = Element();
  const int cells = KvGridCells(gridStep);
  // Grid coordinates run 0..cells inclusive, e.g. 0..6 for grid step 2.
  if (!element || gridX < 0 || gridX > cells || gridY < 0 || gridY > cells) return false;
  const TkvScreenContent content = fScreen->GetScreenContent();
  const QSize wall = KvWallSize(content.Wall);
  const TkvSource* source = Source();
  std::optional<QSize> logoSize;
  if (source && source->GetSType() == stLogo && content.DeviceLogoSize)
    logoSize = content.DeviceLogoSize(source->GetValue());
  // The size is asked with true here, whereas UpdatePosSizeExtrema passes false.
  const QSize layer = KvLayerSize(*element, source, true, wall, logoSize);
  // The bordered layer is placed; the element keeps its picture's corner.
  const QPoint border = QPoint(element->GetHPos(), element->GetVPos()) - KvLayerPosition(*element, source);
  TkvElement next;
  next.Assign(*element);
  next.SetHPos(KvGridSnap(gridX, cells, wall.width(), layer.width()) + border.x());
  next.SetVPos(KvGridSnap(gridY, cells, wall.height(), layer.height()) + border.y());
  // Switching to window mode first saves any pending change and reloads the coders; the position
  // coders are then preset to the target.
  if (fMode != lpmWindow) SetMode(lpmWindow);
  fCoders[0].Value = next.GetHPos();
  fCoders[1].Value = next.GetVPos();
  const bool applied = ApplyWindow(next);
  // On refusal the still-unchanged element serves as the old state for the restore.
  if (!applied) RestoreWindowCoders(*Element(), next);
  CodersChanged();
  return applied;
}

bool TkvLayerProgrammer::SnapSize(TLayerSizeRatio ratio, int gridStep) {
  TkvElement* element = Element();
  if (!element) return false;
  const TkvScreenContent content = fScreen->GetScreenContent();
  const QSize wall = KvWallSize(content.Wall);
  const int cells = KvGridCells(gridStep);
  QSize size(element->GetHSize(), element->GetVSize());
  // Width:height pairs, indexed by the ratio minus lsr4x3.
  static constexpr QSize kRatios[] = {{4, 3}, {5, 4}, {16, 9}, {16, 10}, {19, 10}, {21, 9}};
  switch (ratio) {
    case lsrSource: {
      // The source's picture as the devices measure it, pixel for pixel.
      const QPoint measured = fScreen->GetIMultiDriver()->GetDevicesSourceStatusSize(false, SourceNumber());
      // A device that reports no positive picture size refuses the snap.
      if (measured.x() <= 0 || measured.y() <= 0) return false;
      size = QSize(measured.x(), measured.y());
      break;
    }
    case lsrFullScreen:
      size = wall;
      break;
    case lsrGridBlock:
      // A 1920x1080 wall with 6 cells gives a 320x180 block.
      size = QSize(wall.width() / cells, wall.height() / cells);
      break;
    default:
      if (ratio < lsr4x3 || ratio >= kLayerSizeRatioCount) return false;
      {
        const QSize r = kRatios[ratio - lsr4x3];
        // The width is kept and the height derived: 1920 at 16:9 gives 1920*9/16 = 1080.
        size.setHeight(int(qint64(size.width()) * r.height() / r.width()));
      }
      break;
  }
  TkvElement next;
  next.Assign(*element);
  // Sizes are clamped to 0..32768, the window coders' default size range.
  next.SetHSize(std::clamp(size.width(), 0, 32768));
  next.SetVSize(std::clamp(size.height(), 0, 32768));
  if (fMode != lpmWindow) SetMode(lpmWindow);
  const bool applied = ApplyWindow(next);
  // The coders are reloaded whatever the outcome, so they show the element's actual size.
  LoadCoders();
  return applied;
}
