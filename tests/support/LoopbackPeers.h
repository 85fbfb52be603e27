#pragma once
// Devices played by a test in this process: a TCP device (a server on 127.0.0.1 that accepts
// one connection at a time), a UDP device and a serial device on a pseudo-terminal. They
// record what the console sends and answer on demand.

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>
#include <vector>

// A device on a loopback TCP port. It keeps every connection it accepted; it answers, closes
// and resets on the latest one.
class TLoopbackTcpPeer {
 public:
  explicit TLoopbackTcpPeer(quint16 port = 0);

  bool Listening() const { return fServer.isListening(); }
  quint16 Port() const { return fServer.serverPort(); }
  // Connections accepted so far, and those still open.
  int Connections() const { return int(fSockets.size()); }
  int OpenConnections() const;
  bool WaitConnections(int count);
  bool Connected() const { return Latest() && Latest()->state() == QAbstractSocket::ConnectedState; }

  // Everything received so far; Take() also forgets it.
  const QByteArray& Received() const { return fReceived; }
  QByteArray Take() { return std::exchange(fReceived, {}); }
  bool WaitReceived(const QByteArray& text);
  // Waits for the text, then forgets everything received up to now.
  bool TakeExpected(const QByteArray& text);

  // Raw bytes from the device.
  void Reply(const QByteArray& bytes);
  // One CR LF line from the device.
  void Answer(const QByteArray& line) { Reply(line + "\r\n"); }
  // CR LF lines from the device, in one write.
  void AnswerLines(const QByteArrayList& lines);

  // An orderly close (FIN).
  void Close();
  // A reset (RST): linger with no time makes close() abort the connection.
  void Reset();
  void StopListening() { fServer.close(); }

 private:
  QTcpSocket* Latest() const { return fSockets.empty() ? nullptr : fSockets.back().get(); }

  QTcpServer fServer;
  std::vector<std::unique_ptr<QTcpSocket>> fSockets;
  QByteArray fReceived;
};

// A device on a loopback UDP port.
class TLoopbackUdpPeer {
 public:
  explicit TLoopbackUdpPeer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);
  quint16 Port() const { return fSocket.localPort(); }
  const QByteArray& Received() const { return fReceived; }
  QByteArray Take() { return std::exchange(fReceived, {}); }
  bool WaitReceived(const QByteArray& text);
  // Sends to a console port on 127.0.0.1.
  void SendTo(quint16 port, const QByteArray& data);

 private:
  QUdpSocket fSocket;
  QByteArray fReceived;
};

// A serial device on a pseudo-terminal: the driver opens the slave side (through the
// program settings, [COM] Device_<n>), the test plays the device on the master side.
class TPtyPeer {
 public:
  TPtyPeer();
  ~TPtyPeer();
  TPtyPeer(const TPtyPeer&) = delete;
  TPtyPeer& operator=(const TPtyPeer&) = delete;

  bool Ok() const { return fMaster >= 0; }
  QString SlaveName() const { return fSlaveName; }
  void Write(const QByteArray& bytes);
  // Waits until the text arrived from the console; everything read is kept.
  bool WaitReceived(const QByteArray& text);

 private:
  int fMaster = -1;
  int fSlave = -1;
  QString fSlaveName;
  QByteArray fReceived;
};

// A UDP port that nothing on this machine uses right now.
quint16 FreeUdpPort();
// A TCP port on which nobody listens right now (for a simulated device to take).
quint16 FreeTcpPort();
// A TCP port on which nobody listens: connections to it are refused.
inline quint16 RefusingTcpPort() { return FreeTcpPort(); }
