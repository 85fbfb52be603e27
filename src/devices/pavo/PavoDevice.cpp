#include "PavoDevice.h"

#include <QDomDocument>

#include "LogUnit.h"
#include "UtilsNetwork.h"
#include "kvSafety.h"
#include "kvXml.h"

namespace {

constexpr int kTakeAvailable = PavoVarIndex(TPavoVar::TAKEEVA);

QString WaitingName(TDeviceWaiting value) {
  const std::string_view name = DisplayText(DeviceWaitingNames, int(value));
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

}  // namespace

TPavoDevice::TPavoDevice(TLogCommander* logCommander) : TPavoDevice(kDefaultName, logCommander) {}

TPavoDevice::TPavoDevice(const QString& name, TLogCommander* logCommander)
    : fDriver(std::make_unique<TPavoComDriver>(logCommander)), fName(name) {
  fDriver->SetConType(kDefaultConnectionType);
  fDriver->SetComPort(kDefaultComPort);
  fDriver->SetIPLocalPort(kDefaultIPPort);
  fDriver->SetIPRemotePort(kDefaultIPPort);
  fDriver->SetIPRemoteAddress(kDefaultIPRemoteAddress);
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
  KvWriteText(target, "ConnectionType", ConnectionTypeName(fDriver->GetConType()));
  KvWriteText(target, "Port", fDriver->GetComPort());
  KvWriteInt(target, "LocalPort", fDriver->GetIPLocalPort());
  KvWriteInt(target, "RemotePort", fDriver->GetIPRemotePort());
  KvWriteText(target, "RemoteAddress", fDriver->GetIPRemoteAddress());
}

void TPavoDevice::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);  // indexed once for all the keys
  fName = KvReadText(node, "Name", kDefaultName);

  TConnectionType conType = kDefaultConnectionType;
  if (const std::optional<QString> text = KvReadValue(node, "ConnectionType"))
    ConnectionTypeFromName(text->trimmed(), conType);
  fDriver->SetConType(conType);

  // A serial port is a number, mapped to a device by the settings: no text from a file
  // may name a path.
  const int portNumber = SerialPortNumber(KvReadText(node, "Port", kDefaultComPort));
  fDriver->SetComPort(portNumber > 0 ? QString::number(portNumber) : kDefaultComPort);
  fDriver->SetIPLocalPort(KvReadIntInRange(node, "LocalPort", 1, 65535, kDefaultIPPort));
  fDriver->SetIPRemotePort(KvReadIntInRange(node, "RemotePort", 1, 65535, kDefaultIPPort));

  // A dotted IPv4 address only, never a host name to resolve.
  int ip1, ip2, ip3, ip4;
  const QString address = KvReadText(node, "RemoteAddress", kDefaultIPRemoteAddress).trimmed();
  fDriver->SetIPRemoteAddress(SplitIPAddress(address, ip1, ip2, ip3, ip4)
                                  ? QString("%1.%2.%3.%4").arg(ip1).arg(ip2).arg(ip3).arg(ip4)
                                  : kDefaultIPRemoteAddress);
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
  KvLog(fDriver->GetLogger(), "WaitingStatus", WaitingName(fWaitingStatus) + " ended");
  fWaitingStatus = dwNothing;
}
