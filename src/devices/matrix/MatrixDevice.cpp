/*
 * Base for the matrix routers. The device owns a TCP command driver, sends its ping as the
 * connection request, and turns driver events into virtual hooks and client callbacks. Subclasses
 * call Configure with their ping text and override SetInputToOutput, SetInitialState and
 * OnReception; settings are stored as XML elements.
 */
#include "MatrixDevice.h"

#include <QPointer>

#include "LogUnit.h"
#include "UtilsNetwork.h"
#include "kvXml.h"

void TMatrixComDriver::Write(const QByteArray& bytes) {
  // The write hook sees only bytes written while the link is open; the bytes go to Send either
  // way.
  if (fOnWrite && GetOpened()) fOnWrite(bytes);
  Send(bytes);
}

void TMatrixComDriver::SendConnectionRequest() { Write(GetQueryPingInformation()); }

// These TCP target defaults hold until Configure or ReadObject sets the real target.
TMatrixDevice::TMatrixDevice(TLogCommander* logCommander) : fDriver(std::make_unique<TMatrixComDriver>(logCommander)) {
  fDriver->SetConType(ctTCP);
  fDriver->SetIPRemoteAddress(kDefaultRemoteAddress);
  fDriver->SetIPRemotePort(kDefaultRemotePort);
  fDriver->SetOnConnectionChange([this](TComDriver*) { OnDriverConnectionChange(); });
  fDriver->SetOnRecString([this](TComDriver* driver) {
    const QByteArray bytes = driver->GetReceivedString();
    // The received-text callback may delete the device, so the guard skips OnReception when it
    // did.
    QPointer<TMatrixDevice> self(this);
    if (fOnReceived) fOnReceived(this, bytes);
    if (self) OnReception();
  });
}

TMatrixDevice::~TMatrixDevice() {
  // The driver's handlers point back here; nothing may reach them while it closes.
  fDriver->SetOnConnectionChange(nullptr);
  fDriver->SetOnRecString(nullptr);
  fDriver->SetOnWrite(nullptr);
}

void TMatrixDevice::Configure(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                              int remotePort, const QByteArray& pingText) {
  fName = name;
  fMType = model;
  fId = id;
  fDriver->SetIPRemoteAddress(remoteAddress);
  fDriver->SetIPRemotePort(remotePort);
  fDriver->SetQueryPingInformation(pingText);
}

bool TMatrixDevice::SetInputToOutput(const TMatrixLink& link) {
  LogText("SetInputToOutput", QStringLiteral("%1 has no command set: input %2 to output %3 not sent")
                                  .arg(fName)
                                  .arg(link.input)
                                  .arg(link.output));
  return false;
}

// Limits are 1-based and inclusive: on a 4x2 model, input 4 to output 2 passes, while input 4 to
// output 3 is logged and refused.
bool TMatrixDevice::CheckLink(const TMatrixLink& link) const {
  const TMatrixLimit& limit = Model().Limit;
  if (link.input >= 1 && link.input <= limit.maxInputs && link.output >= 1 && link.output <= limit.maxOutputs)
    return true;
  LogText("SetInputToOutput", QStringLiteral("input %1 to output %2 is outside %3 (inputs 1..%4, outputs 1..%5): not sent")
                                  .arg(link.input)
                                  .arg(link.output)
                                  .arg(MatrixDisplayName(fMType))
                                  .arg(limit.maxInputs)
                                  .arg(limit.maxOutputs));
  return false;
}

void TMatrixDevice::LogText(const QString& tag, const QString& text) const { KvLog(fDriver->GetLogger(), tag, text); }

void TMatrixDevice::OnDriverConnectionChange() {
  const TConnectionInfo info = fDriver->GetConnectionInfo();
  // The order is the virtual hook, then SetInitialState on ciReady, then the client callback. Each
  // of them may delete the device, hence the guard before each later step.
  QPointer<TMatrixDevice> self(this);
  OnConnectionInfoChanged(info);
  if (!self) return;
  if (info == ciReady) SetInitialState();
  if (self && fOnDeviceConnectionChange) fOnDeviceConnectionChange(this);
}

void TMatrixDevice::WriteObject(const QString& nodeName, QDomElement node) const {
  QDomElement element = node;
  // An empty name writes the fields straight into the given element; otherwise they go into a new
  // child element of that name.
  if (!nodeName.isEmpty()) {
    element = node.ownerDocument().createElement(nodeName);
    node.appendChild(element);
  }
  const TkvPropertyNode target(element);
  KvWriteText(target, "Name", fName);
  KvWriteEnum(target, "Type", fMType);
  KvWriteInt(target, "Id", fId);
  KvWriteText(target, "RemoteAddress", fDriver->GetIPRemoteAddress());
  KvWriteInt(target, "RemotePort", fDriver->GetIPRemotePort());
}

void TMatrixDevice::ReadObject(const QDomElement& element, TLogUnit* log) {
  const TkvPropertyNode node(element);
  fName = KvReadText(node, "Name", kDefaultName);
  // A missing Type silently keeps the default model. A present but unknown one is logged, through
  // the given log or else the driver's.
  fMType = kDefaultModel;
  if (const std::optional<QString> type = KvReadValue(node, "Type")) {
    if (const std::optional<TMatrixSupported> model = KvEnumFromName<TMatrixSupported>(QStringView(*type).trimmed()))
      fMType = *model;
    else
      KvLog(log ? log : fDriver->GetLogger(), QStringLiteral("ReadObject()"),
            QStringLiteral("matrix %1: unknown type \"%2\", read as %3").arg(fName, *type, MatrixMemberName(kDefaultModel)));
  }
  fId = KvReadInt(node, "Id", kDefaultId);

  // A dotted IPv4 address only, never a host name to resolve.
  int ip1, ip2, ip3, ip4;
  const QString address = KvReadText(node, "RemoteAddress", kDefaultRemoteAddress).trimmed();
  // Text that does not split into four numbers falls back to the default address; a valid address
  // is rebuilt from the parsed numbers.
  fDriver->SetIPRemoteAddress(SplitIPAddress(address, ip1, ip2, ip3, ip4)
                                  ? QStringLiteral("%1.%2.%3.%4").arg(ip1).arg(ip2).arg(ip3).arg(ip4)
                                  : kDefaultRemoteAddress);
  // A port outside 1..65535 falls back to the default.
  fDriver->SetIPRemotePort(KvReadIntInRange(node, "RemotePort", 1, 65535, kDefaultRemotePort));
}
