// The routers' command sets against a loopback peer: ping and route bytes per vendor, links
// outside the limits, the Tern-series initial state in two halves, the Altinex buffer.
#include <gtest/gtest.h>

#include <ostream>

#include "AltinexMatrix.h"
#include "CommTestSupport.h"
#include "MatrixMultiDriver.h"
#include "TernMatrix.h"

namespace {

// Each row of MatrixModels must be found both from its member name and from its number as text.
// Surrounding spaces are accepted, so " 14 " gives Sierra_Lassen_HDSDI_3232. A sign, an empty
// string, a partial name, trailing letters and "15" are all refused.
TEST(MatrixConsts, ModelsReadByMemberNameOrNumber) {
  for (const TMatrixModel& row : MatrixModels) {
    EXPECT_EQ(MatrixModelFromText(MatrixMemberName(row.Model)), row.Model);
    EXPECT_EQ(MatrixModelFromText(QString::number(int(row.Model))), row.Model);
  }
  EXPECT_EQ(MatrixModelFromText("extron_matrix_switcher_3216"), Extron_Matrix_Switcher_3216);
  EXPECT_EQ(MatrixModelFromText(" 14 "), Sierra_Lassen_HDSDI_3232);
  // Each rejected text is streamed into the failure message, so a failing entry names itself.
  for (const char* bad : {"15", "-1", "+3", "", "Extron", "3x"}) EXPECT_FALSE(MatrixModelFromText(bad)) << bad;
  EXPECT_EQ(MatrixDisplayName(PureLink_DS_1818M), "PureLink DS-1818M");
  EXPECT_EQ(MatrixConnectionInfoText(ciOpening), "Connecting");
  EXPECT_EQ(MatrixConnectionInfoText(ciClosing), "");
}

// A router on a loopback peer, its supervisor stepped on the fake clock.
class MatrixPeer {
 public:
  // The router is built against the peer's own port on loopback. The callback records the driver's
  // connection info at every change, so a test can compare the whole sequence of states, for
  // example opening, initializing and then ready.
  explicit MatrixPeer(TMatrixSupported model, int id = 1) {
    matrix = CreateMatrixDevice("m", model, id, "127.0.0.1", device.Port());
    matrix->SetOnDeviceConnectionChange([this](TMatrixDevice* sender) { infos.push_back(sender->GetDriver()->GetConnectionInfo()); });
  }
  ::testing::AssertionResult Connect(int connections = 1) {
    if (!matrix->GetDriver()->Open()) return ::testing::AssertionFailure() << "not opened";
    if (!device.WaitConnections(connections)) return ::testing::AssertionFailure() << "no connection";
    if (!WaitUntil([&] { return matrix->GetDriver()->GetSupervisorRunning(); }))
      return ::testing::AssertionFailure() << "supervisor idle";
    return ::testing::AssertionSuccess();
  }
  // The fake clock moves before each supervisor pass, so the driver's timers see the elapsed time
  // without any real waiting. The 1001 ms default lands just past a one-second threshold.
  void Step(qint64 ms = 1000) {
    clock.Advance(ms);
    matrix->GetDriver()->ConnectionProcess();
  }
  // Ping, acknowledged without an answer, then ready: two cycles after a quiet second.
  ::testing::AssertionResult MakeReady() {
    // The loop stops as soon as the driver reports ready, so an already ready router gets no extra
    // passes. Four passes of 1001 ms bound the wait.
    for (int cycle = 0; cycle < 4 && matrix->GetDriver()->GetConnectionInfo() != ciReady; ++cycle) Step(1001);
    if (matrix->GetDriver()->GetConnectionInfo() != ciReady) return ::testing::AssertionFailure() << "not ready";
    return ::testing::AssertionSuccess();
  }
  // What the peer got once the console has nothing more to send.
  QByteArray Received(const QByteArray& last) {
    // An empty expectation skips the wait. The call then only checks, after the event loop has
    // run, that nothing arrived.
    if (!last.isEmpty()) {
      EXPECT_TRUE(device.WaitReceived(last)) << last.toStdString();
    }
    // Pending events are processed first, so bytes the console has already written reach the peer.
    // Take empties the peer's buffer, so each call returns only what arrived since the previous
    // one.
    QCoreApplication::processEvents();
    return device.Take();
  }

