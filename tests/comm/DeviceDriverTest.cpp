#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <functional>

#include "CommTestSupport.h"
#include "KvDeviceDriver.h"

namespace {

// A small second-generation table: read-back flag, device code, a two-dimensional array
// and a scalar.
enum : int { kDiese, kDev, kIk, kMode };
constexpr std::array<TDeviceVariableDescriptor, 4> kTestTable = {{
    {"DIESE", 0, 1, 0, {}, "#", "#"},
    {"DEV", 0, 65535, 0, {}, "?", "DEV"},
    {"IK", 0, 100, 5, {8, 3}, "iK", "iK"},
    {"MODE", 0, 3, 0, {}, "M", "MD"},
}};
constexpr quint16 kSupportedDevice = 71;

// A family driver with the second-generation handshake: "?" pings (answered "DEV71"),
// "1#" asks for everything, DIESE 0 ends the read-back.
class TTestDeviceDriver : public TDeviceDriver {
 public:
  explicit TTestDeviceDriver(TLogCommander* commander = nullptr) : TDeviceDriver(commander) {
    CreateVariables(kTestTable);
    SetSupervisorInterval(3600 * 1000);  // the tests step the supervisor themselves
    SetSupervisorActsOnArrival(true);     // and answers are acted on as in the running program
  }
  bool CheckDeviceSupported(TDeviceType type) override { return type == kSupportedDevice; }

  int debugLines = 0;
  std::function<void()> onNotice;

