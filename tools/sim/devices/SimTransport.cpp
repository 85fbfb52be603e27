/*
 * Carries a simulated device's byte stream over TCP, UDP or a pseudo-terminal. Each transport
 * receives bytes, passes them with the reader of their sender through Deliver to the receive
 * handler, and writes back the answer the handler returns; SendToPeers pushes bytes the unit sends
 * of its own accord. Deliver and CountSent keep the byte counts and emit Traffic for both
 * directions. A reader that is dropped or replaced goes through RetireReader first, and
 * BytesSkipped adds fRetiredSkipped to what the live readers hold. Transports are made by the
 * three functions at the end; Start opens the listening socket, the bound socket or the terminal.
 */
#include "SimTransport.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

// Counts and reports the incoming bytes before the handler runs; the caller writes whatever answer
// comes back.
QByteArray TSimTransport::Deliver(TSimCommandReader& reader, QByteArrayView bytes) {
  fBytesReceived += bytes.size();
  emit Traffic(true, bytes.toByteArray());
  return fHandler(reader, bytes);
}

// Counts bytes handed over for sending: on the pseudo-terminal they count when queued, even if the
// queue is later discarded.
void TSimTransport::CountSent(const QByteArray& bytes) {
  fBytesSent += bytes.size();
  emit Traffic(false, bytes);
}

qint64 TSimTransport::BytesSkipped() const { return fRetiredSkipped + LiveSkipped(); }

namespace {

// ---- TCP -----------------------------------------------------------------------------------

class TSimTcpTransport : public TSimTransport {
 public:
  // Connections beyond this are aborted as soon as they are accepted.
  static constexpr int kMaxPeers = 8;

  TSimTcpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler, const QHostAddress& address, quint16 port)
      : TSimTransport(protocol, std::move(handler)), fAddress(address), fPort(port) {
    connect(&fServer, &QTcpServer::newConnection, this, &TSimTcpTransport::OnNewConnection);
  }
  // Disconnecting first keeps abort's signals from calling Drop while the list is walked; the
  // sockets have no parent, so they are deleted here.
  ~TSimTcpTransport() override {
    for (TPeer& peer : fPeers) {
      peer.Socket->disconnect(this);
      peer.Socket->abort();
      delete peer.Socket;
    }
  }

  bool Start(QString* error) override { return SetListening(true, error); }
  TSimTransportKind Kind() const override { return TSimTransportKind::Tcp; }
  QString Where() const override { return QStringLiteral("tcp %1:%2").arg(fAddress.toString()).arg(fPort); }
  int PeerCount() const override { return static_cast<int>(fPeers.size()); }

  void SendToPeers(const QByteArray& bytes) override {
    for (size_t i = 0; i < fPeers.size();) {
      // Write drops a peer that stopped reading, which erases it and shifts the next peer into i,
      // so i advances only when the peer stayed.
      if (Write(fPeers[i].Socket, bytes)) ++i;  // a dropped peer leaves the list
    }
  }

  void ClosePeers() override {
    while (!fPeers.empty()) Drop(fPeers.front().Socket, false);
  }

  bool ResetPeers() override {
    while (!fPeers.empty()) Drop(fPeers.front().Socket, true);
    return true;
  }

  bool SetListening(bool value, QString* error) override {
    if (!value) {
      // Turning listening off also closes every connected peer in an orderly way; turning it on
      // again while listening succeeds at once.
      fServer.close();
      ClosePeers();
      return true;
    }
    if (fServer.isListening()) return true;
    if (fServer.listen(fAddress, fPort)) return true;
    if (error) *error = QStringLiteral("cannot listen on %1:%2: %3").arg(fAddress.toString()).arg(fPort).arg(fServer.errorString());
    return false;
  }

 protected:
  qint64 LiveSkipped() const override {
    qint64 skipped = 0;
    for (const TPeer& peer : fPeers) skipped += peer.Reader->SkippedBytes();
    return skipped;
  }

 private:
  struct TPeer {
    QTcpSocket* Socket;
    std::unique_ptr<TSimCommandReader> Reader;
  };

