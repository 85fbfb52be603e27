/*
 * Implements the Tern2 device object. It owns its TTern2Driver through a unique_ptr, applies
 * default connection settings and routes the driver's three events through its own handlers to
 * optional callbacks. It keeps the multi-driver's layer bookkeeping in TPresetsLayers, with a
 * cached log text that each slot change clears. Source look-ups search the driver's layer
 * variables. On each variable change it answers a KORVA drop, then may end the waiting status
 * before passing the event on. The destructor clears the driver's callbacks before the driver
 * member is destroyed.
 */
#include "Tern2Device.h"

#include <QDomDocument>
#include <QPointer>

#include "DeviceObject.h"
#include "LogUnit.h"
#include "kvXml.h"

namespace {

constexpr int kCopKind = Tern2VarIndex(TTern2Var::COPKIND);
constexpr int kKorva = Tern2VarIndex(TTern2Var::KORVA);
constexpr int kTake = Tern2VarIndex(TTern2Var::TAKE);
constexpr int kTakeAvailable = Tern2VarIndex(TTern2Var::TAKEAVA);
constexpr int kLayerInput = Tern2VarIndex(TTern2Var::PE_INPUTNUM);
constexpr int kLayerSource = Tern2VarIndex(TTern2Var::PE_SOURCENUM);
constexpr int kInputPlug = Tern2VarIndex(TTern2Var::P_PLUGNUM);

// The device presets and live layers that the source look-ups search, in order.
constexpr int kLookupPresets = 2;
// Layer list indices run 1..4 in the driver's variables, unlike the 0-based live array of
// TLayersElementInfo.
constexpr int kFirstLiveLayer = 1;
constexpr int kLastLiveLayer = 4;
// Layer input numbers 1..8 map to plug list rows 0..7.
constexpr int kMaxInputNumber = 8;

// For example, curve 0, point 1, axis 'X' gives "Tern2SEBCurve0_CV1_X".
QString CurveKey(int curve, int point, char axis) {
  return QString("Tern2SEBCurve%1_CV%2_%3").arg(curve).arg(point).arg(QLatin1Char(axis));
}

// " id(tag/source)", appended in place: the layer text is built for the log at every layer
// change of every unit, so it avoids the temporaries of a formatted string.
void AppendElementInfo(QString& text, const TElementInfo& info) {
  // Id 5, tag "A", source 3 give " 5(A/3)"; an empty slot gives " -1(/-1)".
  text += QLatin1Char(' ');
  text += QString::number(info.id);
  text += QLatin1Char('(');
  text += info.tag;
  text += QLatin1Char('/');
  text += QString::number(info.source);
  text += QLatin1Char(')');
}

// Produces "Live" with four entries, " Frame" with one and " Logo" with two.
void AppendLayersText(QString& text, const TLayersElementInfo& layers) {
  text += QLatin1String("Live");
  for (const TElementInfo& info : layers.live) AppendElementInfo(text, info);
  text += QLatin1String(" Frame");
  AppendElementInfo(text, layers.frame);
  text += QLatin1String(" Logo");
  for (const TElementInfo& info : layers.logo) AppendElementInfo(text, info);
}

}  // namespace

TTern2Device::TTern2Device(TLogCommander* logCommander) : TTern2Device(kDefaultName, logCommander) {}

TTern2Device::TTern2Device(const QString& name, TLogCommander* logCommander)
    : fDriver(std::make_unique<TTern2Driver>(logCommander)), fName(name) {
  // Default settings reach the com driver before any ReadObject replaces them.
  TConnectionSettings().ApplyTo(*fDriver->GetComDriver());
  // The handlers capture this; the destructor clears them.
  fDriver->SetOnConnectionChange([this](TDeviceDriver* sender) { OnDriverConnectionChange(sender); });
  fDriver->SetOnAfterVariableChange([this](TDeviceDriver* sender, int varIndex, const TListIndex& listIndex) {
    OnDriverAfterVariableChange(sender, varIndex, listIndex);
  });
  fDriver->SetOnAfterVariableReceived([this](TDeviceDriver* sender, int varIndex, const TListIndex& listIndex) {
    OnDriverAfterVariableReceived(sender, varIndex, listIndex);
  });
}

TTern2Device::~TTern2Device() {
  // Closing the driver may still raise events: nothing reaches this half-destroyed object.
  fDriver->SetOnConnectionChange(nullptr);
  fDriver->SetOnAfterVariableChange(nullptr);
  fDriver->SetOnAfterVariableReceived(nullptr);
}

// --- settings -----------------------------------------------------------------------------

int TTern2Device::BlackValue(const TBlackValues& values, int index) {
  // An index outside the array reads 0.
  return index >= 0 && index < int(values.size()) ? values[std::size_t(index)] : 0;
}

