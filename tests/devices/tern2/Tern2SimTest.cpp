// The Tern2 device object against a simulated Tern2 in korva-sim, over loopback TCP.

#include <gtest/gtest.h>

#include "LoopbackPeers.h"
#include "SimProcess.h"
#include "Tern2Device.h"
#include "TestSupport.h"
#include "kvClock.h"

namespace {

constexpr int kLcdBrightness = Tern2VarIndex(TTern2Var::LCDBRIGHTNESS);
constexpr int kKorva = Tern2VarIndex(TTern2Var::KORVA);
constexpr int kDiese = Tern2VarIndex(TTern2Var::DIESE);

class Tern2AgainstSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    port = FreeTcpPort();
    // Starts one simulated Tern2 named "wall" on the free port, so that runs on one machine do not
    // clash.
    ASSERT_TRUE(sim.StartDevices({"--device", QString("tern2:tcp:127.0.0.1:%1:name=wall").arg(port)}));
    TDeviceComDriver* com = driver->GetComDriver();
    com->SetIPRemoteAddress("127.0.0.1");
    com->SetIPRemotePort(port);
    driver->SetSupervisorInterval(3600 * 1000);  // never stepped: answers drive the handshake
    driver->SetSupervisorActsOnArrival(true);
    // Marks the end of a read-back: DIESE changing to 0. Connect clears the flag for each attempt.
    device.SetOnDeviceAfterVariableChange([this](TDeviceDriver* sender, int var, const TListIndex&) {
      if (var == kDiese && sender->GetVar(kDiese, {}) == 0) readBackDone = true;
    });
  }

  // Opens the connection; ping, acknowledge and read-back follow without a step, each
  // answer acted on when it arrives. Returns the state it settles in.
  TConnectionInfo Connect() {
    readBackDone = false;
    // A failed open returns at once with whatever state the driver is in.
    if (!driver->OpenConnection()) return driver->GetConnectionInfo();
    // The wait's result is not used: after a timeout, the state is read again and returned as it
    // stands.
    WaitUntil([&] {
      const TConnectionInfo info = driver->GetConnectionInfo();
      // Unsupported models end in ciClosing, so waiting only for ciReady would run to the timeout.
      return info == ciReady || info == ciClosing;
    });
    return driver->GetConnectionInfo();
  }

  TkvScopedFakeClock clock{100000};
  TSimProcess sim;
  quint16 port = 0;
  TTern2Device device{"wall"};
  TTern2Driver* driver = device.GetDriver();
  bool readBackDone = false;
};

TEST_F(Tern2AgainstSimulator, ReadyDeviceTakesSetsAndIsKeptDriven) {
  ASSERT_EQ(Connect(), ciReady);
  EXPECT_EQ(driver->GetDeviceType(), TDeviceType(71));
  driver->SetFilterSend(false);

  driver->SendVar(kLcdBrightness, {}, 3);
  ASSERT_TRUE(WaitUntil([&] { return driver->GetVar(kLcdBrightness, {}) == 3; }));
  // The device's echo "YB3" is what empties the command history.
  EXPECT_FALSE(driver->GetWaitingAnswer());  // the echo released the history
  EXPECT_EQ(sim.Command("get wall LCDBRIGHTNESS"), "ok 3");

  ASSERT_TRUE(sim.Command("set wall KORVA 1").startsWith("ok"));
  ASSERT_TRUE(WaitUntil([&] { return driver->GetVar(kKorva, {}) == 1; }));
  // The simulator drops KORVA to 0. The driver's set back to 1 must reach the simulator and be
  // echoed before the driver is idle again.
  ASSERT_TRUE(sim.Command("set wall KORVA 0").startsWith("ok"));
  ASSERT_TRUE(WaitUntil([&] { return sim.Command("get wall KORVA") == "ok 1"; }));
  ASSERT_TRUE(WaitUntil([&] { return driver->GetVar(kKorva, {}) == 1 && !driver->GetWaitingAnswer(); }));
}

TEST_F(Tern2AgainstSimulator, UnsupportedModelsAreDisconnected) {
  // The same device and simulator are reused: each model is set in the simulator, and then a fresh
  // connect is tried.
  for (const char* code : {"72", "73"}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(sim.Command(QString("model wall %1").arg(code)).startsWith("ok"));
    EXPECT_NE(Connect(), ciReady);
    // The reported model code is kept even though the connection was refused.
    EXPECT_EQ(driver->GetReportedDeviceCode(), QByteArray(code).toInt());
    EXPECT_FALSE(driver->GetComDriver()->GetOpened());
  }
}

}  // namespace