 protected:
  void NotifyDisconnection() override {
    if (onNotice) onNotice();
  }
  void OnDeviceComDriverAfterDebugReceived(TDeviceComDriver* sender, const QByteArray& text) override {
    ++debugLines;
    TDeviceDriver::OnDeviceComDriverAfterDebugReceived(sender, text);
  }
  bool CheckConnectionAcknowledged() override {
    SetDeviceType(TDeviceType(GetVar(kDev, {})));
    const bool supported = GetComDriver()->GetOpened() && CheckDeviceSupported(GetDeviceType());
    if (!supported && GetDeviceType() != dUnknown) CloseConnection();
    return supported;
  }
  bool CheckQueryAllVarsDone() override { return GetVar(kDiese, {}) == 0; }
  bool CheckConnectionAnswered() override { return GetVar(kDev, {}) != 0; }
  bool CheckQueryAllVarsReported() override { return GetVar(kDiese, {}) == 0; }
  void SendConnectionRequest() override {
    SetVar(kDev, {}, 0);
    QueryVar(kDev, {});
  }
  void SendQueryAllVars() override {
    if (GetComDriver()->GetConMode() == cmVAR) GetComDriver()->Send("1#");
  }
};

QString Text(const TListIndex& index) {
  return QString::fromLatin1(TDeviceDriver::ConvertListIndexToString(index, false));
}

// --- tokeniser ----------------------------------------------------------------------------

struct TLineCase {
  const char* name;
  const char* line;
  bool command;
  const char* commandName;
  TListIndex index;
  int value;
};
void PrintTo(const TLineCase& c, std::ostream* out) { *out << c.name << " \"" << c.line << '"'; }

class DeviceLineParser : public ::testing::TestWithParam<TLineCase> {};

TEST_P(DeviceLineParser, CutsLinesIntoCommands) {
  const TLineCase& c = GetParam();
  TDeviceCommand command;
  // The command keeps its storage from line to line: nothing of a longer line may remain.
  ASSERT_TRUE(TDeviceComDriver::ParseLine(QByteArray("LONGERNAME9,8,7,6"), command));
  ASSERT_EQ(TDeviceComDriver::ParseLine(QByteArray(c.line), command), c.command);
  if (!c.command) return;
  EXPECT_EQ(command.Name, QByteArray(c.commandName));
  EXPECT_EQ(command.ListIndex, c.index);
  EXPECT_EQ(command.Value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DeviceLineParser,
    ::testing::Values(TLineCase{"ListIndexAndValue", "iK2,1,13", true, "iK", {2, 1}, 13},
                      TLineCase{"NameAndValue", "DEV71", true, "DEV", {}, 71},
                      TLineCase{"NoValue", "READY", false, "", {}, 0},  // READ,Y
                      TLineCase{"Empty", "", false, "", {}, 0}, TLineCase{"ValueOnly", "7", true, "", {}, 7},
                      TLineCase{"EmptyIndexPart", "iK2,,1", false, "", {}, 0},
                      TLineCase{"TrailingComma", "iK2,1,", true, "iK", {2}, 1},  // a trailing comma is no part
                      TLineCase{"NegativeValue", "iK2,-5", true, "iK", {2}, -5},
                      TLineCase{"MinusInTheName", "iK-5", true, "iK-", {}, 5},
                      TLineCase{"LettersInTheIndex", "a,b5", false, "", {}, 0},
                      TLineCase{"TrailingLetter", "iK2,1x", false, "", {}, 0},
                      TLineCase{"ValueOverflows", "DEV99999999999", false, "", {}, 0},
                      TLineCase{"BlankInTheName", "DEV 7", true, "DEV ", {}, 7}),
    TCaseName());

// --- variables ----------------------------------------------------------------------------

TEST(DeviceVariable, ListIndicesAreRowMajorAndChecked) {
  TDeviceVariable ik(kTestTable[kIk]);
  EXPECT_EQ(ik.ElementCount(), 24);
  EXPECT_EQ(ik.GetLinearIndex({2, 1}), 7);
  EXPECT_EQ(ik.GetLinearIndex({7, 2}), 23);
  for (const TListIndex& bad : std::vector<TListIndex>{{}, {2}, {8, 0}, {0, 3}, {-1, 0}, {1, 1, 1}}) {
    SCOPED_TRACE(Text(bad).toStdString());
    EXPECT_FALSE(ik.CheckListIndexValid(bad));
    EXPECT_EQ(ik.GetLinearIndex(bad), 0);
    EXPECT_FALSE(ik.SetValue(bad, 9));
    EXPECT_EQ(ik.GetValue(bad), 5);  // the default
  }
  EXPECT_EQ(ik.GetValue({7, 2}), 5);
  EXPECT_EQ(ik.GetLastRequest({7, 2}), 5);
  EXPECT_FALSE(ik.SetValue({7, 2}, 101));
  EXPECT_TRUE(ik.SetValue({7, 2}, 100));
  EXPECT_EQ(ik.GetValue({7, 2}), 100);
  EXPECT_EQ(ik.GetValue({0, 0}), 5);
}

TEST(DeviceDriverFormat, ListIndexText) {
  EXPECT_EQ(TDeviceDriver::ConvertListIndexToString({}, false), QByteArray());
  EXPECT_EQ(TDeviceDriver::ConvertListIndexToString({}, true), QByteArray());
  EXPECT_EQ(TDeviceDriver::ConvertListIndexToString({2, 1}, false), QByteArray("2,1"));
  EXPECT_EQ(TDeviceDriver::ConvertListIndexToString({2, 1}, true), QByteArray("2,1,"));
}

// --- received commands --------------------------------------------------------------------

class DeviceDriverReception : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetOnAfterVariableReceived([this](TDeviceDriver* sender, int var, const TListIndex& index) {
      events.push_back(QString("received %1[%2]=%3").arg(var).arg(Text(index)).arg(sender->GetVar(var, index)));
    });
    driver.SetOnAfterVariableChange([this](TDeviceDriver* sender, int var, const TListIndex& index) {
      events.push_back(QString("changed %1[%2]=%3").arg(var).arg(Text(index)).arg(sender->GetVar(var, index)));
    });
  }
  void Receive(const QByteArray& text) { driver.GetComDriver()->ProcessReceived(text); }

  TkvScopedFakeClock clock{100000};
  TTestDeviceDriver driver;
  QStringList events;
};

