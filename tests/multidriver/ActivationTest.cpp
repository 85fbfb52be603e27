// Activation opens each device's connection once and deactivation closes them, against an
// in-process loopback peer that accepts and stays silent.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "PavoMultiDriver.h"
#include "Tern2MultiDriver.h"
#include "TernMultiDriver.h"
#include "TestSupport.h"

namespace {

class TSilentPeer {
 public:
  TSilentPeer() {
    fServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = fServer.nextPendingConnection()) fSockets.emplace_back(socket);
    });
  }
  int Port() const { return fServer.serverPort(); }
  int Connections() const { return int(fSockets.size()); }
  int OpenConnections() const {
    int open = 0;
    for (const auto& socket : fSockets) open += socket->state() == QAbstractSocket::ConnectedState;
    return open;
  }

 private:
  QTcpServer fServer;
  std::vector<std::unique_ptr<QTcpSocket>> fSockets;
};

template <class TGroup>
class ActivationTest : public ::testing::Test {};

using Families = ::testing::Types<TTern2MultiDriver, TTernMultiDriver, TPavoMultiDriver>;
TYPED_TEST_SUITE(ActivationTest, Families);

TYPED_TEST(ActivationTest, EachConnectionOpensOnceAndClosesOnDeactivation) {
  TSilentPeer peer;
  ASSERT_GT(peer.Port(), 0);
  TypeParam group;
  const int devices = 2;
  for (int i = 0; i < devices; ++i) {
    group.AddDevice();
    group.SetDeviceConnectionSettings(i, ctTCP, 2, 10500, "127.0.0.1", peer.Port());
  }
  int changes = 0;
  group.SetOnMultiDriverConnectionChange([&](QObject*) { ++changes; });

  group.SetActivated(true);
  group.SetActivated(true);
  EXPECT_TRUE(group.GetActivated());
  ASSERT_TRUE(WaitUntil([&] { return peer.Connections() == devices; }));
  // No further connection arrives.
  EXPECT_FALSE(WaitUntil([&] { return peer.Connections() > devices; }, 300));
  EXPECT_GT(changes, 0);

  group.SetActivated(false);
  EXPECT_FALSE(group.GetActivated());
  EXPECT_TRUE(WaitUntil([&] { return peer.OpenConnections() == 0; }));
  EXPECT_EQ(peer.Connections(), devices);
}

TYPED_TEST(ActivationTest, DeactivatingAnInactiveGroupDoesNothing) {
  TypeParam group;
  group.AddDevice();
  int changes = 0;
  group.SetOnMultiDriverConnectionChange([&](QObject*) { ++changes; });
  group.SetActivated(false);
  EXPECT_FALSE(group.GetActivated());
  EXPECT_EQ(changes, 0);
}

}  // namespace
