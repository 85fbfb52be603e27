// The first-generation handshake (Tern and Pavo) against a loopback peer: which model codes
// are driven, the read-back, and what the driver does with an unsupported or silent device.
#include <gtest/gtest.h>

#include "FamilyTraits.h"
#include "SwitcherTestPeer.h"

namespace {

template <class TFamily>
class FirstGenerationHandshake : public ::testing::Test {
 protected:
  using F = TFamily;
  void SetUp() override {
    driver.SetOnConnectionChange([this](TComDriver* sender) { infos.push_back(sender->GetConnectionInfo()); });
    ASSERT_TRUE(ConnectToPeer(driver, peer));
  }
  void Step() { StepSupervisor(clock, driver); }
  // Answers the ping with the model and steps to the read-back; true once it was asked for.
  bool ReachReadBack(int model) {
    if (!AnswerPing(clock, driver, peer, F::kDev, model)) return false;
    Step();
    return peer.TakeExpected(F::kReadBackRequest);
  }

  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer peer;
  typename TFamily::Driver driver;
  std::vector<TConnectionInfo> infos;
};

TYPED_TEST_SUITE(FirstGenerationHandshake, TFirstGenerationFamilies, TFamilyName);

TYPED_TEST(FirstGenerationHandshake, SupportedModelsAreReadBackAndReady) {
  using F = TypeParam;
  for (int code : F::SupportedModels()) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(this->driver.Open());  // every round starts the whole cycle again
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciOpening);
    this->infos.clear();
    ASSERT_TRUE(AnswerPing(this->clock, this->driver, this->peer, F::kDev, code));
    this->Step();
    EXPECT_EQ(this->driver.GetDeviceType(), code);
    EXPECT_TRUE(this->driver.GetConnected());
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciInitializing);
    ASSERT_TRUE(this->peer.TakeExpected(F::kReadBackRequest));

    this->peer.AnswerLines({"#1", F::PreviewReport(F::PreviewChannelFor(code)), "#0"});
    ASSERT_TRUE(WaitUntil([&] { return this->driver.GetVar(F::kDiese) == 0; }));
    this->Step();
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciReady);
    EXPECT_EQ(this->infos, (std::vector<TConnectionInfo>{ciInitializing, ciReady}));
    EXPECT_EQ(this->driver.GetVar(F::kPreviewChannel), F::PreviewChannelFor(code));
  }
}

TYPED_TEST(FirstGenerationHandshake, ReadBackIsCompleteOnlyOnceTheDeviceReportsDieseZero) {
  using F = TypeParam;
  // A first read-back leaves DIESE at 0; the next one must not count as done before the
  // device has answered again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(this->driver.Open());
    ASSERT_TRUE(this->ReachReadBack(F::SupportedModels().front()));
    this->peer.AnswerLines({F::PreviewReport(2)});  // the device is talking, the read-back is not over
    ASSERT_TRUE(WaitUntil([&] { return this->driver.GetVar(F::kPreviewChannel) == 2; }));
    this->Step();
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciInitializing);
    this->peer.AnswerLines({F::PreviewReport(F::kFirstPreviewChannel), "#0"});
    ASSERT_TRUE(WaitUntil([&] { return this->driver.GetVar(F::kPreviewChannel) == F::kFirstPreviewChannel; }));
    this->Step();
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciReady);
  }
}

TYPED_TEST(FirstGenerationHandshake, UnsupportedModelIsClosedAndStaysClosed) {
  using F = TypeParam;
  ASSERT_TRUE(AnswerPing(this->clock, this->driver, this->peer, F::kDev, F::kUnsupportedModel));
  this->Step();
  EXPECT_EQ(this->driver.GetConnectionInfo(), ciClosing);
  EXPECT_FALSE(this->driver.GetOpened());
  EXPECT_FALSE(this->driver.GetSupervisorRunning());
  EXPECT_FALSE(this->driver.DevSupported(TDeviceType(F::kUnsupportedModel)));
  EXPECT_FALSE(WaitUntil([&] { return !this->peer.Take().isEmpty(); }, 100));
}

TYPED_TEST(FirstGenerationHandshake, DeviceAnsweringZeroKeepsBeingPinged) {
  using F = TypeParam;
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(AnswerPing(this->clock, this->driver, this->peer, F::kDev, 0));
    this->Step();
    EXPECT_EQ(this->driver.GetConnectionInfo(), ciOpening);
    EXPECT_TRUE(this->driver.GetOpened());
  }
  this->Step();  // quiet for more than a second: pinged again
  EXPECT_TRUE(this->peer.TakeExpected("?"));
}

TYPED_TEST(FirstGenerationHandshake, SilenceAfterReadyDisconnectsAndClearsTheModel) {
  using F = TypeParam;
  ASSERT_TRUE(AnswerPing(this->clock, this->driver, this->peer, F::kDev, F::SupportedModels().front()));
  this->Step();
  this->peer.AnswerLines({"#0"});
  ASSERT_TRUE(this->peer.TakeExpected(F::kReadBackRequest));
  ASSERT_TRUE(WaitUntil([&] { return this->driver.GetVar(F::kDiese) == 0; }));
  this->Step();
  ASSERT_EQ(this->driver.GetConnectionInfo(), ciReady);

  this->Step();  // ping unanswered
  ASSERT_TRUE(this->peer.TakeExpected("?"));
  this->Step();
  EXPECT_EQ(this->driver.GetConnectionInfo(), ciClosed);
  EXPECT_EQ(this->driver.GetVar(F::kDev), 0);
  EXPECT_TRUE(this->driver.GetOpened());  // the link stays up: the next answer starts over
}

}  // namespace
