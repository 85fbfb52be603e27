// The Tern handshake against a loopback peer: which model codes are driven, the read-back,
// and what the driver does with an unsupported or silent device.
#include <gtest/gtest.h>

#include "SwitcherTestPeer.h"
#include "TernComDriver.h"
#include "TernConsts.h"

namespace {

constexpr int kDev = TTernComDriver::kDevVar;
constexpr int kDiese = TTernComDriver::kDieseVar;
constexpr int kPreviewChannel = TernVarIndex(TTernVar::ICHP);
constexpr int kChannel = TernVarIndex(TTernVar::PCHAN);
constexpr int kChannelEnabled = TernVarIndex(TTernVar::PENA);

class TernHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetOnConnectionChange([this](TComDriver* sender) { infos.push_back(sender->GetConnectionInfo()); });
    ASSERT_TRUE(ConnectToPeer(driver, peer));
  }
  void Step() { StepSupervisor(clock, driver); }

  TkvScopedFakeClock clock{100000};
  TSwitcherPeer peer;
  TTernComDriver driver;
  std::vector<TConnectionInfo> infos;
};

TEST_F(TernHandshake, SupportedModelsAreReadBackAndReady) {
  for (int code : {27, 36}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(driver.Open());  // every round starts the whole cycle again
    EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
    infos.clear();
    ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, code));
    Step();
    EXPECT_EQ(driver.GetDeviceType(), code);
    EXPECT_TRUE(driver.GetConnected());
    EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);
    ASSERT_TRUE(peer.TakeExpected("#"));

    // The read-back: an array element lands under the channel reported before it.
    peer.Answer({"#1", "ch" + QByteArray::number(code % 8), "PCH3", "PEN0", "#0"});
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kDiese) == 0; }));
    Step();
    EXPECT_EQ(driver.GetConnectionInfo(), ciReady);
    EXPECT_EQ(infos, (std::vector<TConnectionInfo>{ciInitializing, ciReady}));
    EXPECT_EQ(driver.GetVar(kPreviewChannel), code % 8);
    EXPECT_EQ(driver.GetArrayVar(kChannelEnabled, 3), 0);
    EXPECT_EQ(driver.GetVar(kChannel), 3);
  }
  EXPECT_STREQ(TernModel(ConvertDevsToTernGamme(36)).Name.data(), "Arvesta");
  EXPECT_EQ(TernModel(ConvertDevsToTernGamme(36)).Type.maxFrames, 6);
}

TEST_F(TernHandshake, ReadBackIsCompleteOnlyOnceTheDeviceReportsDieseZero) {
  // A first read-back leaves DIESE at 0; the next one must not count as done before the
  // device has answered again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(driver.Open());
    ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 27));
    Step();
    ASSERT_TRUE(peer.TakeExpected("#"));
    peer.Answer({"ch2"});  // the device is talking, the read-back is not over
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kPreviewChannel) == 2; }));
    Step();
    EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);
    peer.Answer({"ch0", "#0"});
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kPreviewChannel) == 0; }));
    Step();
    EXPECT_EQ(driver.GetConnectionInfo(), ciReady);
  }
}

TEST_F(TernHandshake, UnsupportedModelIsClosedAndStaysClosed) {
  ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 40));  // model index 0, not 0 itself
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosing);
  EXPECT_FALSE(driver.GetOpened());
  EXPECT_FALSE(driver.GetSupervisorRunning());
  EXPECT_FALSE(driver.DevSupported(TDeviceType(40)));
  EXPECT_FALSE(WaitUntil([&] { return !peer.Take().isEmpty(); }, 100));
}

TEST_F(TernHandshake, DeviceAnsweringZeroKeepsBeingPinged) {
  ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 0));
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
  EXPECT_TRUE(driver.GetOpened());
  Step();  // quiet for more than a second: pinged again
  EXPECT_TRUE(peer.TakeExpected("?"));
}

TEST_F(TernHandshake, SilenceAfterReadyDisconnectsAndClearsTheModel) {
  ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 27));
  Step();
  peer.Answer({"#0"});
  ASSERT_TRUE(peer.TakeExpected("#"));
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kDiese) == 0; }));
  Step();
  ASSERT_EQ(driver.GetConnectionInfo(), ciReady);

  Step();  // ping unanswered
  ASSERT_TRUE(peer.TakeExpected("?"));
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);
  EXPECT_EQ(driver.GetVar(kDev), 0);
  EXPECT_TRUE(driver.GetOpened());  // the link stays up: the next answer starts over
}

}  // namespace
