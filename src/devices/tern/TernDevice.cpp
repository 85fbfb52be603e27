/*
 * Implements the Tern device object. The constructors run Reset, so the layer bookkeeping and the
 * waiting status start empty. The look-ups read the channel and source variables from the driver.
 * Persistence writes the black levels and the four soft-edge curves as flat keys and reads them
 * back, falling back to the protocol table's defaults. WaitingEndedBy judges each variable change
 * against the waiting status that the multi-driver set.
 */
#include "TernDevice.h"

#include <QDomDocument>

#include "LogUnit.h"
#include "kvXml.h"

namespace {

constexpr int kMainChannel = TernVarIndex(TTernVar::ICHM);
constexpr int kPreviewChannel = TernVarIndex(TTernVar::ICHP);
constexpr int kTakeAvailable = TernVarIndex(TTernVar::TAKEEVA);
constexpr int kEffectOn = TernVarIndex(TTernVar::EFFON);
constexpr int kTBar = TernVarIndex(TTernVar::TBAR);
constexpr int kFirstChannelSource = TernVarIndex(TTernVar::CHN1SRC);
// GetSourceOnChannel finds a channel's variable by offset from CHN1SRC, so CHN1SRC..CHN8SRC must
// be consecutive rows.
static_assert(TernVarIndex(TTernVar::CHN8SRC) == kFirstChannelSource + TTernDevice::kChannelCount - 1);
// The T-bar at the end of its travel: the picture-in-picture is fully in.
constexpr quint16 kTBarFullIn = 16383;

// For example, curve 2, point 1, axis 'Y' gives "TernSEBCurve2_CV1_Y".
QString CurveKey(int curve, int point, char axis) {
  return QString("TernSEBCurve%1_CV%2_%3").arg(curve).arg(point).arg(QLatin1Char(axis));
}

// Missing black levels take the defaults of the matching protocol variables.
int TableDefault(TTernVar var) { return TernVarRow(var).Default; }

}  // namespace

TTernDevice::TTernDevice(TLogCommander* logCommander) : TTernDevice(kDefaultName, logCommander) {}

TTernDevice::TTernDevice(const QString& name, TLogCommander* logCommander) : TComDeviceObject(name, logCommander) {
  // Besides the bookkeeping fields, this also sets the base's waiting status to dwNothing.
  Reset();
}

void TTernDevice::Reset() {
  fFirstPIP = -1;
  fSecondPIP = -1;
  fFirstLogo = -1;
  fSecondLogo = -1;
  fWaitingVoie = -1;
  fWaitingStatus = dwNothing;
  fEffectByTBar = false;
}

// --- look-ups -----------------------------------------------------------------------------

int TTernDevice::GetSourceOnChannel(int channel) const {
  if (channel < 1 || channel > kChannelCount) return -1;
  // Channel 3, for example, reads CHN1SRC + 2, which is CHN3SRC.
  return fDriver->GetVar(kFirstChannelSource + channel - 1);
}

bool TTernDevice::CheckSourceOnScalers(int source) const {
  // A scaler on channel 0 (black) shows no source, whatever source number is asked for.
  auto onChannel = [&](int channelVar) {
    const int channel = fDriver->GetVar(channelVar);
    // Without the range check, GetSourceOnChannel's -1 would match a search for source -1.
    return channel >= 1 && channel <= kChannelCount && GetSourceOnChannel(channel) == source;
  };
  return onChannel(kMainChannel) || onChannel(kPreviewChannel);
}

// --- persistence --------------------------------------------------------------------------

void TTernDevice::WriteObject(const QString& nodeName, QDomElement node) const {
  // The settings go into the node that WriteHead returns.
  const TkvPropertyNode target = WriteHead(nodeName, node);
  KvWriteInt(target, "Placement", fPlacement);
  KvWriteInt(target, "BlackStart", fBlackStart);
  KvWriteInt(target, "BlackEnd", fBlackEnd);
  KvWriteInt(target, "RedLevel", fRedLevel);
  KvWriteInt(target, "GreenLevel", fGreenLevel);
  KvWriteInt(target, "BlueLevel", fBlueLevel);
  // Four curves, two points and two axes give 16 keys.
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      KvWriteInt(target, CurveKey(int(curve), int(point), 'X'), SEBCurves[curve].CV[point].X);
      KvWriteInt(target, CurveKey(int(curve), int(point), 'Y'), SEBCurves[curve].CV[point].Y);
    }
  }
}

void TTernDevice::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);  // indexed once for all the keys
  ReadHead(node, kDefaultName);

  // A missing placement means the device is not placed.
  fPlacement = KvReadInt(node, "Placement", -1);
  fBlackStart = KvReadInt(node, "BlackStart", TableDefault(TTernVar::EDGSBLKM));
  fBlackEnd = KvReadInt(node, "BlackEnd", TableDefault(TTernVar::EDGEBLKM));
  fRedLevel = KvReadInt(node, "RedLevel", TableDefault(TTernVar::EDGBLKRM));
  fGreenLevel = KvReadInt(node, "GreenLevel", TableDefault(TTernVar::EDGBLKGM));
  fBlueLevel = KvReadInt(node, "BlueLevel", TableDefault(TTernVar::EDGBLKBM));

  // Each point falls back to the same point of the default curve; a missing TernSEBCurve1_CV0_X,
  // for example, gives 26.
  const TTernSEBCurve defaultCurve;
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      TTernSEBCurve::TControlPoint& cv = SEBCurves[curve].CV[point];
      cv.X = KvReadInt(node, CurveKey(int(curve), int(point), 'X'), defaultCurve.CV[point].X);
      cv.Y = KvReadInt(node, CurveKey(int(curve), int(point), 'Y'), defaultCurve.CV[point].Y);
    }
  }
}

// --- waiting status -----------------------------------------------------------------------

bool TTernDevice::WaitingEndedBy(int varIndex) {
  // The changed variable itself must be var, so a change elsewhere does not end the waiting, even
  // when var already holds the value.
  auto changedTo = [&](int var, int value) { return varIndex == var && fDriver->GetVar(var) == value; };
  switch (fWaitingStatus) {
    case dwSwitchPreview:
      // Without a valid channel to wait for, any change ends the waiting.
      if (fWaitingVoie < 1 || fWaitingVoie > kChannelCount) return true;
      if (!changedTo(kPreviewChannel, fWaitingVoie)) return false;
      // With fWaitingVoie 3, ICHP changing to 3 ends the waiting and clears it; ICHP changing to 5
      // keeps waiting.
      fWaitingVoie = -1;
      return true;
    case dwTakeAvailable:
      return changedTo(kTakeAvailable, 1);
    case dwPIPOut:
      // Both EFFON and TBAR must read 0, and a change of either one is checked, so whichever of
      // the two settles last ends the waiting.
      return (varIndex == kEffectOn || varIndex == kTBar) && fDriver->GetVar(kEffectOn) == 0 &&
             fDriver->GetVar(kTBar) == 0;
    case dwPIPIn:
      // Ends only when the T-bar reaches 16383, the end of its travel.
      return changedTo(kTBar, kTBarFullIn);
    case dwSwitchMode:
    case dwTakeStarted:  // the multi-driver ends these itself
    case dwNothing:
      break;
  }
  return false;
}
