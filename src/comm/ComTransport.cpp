#include "ComTransport.h"

#include <QPointer>
#include <QTcpSocket>
#include <exception>
#include <sys/socket.h>

#include "ComPort2.h"
#include "ComText.h"
#include "kvDeferredCalls.h"
#include "kvProgramSettings.h"
#include "kvSafety.h"

TComTransport::TComTransport(QObject* parent) : QObject(parent) {}

TComTransport::~TComTransport() {
  // The owner is going away: close without calling back into it.
  fOnReceived = nullptr;
  fOnTCPConnected = nullptr;
  fOnTCPFailure = nullptr;
  fLog = nullptr;
  CloseAll();
}

void TComTransport::SetBaudRate(quint32 value) {
  fBaudRate = value;
  if (fRS232) fRS232->SetBaud(value);
}

bool TComTransport::Open() {
  switch (fConType) {
    case ctRS232: return OpenRS();
    case ctUDP: return OpenUDP();
    case ctTCP: return OpenTCP();
    case ctNONE: break;
  }
  CloseAll();
  return false;
}

void TComTransport::Close() {
  switch (fConType) {
    case ctRS232: CloseRS(); return;
    case ctUDP: CloseUDP(); return;
    case ctTCP: CloseTCP(); return;
    case ctNONE: break;
  }
  CloseAll();
}

void TComTransport::CloseAll() {
  CloseRS();
  CloseUDP();
  CloseTCP();
}

bool TComTransport::GetOpened() const {
  switch (fConType) {
    case ctRS232: return fRS232 && fRS232->GetOpened();
    case ctUDP: return TUdpPortHub::Instance().IsSubscribed(this);
    case ctTCP: return fTCP && fTCP->state() != QAbstractSocket::UnconnectedState;
    case ctNONE: break;
  }
  return false;
}

bool TComTransport::IsTCPConnected() const { return fTCP && fTCP->state() == QAbstractSocket::ConnectedState; }

bool TComTransport::Send(const QByteArray& data) {
  if (!GetOpened()) return false;
  switch (fConType) {
    case ctRS232:
      fRS232->Send(data);
      return true;
    case ctUDP: {
      QString error;
      if (TUdpPortHub::Instance().Send(this, data, error)) return true;
      Log("SendError", "UDP : " + error);  // the device may still answer the next one
      return false;
    }
    case ctTCP:
      if (!IsTCPConnected()) {
        Log("SendError", "TCP connection not established yet, nothing sent");
        return false;
      }
      if (WriteTcp(data)) return true;
      TcpFailed("Write failed : " + fTCP->errorString());
      return false;
    case ctNONE: break;
  }
  return false;
}

// --- RS-232 ---------------------------------------------------------------------------

bool TComTransport::OpenRS() {
  if (fComPort.trimmed().isEmpty()) {
    Log("OpenError", "RS232 : no serial port");
    return false;
  }
  // Read at every open, so that a changed settings file counts from the next open.
  const QString device = SerialDeviceForPort(fComPort, TkvProgramSettings::FromDefaultFile());
  if (!fRS232) {
    fRS232 = new TComPort2(this);
    fRS232->SetReceiveMode(rmRAW);
    fRS232->SetReceiveCallBack([this](const QByteArray& data) { Deliver(ctRS232, data); });
  }
  if (fRS232->GetOpened() && fRS232->GetPort() == device) return true;
  fRS232->Close();
  fRS232->SetPort(device);
  fRS232->SetBaud(fBaudRate);
  try {
    fRS232->Open();
    fRS232->ClearComm();
  } catch (const EComError& error) {
    Log("OpenError", error.Message());
    fRS232->Close();
    return false;
  } catch (const std::exception& error) {
    Log("OpenError", QString::fromLocal8Bit(error.what()));
    fRS232->Close();
    return false;
  }
  return true;
}

void TComTransport::CloseRS() {
  if (!fRS232 || !fRS232->GetOpened()) return;
  fRS232->ClearComm();
  fRS232->Close();
}

// --- UDP ------------------------------------------------------------------------------

bool TComTransport::RemoteEndpoint(QHostAddress& address, const char* what) const {
  if (!ComText::ParseDottedIPv4(fIPRemoteAddress, address)) {
    Log("OpenError", QString("%1 : \"%2\" is not a dotted IPv4 address").arg(what, fIPRemoteAddress));
    return false;
  }
  if (!ComText::IsValidIPPort(fIPRemotePort)) {
    Log("OpenError", QString("%1 : remote port %2 out of 1..65535").arg(what).arg(fIPRemotePort));
    return false;
  }
  return true;
}

bool TComTransport::OpenUDP() {
  QHostAddress remote;
  if (!RemoteEndpoint(remote, "UDP")) return false;
  if (!ComText::IsValidIPPort(fIPLocalPort)) {
    Log("OpenError", QString("UDP : local port %1 out of 1..65535").arg(fIPLocalPort));
    return false;
  }
  QString error;
  if (!TUdpPortHub::Instance().Subscribe(this, quint16(fIPLocalPort), remote, quint16(fIPRemotePort), error)) {
    Log("OpenError", "UDP : " + error);
    return false;
  }
  return true;
}

void TComTransport::CloseUDP() {
  TUdpPortHub::Instance().Unsubscribe(this);
  std::erase_if(fPendingReads, [](const auto& read) { return read.first == ctUDP; });
}