TEST_F(DeviceDriverReception, CommandsUpdateElementsAndRaiseEvents) {
  Receive("iK2,1,13\r\nMD");
  Receive("2\r\niK2,1,13\r\nMD3\r\nMD9\r\n");  // MD9 is above Max: received, not stored, a change
  EXPECT_EQ(driver.GetVar(kIk, {2, 1}), 13);
  EXPECT_EQ(driver.GetVar(kMode, {}), 3);
  EXPECT_EQ(events,
            QStringList({"received 2[2,1]=5", "changed 2[2,1]=13", "received 3[]=0", "changed 3[]=2",
                         "received 2[2,1]=13", "received 3[]=2", "changed 3[]=3", "received 3[]=3", "changed 3[]=3"}));
}

TEST_F(DeviceDriverReception, BadIndicesValuesAndNamesRaiseNothing) {
  Receive(
      "iK2\r\n"          // wrong number of indices
      "iK8,0,1\r\n"      // index beyond the dimension
      "iK2,1,-5\r\n"     // no variable holds a negative value
      "iK2,1,65549\r\n"  // nor one above 16 bits (not narrowed to 13)
      "DEV2,71\r\n"      // a scalar given an index
      "ZZ4\r\n"          // unknown
      "READY\r\n");      // debug line
  EXPECT_EQ(events, QStringList());
  EXPECT_EQ(driver.GetVar(kIk, {2, 1}), 5);
  EXPECT_EQ(driver.GetVar(kDev, {}), 0);
}

TEST_F(DeviceDriverReception, LinesEndOnlyAtCarriageReturnLineFeed) {
  Receive("MD1\r");  // the line feed is still to come
  EXPECT_EQ(events, QStringList());
  Receive("\nMD\r2\r\niK2,1,7\r\r\nMD2\r\n");  // a lone CR is part of its line, which reads as no command
  EXPECT_EQ(events, QStringList({"received 3[]=0", "changed 3[]=1", "received 3[]=1", "changed 3[]=2"}));
  EXPECT_EQ(driver.GetVar(kIk, {2, 1}), 5);
  EXPECT_EQ(driver.debugLines, 1);  // "iK2,1,7\r"
}

TEST_F(DeviceDriverReception, ReceptionBufferIsBounded) {
  TDeviceComDriver& com = *driver.GetComDriver();
  QByteArray burst(10000, 'x');
  burst[9999] = 'E';
  Receive(burst);
  const QByteArray kept = com.GetReceptionBuffer();
  EXPECT_EQ(kept.size(), 8192);
  EXPECT_TRUE(kept.endsWith("xxE"));
  Receive("\r\nMD1\r\n");
  EXPECT_EQ(driver.GetVar(kMode, {}), 1);
  EXPECT_EQ(com.GetReceptionBuffer(), QByteArray());

  com.SetConMode(cmRAW);  // raw text is only collected, within the same bound
  for (int i = 0; i < 3; ++i) Receive(QByteArray(5000, 'r') + "\r\n");
  EXPECT_EQ(com.GetReceptionBuffer().size(), 8192);
  EXPECT_EQ(driver.GetVar(kMode, {}), 1);
}

TEST(DeviceDriverLog, UnitIsNamedAfterTheAddress) {
  TLogFolder logs;
  TTestDeviceDriver driver(&logs.commander);
  EXPECT_EQ(driver.GetLogger()->GetSource(), "DeviceDriver_192.168.0.10");
  driver.GetComDriver()->SetIPRemoteAddress("127.0.0.1");
  EXPECT_EQ(driver.GetLogger()->GetSource(), "DeviceDriver_127.0.0.1");
  driver.GetComDriver()->ProcessReceived(
      "ZZ\x7f"
      "4\r\n");
  EXPECT_TRUE(logs.Dump(driver.GetLogger()).contains(R"([CmdReceived][Unknown: ZZ\x7F])"));
}

// --- connection over TCP ------------------------------------------------------------------

class DeviceDriverTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device.Listening());
    TDeviceComDriver& com = *driver.GetComDriver();
    com.SetConType(ctTCP);
    com.SetIPRemoteAddress("127.0.0.1");
    com.SetIPRemotePort(device.Port());
    driver.SetOnConnectionChange([this](TDeviceDriver* sender) { infos.push_back(sender->GetConnectionInfo()); });
  }
  void Step(qint64 ms = 1000) {
    clock.Advance(ms);
    driver.OnTimerUpdate();
  }
  void Answer(const QByteArray& line, int var, const TListIndex& index, quint16 value) {
    device.Reply(line);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(var, index) == value; })) << line.toStdString();
  }
  void Connect(int connections = 1) {
    ASSERT_TRUE(driver.OpenConnection());
    ASSERT_TRUE(device.WaitConnections(connections));
    ASSERT_TRUE(WaitUntil([&] { return driver.GetComDriver()->IsTCPConnected(); }));
  }
  // No step is needed: the ping leaves once the link is up, each answer is acted on when
  // it arrives. pingTaken: the test has taken the ping off the wire already.
  void Handshake(bool pingTaken = false) {
    if (!pingTaken) ASSERT_TRUE(device.WaitReceived("?"));
    Answer("DEV71\r\n", kDev, {}, 71);
    ASSERT_TRUE(device.WaitReceived("1#"));
    ASSERT_EQ(driver.GetConnectionInfo(), ciInitializing);
    Answer("#1\r\n", kDiese, {}, 1);
    Answer("iK2,1,13\r\n#0\r\n", kDiese, {}, 0);
    ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));
    device.Take();
  }

  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer device;
  TTestDeviceDriver driver;
  std::vector<TConnectionInfo> infos;
};

TEST_F(DeviceDriverTcp, HandshakeReadsBackIntoLastRequests) {
  Connect();
  Handshake();
  EXPECT_EQ(infos, (std::vector<TConnectionInfo>{ciOpening, ciInitializing, ciReady}));
  EXPECT_EQ(driver.GetDeviceType(), kSupportedDevice);
  EXPECT_EQ(driver.GetLastRequest(kIk, {2, 1}), 13);  // reported during the read-back

  Answer("iK2,1,14\r\n", kIk, {2, 1}, 14);
  EXPECT_EQ(driver.GetLastRequest(kIk, {2, 1}), 13);  // later reports leave it
}

TEST_F(DeviceDriverTcp, SetAndQueryBytes) {
  Connect();
  // Before ciReady no set command leaves, queries do.
  driver.SendVar(kIk, {2, 1}, 13);
  driver.QueryVar(kIk, {2, 1});
  ASSERT_TRUE(device.WaitReceived("2,1iK"));
  EXPECT_EQ(device.Take(), QByteArray("?2,1iK"));  // the ping left as soon as the link was up
  EXPECT_EQ(driver.GetLastRequest(kIk, {2, 1}), 5);

  Handshake(true);
  driver.SendVar(kIk, {2, 1}, 13);
  driver.SendVar(kMode, {}, 2);
  driver.QueryVar(kMode, {});
  // Indices the variable does not have never reach the wire.
  driver.SendVar(kIk, {8, 0}, 1);
  driver.SendVar(kIk, {2}, 1);
  driver.SendVar(kMode, {0}, 1);
  driver.QueryVar(kIk, {});
  driver.QueryVar(kIk, {1, 2, 3});
  driver.SendVar(42, {}, 1);
  driver.QueryVar(-1, {});
  driver.QueryVar(kIk, {7, 2});
  ASSERT_TRUE(device.WaitReceived("7,2iK"));
  EXPECT_EQ(device.Take(), QByteArray("2,1,13iK2MM7,2iK"));
  EXPECT_EQ(driver.GetLastRequest(kIk, {2, 1}), 13);
  EXPECT_EQ(driver.GetVar(kIk, {2, 1}), 13);  // from the read-back; sending sets nothing locally
}

