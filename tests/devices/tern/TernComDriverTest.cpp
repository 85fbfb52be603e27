// The Tern handshake beyond what every first-generation family shares: array elements in the
// read-back, and the models' names.
#include <gtest/gtest.h>

#include "SwitcherTestPeer.h"
#include "TernComDriver.h"
#include "TernConsts.h"

namespace {

constexpr int kDev = TTernComDriver::kDevVar;
constexpr int kDiese = TTernComDriver::kDieseVar;
constexpr int kChannel = TernVarIndex(TTernVar::PCHAN);
constexpr int kChannelEnabled = TernVarIndex(TTernVar::PENA);

TEST(TernHandshake, ReadBackArrayElementLandsUnderTheChannelReportedBeforeIt) {
  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer peer;
  TTernComDriver driver;
  ASSERT_TRUE(ConnectToPeer(driver, peer));
  for (int code : {27, 36}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(driver.Open());
    ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, code));
    StepSupervisor(clock, driver);
    ASSERT_TRUE(peer.TakeExpected("#"));
    peer.AnswerLines({"#1", "ch" + QByteArray::number(code % 8), "PCH3", "PEN0", "#0"});
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kDiese) == 0; }));
    StepSupervisor(clock, driver);  // ready; the next round's ping then finds the line quiet
    EXPECT_EQ(driver.GetConnectionInfo(), ciReady);
    EXPECT_EQ(driver.GetArrayVar(kChannelEnabled, 3), 0);
    EXPECT_EQ(driver.GetVar(kChannel), 3);
  }
  EXPECT_STREQ(TernModel(ConvertDevsToTernGamme(36)).Name.data(), "Arvesta");
  EXPECT_EQ(TernModel(ConvertDevsToTernGamme(36)).Type.maxFrames, 6);
}

}  // namespace
