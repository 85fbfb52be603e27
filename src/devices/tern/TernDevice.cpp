#include "TernDevice.h"

#include <QDomDocument>

#include "ConnectionSettings.h"
#include "LogUnit.h"
#include "kvXml.h"

namespace {

constexpr int kMainChannel = TernVarIndex(TTernVar::ICHM);
constexpr int kPreviewChannel = TernVarIndex(TTernVar::ICHP);
constexpr int kTakeAvailable = TernVarIndex(TTernVar::TAKEEVA);
constexpr int kEffectOn = TernVarIndex(TTernVar::EFFON);
constexpr int kTBar = TernVarIndex(TTernVar::TBAR);
constexpr int kFirstChannelSource = TernVarIndex(TTernVar::CHN1SRC);
static_assert(TernVarIndex(TTernVar::CHN8SRC) == kFirstChannelSource + TTernDevice::kChannelCount - 1);
// The T-bar at the end of its travel: the picture-in-picture is fully in.
constexpr quint16 kTBarFullIn = 16383;

QString CurveKey(int curve, int point, char axis) {
  return QString("TernSEBCurve%1_CV%2_%3").arg(curve).arg(point).arg(QLatin1Char(axis));
}

int TableDefault(TTernVar var) { return TernVarRow(var).Default; }

}  // namespace

TTernDevice::TTernDevice(TLogCommander* logCommander) : TTernDevice(kDefaultName, logCommander) {}

TTernDevice::TTernDevice(const QString& name, TLogCommander* logCommander)
    : fDriver(std::make_unique<TTernComDriver>(logCommander)), fName(name) {
  TConnectionSettings().ApplyTo(*fDriver);
  fDriver->SetOnBeforeVarChange(
      [this](TComDriver* sender, int varIndex, quint16 value) { OnDriverBeforeVarChange(sender, varIndex, value); });
  fDriver->SetOnAfterVarChange([this](TComDriver* sender, int varIndex) { OnDriverAfterVarChange(sender, varIndex); });
  fDriver->SetOnVarReceived([this](TComDriver* sender, int varIndex) { OnDriverVarReceived(sender, varIndex); });
  fDriver->SetOnConnectionChange([this](TComDriver* sender) { OnDriverConnectionChange(sender); });
  Reset();
}

TTernDevice::~TTernDevice() {
  // Closing the driver may still raise events: nothing reaches this half-destroyed object.
  fDriver->SetOnBeforeVarChange(nullptr);
  fDriver->SetOnAfterVarChange(nullptr);
  fDriver->SetOnVarReceived(nullptr);
  fDriver->SetOnConnectionChange(nullptr);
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
  return fDriver->GetVar(kFirstChannelSource + channel - 1);
}

bool TTernDevice::CheckSourceOnScalers(int source) const {
  // A scaler on channel 0 (black) shows no source, whatever source number is asked for.
  auto onChannel = [&](int channelVar) {
    const int channel = fDriver->GetVar(channelVar);
    return channel >= 1 && channel <= kChannelCount && GetSourceOnChannel(channel) == source;
  };
  return onChannel(kMainChannel) || onChannel(kPreviewChannel);
}

// --- persistence --------------------------------------------------------------------------

void TTernDevice::WriteObject(const QString& nodeName, QDomElement node) const {
  QDomElement element = node;
  if (!nodeName.isEmpty()) {
    element = node.ownerDocument().createElement(nodeName);
    node.appendChild(element);
  }
  const TkvPropertyNode target(element);  // indexed once for all the keys
  KvWriteText(target, "Name", fName);
  TConnectionSettings::From(*fDriver).WriteToXml(target);
  KvWriteInt(target, "Placement", fPlacement);
  KvWriteInt(target, "BlackStart", fBlackStart);
  KvWriteInt(target, "BlackEnd", fBlackEnd);
  KvWriteInt(target, "RedLevel", fRedLevel);
  KvWriteInt(target, "GreenLevel", fGreenLevel);
  KvWriteInt(target, "BlueLevel", fBlueLevel);
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      KvWriteInt(target, CurveKey(int(curve), int(point), 'X'), SEBCurves[curve].CV[point].X);
      KvWriteInt(target, CurveKey(int(curve), int(point), 'Y'), SEBCurves[curve].CV[point].Y);
    }
  }
}