  // The fake clock starts at 100000 ms. It is declared first so it exists before the router is
  // built and is destroyed after it, because members are destroyed in reverse order.
  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer device;
  // The router is declared after the peer, so it is destroyed first, while its socket's peer still
  // exists.
  std::unique_ptr<TMatrixDevice> matrix;
  std::vector<TConnectionInfo> infos;
};

struct TCommandCase {
  const char* name;
  TMatrixSupported model;
  int id;
  TMatrixLink link;
  QByteArray ping;
  QByteArray route;
};
// PrintTo makes gtest show a failing case by its name instead of dumping its bytes.
void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.name; }

class MatrixCommands : public ::testing::TestWithParam<TCommandCase> {};

// One step past the connection, the supervisor sends the ping. Received compares everything the
// peer got, not just a suffix, so an extra or doubled command fails the test.
TEST_P(MatrixCommands, PingAndRouteBytes) {
  const TCommandCase& c = GetParam();
  MatrixPeer peer(c.model, c.id);
  ASSERT_TRUE(peer.Connect());
  peer.Step(1001);
  EXPECT_EQ(peer.Received(c.ping), c.ping);
  ASSERT_TRUE(peer.matrix->SetInputToOutput(c.link));
  EXPECT_EQ(peer.Received(c.route), c.route);
}

