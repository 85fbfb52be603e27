#include "PavoDevice.h"

#include <QDomDocument>

#include "ConnectionSettings.h"
#include "LogUnit.h"
#include "kvXml.h"

namespace {

constexpr int kTakeAvailable = PavoVarIndex(TPavoVar::TAKEEVA);

}  // namespace

TPavoDevice::TPavoDevice(TLogCommander* logCommander) : TPavoDevice(kDefaultName, logCommander) {}

TPavoDevice::TPavoDevice(const QString& name, TLogCommander* logCommander)
    : fDriver(std::make_unique<TPavoComDriver>(logCommander)), fName(name) {
  TConnectionSettings().ApplyTo(*fDriver);
  fDriver->SetOnBeforeVarChange(
      [this](TComDriver* sender, int varIndex, quint16 value) { OnDriverBeforeVarChange(sender, varIndex, value); });
  fDriver->SetOnAfterVarChange([this](TComDriver* sender, int varIndex) { OnDriverAfterVarChange(sender, varIndex); });
  fDriver->SetOnVarReceived([this](TComDriver* sender, int varIndex) { OnDriverVarReceived(sender, varIndex); });
  fDriver->SetOnConnectionChange([this](TComDriver* sender) { OnDriverConnectionChange(sender); });
}

TPavoDevice::~TPavoDevice() {
  // Closing the driver may still raise events: nothing reaches this half-destroyed object.
  fDriver->SetOnBeforeVarChange(nullptr);
  fDriver->SetOnAfterVarChange(nullptr);
  fDriver->SetOnVarReceived(nullptr);
  fDriver->SetOnConnectionChange(nullptr);
}

// --- persistence --------------------------------------------------------------------------

void TPavoDevice::WriteObject(const QString& nodeName, QDomElement node) const {
  QDomElement element = node;
  if (!nodeName.isEmpty()) {
    element = node.ownerDocument().createElement(nodeName);
    node.appendChild(element);
  }
  const TkvPropertyNode target(element);  // indexed once for all the keys
  KvWriteText(target, "Name", fName);
  TConnectionSettings::From(*fDriver).WriteToXml(target);
}

void TPavoDevice::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);  // indexed once for all the keys
  fName = KvReadText(node, "Name", kDefaultName);

  TConnectionSettings connection;
  connection.ReadFromXml(node);
  connection.ApplyTo(*fDriver);
}

// --- driver events ------------------------------------------------------------------------

void TPavoDevice::OnDriverBeforeVarChange(TComDriver* sender, int varIndex, quint16 value) {
  if (fOnDeviceBeforeVarChange) fOnDeviceBeforeVarChange(sender, varIndex, value);
}

void TPavoDevice::OnDriverVarReceived(TComDriver* sender, int varIndex) {
  if (fOnDeviceVarReceived) fOnDeviceVarReceived(sender, varIndex);
}

void TPavoDevice::OnDriverConnectionChange(TComDriver* sender) {
  if (fOnDeviceConnectionChange) fOnDeviceConnectionChange(sender);
}

void TPavoDevice::OnDriverAfterVarChange(TComDriver* sender, int varIndex) {
  UpdateWaitingStatus(varIndex);
  if (fOnDeviceAfterVarChange) fOnDeviceAfterVarChange(sender, varIndex);
}

void TPavoDevice::UpdateWaitingStatus(int varIndex) {
  bool ended = false;
  switch (fWaitingStatus) {
    case dwSwitchPreview:
    case dwPIPOut:
    case dwPIPIn:  // the first change of any kind ends these
      ended = true;
      break;
    case dwTakeAvailable:
      ended = varIndex == kTakeAvailable && fDriver->GetVar(kTakeAvailable) == 1;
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
