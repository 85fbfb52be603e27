// Activation opens each device's connection once and deactivation closes them, against an
// in-process loopback peer that accepts and stays silent.

#include <gtest/gtest.h>

#include "LoopbackPeers.h"
#include "MultiDriverFamilies.h"
#include "TestSupport.h"

namespace {

template <class TGroup>
class ActivationTest : public ::testing::Test {};

// Instantiates each test below for every group type in TMultiDriverFamilies, named by
// TMultiDriverFamilyName.
TYPED_TEST_SUITE(ActivationTest, TMultiDriverFamilies, TMultiDriverFamilyName);

TYPED_TEST(ActivationTest, EachConnectionOpensOnceAndClosesOnDeactivation) {
  TLoopbackTcpPeer peer;  // accepts and stays silent
  ASSERT_GT(peer.Port(), 0);
  TypeParam group;
  const int devices = 2;
  for (int i = 0; i < devices; ++i) {
    group.AddDevice();
    // Points each device at the loopback peer's port over TCP.
    group.SetDeviceConnectionSettings(i, ctTCP, 2, 10500, "127.0.0.1", peer.Port());
  }
  int changes = 0;
  group.SetOnMultiDriverConnectionChange([&](QObject*) { ++changes; });

  group.SetActivated(true);
  // Activating an active group a second time must not open more connections.
  group.SetActivated(true);
  EXPECT_TRUE(group.GetActivated());
  ASSERT_TRUE(WaitUntil([&] { return peer.Connections() == devices; }));
  // No further connection arrives.
  EXPECT_FALSE(WaitUntil([&] { return peer.Connections() > devices; }, 300));
  EXPECT_GT(changes, 0);

  group.SetActivated(false);
  EXPECT_FALSE(group.GetActivated());
  EXPECT_TRUE(WaitUntil([&] { return peer.OpenConnections() == 0; }));
  // Connections counts every connection ever accepted, so it stays at 2 after the group closes
  // them.
  EXPECT_EQ(peer.Connections(), devices);
}

TYPED_TEST(ActivationTest, DeactivatingAnInactiveGroupDoesNothing) {
  TypeParam group;
  group.AddDevice();
  int changes = 0;
  group.SetOnMultiDriverConnectionChange([&](QObject*) { ++changes; });
  // Deactivating a group that was never activated must not fire the connection-change callback.
  group.SetActivated(false);
  EXPECT_FALSE(group.GetActivated());
  EXPECT_EQ(changes, 0);
}

}  // namespace