// The two Tern cases differ only in the output: output 1 gives "3CN" and output 2 gives "3cn".
// Extron puts the input first ("3*12!"), while Sierra puts the output first ("Y12,3" for input 3,
// output 12). PureLink carries the id as two digits, so 1 gives "01" and 42 gives "42". The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Vendors, MatrixCommands,
    ::testing::Values(TCommandCase{"TernOutput1", BrellinCo_Tern, 1, {3, 1}, "?", "3CN"},
                      TCommandCase{"TernOutput2", BrellinCo_Tern, 1, {3, 2}, "?", "3cn"},
                      TCommandCase{"AltinexTwoDigits", Altinex_Max_84, 1, {3, 4}, "[VERN]", "[I03O04]"},
                      TCommandCase{"ExtronInputFirst", Extron_Matrix_Switcher_3216, 1, {3, 12}, "S\n", "3*12!\n"},
                      TCommandCase{"ExtronWide", Extron_Matrix_Switcher_6464, 1, {64, 64}, "S\n", "64*64!\n"},
                      TCommandCase{"PureLinkId1", PureLink_DS_99M, 1, {3, 4}, "!010130*", "!010101010304*"},
                      TCommandCase{"PureLinkId42", PureLink_DS_1818M, 42, {18, 10}, "!014230*", "!014201011810*"},
                      TCommandCase{"SierraOutputFirst", Sierra_Lassen_HDSDI_1616, 1, {3, 12}, "**!!", "**Y12,3!!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link outside the model's limits would name another crosspoint in a fixed-width field
// (or another output altogether): nothing leaves.
TEST(MatrixLimits, LinksOutsideTheModelAreNotSent) {
  // Each case lists the links the model must refuse, one link it accepts, and the exact bytes that
  // accepted link produces.
  struct TCase {
    TMatrixSupported model;
    int id;
    std::vector<TMatrixLink> refused;
    TMatrixLink accepted;
    QByteArray sent;
  };
  // The limits follow the model, for example 32 inputs by 16 outputs for the Extron 3216 and 9 by
  // 9 for the PureLink DS-99M. With id 100 the PureLink refuses even {1, 1}, and its empty
  // expected bytes mean nothing is sent at all.
  const TCase cases[] = {
      {BrellinCo_Tern, 1, {{3, 3}, {0, 1}, {9, 1}, {1, 0}}, {8, 2}, "8cn"},
      {Altinex_Max_42, 1, {{5, 1}, {1, 3}, {-1, 1}}, {4, 2}, "[I04O02]"},
      {Extron_Matrix_Switcher_3216, 1, {{33, 1}, {1, 17}, {0, 0}}, {32, 16}, "32*16!\n"},
      {PureLink_DS_99M, 1, {{10, 1}, {1, 10}, {100, 1}}, {9, 9}, "!010101010909*"},
      {PureLink_DS_99M, 100, {{1, 1}}, {0, 0}, ""},
      {Sierra_Lassen_HDSDI_88, 1, {{9, 1}, {1, 9}}, {8, 8}, "**Y8,8!!\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(MatrixMemberName(c.model).toStdString() + " id " + std::to_string(c.id));
    MatrixPeer peer(c.model, c.id);
    ASSERT_TRUE(peer.Connect());
    for (const TMatrixLink& link : c.refused) EXPECT_FALSE(peer.matrix->SetInputToOutput(link)) << link.input << "," << link.output;
    // An empty expectation means the accepted link is not tried either. Received then only checks
    // that the refusals produced silence.
    if (!c.sent.isEmpty()) {
      EXPECT_TRUE(peer.matrix->SetInputToOutput(c.accepted));
    }
    EXPECT_EQ(peer.Received(c.sent), c.sent);
  }
}

// Once the router is ready, the first half of the initial state leaves at once. The second half
// waits until 100 ms have passed, and 99 ms is not enough. Here ContinueInitialState is called by
// hand in place of the pause timer.
TEST(TernMatrix, InitialStateHalvesLeaveAtLeast100msApartOnEveryReady) {
  MatrixPeer peer(BrellinCo_Tern);
  // The cast holds only because the router was made for BrellinCo_Tern. It gives access to the
  // Tern-only pause methods.
  auto& tern = static_cast<TTernMatrix&>(*peer.matrix);
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.MakeReady());
  EXPECT_EQ(peer.infos, (std::vector<TConnectionInfo>{ciOpening, ciInitializing, ciReady}));
  // The ping "?" shows up here because nothing has been taken from the peer since the connection.
  EXPECT_EQ(peer.Received("0G"), "?0et0N0G");
  peer.clock.Advance(99);
  tern.ContinueInitialState();
  EXPECT_EQ(peer.Received(""), "");
  peer.clock.Advance(1);
  tern.ContinueInitialState();
  EXPECT_EQ(peer.Received("0eC"), "0yA1MM1yQ1yG0yd0Z0z0eV0PC0eC");
  EXPECT_FALSE(tern.IsInitialStatePending());

  // A reset after it all: reopened 10 s later, ready again, the first half again. The link
  // then drops during the pause: the rest is not sent, and the next ready sends it all.
  for (int connection = 2; connection <= 3; ++connection) {
    // Dropping the peer comes after the whole initial state on the first pass, and in the middle
    // of the pause on the second.
    peer.device.Reset();
    ASSERT_TRUE(WaitUntil([&] { return peer.matrix->GetDriver()->GetConnectionInfo() == ciClosed; }));
    // The drop must clear the pending second half. Calling the continuation 100 ms later then has
    // nothing to send, which the next Received confirms.
    EXPECT_FALSE(tern.IsInitialStatePending());
    peer.clock.Advance(100);
    tern.ContinueInitialState();
    // Together with the 100 ms above, this pass lands at 9999 ms. A real wait of 200 ms then shows
    // the router has not reconnected; one more millisecond is enough.
    peer.Step(9899);  // 9999 ms after the drop
    EXPECT_FALSE(WaitUntil([&] { return peer.device.Connections() >= connection; }, 200)) << "not before 10 s";
    peer.Step(1);
    ASSERT_TRUE(peer.device.WaitConnections(connection));
    ASSERT_TRUE(WaitUntil([&] { return peer.matrix->GetDriver()->GetSupervisorRunning(); }));
    ASSERT_TRUE(peer.MakeReady());
    EXPECT_EQ(peer.Received("0G"), "?0et0N0G");
  }
  // After the third ready, the half that was cut off by the drop goes out whole, with nothing left
  // over from before.
  peer.clock.Advance(100);
  tern.ContinueInitialState();
  EXPECT_EQ(peer.Received("0eC"), "0yA1MM1yQ1yG0yd0Z0z0eV0PC0eC");
}

// AddMatrix opens the link itself, so there is no Open call here. Three supervisor passes reach
// ready and send the first half. Removing the router must then stop the pending second half.
TEST(TernMatrix, RemovedDuringThePauseSendsNothingMore) {
  TkvScopedFakeClock clock(100000);
  TLoopbackTcpPeer device;
  TMatrixMultiDriver routers;
  routers.AddMatrix("t", BrellinCo_Tern, 1, "127.0.0.1", device.Port());
  ASSERT_TRUE(device.WaitConnections(1));
  TMatrixDevice* tern = routers.GetItem(0);
  ASSERT_TRUE(WaitUntil([&] { return tern->GetDriver()->GetSupervisorRunning(); }));
  for (int cycle = 0; cycle < 3; ++cycle) {
    clock.Advance(1001);
    tern->GetDriver()->ConnectionProcess();
  }
  ASSERT_TRUE(device.WaitReceived("0G"));
  routers.RemoveMatrix(0);
  // The pause timer would fire here in real time; the router is gone and the link closed.
  EXPECT_FALSE(WaitUntil([&] { return device.Received().contains("0yA"); }, 300));
}

// Each test starts on a ready Altinex Max 84. The initial state has been taken, so the peer's
// buffer is empty and the 50 ms spacing counts from the last send.
class AltinexBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(peer.MakeReady());
    ASSERT_EQ(peer.Received("[SEL0]"), "[VERN][UID1][SEL0]");
  }
  TAltinexMatrix& altinex() { return static_cast<TAltinexMatrix&>(*peer.matrix); }
  bool Route(int input, int output) { return altinex().SetInputToOutput({input, output}); }

  MatrixPeer peer{Altinex_Max_84};
};

