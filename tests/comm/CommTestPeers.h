#pragma once
// In-process devices for the driver tests: a TCP device (a server on 127.0.0.1 that
// accepts one connection), a UDP device, and helpers to read a driver's log.

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <memory>

#include "LogCommander.h"
#include "LogUnit.h"
#include "TestSupport.h"

// A device on a loopback TCP port: records what the console sends, answers on demand.
class TTcpDevice {
 public:
  explicit TTcpDevice(quint16 port = 0) {
    fServer.listen(QHostAddress(QHostAddress::LocalHost), port);
    QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = fServer.nextPendingConnection()) {
        fSocket.reset(socket);
        ++fConnections;
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { fReceived += socket->readAll(); });
      }
    });
  }

  bool Listening() const { return fServer.isListening(); }
  quint16 Port() const { return fServer.serverPort(); }
  int Connections() const { return fConnections; }
  bool WaitConnections(int count) { return WaitUntil([&] { return fConnections >= count; }); }
  bool Connected() const { return fSocket && fSocket->state() == QAbstractSocket::ConnectedState; }

  // Everything received so far; Take() also forgets it.
  const QByteArray& Received() const { return fReceived; }
  QByteArray Take() { return std::exchange(fReceived, {}); }
  bool WaitReceived(const QByteArray& text) { return WaitUntil([&] { return fReceived.contains(text); }); }

  void Reply(const QByteArray& text) {
    if (!fSocket) return;
    fSocket->write(text);
    fSocket->flush();
  }
  // An orderly close (FIN).
  void Close() {
    if (fSocket) fSocket->disconnectFromHost();
  }
  // A reset (RST): linger with no time makes close() abort the connection.
  void Reset() {
    if (!fSocket) return;
    linger option{1, 0};
    ::setsockopt(int(fSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    fSocket->abort();
  }
  void StopListening() { fServer.close(); }

 private:
  QTcpServer fServer;
  std::unique_ptr<QTcpSocket> fSocket;
  QByteArray fReceived;
  int fConnections = 0;
};

// A device on a loopback UDP port.
class TUdpDevice {
 public:
  explicit TUdpDevice(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0) {
    fSocket.bind(address, port);
    QObject::connect(&fSocket, &QUdpSocket::readyRead, [this] {
      while (fSocket.hasPendingDatagrams()) {
        QByteArray data(int(fSocket.pendingDatagramSize()), '\0');
        fSocket.readDatagram(data.data(), data.size(), &fPeer, &fPeerPort);
        fReceived += data;
      }
    });
  }
  quint16 Port() const { return fSocket.localPort(); }
  const QByteArray& Received() const { return fReceived; }
  QByteArray Take() { return std::exchange(fReceived, {}); }
  bool WaitReceived(const QByteArray& text) { return WaitUntil([&] { return fReceived.contains(text); }); }
  // Sends to a console port on 127.0.0.1.
  void SendTo(quint16 port, const QByteArray& data) {
    fSocket.writeDatagram(data, QHostAddress(QHostAddress::LocalHost), port);
  }

 private:
  QUdpSocket fSocket;
  QByteArray fReceived;
  QHostAddress fPeer;
  quint16 fPeerPort = 0;
};

// A UDP port that is free at the moment.
inline quint16 FreeUdpPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.localPort();
}

// A TCP port on which nobody listens: connections to it are refused.
inline quint16 RefusingTcpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}

// A log commander on a temporary folder; Dump() writes a unit's records and returns the
// text of the files written.
class TLogFolder {
 public:
  TLogFolder() : commander(true, dir.path()) {}
  QString Dump(TLogUnit* unit) {
    unit->DumpLog("test");
    QString text;
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
  QTemporaryDir dir;
  TLogCommander commander;
};

// A serial device on a pseudo-terminal: the driver opens the slave side through the
// program settings ([COM] Device_<n>), the test plays the device on the master side.
class TPtyDevice {
 public:
  TPtyDevice() {
    char name[256] = {};
    if (openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) return;
    fSlaveName = QString::fromLocal8Bit(name);
    fcntl(fMaster, F_SETFL, fcntl(fMaster, F_GETFL) | O_NONBLOCK);
    termios raw{};
    tcgetattr(fSlave, &raw);
    cfmakeraw(&raw);
    tcsetattr(fSlave, TCSANOW, &raw);
  }
  ~TPtyDevice() {
    if (fSlave >= 0) ::close(fSlave);
    if (fMaster >= 0) ::close(fMaster);
  }
  bool Ok() const { return fMaster >= 0; }
  QString SlaveName() const { return fSlaveName; }
  void Write(const QByteArray& bytes) { (void)!::write(fMaster, bytes.constData(), size_t(bytes.size())); }
  // Waits until the text arrived from the console; everything read is kept.
  bool WaitReceived(const QByteArray& text) {
    return WaitUntil([&] {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(fMaster, buffer, sizeof buffer)) > 0) fReceived.append(buffer, n);
      return fReceived.contains(text);
    });
  }

 private:
  int fMaster = -1;
  int fSlave = -1;
  QString fSlaveName;
  QByteArray fReceived;
};

// Points the program settings (KORVA_INI) at a file of its own while it lives.
class TScopedSettings {
 public:
  explicit TScopedSettings(const QByteArray& text) : fOld(qgetenv("KORVA_INI")), fHadOld(qEnvironmentVariableIsSet("KORVA_INI")) {
    const QString path = fDir.filePath("korva.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    qputenv("KORVA_INI", path.toLocal8Bit());
  }
  ~TScopedSettings() {
    if (fHadOld)
      qputenv("KORVA_INI", fOld);
    else
      qunsetenv("KORVA_INI");
  }

 private:
  QTemporaryDir fDir;
  QByteArray fOld;
  bool fHadOld;
};
