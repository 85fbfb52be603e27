// The console's drivers against korva-sim over real loopback sockets and a pseudo-terminal:
// handshake, read-back and ciReady; set echo; a device that goes silent, resets or closes
// the connection; junk on the line. The supervisor is stepped with the fake clock; the
// bytes travel for real.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "LoopbackPeers.h"
#include "SimFamilyDrivers.h"
#include "SimProcess.h"
#include "TestSupport.h"

namespace {

constexpr qint64 kStep = 1001;  // just past the supervisor's quiet time

// Steps a supervisor through ping, acknowledge and read-back; true once ciReady.
// step() runs one supervisor cycle; devReported() tells the ping was answered;
// readBackSeen() that the "#1" ... "#0" frame has arrived. A ping sent while a TCP
// connection is still being made is not answered: the supervisor pings again, as it
// would a second later.
template <class Step, class DevReported, class ReadBackSeen, class Info>
bool StepToReady(TkvFakeClock& clock, Step step, DevReported devReported, ReadBackSeen readBackSeen, Info info) {
  bool answered = false;
  for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
    clock.Advance(kStep);
    step();  // csSEND: the ping
    answered = WaitUntil(devReported, 400);
    if (!answered) step();  // csWAIT: not acknowledged, back to csSEND
  }
  if (!answered) return false;
  step();  // csWAIT: acknowledged, read-back asked
  if (info() != ciInitializing) return false;
  if (!WaitUntil(readBackSeen, 5000)) return false;
  step();  // csRETREIVING: complete
  return info() == ciReady;
}

// Records the read-back frame of DIESE as the console receives it.
struct TReadBackWatch {
  bool started = false;
  bool done = false;
  void Reset() { started = done = false; }
  void Seen(quint16 diese) {
    if (diese == 1) started = true;
    if (diese == 0 && started) done = true;
  }
};

// --- first generation -----------------------------------------------------------------------

class FirstGenerationE2E : public ::testing::Test {
 protected:
  void Attach(TComDriver& driver, int dieseRow) {
    driver.SetOnVarReceived([this, &driver, dieseRow](TComDriver*, int index) {
      if (index == dieseRow) watch.Seen(driver.GetVar(index));
    });
  }
  bool BringUp(TComDriver& driver, int devRow) {
    watch.Reset();
    return StepToReady(
        clock, [&] { driver.ConnectionProcess(); }, [&] { return driver.GetVar(devRow) != 0; },
        [&] { return watch.done; }, [&] { return driver.GetConnectionInfo(); });
  }

  TkvScopedFakeClock clock;
  TSimProcess sim;
  TReadBackWatch watch;
};

TEST_F(FirstGenerationE2E, TernOverUdpReadsBackArraysAndEchoesSets) {
  const QString address = UniqueLoopbackAddress();
  ASSERT_TRUE(sim.StartDevices({"--device", "tern:udp:" + address + ":10500:model=36"})) << sim.Error().toStdString();
  // Values the unit holds before the console connects: one of them in an array.
  ASSERT_EQ(sim.Command("set d1 PENA[4] 0"), "ok reported PCH4\\r\\nPEN0\\r\\n");
  ASSERT_EQ(sim.Command("set d1 PCHAN 2"), "ok reported PCH2\\r\\n");

  TSimTestTernDriver driver;
  Attach(driver, TTernComDriver::kDieseVar);
  driver.SetConType(ctUDP);
  driver.SetIPRemoteAddress(address);
  driver.SetIPRemotePort(10500);
  driver.SetIPLocalPort(FreeUdpPort());
  ASSERT_TRUE(driver.Open());
  ASSERT_TRUE(BringUp(driver, TernVarIndex(TTernVar::DEV)));
  EXPECT_EQ(driver.GetDeviceType(), 36);

  const TVariable* pena = driver.GetVarData(TernVarIndex(TTernVar::PENA));
  EXPECT_EQ(pena->GetIndexValue(4), 0);
  EXPECT_EQ(pena->GetIndexValue(3), 1) << "the table default";
  EXPECT_EQ(driver.GetVar(TernVarIndex(TTernVar::PCHAN)), 2) << "the real index comes last";

  driver.SetVar(TernVarIndex(TTernVar::ICHM), 3);
  EXPECT_EQ(driver.GetVar(TernVarIndex(TTernVar::ICHM)), 0) << "unchanged until the device answers";
  EXPECT_TRUE(WaitUntil([&] { return driver.GetVar(TernVarIndex(TTernVar::ICHM)) == 3; }));
  EXPECT_EQ(sim.Command("get d1 ICHM"), "ok 3");
}