void TTernDevice::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);  // indexed once for all the keys
  fName = KvReadText(node, "Name", kDefaultName);

  TConnectionSettings connection;
  connection.ReadFromXml(node);
  connection.ApplyTo(*fDriver);

  fPlacement = KvReadInt(node, "Placement", -1);
  fBlackStart = KvReadInt(node, "BlackStart", TableDefault(TTernVar::EDGSBLKM));
  fBlackEnd = KvReadInt(node, "BlackEnd", TableDefault(TTernVar::EDGEBLKM));
  fRedLevel = KvReadInt(node, "RedLevel", TableDefault(TTernVar::EDGBLKRM));
  fGreenLevel = KvReadInt(node, "GreenLevel", TableDefault(TTernVar::EDGBLKGM));
  fBlueLevel = KvReadInt(node, "BlueLevel", TableDefault(TTernVar::EDGBLKBM));

  const TTernSEBCurve defaultCurve;
  for (std::size_t curve = 0; curve < SEBCurves.size(); ++curve) {
    for (std::size_t point = 0; point < SEBCurves[curve].CV.size(); ++point) {
      TTernSEBCurve::TControlPoint& cv = SEBCurves[curve].CV[point];
      cv.X = KvReadInt(node, CurveKey(int(curve), int(point), 'X'), defaultCurve.CV[point].X);
      cv.Y = KvReadInt(node, CurveKey(int(curve), int(point), 'Y'), defaultCurve.CV[point].Y);
    }
  }
}

// --- driver events ------------------------------------------------------------------------

void TTernDevice::OnDriverBeforeVarChange(TComDriver* sender, int varIndex, quint16 value) {
  if (fOnDeviceBeforeVarChange) fOnDeviceBeforeVarChange(sender, varIndex, value);
}

void TTernDevice::OnDriverVarReceived(TComDriver* sender, int varIndex) {
  if (fOnDeviceVarReceived) fOnDeviceVarReceived(sender, varIndex);
}

void TTernDevice::OnDriverConnectionChange(TComDriver* sender) {
  if (fOnDeviceConnectionChange) fOnDeviceConnectionChange(sender);
}

void TTernDevice::OnDriverAfterVarChange(TComDriver* sender, int varIndex) {
  UpdateWaitingStatus(varIndex);
  if (fOnDeviceAfterVarChange) fOnDeviceAfterVarChange(sender, varIndex);
}

void TTernDevice::UpdateWaitingStatus(int varIndex) {
  auto changedTo = [&](int var, int value) { return varIndex == var && fDriver->GetVar(var) == value; };
  bool ended = false;
  switch (fWaitingStatus) {
    case dwSwitchPreview:
      // Without a valid channel to wait for, any change ends the waiting.
      if (fWaitingVoie < 1 || fWaitingVoie > kChannelCount) {
        ended = true;
      } else if (changedTo(kPreviewChannel, fWaitingVoie)) {
        ended = true;
        fWaitingVoie = -1;
      }
      break;
    case dwTakeAvailable:
      ended = changedTo(kTakeAvailable, 1);
      break;
    case dwPIPOut:
      ended = (varIndex == kEffectOn || varIndex == kTBar) && fDriver->GetVar(kEffectOn) == 0 &&
              fDriver->GetVar(kTBar) == 0;
      break;
    case dwPIPIn:
      ended = changedTo(kTBar, kTBarFullIn);
      break;
    case dwSwitchMode:
    case dwTakeStarted:  // the multi-driver ends these itself
    case dwNothing:
      break;
  }
  if (!ended) return;
  KvLog(fDriver->GetLogger(), "WaitingStatus", DeviceWaitingName(fWaitingStatus) + " ended");
  fWaitingStatus = dwNothing;
}