  void OnNewConnection() {
    while (QTcpSocket* socket = fServer.nextPendingConnection()) {
      if (static_cast<int>(fPeers.size()) >= kMaxPeers) {
        emit Note(QStringLiteral("refused a connection: %1 peers already").arg(kMaxPeers));
        socket->abort();
        socket->deleteLater();
        continue;
      }
      // Answers go out at once, as a unit's own network stack sends them.
      socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      // Accepted sockets start as children of the server; the transport deletes them itself, in
      // Drop or in the destructor.
      socket->setParent(nullptr);
      fPeers.push_back({socket, std::make_unique<TSimCommandReader>(fProtocol)});
      emit Note(QStringLiteral("connection from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
      // The raw socket in these slots stays usable because Drop disconnects them before the socket
      // is deleted.
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        emit Note(QStringLiteral("connection closed by the peer"));
        Drop(socket, false);
      });
    }
  }

  void OnReadyRead(QTcpSocket* socket) {
    TPeer* peer = Find(socket);
    // A socket already dropped is ignored.
    if (!peer) return;
    const QByteArray bytes = socket->readAll();
    const QByteArray answer = Deliver(*peer->Reader, bytes);
    if (!answer.isEmpty()) Write(socket, answer);
  }

  // False when the peer had to be dropped because it stopped reading.
  bool Write(QTcpSocket* socket, const QByteArray& bytes) {
    // Rather than queue without bound, a peer whose unsent bytes plus these would pass
    // kMaxQueuedOutput is reset and nothing is written.
    if (socket->bytesToWrite() + bytes.size() > kMaxQueuedOutput) {
      emit Note(QStringLiteral("dropped a peer that stopped reading"));
      Drop(socket, true);
      return false;
    }
    socket->write(bytes);
    CountSent(bytes);
    return true;
  }

  void Drop(QTcpSocket* socket, bool abrupt) {
    auto it = std::find_if(fPeers.begin(), fPeers.end(), [socket](const TPeer& p) { return p.Socket == socket; });
    if (it == fPeers.end()) return;
    RetireReader(*it->Reader);
    fPeers.erase(it);
    socket->disconnect(this);
    if (abrupt) {
      // A zero linger time makes the close send a reset instead of an orderly FIN.
      const qintptr fd = socket->socketDescriptor();
      if (fd >= 0) {
        const linger reset{1, 0};
        ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      }
      socket->abort();
    } else {
      socket->disconnectFromHost();
    }
    // Deferred because Drop can run from the socket's own signals, such as disconnected or a write
    // from readyRead.
    socket->deleteLater();
  }

  TPeer* Find(QTcpSocket* socket) {
    for (TPeer& peer : fPeers)
      if (peer.Socket == socket) return &peer;
    return nullptr;
  }

  QHostAddress fAddress;
  quint16 fPort;
  QTcpServer fServer;
  std::vector<TPeer> fPeers;
};

// ---- UDP -----------------------------------------------------------------------------------

class TSimUdpTransport : public TSimTransport {
 public:
  // The console reads at most 8192 bytes of a datagram; answers travel in smaller ones, cut
  // at line ends where possible.
  static constexpr int kMaxDatagram = 1400;

  TSimUdpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler, const QHostAddress& address, quint16 port)
      : TSimTransport(protocol, std::move(handler)), fAddress(address), fPort(port), fReader(protocol) {
    connect(&fSocket, &QUdpSocket::readyRead, this, &TSimUdpTransport::OnReadyRead);
  }

  bool Start(QString* error) override {
    if (fSocket.bind(fAddress, fPort)) return true;
    if (error) *error = QStringLiteral("cannot bind %1:%2: %3").arg(fAddress.toString()).arg(fPort).arg(fSocket.errorString());
    return false;
  }
  TSimTransportKind Kind() const override { return TSimTransportKind::Udp; }
  QString Where() const override { return QStringLiteral("udp %1:%2").arg(fAddress.toString()).arg(fPort); }
  // Only the latest sender is a peer; a zero port means none has sent yet.
  int PeerCount() const override { return fPeerPort != 0 ? 1 : 0; }

  void SendToPeers(const QByteArray& bytes) override {
    // Without a peer the bytes go nowhere and are not counted.
    if (fPeerPort != 0) Write(bytes);
  }
  void ClosePeers() override { ForgetPeer(); }

 protected:
  qint64 LiveSkipped() const override { return fReader.SkippedBytes(); }

 private:
  void OnReadyRead() {
    while (fSocket.hasPendingDatagrams()) {
      // Datagrams are read up to 8192 bytes each; an invalid one is skipped.
      const QNetworkDatagram datagram = fSocket.receiveDatagram(8192);
      if (!datagram.isValid()) continue;
      const QHostAddress sender = datagram.senderAddress();
      const quint16 senderPort = static_cast<quint16>(datagram.senderPort());
      // A new address or port replaces the peer, and the fresh reader keeps half a command from
      // the old peer out of the new stream.
      if (sender != fPeer || senderPort != fPeerPort) {
        ForgetPeer();  // a new peer starts with a clean stream
        fPeer = sender;
        fPeerPort = senderPort;
        emit Note(QStringLiteral("datagrams from %1:%2").arg(sender.toString()).arg(senderPort));
      }
      const QByteArray answer = Deliver(fReader, datagram.data());
      if (!answer.isEmpty()) Write(answer);
    }
  }

  void Write(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
      qsizetype length = std::min<qsizetype>(kMaxDatagram, bytes.size() - start);
      // Only a piece that is not the last is shortened: with a line end at byte 1389 of 3000, the
      // first datagram is 1390 bytes and the next starts there; with no line end in the window it
      // is cut at 1400.
      if (start + length < bytes.size()) {
        const qsizetype lineEnd = bytes.lastIndexOf('\n', start + length - 1);
        if (lineEnd >= start) length = lineEnd - start + 1;
      }
      const QByteArray part = bytes.mid(start, length);
      // A datagram that fails is noted and not counted, and the next piece is still sent.
      if (fSocket.writeDatagram(part, fPeer, fPeerPort) < 0)
        emit Note(QStringLiteral("datagram not sent: %1").arg(fSocket.errorString()));
      else
        CountSent(part);
      start += length;
    }
  }

  void ForgetPeer() {
    RetireReader(fReader);
    // The old reader's skipped count is retired before the reader is replaced.
    fReader = TSimCommandReader(fProtocol);
    fPeer.clear();
    fPeerPort = 0;
  }

  QHostAddress fAddress;
  quint16 fPort;
  QUdpSocket fSocket;
  TSimCommandReader fReader;
  QHostAddress fPeer;
  quint16 fPeerPort = 0;
};

// ---- Pseudo-terminal -----------------------------------------------------------------------

class TSimPtyTransport : public TSimTransport {
 public:
  TSimPtyTransport(const TSimProtocol& protocol, TSimReceiveHandler handler, const QString& linkPath)
      : TSimTransport(protocol, std::move(handler)), fLinkPath(linkPath), fReader(protocol) {}

  // The notifiers go before the descriptors they watch; the link is removed only while it is still
  // a symbolic link.
  ~TSimPtyTransport() override {
    fReadNotifier.reset();
    fWriteNotifier.reset();
    if (fMaster >= 0) ::close(fMaster);
    if (fSlave >= 0) ::close(fSlave);
    if (!fLinkPath.isEmpty() && QFileInfo(fLinkPath).isSymLink()) QFile::remove(fLinkPath);
  }