TEST_F(FirstGenerationE2E, PavoOverAPseudoTerminal) {
  ASSERT_TRUE(sim.StartDevices({"--device", "pavo:pty:model=70"})) << sim.Error().toStdString();
  ASSERT_EQ(sim.Added().size(), 1);
  const QString path = sim.Added()[0].section(' ', 3, 3);
  ASSERT_TRUE(path.startsWith("/dev/")) << sim.Added()[0].toStdString();

  // Serial ports are numbers; the program settings say which device each one is.
  QTemporaryDir dir;
  QFile ini(dir.filePath("korva.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[COM]\nDevice_7=" + path.toUtf8() + "\n");
  ini.close();
  qputenv("KORVA_INI", ini.fileName().toUtf8());

  TSimTestPavoDriver driver;
  Attach(driver, PavoVarIndex(TPavoVar::DIESE));
  driver.SetConType(ctRS232);
  driver.SetComPort("7");
  const bool opened = driver.Open();
  qunsetenv("KORVA_INI");
  ASSERT_TRUE(opened);
  ASSERT_TRUE(BringUp(driver, PavoVarIndex(TPavoVar::DEV)));
  EXPECT_EQ(driver.GetDeviceType(), 70);

  ASSERT_TRUE(sim.Command("set d1 TAKEEVA 1").startsWith("ok reported"));
  EXPECT_TRUE(WaitUntil([&] { return driver.GetVar(PavoVarIndex(TPavoVar::TAKEEVA)) == 1; }));
  driver.Close();
}

TEST_F(FirstGenerationE2E, TernOverTcpSurvivesJunkAndAClosedConnection) {
  const QString address = UniqueLoopbackAddress();
  ASSERT_TRUE(sim.StartDevices({"--device", "tern:tcp:" + address})) << sim.Error().toStdString();
  TSimTestTernDriver driver;
  Attach(driver, TTernComDriver::kDieseVar);
  driver.SetConType(ctTCP);
  driver.SetIPRemoteAddress(address);
  driver.SetIPRemotePort(10500);
  ASSERT_TRUE(driver.Open());
  ASSERT_TRUE(WaitUntil([&] { return driver.GetSupervisorRunning(); }));
  ASSERT_TRUE(BringUp(driver, TernVarIndex(TTernVar::DEV)));

  // An unterminated flood and a junk line, then a real report: the console reads on.
  ASSERT_TRUE(sim.Command("flood d1 100000").startsWith("ok"));
  ASSERT_TRUE(sim.Command("junk d1").startsWith("ok"));
  ASSERT_TRUE(sim.Command("set d1 ICHP 5").startsWith("ok"));
  EXPECT_TRUE(WaitUntil([&] { return driver.GetVar(TernVarIndex(TTernVar::ICHP)) == 5; }));

  // The unit closes the connection: the console reports it and reconnects 10 s later.
  ASSERT_EQ(sim.Command("close d1"), "ok d1 closed 1");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed && driver.IsReconnectionPending(); }));
  clock.Advance(TComDriver::kReconnectDelayMs);
  driver.ConnectionProcess();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetSupervisorRunning() && driver.GetOpened(); }));
  EXPECT_TRUE(BringUp(driver, TernVarIndex(TTernVar::DEV)));
}

// --- second generation ----------------------------------------------------------------------