void TComTransport::UdpDatagramReceived(const QByteArray& data) {
  if (fPendingReads.size() >= kMaxPendingReads) {
    Log("UDPDropped", QString("%1 bytes, too many datagrams waiting").arg(data.size()));
    return;
  }
  fPendingReads.emplace_back(ctUDP, data);
  PostDelivery();
}

void TComTransport::UdpStrayDatagram(const QHostAddress& sender, quint16 senderPort, qsizetype size) {
  Log("UDPDropped", QString("%1 bytes from %2:%3, expected %4:%5")
                        .arg(size)
                        .arg(sender.toString())
                        .arg(senderPort)
                        .arg(fIPRemoteAddress)
                        .arg(fIPRemotePort));
}

// --- TCP ------------------------------------------------------------------------------

bool TComTransport::OpenTCP() {
  if (fTCP && fTCP->state() != QAbstractSocket::UnconnectedState) return true;
  QHostAddress remote;
  if (!RemoteEndpoint(remote, "TCP")) return false;
  if (!fTCP) {
    fTCP = new QTcpSocket(this);
    WatchTcpSocket(fTCP);
  }
  fTCPConnecting = true;
  fTCP->connectToHost(remote, quint16(fIPRemotePort));
  return true;
}

void TComTransport::CloseTCP() {
  fTCPConnecting = false;
  if (fTCP) RetireTcpSocket();
}

void TComTransport::WatchTcpSocket(QTcpSocket* socket) {
  // Every handler first checks that the socket is still the current one.
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    if (socket != fTCP) return;
    fTCPConnecting = false;
    // Commands are short and each one is awaited: Nagle's coalescing against the device's
    // delayed acknowledgement would hold a route or a take for tens of milliseconds.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (fOnTCPConnected) fOnTCPConnected();
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    if (socket == fTCP) TcpReadyRead(socket);
  });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
    if (socket == fTCP) TcpFailed(socket->errorString());
  });
  connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
    if (socket == fTCP) TcpFailed("Connection closed by the device");
  });
}

void TComTransport::RetireTcpSocket() {
  QTcpSocket* old = fTCP;
  fTCP = nullptr;
  // Nothing more from the old connection reaches the owner.
  std::erase_if(fPendingReads, [](const auto& read) { return read.first == ctTCP; });
  disconnect(old, nullptr, this, nullptr);
  old->abort();
  old->deleteLater();  // we may be inside one of its signals
}

void TComTransport::TcpReadyRead(QTcpSocket* socket) {
  // Read what is there and return; the bytes are handed on by the posted call. The
  // socket's own read buffer is unbounded, so reading here keeps memory bounded too.
  while (socket == fTCP && socket->bytesAvailable() > 0 && fPendingReads.size() < kMaxPendingReads) {
    const QByteArray chunk = socket->read(kMaxReadSize);
    if (chunk.isEmpty()) break;
    fPendingReads.emplace_back(ctTCP, chunk);
  }
  PostDelivery();
}

bool TComTransport::WriteTcp(const QByteArray& data) {
  // A write through the socket's buffer switches its write notifier on and, once flushed,
  // off again: each switch wakes the event loop, for every ping of every device. A command
  // on a link with nothing waiting goes to the system at once instead; whatever the system
  // does not take (a full send buffer, an error) goes the socket's own way behind it, so
  // the bytes keep their order and a failure is reported as before.
  qint64 sent = 0;
  const qintptr descriptor = fTCP->socketDescriptor();
  if (descriptor >= 0 && fTCP->bytesToWrite() == 0) {
    const ssize_t written =
        ::send(int(descriptor), data.constData(), std::size_t(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written > 0) sent = written;
  }
  if (sent == data.size()) return true;
  const qint64 rest = data.size() - sent;
  return fTCP->write(data.constData() + sent, rest) == rest;
}

void TComTransport::TcpFailed(const QString& reason) {
  Log("TCPError", reason);
  fTCPConnecting = false;
  if (fTCP) RetireTcpSocket();
  if (fOnTCPFailure) fOnTCPFailure(reason);
}

// --- common ---------------------------------------------------------------------------

void TComTransport::Deliver(TConnectionType from, const QByteArray& data) {
  if (from != fConType || !fOnReceived) return;
  QPointer<TComTransport> self(this);
  for (qsizetype offset = 0; offset < data.size() && self && from == fConType; offset += kMaxReadSize) {
    const QByteArray piece = data.mid(offset, kMaxReadSize);
    if (!piece.contains('\0')) {
      fOnReceived(piece);
      continue;
    }
    QByteArray kept;
    kept.reserve(piece.size());
    for (char c : piece)
      if (c != '\0') kept.append(c);
    if (!kept.isEmpty()) fOnReceived(kept);
  }
}

void TComTransport::PostDelivery() {
  if (fDeliveryPosted || fPendingReads.empty()) return;
  fDeliveryPosted = true;
  KvDeferCall(this, [this] { DeliverPosted(); });
}

void TComTransport::DeliverPosted() {
  fDeliveryPosted = false;
  QPointer<TComTransport> self(this);
  // One read at a time from the front: when the owner runs a nested loop, the posted
  // call made there goes on with the same queue, so reads keep their order.
  while (self && !fPendingReads.empty()) {
    const auto [from, data] = std::move(fPendingReads.front());
    fPendingReads.pop_front();
    Deliver(from, data);
  }
  // A TCP socket may hold more than was read at the bound.
  if (self && fTCP && fConType == ctTCP && fTCP->bytesAvailable() > 0) TcpReadyRead(fTCP);
}

void TComTransport::Log(const QString& tag, const QString& text) const {
  if (fLog) fLog(tag, text);
}