void TTern2Device::SetBlackValue(TBlackValues& values, int index, int value) {
  // An index outside the array is ignored.
  if (index >= 0 && index < int(values.size())) values[std::size_t(index)] = value;
}

// --- layer bookkeeping --------------------------------------------------------------------

template <class TLayers>
auto TTern2Device::LayerSlot(TLayers& layers, int which, int kind, int index) -> decltype(&layers.Current.frame) {
  // The template serves both const and non-const fLayers; the return type follows the constness,
  // so the getter gets a const pointer. Any which other than current or next has no slot.
  auto* preset = which == kWhichCurrent ? &layers.Current : which == kWhichNext ? &layers.Next : nullptr;
  if (!preset) return nullptr;
  switch (kind) {
    case kKindLive:
      // Live indices here are 0-based: 0..3.
      return index >= 0 && index < int(preset->live.size()) ? &preset->live[std::size_t(index)] : nullptr;
    case kKindFrame:
      // Only index 0 names the single frame slot.
      return index == 0 ? &preset->frame : nullptr;
    case kKindLogo:
      return index >= 0 && index < int(preset->logo.size()) ? &preset->logo[std::size_t(index)] : nullptr;
    default:
      return nullptr;
  }
}

TElementInfo TTern2Device::GetLayerElementInfo(int which, int kind, int index) const {
  const TElementInfo* slot = LayerSlot(fLayers, which, kind, index);
  // A bad which, kind or index reads as an empty info.
  return slot ? *slot : TElementInfo::Empty();
}

void TTern2Device::SetLayerElementInfo(int which, int kind, int index, const TElementInfo& info) {
  TElementInfo* slot = LayerSlot(fLayers, which, kind, index);
  // Writing an equal info keeps the cached log text.
  if (!slot || *slot == info) return;
  *slot = info;
  fLayersInfo.clear();
}

QString TTern2Device::GetLayersInfo() const {
  // Logged after every layer operation of every unit, mostly unchanged: built again only
  // after a slot changed.
  if (!fLayersInfo.isEmpty()) return fLayersInfo;
  QString text;
  text.reserve(256);
  text += QLatin1String("Current -> ");
  AppendLayersText(text, fLayers.Current);
  text += QLatin1String(" / Next -> ");
  AppendLayersText(text, fLayers.Next);
  fLayersInfo = text;
  return text;
}

int TTern2Device::GetSourcePresetLayer(int source, int which) const {
  const TLayersElementInfo* layers = which == kWhichCurrent ? &fLayers.Current
                                     : which == kWhichNext  ? &fLayers.Next
                                                            : nullptr;
  if (!layers) return -1;
  for (std::size_t k = 0; k < layers->live.size(); ++k)
    if (layers->live[k].source == source) return int(k) + 1;
  return -1;
}

// --- look-ups in the layer variables ------------------------------------------------------

bool TTern2Device::CheckSourceUsed(int source) const {
  // Searches presets 0 and 1, layers 1..4. A layer with input 0 shows nothing, so its source
  // number is not counted.
  for (int preset = 0; preset < kLookupPresets; ++preset)
    for (int layer = kFirstLiveLayer; layer <= kLastLiveLayer; ++layer)
      if (fDriver->GetVar(kLayerInput, {preset, layer}) != 0 && fDriver->GetVar(kLayerSource, {preset, layer}) == source)
        return true;
  return false;
}

void TTern2Device::GetSourceInputPlug(int source, int& input, int& plug) const {
  // Both stay -1 when no layer with an input carries the source.
  input = -1;
  plug = -1;
  for (int preset = 0; preset < kLookupPresets; ++preset) {
    for (int layer = kFirstLiveLayer; layer <= kLastLiveLayer; ++layer) {
      if (fDriver->GetVar(kLayerSource, {preset, layer}) != source) continue;
      // A layer without an input (0, black) shows no plug: it must not pass for input 1.
      const int inputNumber = fDriver->GetVar(kLayerInput, {preset, layer});
      if (inputNumber < 1 || inputNumber > kMaxInputNumber) continue;
      // The first match wins, searching preset 0 first. A layer with input 3, for example, gives
      // input 2, and its plug is read at {preset, 2}.
      input = inputNumber - 1;
      plug = fDriver->GetVar(kInputPlug, {preset, input});
      return;
    }
  }
}

// Leaves the stored settings (placement, black values, curves) untouched.
void TTern2Device::Reset() {
  fWaitingStatus = dwNothing;
  fLayers = TPresetsLayers();
  fLayersInfo.clear();
  fTBarStartPosition = 0;
}

// --- persistence --------------------------------------------------------------------------