class Tern2E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    address = UniqueLoopbackAddress();
    // DIESE is stored after the received event; the change event sees the stored value.
    driver.SetOnAfterVariableChange([this](TDeviceDriver*, int varIndex, const TListIndex&) {
      if (varIndex == Tern2VarIndex(TTern2Var::DIESE)) watch.Seen(driver.GetVar(varIndex, {}));
    });
    // The driver marks DIESE 1 itself when it asks for the read-back, so the device's own
    // "#1" changes nothing: the read-back has started once the driver is initialising.
    driver.SetOnConnectionChange([this](TDeviceDriver*) {
      if (driver.GetConnectionInfo() == ciInitializing) watch.started = true;
    });
    driver.GetComDriver()->SetIPRemoteAddress(address);
    driver.GetComDriver()->SetIPRemotePort(10500);
    driver.GetComDriver()->SetConType(ctTCP);
  }

  bool BringUp() {
    watch.Reset();
    return StepToReady(
        clock, [&] { driver.OnTimerUpdate(); }, [&] { return driver.GetVar(Tern2VarIndex(TTern2Var::DEV), {}) != 0; },
        [&] { return watch.done; }, [&] { return driver.GetConnectionInfo(); });
  }

  bool Connect() {
    return driver.OpenConnection() && WaitUntil([&] { return driver.GetComDriver()->IsTCPConnected(); });
  }

  TkvScopedFakeClock clock;
  TSimProcess sim;
  QString address;
  TSimTestTern2Driver driver;
  TReadBackWatch watch;
};

TEST_F(Tern2E2E, HandshakeReadBackAndSetEcho) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address + ":10500"})) << sim.Error().toStdString();
  ASSERT_EQ(sim.Command("set d1 PE_SOURCENUM[1,3] 17"), "ok reported IS1,3,17\\r\\n");
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());
  EXPECT_EQ(driver.GetDeviceType(), 71);
  EXPECT_EQ(driver.GetVar(Tern2VarIndex(TTern2Var::PE_SOURCENUM), {1, 3}), 17);
  EXPECT_EQ(driver.GetLastRequest(Tern2VarIndex(TTern2Var::PE_SOURCENUM), {1, 3}), 17) << "kept as read back";

  const int input = Tern2VarIndex(TTern2Var::PE_INPUTNUM);
  driver.SendVar(input, {2, 6}, 4);
  EXPECT_EQ(driver.GetVar(input, {2, 6}), 0) << "unchanged until the device answers";
  EXPECT_TRUE(WaitUntil([&] { return driver.GetVar(input, {2, 6}) == 4; }));
  EXPECT_EQ(sim.Command("get d1 PE_INPUTNUM[2,6]"), "ok 4");

  // A change made on the unit itself reaches the console.
  ASSERT_TRUE(sim.Command("set d1 SWITCHER_MODE 2").startsWith("ok"));
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(Tern2VarIndex(TTern2Var::SWITCHER_MODE), {}) == 2; }));
  EXPECT_EQ(sim.Command("echo d1 off"), "ok d1 echo=off");
  driver.SendVar(input, {2, 6}, 5);
  ASSERT_TRUE(WaitUntil([&] { return sim.Command("get d1 PE_INPUTNUM[2,6]") == "ok 5"; }));
  EXPECT_EQ(driver.GetVar(input, {2, 6}), 4) << "no echo, no change on the console";
}

// A Take needs TAKEAVA 1: a preset-memory write takes it away for the settle time given on
// the command line; the T-bar driven to the far end swaps the memories, as TAKE does.
TEST_F(Tern2E2E, SettleTimeAndTBarTakeReachTheDriver) {
  ASSERT_TRUE(sim.StartDevices({"--settle", "300", "--device", "tern2:tcp:" + address + ":10500"}))
      << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());
  const int takeAvailable = Tern2VarIndex(TTern2Var::TAKEAVA);
  const int source = Tern2VarIndex(TTern2Var::PE_SOURCENUM);
  ASSERT_EQ(driver.GetVar(takeAvailable, {}), 1);
  const double written = TSimProcess::NowMs();
  driver.SendVar(source, {1, 3}, 7);
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(takeAvailable, {}) == 0; }));
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(takeAvailable, {}) == 1; }, 3000));
  EXPECT_GE(TSimProcess::NowMs() - written, 280.0);

  driver.SendVar(Tern2VarIndex(TTern2Var::TBAR), {}, 400);
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(takeAvailable, {}) == 0; }));
  driver.SendVar(Tern2VarIndex(TTern2Var::TBAR), {}, 1000);
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(source, {0, 3}) == 7 && driver.GetVar(takeAvailable, {}) == 1; }));
  EXPECT_EQ(driver.GetVar(source, {1, 3}), 0);
  EXPECT_EQ(sim.Command("get d1 TBAR"), "ok 1000") << "the bar rests at the far end";
}

