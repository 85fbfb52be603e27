#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Tern2TestPeer.h"

namespace {

constexpr int kLcdBrightness = Tern2VarIndex(TTern2Var::LCDBRIGHTNESS);  // "YB", 1..8, default 8
constexpr int kSwitcherMode = Tern2VarIndex(TTern2Var::SWITCHER_MODE);   // "CM"
constexpr int kFactDate = Tern2VarIndex(TTern2Var::FACT_DATE);           // "YF", 6,2,7, 0..65535
constexpr int kDev = Tern2VarIndex(TTern2Var::DEV);

// --- handshake ----------------------------------------------------------------------------

struct TModelCase {
  int code;
  bool ready;
};
void PrintTo(const TModelCase& c, std::ostream* out) {
  *out << "model " << c.code << (c.ready ? " (driven)" : " (closed)");
}

class Tern2Handshake : public ::testing::TestWithParam<TModelCase> {};

TEST_P(Tern2Handshake, OnlySupportedModelsGetReadyOthersAreClosed) {
  const TModelCase& c = GetParam();
  TkvScopedFakeClock clock(100000);
  TLoopbackTcpPeer peer;
  TTern2Driver driver;

  const TConnectionInfo info = RunHandshake(clock, driver, peer, c.code);
  EXPECT_EQ(driver.GetDeviceType(), TDeviceType(c.code));
  if (c.ready) {
    EXPECT_EQ(info, ciReady);
    EXPECT_TRUE(driver.GetComDriver()->GetOpened());
    return;
  }
  EXPECT_NE(info, ciReady);
  EXPECT_FALSE(driver.GetComDriver()->GetOpened());
  EXPECT_FALSE(driver.GetSupervisorRunning());
  // Closed for good: no further pings, whatever the supervisor is asked.
  peer.Take();
  for (int step = 0; step < 3; ++step) {
    clock.Advance(1500);
    driver.OnTimerUpdate();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(peer.Received(), QByteArray());
  EXPECT_FALSE(driver.GetComDriver()->GetOpened());
}

// 72 is a Tern2 model the console does not drive; 73 lies above what DEV can hold.
INSTANTIATE_TEST_SUITE_P(Models, Tern2Handshake,
                         ::testing::Values(TModelCase{71, true}, TModelCase{72, false}, TModelCase{73, false},
                                           TModelCase{1000, false}),
                         [](const ::testing::TestParamInfo<TModelCase>& info) {
                           return "Code" + std::to_string(info.param.code);
                         });

TEST(Tern2HandshakeReadBack, WaitsForDieseZeroAndKeepsTheReportedValuesAsLastRequests) {
  TkvScopedFakeClock clock(100000);
  TLoopbackTcpPeer peer;
  TTern2Driver driver;
  TDeviceComDriver* com = driver.GetComDriver();
  com->SetConType(ctTCP);
  com->SetIPRemoteAddress("127.0.0.1");
  com->SetIPRemotePort(peer.Port());
  driver.SetSupervisorInterval(kParkedSupervisorMs);
  driver.SetSupervisorActsOnArrival(true);
  ASSERT_TRUE(driver.OpenConnection());
  // No step and no time: the request leaves once the link is up, the answer is acted on
  // when it arrives.
  ASSERT_TRUE(peer.WaitReceived("?"));
  peer.Answer("DEV71");
  ASSERT_TRUE(peer.WaitReceived("1#"));
  EXPECT_EQ(driver.GetVar(kDev, {}), 71);
  EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);
  driver.OnTimerUpdate();  // a step before the device has begun its read-back
  EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);

  peer.Answer("#1");
  peer.Answer("CM2");
  peer.Answer("YF1,0,3,2024");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kFactDate, {1, 0, 3}) == 2024; }));
  driver.OnTimerUpdate();
  EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);  // DIESE still 1

  peer.Answer("#0");
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; })) << "done when the device says so";
  EXPECT_EQ(driver.GetLastRequest(kSwitcherMode, {}), 2);
  EXPECT_EQ(driver.GetLastRequest(kFactDate, {1, 0, 3}), 2024);
  EXPECT_TRUE(driver.GetFilterSend());  // sets wait until the multi-driver lets them through
}

// --- flow control -------------------------------------------------------------------------

TEST_F(Tern2ReadyDriver, FlowControlSendsFortyOneThenReleasesOnePerAnswerAndFlushesAfterFiveSeconds) {
  for (int k = 0; k < 50; ++k) driver.SendVar(kLcdBrightness, {}, quint16(1 + k % 7));  // never the current 8
  EXPECT_EQ(CountSent(DrainWire(driver, peer), "YB"), 41);
  EXPECT_EQ(driver.GetCommandHistory().size(), 41u);
  EXPECT_EQ(driver.GetCommandSendBuffer().size(), 9u);
  EXPECT_TRUE(driver.GetWaitingAnswer());

  // The first answer brings the history to 40: still no room.
  peer.Answer("YB1");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetCommandHistory().size() == 40; }));
  EXPECT_EQ(CountSent(DrainWire(driver, peer), "YB"), 0);
  // The second one makes room for one.
  peer.Answer("YB2");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetCommandSendBuffer().size() == 8; }));
  EXPECT_EQ(CountSent(DrainWire(driver, peer), "YB"), 1);

  // Unanswered for 5 s: the history is forgotten, the buffer waits for the next answer.
  clock.Advance(TTern2Driver::kAnswerTimeoutMs);
  driver.ExpireCommandHistory();
  EXPECT_EQ(driver.GetCommandHistory().size(), 40u);  // the oldest is exactly 5000 ms old
  clock.Advance(1);
  driver.OnTimerUpdate();
  EXPECT_FALSE(driver.GetWaitingAnswer());
  EXPECT_EQ(driver.GetCommandSendBuffer().size(), 8u);
  peer.Answer("DEV71");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetCommandSendBuffer().empty(); }));
  EXPECT_EQ(CountSent(DrainWire(driver, peer), "YB"), 8);
  EXPECT_EQ(driver.GetCommandHistory().size(), 8u);
}