  bool Start(QString* error) override {
    char name[256] = {};
    if (::openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) {
      if (error) *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
      return false;
    }
    // The slave path is what a console opens as its serial line.
    fSlavePath = QString::fromLocal8Bit(name);
    // Raw bytes, as on a serial line. The simulator keeps the slave side open itself, so that
    // the master does not report a hang-up while no console has the line open.
    termios mode{};
    if (::tcgetattr(fSlave, &mode) == 0) {
      ::cfmakeraw(&mode);
      ::tcsetattr(fSlave, TCSANOW, &mode);
    }
    ::fcntl(fMaster, F_SETFL, ::fcntl(fMaster, F_GETFL) | O_NONBLOCK);
    ::fcntl(fMaster, F_SETFD, FD_CLOEXEC);
    ::fcntl(fSlave, F_SETFD, FD_CLOEXEC);
    fReadNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Read);
    connect(fReadNotifier.get(), &QSocketNotifier::activated, this, &TSimPtyTransport::OnReadable);
    fWriteNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Write);
    // Writing is watched only while Flush leaves bytes queued.
    fWriteNotifier->setEnabled(false);
    connect(fWriteNotifier.get(), &QSocketNotifier::activated, this, &TSimPtyTransport::Flush);

    if (!fLinkPath.isEmpty()) {
      const QFileInfo link(fLinkPath);
      // A regular file is never replaced; an existing link is, so a restart can reuse the same
      // path.
      if (link.exists() && !link.isSymLink()) {
        if (error) *error = QStringLiteral("%1 exists and is not a link").arg(fLinkPath);
        return false;
      }
      if (link.isSymLink()) QFile::remove(fLinkPath);
      if (!QFile::link(fSlavePath, fLinkPath)) {
        if (error) *error = QStringLiteral("cannot create the link %1").arg(fLinkPath);
        return false;
      }
    }
    return true;
  }

  TSimTransportKind Kind() const override { return TSimTransportKind::Pty; }
  QString Where() const override {
    return fLinkPath.isEmpty() ? QStringLiteral("pty %1").arg(fSlavePath)
                               : QStringLiteral("pty %1 (%2)").arg(fSlavePath, fLinkPath);
  }
  int PeerCount() const override { return 1; }  // a serial line is always "connected"

  void SendToPeers(const QByteArray& bytes) override { Write(bytes); }
  void ClosePeers() override {
    // A terminal cannot be hung up: the unsent bytes are discarded and the stream starts over with
    // a fresh reader.
    fQueue.clear();
    fWriteNotifier->setEnabled(false);
    RetireReader(fReader);
    fReader = TSimCommandReader(fProtocol);
  }

 protected:
  qint64 LiveSkipped() const override { return fReader.SkippedBytes(); }

 private:
  void OnReadable() {
    char buffer[4096];
    const ssize_t count = ::read(fMaster, buffer, sizeof buffer);
    if (count <= 0) return;  // EAGAIN, or no reader on the other side yet
    const QByteArray answer = Deliver(fReader, QByteArrayView(buffer, count));
    if (!answer.isEmpty()) Write(answer);
  }

  void Write(const QByteArray& bytes) {
    // When the new bytes would pass the limit, what is already queued is discarded and the newest
    // bytes are kept.
    if (fQueue.size() + bytes.size() > kMaxQueuedOutput) {
      emit Note(QStringLiteral("the line is not read: %1 queued bytes discarded").arg(fQueue.size()));
      fQueue.clear();
    }
    fQueue += bytes;
    CountSent(bytes);
    Flush();
  }

  void Flush() {
    while (!fQueue.isEmpty()) {
      // A partial write removes what went out and tries again; a write of zero, EAGAIN or another
      // error stops until the line can be written.
      const ssize_t written = ::write(fMaster, fQueue.constData(), static_cast<size_t>(fQueue.size()));
      if (written > 0) {
        fQueue.remove(0, written);
        continue;
      }
      if (written < 0 && errno == EINTR) continue;
      break;  // full (EAGAIN): wait until the line drains
    }
    // While bytes remain, the write notifier calls Flush again once the master becomes writable.
    fWriteNotifier->setEnabled(!fQueue.isEmpty());
  }

  QString fLinkPath;
  QString fSlavePath;
  int fMaster = -1;
  int fSlave = -1;
  std::unique_ptr<QSocketNotifier> fReadNotifier;
  std::unique_ptr<QSocketNotifier> fWriteNotifier;
  TSimCommandReader fReader;
  QByteArray fQueue;
};

}  // namespace

// The transport's sockets open only when Start is called.
std::unique_ptr<TSimTransport> CreateTcpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QHostAddress& address, quint16 port) {
  return std::make_unique<TSimTcpTransport>(protocol, std::move(handler), address, port);
}

std::unique_ptr<TSimTransport> CreateUdpTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QHostAddress& address, quint16 port) {
  return std::make_unique<TSimUdpTransport>(protocol, std::move(handler), address, port);
}

std::unique_ptr<TSimTransport> CreatePtyTransport(const TSimProtocol& protocol, TSimReceiveHandler handler,
                                                  const QString& linkPath) {
  return std::make_unique<TSimPtyTransport>(protocol, std::move(handler), linkPath);
}
