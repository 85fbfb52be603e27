/*
 * Implements the loopback devices. Each peer gathers what arrives into its own byte buffer: the
 * TCP and UDP peers from Qt signal handlers, the pty peer by reading the master side while it
 * waits. The Wait methods pass their condition on that buffer to WaitUntil. The TCP peer keeps
 * every accepted socket and answers, closes or resets only on the newest one. The free-port
 * helpers bind to port 0 and return the port the system chose, which is released again when the
 * probe is destroyed on return.
 */
#include "LoopbackPeers.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <sys/socket.h>

#include "TestSupport.h"

TLoopbackTcpPeer::TLoopbackTcpPeer(quint16 port) {
  fServer.listen(QHostAddress(QHostAddress::LocalHost), port);
  // One newConnection signal can stand for several pending connections, so the queue is drained.
  // The unique_ptrs in fSockets own the sockets, and the bytes of all connections go into the one
  // fReceived in arrival order.
  QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = fServer.nextPendingConnection()) {
      fSockets.emplace_back(socket);
      QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { fReceived += socket->readAll(); });
    }
  });
}

bool TLoopbackTcpPeer::WaitConnections(int count) {
  return WaitUntil([&] { return Connections() >= count; });
}

// A connection the console has closed stays in fSockets, so Connections() minus this count gives
// the number of closed connections.
int TLoopbackTcpPeer::OpenConnections() const {
  int open = 0;
  for (const auto& socket : fSockets) open += socket->state() == QAbstractSocket::ConnectedState;
  return open;
}

bool TLoopbackTcpPeer::WaitReceived(const QByteArray& text) {
  return WaitUntil([&] { return fReceived.contains(text); });
}

bool TLoopbackTcpPeer::TakeExpected(const QByteArray& text) {
  const bool arrived = WaitReceived(text);
  // The buffer is cleared even when the text never came, so the next expectation always starts
  // from empty.
  fReceived.clear();
  return arrived;
}

void TLoopbackTcpPeer::Reply(const QByteArray& bytes) {
  QTcpSocket* socket = Latest();
  if (!socket) return;
  socket->write(bytes);
  socket->flush();
}

void TLoopbackTcpPeer::AnswerLines(const QByteArrayList& lines) {
  QByteArray bytes;
  // For example, {"A", "B"} becomes "A\r\nB\r\n" and goes out in one write.
  for (const QByteArray& line : lines) bytes += line + "\r\n";
  Reply(bytes);
}

void TLoopbackTcpPeer::Close() {
  if (QTcpSocket* socket = Latest()) socket->disconnectFromHost();
}

void TLoopbackTcpPeer::Reset() {
  QTcpSocket* socket = Latest();
  if (!socket) return;
  // The values are on and zero seconds, so the kernel sends RST instead of FIN when the descriptor
  // closes; abort() then closes it at once without flushing.
  linger option{1, 0};
  ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option, sizeof option);
  socket->abort();
}

TLoopbackUdpPeer::TLoopbackUdpPeer(const QHostAddress& address, quint16 port) {
  fSocket.bind(address, port);
  QObject::connect(&fSocket, &QUdpSocket::readyRead, [this] {
    while (fSocket.hasPendingDatagrams()) {
      // The buffer is sized to the pending datagram, so each datagram is read whole; datagrams are
      // appended to fReceived without separators.
      QByteArray data(int(fSocket.pendingDatagramSize()), '\0');
      fSocket.readDatagram(data.data(), data.size());
      fReceived += data;
    }
  });
}

bool TLoopbackUdpPeer::WaitReceived(const QByteArray& text) {
  return WaitUntil([&] { return fReceived.contains(text); });
}

void TLoopbackUdpPeer::SendTo(quint16 port, const QByteArray& data) {
  fSocket.writeDatagram(data, QHostAddress(QHostAddress::LocalHost), port);
}

TPtyPeer::TPtyPeer() {
  char name[256] = {};
  // On failure fMaster stays -1, so Ok() is false and the destructor closes nothing.
  if (openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) return;
  fSlaveName = QString::fromLocal8Bit(name);
  // Making the master non-blocking lets WaitReceived drain it: read() returns -1 when nothing is
  // waiting instead of blocking the test.
  fcntl(fMaster, F_SETFL, fcntl(fMaster, F_GETFL) | O_NONBLOCK);
  termios raw{};
  tcgetattr(fSlave, &raw);
  // Raw mode turns off echo, line editing and CR/LF translation, so bytes pass unchanged in both
  // directions.
  cfmakeraw(&raw);
  tcsetattr(fSlave, TCSANOW, &raw);
}

TPtyPeer::~TPtyPeer() {
  if (fSlave >= 0) ::close(fSlave);
  if (fMaster >= 0) ::close(fMaster);
}

void TPtyPeer::Write(const QByteArray& bytes) { (void)!::write(fMaster, bytes.constData(), size_t(bytes.size())); }

bool TPtyPeer::WaitReceived(const QByteArray& text) {
  return WaitUntil([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fMaster, buffer, sizeof buffer)) > 0) fReceived.append(buffer, n);
    return fReceived.contains(text);
  });
}

quint16 FreeUdpPort() {
  QUdpSocket probe;
  // Port 0 lets the system pick a free port. The probe closes on return, so a device can take the
  // port afterwards.
  probe.bind(QHostAddress::AnyIPv4, 0);
  return probe.localPort();
}

quint16 FreeTcpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}