TEST_F(Tern2ReadyDriver, AFullBufferDropsItsOldestCommand) {
  // FACT_DATE carries the command's number as its value. 41 leave, the buffer takes the
  // rest up to its bound: one preset load on a wall unit fits whole.
  constexpr quint16 kLimit = quint16(TTern2Driver::kSendBufferLimit);
  static_assert(TTern2Driver::kSendBufferLimit == 1024);
  for (quint16 k = 1; k <= 41 + kLimit; ++k) driver.SendVar(kFactDate, {0, 0, 0}, k);
  ASSERT_EQ(driver.GetCommandSendBuffer().size(), std::size_t(kLimit));
  EXPECT_EQ(driver.GetCommandSendBuffer().front().value, 42);

  driver.SendVar(kFactDate, {0, 0, 0}, 41 + kLimit + 1);
  const auto& buffer = driver.GetCommandSendBuffer();
  ASSERT_EQ(buffer.size(), std::size_t(kLimit));
  EXPECT_EQ(buffer.front().value, 43);
  EXPECT_EQ(buffer.back().value, 41 + kLimit + 1);
  EXPECT_EQ(buffer.back().listIndex, (TListIndex{0, 0, 0}));
}

TEST_F(Tern2ReadyDriver, OnlyTheOldestRecordIsReleasedByItsAnswerCode) {
  driver.SendVar(kLcdBrightness, {}, 3);
  driver.SendVar(kSwitcherMode, {}, 1);
  ASSERT_EQ(DrainWire(driver, peer), QByteArray("3YB1CM"));

  peer.Answer("CM1");  // answers the second record: nothing released
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kSwitcherMode, {}) == 1; }));
  EXPECT_EQ(driver.GetCommandHistory().size(), 2u);
  peer.Answer("YB7");  // the oldest's code, whatever the value
  ASSERT_TRUE(WaitUntil([&] { return driver.GetCommandHistory().size() == 1; }));
  EXPECT_EQ(driver.GetCommandHistory().front().varNumber, kSwitcherMode);
}

TEST_F(Tern2ReadyDriver, ConfirmedValuesAreNotSentAgainExceptTheSwitcherMode) {
  driver.SendVar(kLcdBrightness, {}, 3);
  driver.SendVar(kSwitcherMode, {}, 2);
  ASSERT_EQ(DrainWire(driver, peer), QByteArray("3YB2CM"));
  peer.Answer("YB3");
  peer.Answer("CM2");
  ASSERT_TRUE(WaitUntil([&] { return !driver.GetWaitingAnswer(); }));

  driver.SendVar(kLcdBrightness, {}, 3);  // confirmed: dropped
  driver.SendVar(kSwitcherMode, {}, 2);   // confirmed, but the mode is always sent
  driver.SendVar(kLcdBrightness, {}, 5);  // new, and again before the device confirms it
  driver.SendVar(kLcdBrightness, {}, 5);
  EXPECT_EQ(DrainWire(driver, peer), QByteArray("2CM5YB5YB"));
  EXPECT_EQ(driver.GetCommandHistory().size(), 3u);
}

TEST_F(Tern2ReadyDriver, FilterSendStopsSetsButNotQueriesAndDevBypassesTheQueues) {
  driver.SetFilterSend(true);
  driver.SendVar(kLcdBrightness, {}, 3);
  driver.QueryVar(kLcdBrightness, {});
  EXPECT_EQ(DrainWire(driver, peer), QByteArray("YB"));
  EXPECT_FALSE(driver.GetWaitingAnswer());

  driver.SetFilterSend(false);
  for (int k = 0; k < 45; ++k) driver.SendVar(kFactDate, {0, 0, 0}, quint16(k + 1));
  ASSERT_FALSE(driver.GetCommandSendBuffer().empty());
  driver.SendVar(kDev, {}, 71);
  const QByteArray wire = DrainWire(driver, peer);
  EXPECT_TRUE(wire.endsWith("71?"));
  EXPECT_EQ(driver.GetCommandHistory().size(), 41u);  // DEV is not waited for
}

TEST_F(Tern2ReadyDriver, RefusedSetsLeaveNoRecord) {
  driver.SendVar(kFactDate, {0, 0}, 1);  // an element FACT_DATE does not have
  driver.SendVar(-1, {}, 1);
  driver.SendVar(int(kTern2VarCount), {}, 1);
  EXPECT_EQ(DrainWire(driver, peer), QByteArray());
  EXPECT_FALSE(driver.GetWaitingAnswer());

  // Not ready: nothing leaves, and nothing blocks the queue for a command that never left.
  driver.CloseConnection();
  driver.SendVar(kLcdBrightness, {}, 3);
  EXPECT_FALSE(driver.GetWaitingAnswer());
  EXPECT_TRUE(driver.GetCommandSendBuffer().empty());
}

}  // namespace
