// The console's router classes against korva-sim routers over loopback TCP, one run per
// vendor: the ping after a quiet second and none while the router talks, ciReady, the
// initial state, a route's exact bytes and the simulator's crosspoint, and a reset
// connection reopened 10 s later with the initial state sent again (the fake clock steps
// the supervisor).
#include <gtest/gtest.h>

#include <ostream>

#include "AltinexMatrix.h"
#include "MatrixMultiDriver.h"
#include "SimProcess.h"
#include "TernMatrix.h"
#include "TestSupport.h"
#include "kvClock.h"

namespace {

QString Escaped(QByteArray bytes) {
  return QString::fromLatin1(bytes.replace("\r", "\\r").replace("\n", "\\n"));
}

struct TVendorCase {
  const char* name;
  TMatrixSupported model;
  QByteArray ping;
  QByteArray initialState;  // Tern series: both halves
  TMatrixLink link;
  QByteArray route;
  QString crosspointQuery;  // control line
  QString crosspointAnswer;  // what it contains after the route
};
void PrintTo(const TVendorCase& c, std::ostream* os) { *os << c.name; }

class MatrixAgainstSim : public ::testing::TestWithParam<TVendorCase> {
 protected:
  void SetUp() override {
    address = UniqueLoopbackAddress();
    ASSERT_TRUE(sim.StartDevices({"--device", QStringLiteral("matrix:tcp:%1:10500:model=%2:name=r")
                                           .arg(address, MatrixMemberName(GetParam().model))}))
        << sim.Error().toStdString();
    matrix = CreateMatrixDevice("r", GetParam().model, 1, address, 10500);
    matrix->SetOnDeviceConnectionChange([this](TMatrixDevice* m) { infos.push_back(m->GetDriver()->GetConnectionInfo()); });
    // Only the test steps the supervisor, on the fake clock.
    matrix->GetDriver()->SetSupervisorInterval(3600 * 1000);
  }
  void Step(qint64 ms) {
    clock.Advance(ms);
    matrix->GetDriver()->ConnectionProcess();
  }
  bool WaitOpen() {
    return WaitUntil([&] { return matrix->GetDriver()->GetOpened() && matrix->GetDriver()->GetSupervisorRunning(); }) &&
           WaitUntil([&] { return sim.Command("state r").contains(" peers=1 "); });
  }
  // The simulator's record once it holds Expected (escaped), then cleared.
  QString ReceivedBySim(const QString& expected) {
    const QString line = expected.isEmpty() ? QStringLiteral("ok") : "ok " + expected;
    WaitUntil([&] { return sim.Command("received r") == line; }, expected.isEmpty() ? 200 : 3000);
    const QString record = sim.Command("received r clear");
    return record.startsWith("ok ") ? record.mid(3) : record == "ok" ? QString() : record;
  }
  // The Tern series sends the rest of its initial state 100 ms after the first half.
  void FinishInitialState() {
    if (auto* tern = dynamic_cast<TTernMatrix*>(matrix.get())) {
      clock.Advance(TTernMatrix::kPauseMs);
      tern->ContinueInitialState();
    }
  }

  TkvScopedFakeClock clock{500000};
  TSimProcess sim;
  QString address;
  std::unique_ptr<TMatrixDevice> matrix;
  std::vector<TConnectionInfo> infos;
};

TEST_P(MatrixAgainstSim, PingReadyInitialStateRouteAndReconnection) {
  const TVendorCase& c = GetParam();
  ASSERT_TRUE(matrix->GetDriver()->Open());
  ASSERT_TRUE(WaitOpen());

  Step(1001);
  EXPECT_EQ(ReceivedBySim(Escaped(c.ping)), Escaped(c.ping));
  Step(1000);
  Step(1000);
  ASSERT_EQ(matrix->GetDriver()->GetConnectionInfo(), ciReady);
  EXPECT_EQ(infos, (std::vector<TConnectionInfo>{ciOpening, ciInitializing, ciReady}));
  FinishInitialState();
  EXPECT_EQ(ReceivedBySim(Escaped(c.initialState)), Escaped(c.initialState));

  // While the router talks it is not pinged; once quiet for more than a second it is.
  ASSERT_TRUE(sim.Command("send r news\\r\\n").startsWith("ok"));
  WaitUntil([] { return false; }, 100);  // the driver reads it
  Step(1000);
  EXPECT_EQ(ReceivedBySim(""), "");
  Step(1);
  EXPECT_EQ(ReceivedBySim(Escaped(c.ping)), Escaped(c.ping));

  ASSERT_TRUE(matrix->SetInputToOutput(c.link));
  EXPECT_EQ(ReceivedBySim(Escaped(c.route)), Escaped(c.route));
  EXPECT_TRUE(sim.Command(c.crosspointQuery).contains(c.crosspointAnswer)) << sim.Command(c.crosspointQuery).toStdString();

  // A reset connection: reopened 10 s later, ready again, the initial state again.
  ASSERT_EQ(sim.Command("reset r"), "ok r reset 1");
  ASSERT_TRUE(WaitUntil([&] { return matrix->GetDriver()->GetConnectionInfo() == ciClosed; }));
  Step(9999);
  EXPECT_FALSE(WaitUntil([&] { return sim.Command("state r").contains(" peers=1 "); }, 300));
  Step(1);
  ASSERT_TRUE(WaitOpen());
  for (int cycle = 0; cycle < 3; ++cycle) Step(1001);
  ASSERT_EQ(matrix->GetDriver()->GetConnectionInfo(), ciReady);
  FinishInitialState();
  EXPECT_EQ(ReceivedBySim(Escaped(c.ping + c.initialState)), Escaped(c.ping + c.initialState));
}

const QByteArray kTernInitialState = "0et0N0G0yA1MM1yQ1yG0yd0Z0z0eV0PC0eC";

INSTANTIATE_TEST_SUITE_P(
    Vendors, MatrixAgainstSim,
    ::testing::Values(
        TVendorCase{"TernSeries", BrellinCo_Tern, "?", kTernInitialState, {5, 2}, "5cn", "get r ICHNP", "ok 5"},
        TVendorCase{"Altinex", Altinex_Max_84, "[VERN]", "[UID1][SEL0]", {7, 3}, "[I07O03]", "state r",
                    " crosspoints=0,0,7,0 "},
        TVendorCase{"Extron", Extron_Matrix_Switcher_3216, "S\n", "", {3, 12}, "3*12!\n", "state r",
                    " crosspoints=0,0,0,0,0,0,0,0,0,0,0,3,0,0,0,0 "},
        TVendorCase{"PureLink", PureLink_DS_99M, "!010130*", "", {3, 4}, "!010101010304*", "state r",
                    " crosspoints=0,0,0,3,0,0,0,0,0 "},
        TVendorCase{"Sierra", Sierra_Lassen_HDSDI_88, "**!!", "", {3, 8}, "**Y8,3!!\n", "state r",
                    " crosspoints=0,0,0,0,0,0,0,3 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