// Each read a unit receives is stamped on the clock this process reads too, so a test can
// time a command from its own side to the unit.
TEST_F(Tern2E2E, ReceivedReadsCarryStampsOfTheSharedClock) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address + ":10500"})) << sim.Error().toStdString();
  QTcpSocket peer;
  peer.connectToHost(QHostAddress(address), 10500);
  ASSERT_TRUE(peer.waitForConnected(3000));
  const double before = TSimProcess::NowMs();
  peer.write("1TK");
  ASSERT_TRUE(WaitUntil([&] { return sim.Command("received d1") != "ok"; }));
  const double after = TSimProcess::NowMs();
  const QList<TSimProcess::TArrival> arrivals = TSimProcess::StampedArrivals(sim.Command("received d1 stamped clear"));
  ASSERT_EQ(arrivals.size(), 1);
  EXPECT_EQ(arrivals[0].Text, "1TK");
  EXPECT_GE(arrivals[0].TimeMs, before - 0.001);
  EXPECT_LE(arrivals[0].TimeMs, after + 0.001);
  EXPECT_TRUE(TSimProcess::StampedArrivals(sim.Command("received d1 stamped")).isEmpty());
}

// The unit answers every set, so the driver's flow control drains: more sets than the
// history holds wait in the buffer and all of them reach the unit, in order.
TEST_F(Tern2E2E, EverySetIsAnsweredSoFlowControlDrains) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address})) << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());

  const int input = Tern2VarIndex(TTern2Var::PE_INPUTNUM);  // 7 x 8, values 0..8
  for (int k = 0; k < 56; ++k) driver.SendVar(input, {k / 8, k % 8}, quint16(k % 8 + 1));
  EXPECT_FALSE(driver.GetCommandSendBuffer().empty()) << "more sets than the history holds wait";
  ASSERT_TRUE(WaitUntil([&] { return !driver.CheckCommandHistory() && driver.GetCommandSendBuffer().empty(); }));
  for (int k = 0; k < 56; ++k) ASSERT_EQ(driver.GetVar(input, {k / 8, k % 8}), k % 8 + 1) << k;
  EXPECT_EQ(sim.Command("get d1 PE_INPUTNUM[6,7]"), "ok 8");
  EXPECT_TRUE(sim.Command("state d1").contains(" sets=56 "));
}

TEST_F(Tern2E2E, SilentDeviceIsClosedAndComesBack) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address})) << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());

  ASSERT_EQ(sim.Command("silent d1 on"), "ok d1 silent=on");
  clock.Advance(kStep);
  driver.OnTimerUpdate();  // quiet for a second: ping
  EXPECT_EQ(driver.GetConnectionState(), csWAIT);
  driver.OnTimerUpdate();  // no answer: not acknowledged
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosed);

  ASSERT_EQ(sim.Command("silent d1 off"), "ok d1 silent=off");
  EXPECT_TRUE(BringUp());
}

TEST_F(Tern2E2E, ResetConnectionReconnectsAfterTenSeconds) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address})) << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());

  ASSERT_EQ(sim.Command("reset d1"), "ok d1 reset 1");
  ASSERT_TRUE(WaitUntil([&] { return driver.GetConnectionInfo() == ciClosed && driver.IsReconnectionPending(); }));
  clock.Advance(TDeviceDriver::kReconnectDelayMs - 1);
  driver.OnTimerUpdate();
  EXPECT_TRUE(driver.IsReconnectionPending()) << "not before ten seconds";
  clock.Advance(1);
  driver.OnTimerUpdate();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetComDriver()->IsTCPConnected(); }));
  EXPECT_TRUE(BringUp());
}