// Commands leave at least 50 ms apart, triggered by the spacing timer or by a reception. A
// reception 50 ms after the last send releases the next command, while one 30 ms after releases
// nothing.
TEST_F(AltinexBuffer, OneCommandPer50msByTimerOrReception) {
  ASSERT_TRUE(Route(1, 1));
  // Nothing leaves yet, because the initial state was sent 0 ms ago.
  EXPECT_EQ(peer.Received(""), "") << "the initial state was just sent";
  peer.clock.Advance(49);
  altinex().SendCommandFromBuffer();
  // A reception at 49 ms must not send the command early.
  peer.device.Reply("x");  // a reception too early
  EXPECT_EQ(peer.Received(""), "");
  peer.clock.Advance(1);
  altinex().SendCommandFromBuffer();  // what the spacing timer runs
  EXPECT_EQ(peer.Received("[I01O01]"), "[I01O01]");

  ASSERT_TRUE(Route(2, 2));
  ASSERT_TRUE(Route(3, 3));
  peer.clock.Advance(50);
  peer.device.Reply("[OK]");  // an answer sends the next one
  EXPECT_EQ(peer.Received("[I02O02]"), "[I02O02]");
  peer.clock.Advance(30);
  peer.device.Reply("[OK]");
  // The reception came only 30 ms after "[I02O02]", so "[I03O03]" stays buffered until the timer
  // call at 50 ms.
  EXPECT_EQ(peer.Received(""), "");
  peer.clock.Advance(20);
  altinex().SendCommandFromBuffer();
  EXPECT_EQ(peer.Received("[I03O03]"), "[I03O03]");
  EXPECT_TRUE(altinex().CommandSendBuffer().empty());
}

