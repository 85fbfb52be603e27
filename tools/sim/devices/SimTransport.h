#pragma once
// How a simulated device is reached: a TCP server, a UDP socket or a pseudo-terminal (the
// RS-232 line). A transport hands what a peer sends to its unit and writes back what the unit
// answers; every buffer is bounded, and a peer that stops reading is dropped.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "SimCommandReader.h"

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

enum class TSimTransportKind { Tcp, Udp, Pty };

// What the unit does with received bytes: parse them with the peer's reader and return the
// answer for that peer.
using TSimReceiveHandler = std::function<QByteArray(TSimCommandReader& reader, QByteArrayView bytes)>;

class TSimTransport : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxQueuedOutput = 8 * 1024 * 1024;

  TSimTransport(const TSimProtocol& protocol, TSimReceiveHandler handler) : fProtocol(protocol), fHandler(std::move(handler)) {}
  ~TSimTransport() override = default;

  virtual bool Start(QString* error) = 0;
  virtual TSimTransportKind Kind() const = 0;
  virtual QString Where() const = 0;  // "tcp 127.0.0.2:10500", "pty /dev/pts/4"
  virtual int PeerCount() const = 0;
  // Bytes the device sends of its own accord, to every peer.
  virtual void SendToPeers(const QByteArray& bytes) = 0;
  // Drops the connections in an orderly way (TCP FIN; UDP forgets its peer; a pseudo-terminal
  // loses what it has queued).
  virtual void ClosePeers() = 0;
  // Drops the connections abruptly (TCP RST); false when the transport has no such thing.
  virtual bool ResetPeers() { return false; }
  // Accepting new connections (TCP); false when the transport has no such thing.
  virtual bool SetListening(bool /*value*/, QString* /*error*/) { return false; }

  qint64 BytesReceived() const { return fBytesReceived; }
  qint64 BytesSent() const { return fBytesSent; }
  qint64 BytesSkipped() const;

 signals:
  void Traffic(bool received, const QByteArray& bytes);
  void Note(const QString& text);

 protected:
  QByteArray Deliver(TSimCommandReader& reader, QByteArrayView bytes);
  void CountSent(const QByteArray& bytes);
  void RetireReader(const TSimCommandReader& reader) { fRetiredSkipped += reader.SkippedBytes(); }
  virtual qint64 LiveSkipped() const = 0;

  const TSimProtocol& fProtocol;

 private:
  TSimReceiveHandler fHandler;
  qint64 fBytesReceived = 0;
  qint64 fBytesSent = 0;
  qint64 fRetiredSkipped = 0;
};

std::unique_ptr<TSimTransport> CreateTcpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QHostAddress& address, quint16 port);
std::unique_ptr<TSimTransport> CreateUdpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QHostAddress& address, quint16 port);
// linkPath: when not empty, a symbolic link to the terminal's path (a stable name for setups).
std::unique_ptr<TSimTransport> CreatePtyTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QString& linkPath);