TEST_F(DeviceDriverTcp, SilenceAndPingRhythm) {
  Connect();
  Handshake();
  QByteArray pings;
  for (int cycle = 0; cycle < 6; ++cycle) {
    Step();
    if (driver.GetConnectionState() == csWAIT) {
      ASSERT_TRUE(device.WaitReceived("?"));
      pings += device.Take();
      Answer("DEV71\r\n", kDev, {}, 71);
    } else {
      pings += '.';
    }
  }
  // The answer is taken at once, so the second after a ping finds the device heard from.
  EXPECT_EQ(pings, QByteArray(".?.?.?"));

  // Debug lines do not count as receptions: the device is pinged and, silent, closed.
  Step(500);
  device.Reply("READY\r\n");
  ASSERT_TRUE(WaitUntil([&] { return driver.debugLines == 1; }));
  Step(501);
  ASSERT_TRUE(device.WaitReceived("?"));
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);
  EXPECT_FALSE(driver.GetConnected());
}

TEST_F(DeviceDriverTcp, ResetConnectionIsReopenedTenSecondsLater) {
  Connect();
  Handshake();
  device.Reset();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
  EXPECT_TRUE(driver.IsReconnectionPending());
  EXPECT_FALSE(driver.GetConnected());
  driver.SendVar(kMode, {}, 1);  // not ready: dropped

  Step(9999);
  EXPECT_FALSE(WaitUntil([&] { return device.Connections() > 1; }, 200));
  Step(1);
  ASSERT_TRUE(device.WaitConnections(2));
  ASSERT_TRUE(WaitUntil([&] { return driver.GetComDriver()->IsTCPConnected(); }));
  Handshake();
  EXPECT_EQ(infos, (std::vector<TConnectionInfo>{ciOpening, ciInitializing, ciReady, ciClosed, ciOpening,
                                                 ciInitializing, ciReady}));
}

// A lost device gets the disconnection notice, then ciClosed, then the connected change,
// in the order of the first generation.
TEST_F(DeviceDriverTcp, LostDeviceIsNoticedAsInTheFirstGeneration) {
  Connect();
  Handshake();
  QStringList trace;
  driver.onNotice = [&] { trace << "notice"; };
  driver.SetOnConnectionChange([&](TDeviceDriver* sender) { trace << ConnectionInfoName(sender->GetConnectionInfo()); });
  driver.SetOnConnectedChange([&](TDeviceDriver* sender) { trace << QString("connected:%1").arg(sender->GetConnected()); });
  device.Reset();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
  EXPECT_EQ(trace, QStringList({"notice", "ciClosed", "connected:0"}));
}

TEST_F(DeviceDriverTcp, RefusedConnectionIsRetried) {
  const quint16 port = RefusingTcpPort();
  driver.GetComDriver()->SetIPRemotePort(port);
  EXPECT_TRUE(driver.OpenConnection());
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed; }));
  EXPECT_TRUE(driver.IsReconnectionPending());
  TLoopbackTcpPeer late(port);
  ASSERT_TRUE(late.Listening());
  Step(10000);
  ASSERT_TRUE(late.WaitConnections(1));
}

TEST_F(DeviceDriverTcp, ReopenAndNoReadBack) {
  driver.SetQueryAllVarsOnConnect(false);
  Connect();
  ASSERT_TRUE(device.WaitReceived("?"));
  Answer("DEV71\r\n", kDev, {}, 71);
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));

  // Opening an open driver starts the cycle again and ends ready again.
  ASSERT_TRUE(driver.OpenConnection());
  EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
  ASSERT_TRUE(device.WaitReceived("??"));
  Answer("DEV71\r\n", kDev, {}, 71);
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; }));
  EXPECT_EQ(device.Connections(), 1);
  EXPECT_EQ(device.Take(), QByteArray("??"));
}

TEST_F(DeviceDriverTcp, UnsupportedDeviceIsClosed) {
  Connect();
  ASSERT_TRUE(device.WaitReceived("?"));
  Answer("DEV72\r\n", kDev, {}, 72);
  EXPECT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosing; }));
  EXPECT_FALSE(driver.GetComDriver()->GetOpened());
  EXPECT_FALSE(driver.GetSupervisorRunning());
}

}  // namespace