TEST_F(AltinexBuffer, SixteenWaitAndTheOldestGoes) {
  // Twenty routes are queued while the spacing holds them all. Input k % 8 + 1 with output k / 8 +
  // 1 gives "[I05O01]" for k = 4 and "[I04O03]" for k = 19. With 16 kept, k = 0 to 3 are dropped.
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(Route(k % 8 + 1, k / 8 + 1));
  ASSERT_EQ(altinex().CommandSendBuffer().size(), TAltinexMatrix::kMaxWaitingCommands);
  EXPECT_EQ(altinex().CommandSendBuffer().front(), "[I05O01]") << "the first four were dropped";
  EXPECT_EQ(altinex().CommandSendBuffer().back(), "[I04O03]");

  // A reconnection's initial state empties the buffer.
  altinex().SetInitialState();
  EXPECT_TRUE(altinex().CommandSendBuffer().empty());
  EXPECT_EQ(peer.Received("[SEL0]"), "[UID1][SEL0]");
}

// On the real clock: a router that never answers still gets both switches of a take, the
// second one 50 ms after the first.
TEST(AltinexTimer, SilentRouterGetsTheNextCommandAfter50ms) {
  TLoopbackTcpPeer device;
  TAltinexMatrix altinex("a", Altinex_Max_44, 1, "127.0.0.1", device.Port());
  ASSERT_TRUE(altinex.GetDriver()->Open());
  ASSERT_TRUE(device.WaitConnections(1));
  ASSERT_TRUE(WaitUntil([&] { return altinex.GetDriver()->GetOpened() && altinex.GetDriver()->GetSupervisorRunning(); }));
  // The start time is taken before the first route, so the measured gap can only overstate the
  // spacing, never understate it.
  const qint64 start = KorvaClock::NowMs();
  ASSERT_TRUE(altinex.SetInputToOutput({1, 2}));
  ASSERT_TRUE(altinex.SetInputToOutput({3, 4}));
  ASSERT_TRUE(device.WaitReceived("[I03O04]"));
  EXPECT_GE(KorvaClock::NowMs() - start, TAltinexMatrix::kCommandSpacingMs);
  EXPECT_EQ(device.Received(), "[I01O02][I03O04]");
}

// Receptions go nowhere unbounded: NUL bytes, an 8 KiB line without end and a flood.
TEST(MatrixReception, JunkStaysBoundedAndTheRouterStaysReady) {
  for (TMatrixSupported model : {Altinex_Max_42, Extron_Matrix_Switcher_1616}) {
    SCOPED_TRACE(MatrixMemberName(model).toStdString());
    MatrixPeer peer(model);
    qint64 received = 0;
    // The total is a qint64 because the flood alone exceeds one million bytes.
    peer.matrix->SetOnReceived([&](TMatrixDevice*, const QByteArray& bytes) { received += bytes.size(); });
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(peer.MakeReady());
    // The replies are 8 KiB with no line end, NUL bytes ending in CRLF, sixty-four 16 KiB blocks
    // and a final line. After them the router must still be ready and still accept a route.
    peer.device.Reply(QByteArray(8192, 'x'));
    peer.device.Reply(QByteArray("\0\0\0\r\n", 5));
    for (int i = 0; i < 64; ++i) peer.device.Reply(QByteArray(16384, 'z'));
    peer.device.Reply("end\r\n");
    QCoreApplication::processEvents();
    peer.Step(1001);
    EXPECT_EQ(peer.matrix->GetDriver()->GetConnectionInfo(), ciReady);
    EXPECT_TRUE(peer.matrix->SetInputToOutput({1, 1}));
    if (model == Altinex_Max_42) {
      // The lower bound counts only the junk bytes: 8192 + 3 + 64 × 16384 = 1,056,771.
      EXPECT_TRUE(WaitUntil([&] { return received >= 8192 + 3 + 64 * 16384; })) << "raw mode passes everything on";
    }
  }
}

}  // namespace
