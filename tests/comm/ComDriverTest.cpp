/*
 * Tests TComDriver through a small family subclass. The reception tests feed raw bytes to
 * ProcessReceived and check which variables and array elements change and which events fire. The
 * connection tests drive the same driver over TCP, UDP and a pseudo-terminal. In those, a fake
 * clock plus ConnectionProcess stand in for the supervisor's own timer, and answers arrive through
 * the Qt event loop. TTestComDriver supplies the hooks the supervisor calls in turn: ping,
 * acknowledge, read everything back, then ready. The fixtures also keep an order: Connect, then
 * Handshake, then Step to move time.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <memory>

#include "ComDriver.h"
#include "CommTestSupport.h"
#include "UdpPortHub.h"

namespace {

// A small first-generation table: a read-back flag, the device code, two answer codes of
// which one begins the other, a channel index and the arrays it and IMESS select.
enum : int { kDiese, kDev, kHue, kHpa, kChan, kChnSrc, kMess, kIMess };
// The tests bear out these columns: the second is the array length, the third the index variable
// (-1 for none), the fifth the maximum, the sixth the default, the seventh the code sent for
// queries and sets, and the eighth the answer code. "HP" is a prefix of "HPA", so the parser must
// tell them apart.
constexpr std::array<TVarDescriptor, 8> kTestTable = {{
    {"DIESE", 1, -1, 0, 1, 0, "#", "#"},
    {"DEV", 1, -1, 0, 65535, 27, "?", "DEV"},
    {"HUE", 1, -1, 0, 200, 0, "H", "HP"},
    {"HPA", 1, -1, 0, 65535, 0, "hp", "HPA"},
    {"PCHAN", 1, -1, 0, 8, 0, "pc", "PC"},
    {"CHNSRC", 4, kChan, 0, 48, 0, "cs", "CS"},
    {"MESS", 1, kIMess, 0, 255, 0, "ms", "MS"},
    {"IMESS", 1, -1, 0, 50, 0, "im", "IM"},
}};
// It equals DEV's default column, but DEV still starts at 0; only an answer sets it.
constexpr quint16 kSupportedDevice = 27;

// A family driver with the handshake of the first-generation switchers: "?" pings (the
// device answers DEV and its code), "#" asks for everything, DIESE 0 ends the read-back.
class TTestComDriver : public TComDriver {
 public:
  explicit TTestComDriver(TLogCommander* commander = nullptr) : TComDriver(commander) {
    CreateVariables(kTestTable);
    SetSupervisorInterval(3600 * 1000);  // the tests step the supervisor themselves
    SetSupervisorActsOnArrival(true);     // and answers are acted on as in the running program
  }
  // Only device code 27 is accepted; the UnsupportedDeviceIsClosed test uses 40 to get the
  // refusal.
  bool DevSupported(TDeviceType type) override { return type == kSupportedDevice; }

 protected:
  // DEV is cleared first so that IsConnectionAnswered only sees an answer to this ping, not a
  // stale one; querying DEV sends its query code "?".
  void SendConnectionRequest() override {
    GetVarData(kDev)->SetValue(0);
    QueryVar(kDev);
  }
  // A reported but unsupported type closes the link. While the type is still dUnknown the hook
  // returns false and leaves the link open for the supervisor to keep waiting.
  bool IsConnectionAcknowledged() override {
    SetDeviceType(TDeviceType(GetVar(kDev)));
    const bool supported = GetOpened() && DevSupported(GetDeviceType());
    if (!supported && GetDeviceType() != dUnknown) Close();
    return supported;
  }
  // Clearing DEV here is what makes DEV read 0 by the time ciClosed is raised after a lost link.
  void NotifyDisconnection() override { GetVarData(kDev)->SetValue(0); }
  // The read-back request "#" goes out only in cmVAR mode; in raw mode nothing is sent.
  void QueryAllVars() override {
    if (GetConMode() == cmVAR) Send("#");
  }
  bool QueryAllVarsDone() override { return GetVar(kDiese) == 0; }
  // Any nonzero DEV counts as an answer, supported or not; support is judged in
  // IsConnectionAcknowledged.
  bool IsConnectionAnswered() override { return GetVar(kDev) != 0; }
  bool IsQueryAllVarsReported() override { return GetVar(kDiese) == 0; }
};

// Records the variable events in the order they come.
struct TVarEventLog {
  // The callbacks capture this, so the log must stay where it was built and outlive any event the
  // driver raises. Entries read "before index=value", "received index" and "changed index".
  explicit TVarEventLog(TComDriver& driver) {
    driver.SetOnBeforeVarChange([this](TComDriver*, int index, quint16 value) {
      events.push_back(QString("before %1=%2").arg(index).arg(value));
    });
    driver.SetOnVarReceived([this](TComDriver*, int index) { events.push_back(QString("received %1").arg(index)); });
    driver.SetOnAfterVarChange([this](TComDriver*, int index) { events.push_back(QString("changed %1").arg(index)); });
  }
  QStringList events;
};

// --- reception, without a transport ----------------------------------------------------------

struct TReceptionCase {
  // Used by PrintTo and TCaseName, so it must be unique and a valid test name.
  const char* name;
  // Each element is one ProcessReceived call, so a line can be split across calls.
  std::vector<QByteArray> reads;
  quint16 hue;
  quint16 hpa;
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const TReceptionCase& c, std::ostream* out) { *out << c.name; }

class ComDriverReception : public ::testing::TestWithParam<TReceptionCase> {};

TEST_P(ComDriverReception, ParsesReportLines) {
  const TReceptionCase& c = GetParam();
  TTestComDriver driver;
  for (const QByteArray& read : c.reads) driver.ProcessReceived(read);
  EXPECT_EQ(driver.GetVar(kHue), c.hue);
  EXPECT_EQ(driver.GetVar(kHpa), c.hpa);
}

// Three cases follow the same arithmetic. 65664 would narrow to 65664-65536=128, which is within
// HUE's range, so HUE staying 0 shows the value is dropped, not wrapped. "HP3\nHP4\r\n" is one
// line that parses as neither. The 5000 x's leave ten behind; "\r\n" ends that unknown line, then
// HP9 parses.
INSTANTIATE_TEST_SUITE_P(
    Lines, ComDriverReception,
    ::testing::Values(TReceptionCase{"OneLine", {"HP128\r\n"}, 128, 0},
                      TReceptionCase{"SplitOverReads", {"H", "P1", "28\r", "\n"}, 128, 0},
                      TReceptionCase{"TwoLinesInOneRead", {"HP12\r\nHPA7\r\n"}, 12, 7},
                      TReceptionCase{"LongerCodeAfterItsPrefix", {"HPA5\r\n"}, 0, 5},
                      TReceptionCase{"RemainderNotAnInteger", {"HP12X\r\n"}, 0, 0},
                      TReceptionCase{"NoDigitAfterCode", {"HPX\r\n"}, 0, 0},
                      TReceptionCase{"SignIsNoDigit", {"HP-5\r\nHP+5\r\n"}, 0, 0},
                      TReceptionCase{"LeadingZeros", {"HP007\r\n"}, 7, 0},
                      TReceptionCase{"Above16BitsDroppedNotNarrowed", {"HP65664\r\n", "HP99999999999\r\n"}, 0, 0},
                      TReceptionCase{"UnknownLineThenReport", {"noise\r\nHP5\r\n"}, 5, 0},
                      TReceptionCase{"NulBytesDropped", {QByteArray("HP\0" "1\0" "2\r\n", 8)}, 12, 0},
                      TReceptionCase{"LoneLineFeedIsNoLineEnd", {"HP3\nHP4\r\n"}, 0, 0},
                      // Unterminated text is trimmed to its last ten characters: a long
                      // burst without a line end costs one line, not the rest of the link.
                      TReceptionCase{"LongBurstThenLines", {QByteArray(5000, 'x'), "\r\nHP9\r\n"}, 9, 0}),
    TCaseName());

// 250 exceeds HUE's maximum of 200, yet the events still fire and the value stays 12. The last
// HP12 equals the stored value, so only "before" and "received" appear. The received string is the
// last line without its CR LF.
TEST(ComDriverVariables, ValueAboveMaxIsNotStoredButCountsAsChange) {
  TTestComDriver driver;
  TVarEventLog log(driver);
  driver.ProcessReceived("HP12\r\n");
  driver.ProcessReceived("HP250\r\n");  // HUE accepts 0..200
  driver.ProcessReceived("HP12\r\n");   // same as the stored value: no change
  EXPECT_EQ(driver.GetVar(kHue), 12);
  EXPECT_EQ(log.events, QStringList({"before 2=12", "received 2", "changed 2", "before 2=250", "received 2",
                                     "changed 2", "before 2=12", "received 2"}));
  EXPECT_EQ(driver.GetReceivedString(), QByteArray("HP12"));
}

TEST(ComDriverVariables, ArrayAnswersLandInTheElementTheIndexVariableSelects) {
  TTestComDriver driver;
  // PC sets PCHAN, which selects the CHNSRC element that each following CS answer fills: element 2
  // gets 17, then element 0 gets 4.
  driver.ProcessReceived("PC2\r\nCS17\r\nPC0\r\nCS4\r\n");
  EXPECT_EQ(driver.GetArrayVar(kChnSrc, 2), 17);
  EXPECT_EQ(driver.GetArrayVar(kChnSrc, 0), 4);
  EXPECT_EQ(driver.GetVar(kChnSrc), 4);  // element 0 is selected now

  // An index at or above the array length addresses nothing: nothing stored, nothing
  // raised, and the variable reads 0.
  TVarEventLog log(driver);
  driver.ProcessReceived("PC6\r\nCS9\r\n");
  EXPECT_EQ(driver.GetVar(kChnSrc), 0);
  // Index 4 is PCHAN taking 6; CS9 then raises no event at all, since element 6 is past the length
  // of 4.
  EXPECT_EQ(log.events, QStringList({"before 4=6", "received 4", "changed 4"}));
  for (int element = 0; element < 4; ++element) EXPECT_NE(driver.GetArrayVar(kChnSrc, element), 9);

  // A single-element array: only index 0 addresses its element.
  driver.ProcessReceived("MS7\r\nIM3\r\nMS8\r\n");
  EXPECT_EQ(driver.GetArrayVar(kMess, 0), 7);
  EXPECT_EQ(driver.GetVar(kMess), 0);
}

// Sets out of range are ignored and gets out of range read 0. This covers index 4 of a length-4
// array, negative indices and the unknown variable 99.
TEST(ComDriverVariables, LocalAccessOutOfRangeIsHarmless) {
  TTestComDriver driver;
  driver.SetArrayVar(kChnSrc, 3, 40);
  driver.SetArrayVar(kChnSrc, 4, 41);
  driver.SetArrayVar(kChnSrc, -1, 42);
  driver.SetArrayVar(99, 0, 43);
  EXPECT_EQ(driver.GetArrayVar(kChnSrc, 3), 40);
  EXPECT_EQ(driver.GetArrayVar(kChnSrc, 4), 0);
  EXPECT_EQ(driver.GetArrayVar(99, 0), 0);
  EXPECT_EQ(driver.GetVar(-1), 0);
  EXPECT_EQ(driver.GetVar(int(kTestTable.size())), 0);
  EXPECT_EQ(driver.GetVarData(99), nullptr);
  EXPECT_EQ(driver.GetVarMax(kHue), 200);
  EXPECT_EQ(driver.GetVarDefault(kDev), 27);
  EXPECT_EQ(driver.GetVar(kDev), 0);  // values start at 0, not at the default
}

// In cmRAW each read is handed to OnRecString as it came, CR LF included, and nothing is parsed
// into variables.
TEST(ComDriverVariables, RawModePassesTextOnUnparsed) {
  TTestComDriver driver;
  driver.SetConMode(cmRAW);
  QByteArrayList seen;
  driver.SetOnRecString([&](TComDriver* sender) { seen.push_back(sender->GetReceivedString()); });
  driver.ProcessReceived("HP12");
  driver.ProcessReceived("\r\nanything");
  EXPECT_EQ(seen, QByteArrayList({"HP12", "\r\nanything"}));
  EXPECT_EQ(driver.GetVar(kHue), 0);
}

// The log source is "ComDriver_" plus the remote address and follows each change of that address.
// Received control bytes are logged as \x escapes with upper-case hex, and CR LF as \r\n.
TEST(ComDriverLog, UnitIsNamedAfterTheAddressAndReceivedBytesAreEscaped) {
  TLogFolder logs;
  TTestComDriver driver(&logs.commander);
  EXPECT_EQ(driver.GetLogger()->GetSource(), "ComDriver_192.168.0.10");
  driver.SetIPRemoteAddress("127.0.0.1");
  EXPECT_EQ(driver.GetLogger()->GetSource(), "ComDriver_127.0.0.1");

  driver.ProcessReceived(QByteArray("HP1\x01\x1b\r\n", 7));
  EXPECT_TRUE(logs.Dump(driver.GetLogger()).contains(R"([Received][HP1\x01\x1B\r\n])"));
}

// --- connection over TCP ------------------------------------------------------------------

class ComDriverTcp : public ::testing::Test {
 protected:
  // The callbacks record every connection-info and connected change. The tests compare these lists
  // exactly, so an extra or missing event fails.
  void SetUp() override {
    ASSERT_TRUE(device.Listening());
    driver.SetConType(ctTCP);
    driver.SetIPRemoteAddress("127.0.0.1");
    driver.SetIPRemotePort(device.Port());
    driver.SetOnConnectionChange([this](TComDriver* sender) { infos.push_back(sender->GetConnectionInfo()); });
    driver.SetOnConnectedChange([this](TComDriver* sender) { connectedChanges.push_back(sender->GetConnected()); });
  }

  // One supervisor cycle, a second later.
  void Step(qint64 ms = 1000) {
    // Moving the fake clock before ConnectionProcess lets a test choose exactly how much time the
    // supervisor sees pass.
    clock.Advance(ms);
    driver.ConnectionProcess();
  }
  // Waits for the event loop to apply the answer; on timeout the failing line is printed.
  void Answer(const QByteArray& line, int var, quint16 value) {
    device.Reply(line);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(var) == value; })) << line.toStdString();
  }
  // The count is cumulative for the peer, which the reconnection test needs when it connects more
  // than once.
  void Connect(int connections = 1) {
    ASSERT_TRUE(driver.Open());
    ASSERT_TRUE(device.WaitConnections(connections));
    ASSERT_TRUE(WaitUntil([&] { return driver.GetSupervisorRunning(); }));
  }
  // Ping, acknowledge, read-back: the handshake of a supported device. No step is needed:
  // the ping leaves once the link is up and each answer is acted on when it arrives.
  void Handshake() {
    ASSERT_TRUE(device.WaitReceived("?"));
    Answer("DEV27\r\n", kDev, 27);
    // Received accumulates until Take, so "?#" means the read-back request followed the ping.
    ASSERT_TRUE(device.WaitReceived("?#"));
    ASSERT_EQ(driver.GetConnectionInfo(), ciInitializing);
    Answer("#1\r\n", kDiese, 1);
    // HP12 is read back before #0 ends the read-back, so HUE is 12 once ready.
    Answer("HP12\r\n#0\r\n", kDiese, 0);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));
    // Clears the peer's buffer so later waits only see bytes sent after the handshake.
    device.Take();
  }

  // The fake clock starts at 100000; Step advances it from there.
  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer device;
  TTestComDriver driver;
  std::vector<TConnectionInfo> infos;
  std::vector<bool> connectedChanges;
};

TEST_F(ComDriverTcp, HandshakeReadsBackAndBecomesReady) {
  Connect();
  Handshake();
  EXPECT_EQ(infos, (std::vector<TConnectionInfo>{ciOpening, ciInitializing, ciReady}));
  EXPECT_EQ(connectedChanges, std::vector<bool>{true});
  EXPECT_EQ(driver.GetDeviceType(), kSupportedDevice);
  EXPECT_EQ(driver.GetVar(kHue), 12);
}

TEST_F(ComDriverTcp, SetAndQueryBytesAndNoLocalChangeBeforeTheAnswer) {
  Connect();
  Handshake();
  // The set sends value then code, "128H", but HUE keeps 12 until the device answers HP128.
  driver.SetVar(kHue, 128);
  ASSERT_TRUE(device.WaitReceived("128H"));
  EXPECT_EQ(driver.GetSentString(), QByteArray("128H"));
  EXPECT_EQ(driver.GetVar(kHue), 12);
  Answer("HP128\r\n", kHue, 128);

  driver.QueryVar(kHue);
  driver.SetVar(kChnSrc, 0);
  driver.SetVar(99, 1);  // no such variable: nothing goes out
  driver.QueryVar(-1);
  driver.QueryVar(kHpa);
  ASSERT_TRUE(device.WaitReceived("hp"));
  // Nothing was taken since the handshake, so "128H" leads. Then come the query "H", the array set
  // "0cs" (sent without an index) and the query "hp". The sets and queries for 99 and -1 add
  // nothing.
  EXPECT_EQ(device.Take(), QByteArray("128HH0cshp"));
}

TEST_F(ComDriverTcp, SilentDeviceIsClosedAndPingedEveryTwoSeconds) {
  Connect();
  Handshake();
  // The device answers every ping but says nothing else: a ping every other second.
  QByteArray pings;
  for (int cycle = 0; cycle < 8; ++cycle) {
    Step();
    // csWAIT marks a ping sent and not yet answered.
    if (driver.GetConnectionState() == csWAIT) {
      ASSERT_TRUE(device.WaitReceived("?"));
      pings += device.Take();
      Answer("DEV27\r\n", kDev, 27);
    } else {
      pings += '.';
    }
  }
  // The answer is taken at once, so the second after a ping finds the device heard from.
  EXPECT_EQ(pings, QByteArray(".?.?.?.?"));
  EXPECT_EQ(driver.GetConnectionInfo(), ciReady);

  // Now it falls silent.
  Step(1001);
  ASSERT_TRUE(device.WaitReceived("?"));
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);
  EXPECT_FALSE(driver.GetConnected());
  EXPECT_EQ(connectedChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(driver.GetVar(kDev), 0);
}

TEST_F(ComDriverTcp, TalkingDeviceIsNeverPinged) {
  Connect();
  Handshake();
  for (int cycle = 0; cycle < 6; ++cycle) {
    // A report every second keeps the device heard from, so no ping ever goes out.
    Answer(QByteArray("HP") + QByteArray::number(cycle + 20) + "\r\n", kHue, quint16(cycle + 20));
    Step();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(device.Take(), QByteArray());
  EXPECT_EQ(driver.GetConnectionInfo(), ciReady);
}

TEST_F(ComDriverTcp, LostConnectionIsReopenedTenSecondsLater) {
  // Both ways of losing the link run on one fixture, so the connection count carries over between
  // the two passes.
  for (const char* how : {"reset", "orderly close"}) {
    SCOPED_TRACE(how);
    const int connections = device.Connections() + 1;
    Connect(connections);
    Handshake();
    if (QByteArray(how) == "reset")
      device.Reset();
    else
      device.Close();
    ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
    EXPECT_TRUE(driver.IsReconnectionPending());
    EXPECT_FALSE(driver.GetConnected());
    EXPECT_EQ(connectedChanges.back(), false);

    // 9999 ms must not reopen, checked over a 200 ms wait. One more millisecond reaches 10000 ms,
    // and the driver connects again.
    Step(9999);
    EXPECT_FALSE(WaitUntil([&] { return device.Connections() > connections; }, 200));
    Step(1);
    ASSERT_TRUE(device.WaitConnections(connections + 1));
    ASSERT_TRUE(WaitUntil([&] { return !driver.IsReconnectionPending() && driver.GetSupervisorRunning(); }));
    Handshake();
    driver.Close();
    // Close leaves ciClosing at once; the next pass's Open starts from that state.
    EXPECT_EQ(driver.GetConnectionInfo(), ciClosing);
  }
}

// A lost device gets the disconnection notice, then ciClosed, then the connected change.
TEST_F(ComDriverTcp, LostDeviceIsNoticedBeforeItIsClosed) {
  Connect();
  Handshake();
  QStringList trace;
  driver.SetOnConnectionChange([&](TComDriver* sender) {
    trace << ConnectionInfoName(sender->GetConnectionInfo()) + QString(" dev:%1").arg(sender->GetVar(kDev));
  });
  driver.SetOnConnectedChange([&](TComDriver* sender) { trace << QString("connected:%1").arg(sender->GetConnected()); });
  device.Reset();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
  // The notice cleared DEV before ciClosed was raised.
  EXPECT_EQ(trace, QStringList({"ciClosed dev:0", "connected:0"}));
}

TEST_F(ComDriverTcp, RefusedConnectionIsRetriedTenSecondsLater) {
  const quint16 port = RefusingTcpPort();
  driver.SetIPRemotePort(port);
  // Open returns true because the connect runs in the background; the refusal arrives later as
  // ciClosed.
  EXPECT_TRUE(driver.Open());  // the connect is under way
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
  EXPECT_TRUE(driver.IsReconnectionPending());

  // A listener on the refused port lets the retry after 10000 ms succeed.
  TLoopbackTcpPeer late(port);
  ASSERT_TRUE(late.Listening());
  Step(10000);
  ASSERT_TRUE(late.WaitConnections(1));
  EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
}

TEST_F(ComDriverTcp, OpenOnAnOpenDriverRunsTheWholeCycleAgain) {
  Connect();
  Handshake();
  ASSERT_TRUE(driver.Open());
  EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
  EXPECT_TRUE(driver.GetSupervisorRunning());
  // The TCP link is kept, since the peer still counts one connection, yet the handshake restarts
  // with a ping.
  EXPECT_EQ(device.Connections(), 1);
  ASSERT_TRUE(device.WaitReceived("?")) << "a new cycle pings at once";
  Answer("DEV27\r\n", kDev, 27);
  ASSERT_TRUE(device.WaitReceived("#"));
  Answer("#0\r\n", kDiese, 0);
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));
}

TEST_F(ComDriverTcp, WithoutReadBackTheDeviceIsReadyOnAcknowledge) {
  driver.SetQueryAllVarsOnConnect(false);
  Connect();
  ASSERT_TRUE(device.WaitReceived("?"));
  Answer("DEV27\r\n", kDev, 27);
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));
  QCoreApplication::processEvents();
  // With read-back off, DEV27 alone makes the driver ready and "#" is never sent.
  EXPECT_EQ(device.Received(), QByteArray("?"));
}

TEST_F(ComDriverTcp, UnsupportedDeviceIsClosed) {
  Connect();
  ASSERT_TRUE(device.WaitReceived("?"));
  Answer("DEV40\r\n", kDev, 40);
  // DEV40 fails DevSupported, so IsConnectionAcknowledged closes the driver and stops the
  // supervisor.
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosing; }));
  EXPECT_FALSE(driver.GetOpened());
  EXPECT_FALSE(driver.GetSupervisorRunning());
}

TEST_F(ComDriverTcp, ForcedConnectionLeavesTheSupervisorIdle) {
  Connect();
  ASSERT_TRUE(device.WaitReceived("?"));  // the cycle's first request, before the force
  device.Take();
  driver.SetForceConnection(true);
  EXPECT_TRUE(driver.GetConnected());
  // Fifteen seconds of steps send nothing, and the forced connection stays up.
  for (int i = 0; i < 3; ++i) Step(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(device.Received(), QByteArray());
  EXPECT_TRUE(driver.GetConnected());
}

// --- UDP ----------------------------------------------------------------------------------

class ComDriverUdp : public ::testing::Test {
 protected:
  void Configure(TTestComDriver& driver, const TLoopbackUdpPeer& device) {
    driver.SetConType(ctUDP);
    // Every driver in one test binds the same fixture port, so drivers share it.
    driver.SetIPLocalPort(localPort);
    driver.SetIPRemoteAddress("127.0.0.1");
    driver.SetIPRemotePort(device.Port());
  }

  quint16 localPort = FreeUdpPort();
};

TEST_F(ComDriverUdp, OnlyTheConfiguredSenderIsHeard) {
  TLoopbackUdpPeer device;
  TLoopbackUdpPeer otherPort;
  TLoopbackUdpPeer otherAddress(QHostAddress("127.0.0.2"), device.Port());
  TTestComDriver driver;
  Configure(driver, device);
  ASSERT_TRUE(driver.Open());
  EXPECT_TRUE(driver.GetSupervisorRunning());

  driver.QueryVar(kHue);
  ASSERT_TRUE(device.WaitReceived("H"));
  std::vector<quint16> values;
  driver.SetOnVarReceived([&](TComDriver* sender, int index) { values.push_back(sender->GetVar(index)); });
  // 70000 bytes exceeds the 65,507-byte payload limit of an IPv4 UDP datagram.
  driver.Send(QByteArray(70000, 'x'));  // too long for a datagram: logged, the link stays
  EXPECT_TRUE(driver.GetOpened());
  otherPort.SendTo(localPort, "HP66\r\n");
  otherAddress.SendTo(localPort, "HP77\r\n");
  device.SendTo(localPort, "HP5\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kHue) == 5; }));
  QCoreApplication::processEvents();
  // HP66 came from a different port and HP77 from another address on the device's port, so only 5
  // reached the driver.
  EXPECT_EQ(values, std::vector<quint16>{5});
}

TEST_F(ComDriverUdp, DevicesShareOneLocalPort) {
  TLoopbackUdpPeer deviceA, deviceB;
  TTestComDriver driverA, driverB;
  Configure(driverA, deviceA);
  Configure(driverB, deviceB);
  ASSERT_TRUE(driverA.Open());
  ASSERT_TRUE(driverB.Open());

  deviceA.SendTo(localPort, "HP1\r\n");
  deviceB.SendTo(localPort, "HP2\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driverA.GetVar(kHue) == 1 && driverB.GetVar(kHue) == 2; }));

  driverA.SetVar(kHue, 10);
  driverB.SetVar(kHue, 20);
  ASSERT_TRUE(deviceA.WaitReceived("10H"));
  ASSERT_TRUE(deviceB.WaitReceived("20H"));

  // Closing one driver leaves the shared port working for the other.
  driverA.Close();
  EXPECT_FALSE(driverA.GetOpened());
  deviceB.SendTo(localPort, "HP3\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driverB.GetVar(kHue) == 3; }));

  // A change of setting closes and reopens on the same port at once.
  driverB.SetIPRemotePort(deviceA.Port());
  EXPECT_TRUE(driverB.GetOpened());
  deviceA.SendTo(localPort, "HP4\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driverB.GetVar(kHue) == 4; }));
  EXPECT_EQ(driverA.GetVar(kHue), 1);
}

TEST_F(ComDriverUdp, UnreachableDeviceDoesNotDisturbTheSharedPort) {
  TLoopbackUdpPeer device;
  TTestComDriver silent, driver;
  Configure(silent, device);
  // Sends to that port draw unreachable errors on the shared socket; the loop below checks that
  // neither driver loses the link.
  silent.SetIPRemotePort(RefusingTcpPort());  // nobody there: the system answers "unreachable"
  Configure(driver, device);
  ASSERT_TRUE(silent.Open());
  ASSERT_TRUE(driver.Open());
  for (int i = 0; i < 5; ++i) {
    silent.QueryVar(kHue);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(silent.GetOpened());
  device.SendTo(localPort, "HP8\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kHue) == 8; }));
  driver.QueryVar(kHue);
  EXPECT_TRUE(device.WaitReceived("H"));
}

TEST_F(ComDriverUdp, BadAddressIsAFailedOpen) {
  TLoopbackUdpPeer device;
  TTestComDriver driver;
  Configure(driver, device);
  // Only a dotted IPv4 address of four parts from 0 to 255 opens. A host name, three or five
  // parts, 256, a blank and the IPv6 loopback "::1" all fail.
  for (const char* address : {"localhost", "127.0.0", "127.0.0.1.5", "127.0.0.256", " ", "::1"}) {
    SCOPED_TRACE(address);
    driver.SetIPRemoteAddress(address);
    EXPECT_FALSE(driver.Open());
    EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);
    EXPECT_FALSE(driver.GetSupervisorRunning());
  }
}

// --- RS-232 -------------------------------------------------------------------------------

TEST(ComDriverSerial, TalksThroughTheDeviceTheSettingsNameForThePortNumber) {
  TkvScopedFakeClock clock(100000);
  TPtyPeer device;
  ASSERT_TRUE(device.Ok());
  // The [COM] setting Device_7 maps port name "7" to the pseudo-terminal's slave path.
  TScopedSettings settings("[COM]\nDevice_7=" + device.SlaveName().toLocal8Bit() + "\n");
  TTestComDriver driver;
  driver.SetConType(ctRS232);
  driver.SetComPort("7");
  ASSERT_TRUE(driver.Open());
  EXPECT_TRUE(driver.GetSupervisorRunning());

  clock.Advance(1000);
  driver.ConnectionProcess();
  ASSERT_TRUE(device.WaitReceived("?"));
  // DEV is split over two writes to show that serial reads are joined before parsing; HP9 shares
  // the second write.
  device.Write("DE");
  device.Write("V27\r\nHP9\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kDev) == 27 && driver.GetVar(kHue) == 9; }));
}

TEST(ComDriverSerial, EmptyPortNameIsAFailedOpen) {
  TTestComDriver driver;
  driver.SetConType(ctRS232);
  driver.SetComPort("");
  EXPECT_FALSE(driver.Open());
  EXPECT_FALSE(driver.GetOpened());
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);
  EXPECT_FALSE(driver.GetSupervisorRunning());

  // ctNONE has no transport, so Open fails there too.
  driver.SetConType(ctNONE);
  EXPECT_FALSE(driver.Open());
}

}  // namespace