void TTern2Device::WriteObject(const QString& nodeName, QDomElement node) const {
  // The connection settings are read back from the com driver, so the values in use are saved.
  const TkvPropertyNode properties =
      WriteDeviceHead(nodeName, node, fName, TConnectionSettings::From(*fDriver->GetComDriver()));
  KvWriteInt(properties, "Placement", fPlacement);
  // Sides 0 and 1 give keys such as "BlackSize_0" and "BlackRLevel_1".
  for (int side = 0; side < 2; ++side) {
    KvWriteInt(properties, QString("BlackSize_%1").arg(side), GetBlackSize(side));
    KvWriteInt(properties, QString("BlackRLevel_%1").arg(side), GetBlackRLevel(side));
    KvWriteInt(properties, QString("BlackGLevel_%1").arg(side), GetBlackGLevel(side));
    KvWriteInt(properties, QString("BlackBLevel_%1").arg(side), GetBlackBLevel(side));
  }
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      KvWriteInt(properties, CurveKey(int(curve), int(point), 'X'), SEBCurves[curve].CV[point].X);
      KvWriteInt(properties, CurveKey(int(curve), int(point), 'Y'), SEBCurves[curve].CV[point].Y);
    }
  }
}

void TTern2Device::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  TConnectionSettings connection;
  ReadDeviceHead(node, kDefaultName, fName, connection);
  // The settings that were read, or their defaults, replace those of the com driver at once.
  connection.ApplyTo(*fDriver->GetComDriver());

  fPlacement = KvReadInt(node, "Placement", -1);
  for (int side = 0; side < 2; ++side) {
    // Missing black values read 0.
    SetBlackSize(side, KvReadInt(node, QString("BlackSize_%1").arg(side), 0));
    SetBlackRLevel(side, KvReadInt(node, QString("BlackRLevel_%1").arg(side), 0));
    SetBlackGLevel(side, KvReadInt(node, QString("BlackGLevel_%1").arg(side), 0));
    SetBlackBLevel(side, KvReadInt(node, QString("BlackBLevel_%1").arg(side), 0));
  }
  const TTern2SEBCurve defaultCurve;
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      TTern2SEBCurve::TControlPoint& cv = SEBCurves[curve].CV[point];
      cv.X = KvReadInt(node, CurveKey(int(curve), int(point), 'X'), defaultCurve.CV[point].X);
      cv.Y = KvReadInt(node, CurveKey(int(curve), int(point), 'Y'), defaultCurve.CV[point].Y);
    }
  }
}

// --- driver events ------------------------------------------------------------------------

void TTern2Device::OnDriverConnectionChange(TDeviceDriver* sender) {
  if (fOnDeviceConnectionChange) fOnDeviceConnectionChange(sender);
}

void TTern2Device::OnDriverAfterVariableReceived(TDeviceDriver* sender, int varIndex, const TListIndex& listIndex) {
  if (fOnDeviceAfterVariableReceived) fOnDeviceAfterVariableReceived(sender, varIndex, listIndex);
}

void TTern2Device::OnDriverAfterVariableChange(TDeviceDriver* sender, int varIndex, const TListIndex& listIndex) {
  // SendVar may raise events whose handlers destroy this device; the guard lets the method stop
  // before it touches a member.
  QPointer<TTern2Device> self(this);
  // The device drops KORVA to 0 when nobody drives it: answer at once. The list index is
  // the one the driver accepted, so it is one the variable has.
  if (varIndex == kKorva && fDriver->GetVar(kKorva, listIndex) == 0) {
    // For example, KORVA at a list index reading 0 is answered with 1 at that same index.
    fDriver->SendVar(kKorva, listIndex, 1);
    if (!self) return;
  }
  // The waiting status is updated before the callback, so the callback already sees an ended
  // status.
  UpdateWaitingStatus(varIndex, listIndex);
  if (fOnDeviceAfterVariableChange) fOnDeviceAfterVariableChange(sender, varIndex, listIndex);
}

void TTern2Device::UpdateWaitingStatus(int varIndex, const TListIndex& listIndex) {
  // The awaited change counts only once every set of the operation has been answered.
  auto reads = [&](int awaitedVar, quint16 awaitedValue) {
    // For example, in dwTakeAvailable, TAKEAVA changing to 1 ends the waiting only when
    // CheckCommandHistory returns false; otherwise it waits for a later change.
    return varIndex == awaitedVar && fDriver->GetVar(varIndex, listIndex) == awaitedValue &&
           !fDriver->CheckCommandHistory();
  };
  bool ended = false;
  switch (fWaitingStatus) {
    // Ends when COPKIND returns to 0.
    case dwSwitchMode: ended = reads(kCopKind, 0); break;
    case dwTakeAvailable: ended = reads(kTakeAvailable, 1); break;
    case dwTakeStarted: ended = reads(kTake, 1); break;
    case dwSwitchPreview:
    case dwPIPOut:
    // Any variable change ends these.
    case dwPIPIn: ended = true; break;
    case dwNothing: break;
  }
  if (!ended) return;
  // The ended status is logged before it is cleared.
  LogWaitingEnded(fDriver->GetLogger(), fWaitingStatus);
  fWaitingStatus = dwNothing;
}