TEST_F(Tern2E2E, UnsupportedModelIsDisconnected) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address + ":model=72"})) << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  clock.Advance(kStep);
  driver.OnTimerUpdate();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(Tern2VarIndex(TTern2Var::DEV), {}) == 72; }));
  driver.OnTimerUpdate();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosing);
  EXPECT_FALSE(driver.GetComDriver()->GetOpened());
}

TEST_F(Tern2E2E, JunkLinesAreDebugLinesAndTheStreamReadsOn) {
  ASSERT_TRUE(sim.StartDevices({"--device", "tern2:tcp:" + address})) << sim.Error().toStdString();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(BringUp());
  ASSERT_TRUE(sim.Command("junk d1 READY").startsWith("ok"));
  EXPECT_TRUE(WaitUntil([&] { return driver.debugLines == 1; }));
  ASSERT_TRUE(sim.Command("flood d1 100000").startsWith("ok"));
  ASSERT_TRUE(sim.Command("send d1 \\r\\n").startsWith("ok"));
  ASSERT_TRUE(sim.Command("set d1 KORVA 1").startsWith("ok"));
  EXPECT_TRUE(WaitUntil([&] { return driver.GetVar(Tern2VarIndex(TTern2Var::KORVA), {}) == 1; }));
}

}  // namespace

namespace {

// --- the simulator's own channels -------------------------------------------------------------

TEST(DeviceSimChannels, ConfigFileAndControlSocket) {
  QTemporaryDir dir;
  const QString address = UniqueLoopbackAddress();
  const QString link = dir.filePath("tern0");
  QFile config(dir.filePath("devices.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(
      "# rehearsal devices\n"
      "add tern2:tcp:" +
      address.toUtf8() +
      ":name=left\n"
      "add tern:pty:link=" +
      link.toUtf8() +
      "\n"
      "silent left on\n");
  config.close();
  const QString socketPath = dir.filePath("control");

  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--config", config.fileName(), "--control", socketPath})) << sim.Error().toStdString();
  ASSERT_EQ(sim.Added().size(), 2);
  EXPECT_EQ(sim.Added()[0], "left tern2 tcp " + address + ":10500");
  EXPECT_TRUE(QFileInfo(link).isSymLink());

  QLocalSocket control;
  control.connectToServer(socketPath);
  ASSERT_TRUE(control.waitForConnected(3000));
  auto ask = [&](const QByteArray& line) {
    control.write(line + "\n");
    WaitUntil([&] { return control.canReadLine(); }, 3000);
    return QString::fromUtf8(control.readLine()).trimmed();
  };
  EXPECT_TRUE(ask("state left").contains("silent=on"));
  EXPECT_EQ(ask("get d2 DEV"), "ok 27");
  EXPECT_TRUE(ask(QByteArray(5000, 'x')).startsWith("error line too long"));
  EXPECT_EQ(ask("model d2 29"), "ok d2 model=29");
  EXPECT_EQ(sim.Command("get d2 DEV"), "ok 29") << "one device, whichever channel asks";

  sim.Stop();  // SIGTERM: the simulator cleans up after itself
  EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(DeviceSimChannels, BadStartIsRefusedWithAReason) {
  TSimProcess sim;
  EXPECT_FALSE(sim.StartDevices({"--device", "tern2:tcp:10.0.0.5"}));
  EXPECT_TRUE(sim.Error().contains("not a loopback address")) << sim.Error().toStdString();
  for (const char* settle : {"soon", "-5", "600001"}) {
    TSimProcess refused;
    EXPECT_FALSE(refused.StartDevices({"--settle", settle}));
    EXPECT_TRUE(refused.Error().contains("--settle")) << settle << refused.Error().toStdString();
  }
}

}  // namespace
