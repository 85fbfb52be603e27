#pragma once
// TComTransport: the one transport of both protocol generations. It opens the device by
// RS-232 (TComPort2), UDP (a socket shared per local port) or TCP (client socket), writes
// commands unchanged and hands every received read, at most 8192 bytes with NUL bytes
// removed, to its owner. All on the main thread. Received bytes are handed on by a deferred
// call (KvDeferCall: one posted event for all devices that answered in one loop pass),
// never from inside a socket's notification, so that an owner may run a nested
// event loop while it handles them and the socket is still read meanwhile.
//
// It keeps no protocol state: line assembly, supervision and reconnection belong to the
// drivers. A TCP failure (refused or reset connection, an orderly close by the device, a
// failed write) retires the socket, so that nothing more arrives from the old connection,
// and is reported once through OnTCPFailure.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <deque>

#include "KvDeviceType.h"
#include "UdpPortHub.h"
#include "kvEvent.h"

class QTcpSocket;
class TComPort2;

class TComTransport : public QObject, private IUdpReceiver {
 public:
  static constexpr qsizetype kMaxReadSize = 8192;

  using TReceivedHandler = std::function<void(const QByteArray& data)>;
  using TEventHandler = std::function<void()>;
  using TFailureHandler = std::function<void(const QString& reason)>;
  using TLogHandler = std::function<void(const QString& tag, const QString& text)>;

  explicit TComTransport(QObject* parent = nullptr);
  ~TComTransport() override;
  TComTransport(const TComTransport&) = delete;
  TComTransport& operator=(const TComTransport&) = delete;

  // Connection settings. They take effect at the next Open (the baud rate at once).
  TConnectionType GetConType() const { return fConType; }
  void SetConType(TConnectionType value) { fConType = value; }
  // The serial port as show files give it: a number mapped to a device path through the
  // program settings ([COM] Device_<n>). An empty name cannot be opened.
  QString GetComPort() const { return fComPort; }
  void SetComPort(const QString& value) { fComPort = value; }
  quint32 GetBaudRate() const { return fBaudRate; }
  void SetBaudRate(quint32 value);
  int GetIPLocalPort() const { return fIPLocalPort; }
  void SetIPLocalPort(int value) { fIPLocalPort = value; }
  // Dotted IPv4 only; never resolved by name.
  QString GetIPRemoteAddress() const { return fIPRemoteAddress; }
  void SetIPRemoteAddress(const QString& value) { fIPRemoteAddress = value; }
  int GetIPRemotePort() const { return fIPRemotePort; }
  void SetIPRemotePort(int value) { fIPRemotePort = value; }

  // Opens the transport of ConType. RS-232 and UDP: true once open. TCP: true when a
  // connection is up or under way (the outcome arrives through OnTCPConnected or
  // OnTCPFailure). ctNONE or unusable settings: false, with the reason logged.
  bool Open();
  // Closes the transport of ConType (all three for ctNONE). Nothing is reported.
  void Close();
  void CloseAll();
  // RS-232: the port is open; UDP: the local port is bound; TCP: connected or connecting.
  bool GetOpened() const;
  bool IsTCPConnected() const;
  bool IsTCPConnecting() const { return fTCPConnecting; }

  // Writes the bytes as they are, only when opened. False when nothing was written: a TCP
  // write failure also goes the OnTCPFailure way, a UDP one is only logged.
  bool Send(const QByteArray& data);

  void SetOnReceived(TReceivedHandler handler) { KvSetHandler(fOnReceived, std::move(handler), Q_FUNC_INFO); }
  void SetOnTCPConnected(TEventHandler handler) { KvSetHandler(fOnTCPConnected, std::move(handler), Q_FUNC_INFO); }
  void SetOnTCPFailure(TFailureHandler handler) { KvSetHandler(fOnTCPFailure, std::move(handler), Q_FUNC_INFO); }
  // Where the transport's own troubles are logged (failed opens, strays, write errors).
  void SetLogHandler(TLogHandler handler) { fLog = std::move(handler); }

 private:
  bool OpenRS();
  bool OpenUDP();
  bool OpenTCP();
  void CloseRS();
  void CloseUDP();
  void CloseTCP();

  void WatchTcpSocket(QTcpSocket* socket);
  void RetireTcpSocket();
  void TcpReadyRead(QTcpSocket* socket);
  // Writes a command on the TCP link; false when the socket refused it.
  bool WriteTcp(const QByteArray& data);
  void TcpFailed(const QString& reason);
  void Deliver(TConnectionType from, const QByteArray& data);
  void PostDelivery();
  void DeliverPosted();
  void Log(const QString& tag, const QString& text) const;
  bool RemoteEndpoint(QHostAddress& address, const char* what) const;

  void UdpDatagramReceived(const QByteArray& data) override;
  void UdpStrayDatagram(const QHostAddress& sender, quint16 senderPort, qsizetype size) override;

  TConnectionType fConType = ctNONE;
  QString fComPort;
  quint32 fBaudRate = 9600;
  int fIPLocalPort = 10500;
  QString fIPRemoteAddress = "192.168.0.10";
  int fIPRemotePort = 10500;

  TComPort2* fRS232 = nullptr;
  QTcpSocket* fTCP = nullptr;  // the current socket; a retired one is never listened to again
  bool fTCPConnecting = false;

  // Reads waiting for the posted delivery, with the transport they came from.
  static constexpr size_t kMaxPendingReads = 1024;
  std::deque<std::pair<TConnectionType, QByteArray>> fPendingReads;
  bool fDeliveryPosted = false;

  TReceivedHandler fOnReceived;
  TEventHandler fOnTCPConnected;
  TFailureHandler fOnTCPFailure;
  TLogHandler fLog;
};
