// Every transport keeps reading while its owner runs a nested event loop (a message box)
// inside the handling of received bytes: Qt does not report new bytes again while a
// socket's or port's notification runs, so handing bytes on from inside it went deaf.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

#include "ComPort2.h"
#include "ComTransport.h"
#include "TestSupport.h"

namespace {

// Received bytes as a handler that opens a box on "first" sees them: the box's loop runs
// until "second" has been received too (or the time-out ends it).
struct TNestedReceiver {
  QByteArray received;
  bool secondArrivedInsideTheLoop = false;
  std::function<void()> sendSecond;

  void OnReceived(const QByteArray& data) {
    received += data;
    if (!data.contains("first")) return;
    sendSecond();
    QEventLoop box;
    QTimer::singleShot(3000, &box, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
      if (received.contains("second")) box.quit();
    });
    poll.start(5);
    box.exec();
    secondArrivedInsideTheLoop = received.contains("second");
  }
};

TEST(TransportNestedLoop, TcpKeepsReadingWhileTheHandlerRunsALoop) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  TComTransport transport;
  transport.SetConType(ctTCP);
  transport.SetIPRemoteAddress("127.0.0.1");
  transport.SetIPRemotePort(server.serverPort());
  TNestedReceiver receiver;
  transport.SetOnReceived([&](const QByteArray& data) { receiver.OnReceived(data); });
  ASSERT_TRUE(transport.Open());
  ASSERT_TRUE(WaitUntil([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  receiver.sendSecond = [&] { peer->write("second"); };
  peer->write("first");
  ASSERT_TRUE(WaitUntil([&] { return receiver.received.contains("second"); }, 5000));
  EXPECT_TRUE(receiver.secondArrivedInsideTheLoop);
  EXPECT_EQ(receiver.received, "firstsecond");
}

TEST(TransportNestedLoop, UdpKeepsReadingWhileTheHandlerRunsALoop) {
  QUdpSocket peer;
  ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
  quint16 localPort = 0;
  {
    QUdpSocket probe;  // a free port for the transport
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    localPort = probe.localPort();
  }
  TComTransport transport;
  transport.SetConType(ctUDP);
  transport.SetIPLocalPort(localPort);
  transport.SetIPRemoteAddress("127.0.0.1");
  transport.SetIPRemotePort(peer.localPort());
  TNestedReceiver receiver;
  transport.SetOnReceived([&](const QByteArray& data) { receiver.OnReceived(data); });
  ASSERT_TRUE(transport.Open());
  receiver.sendSecond = [&] { peer.writeDatagram("second", QHostAddress::LocalHost, localPort); };
  peer.writeDatagram("first", QHostAddress::LocalHost, localPort);
  ASSERT_TRUE(WaitUntil([&] { return receiver.received.contains("second"); }, 5000));
  EXPECT_TRUE(receiver.secondArrivedInsideTheLoop);
  EXPECT_EQ(receiver.received, "firstsecond");
}

TEST(TransportNestedLoop, SerialPortKeepsReadingWhileTheHandlerRunsALoop) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  {
    TComPort2 port;
    port.SetReceiveMode(rmRAW);
    port.SetPort(QString::fromLocal8Bit(name));
    TNestedReceiver receiver;
    port.SetReceiveCallBack([&](const QByteArray& data) { receiver.OnReceived(data); });
    port.Open();
    receiver.sendSecond = [&] { ASSERT_EQ(::write(master, "second", 6), 6); };
    ASSERT_EQ(::write(master, "first", 5), 5);
    ASSERT_TRUE(WaitUntil([&] { return receiver.received.contains("second"); }, 5000));
    EXPECT_TRUE(receiver.secondArrivedInsideTheLoop);
    EXPECT_EQ(receiver.received, "firstsecond");
  }
  ::close(slave);
  ::close(master);
}

}  // namespace
