// korva-probe matrix against korva-sim routers, both as child processes: per vendor the
// route's "sent" line, the simulator's record and exit 0; bad arguments exit 2 with nothing
// at the simulator; no router at the address exits 1.
#include <gtest/gtest.h>

#include <ostream>

#include "MatrixConsts.h"
#include "ProbeProcess.h"
#include "SimProcess.h"

namespace {

// model is passed as typed both to the simulator's model= and to the probe's --model, so a member
// name and a number are both exercised. sent and simRecord are compared in their escaped form,
// where a line end is written as \n.
struct TProbeVendorCase {
  const char* name;
  const char* model;  // as typed: member name or number
  const char* route;
  QString sent;            // escaped, as the probe prints it
  QString simRecord;       // escaped, as korva-sim records it
};
void PrintTo(const TProbeVendorCase& c, std::ostream* os) { *os << c.name; }

class ProbeMatrix : public ::testing::TestWithParam<TProbeVendorCase> {};

// The router gets id 3 and name r on port 10510. The probe must reach ready within 8 s, send the
// route, and keep watching for 0.3 s so the simulator's answer is printed.
TEST_P(ProbeMatrix, RoutesOnceReadyAndExitsZero) {
  const TProbeVendorCase& c = GetParam();
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", QStringLiteral("matrix:tcp:%1:10510:model=%2:id=3:name=r").arg(address, c.model)}))
      << sim.Error().toStdString();
  const TProbeRun run = RunProbe({"matrix", "tcp:" + address + ":10510", "--model", c.model, "--id", "3", "--route",
                                  c.route, "--wait", "8", "--watch", "0.3"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.join("\n").toStdString();
  // Here the first line is ciClosed, unlike the family probe, whose first line is ciOpening.
  EXPECT_EQ(run.out.value(0), "state ciClosed");
  EXPECT_TRUE(run.out.contains("state ciReady")) << run.out.join("\n").toStdString();
  EXPECT_TRUE(run.out.contains("sent " + c.sent)) << run.out.join("\n").toStdString();
  // The route may be sent only after ready, so its line must come later than the ciReady line.
  EXPECT_GT(run.out.indexOf("sent " + c.sent), run.out.indexOf("state ciReady"));
  EXPECT_TRUE(run.out.filter("received ").size() >= 1) << "the simulator answers the ping";
  // "received r" returns the simulator's record of what the router named r got. It must contain
  // the same bytes the probe says it sent.
  EXPECT_TRUE(sim.Command("received r").contains(c.simRecord)) << sim.Command("received r").toStdString();
}

// Two vendors use a model number and three use a member name. Each route is "a:b", and each vendor
// encodes it in its own format.
INSTANTIATE_TEST_SUITE_P(
    Vendors, ProbeMatrix,
    ::testing::Values(TProbeVendorCase{"TernSeries", "BrellinCo_Tern", "4:1", "4CN", "4CN"},
                      TProbeVendorCase{"Altinex", "Altinex_Max_42", "4:2", "[I04O02]", "[I04O02]"},
                      TProbeVendorCase{"Extron", "6", "32:16", "32*16!\\n", "32*16!\\n"},
                      TProbeVendorCase{"PureLink", "PureLink_DS_1818M", "18:1", "!010301011801*", "!010301011801*"},
                      TProbeVendorCase{"Sierra", "14", "3:12", "**Y12,3!!\\n", "**Y12,3!!\\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every bad list must exit 2 with nothing on stdout. Afterwards the simulator's record for r must
// be a bare "ok" and its state must show rx=0, so no bad list caused a byte to be sent.
TEST(ProbeMatrixErrors, BadArgumentsSendNothingAndNoRouterIsExitOne) {
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", QStringLiteral("matrix:tcp:%1:10510:model=5:name=r").arg(address)}))
      << sim.Error().toStdString();
  const QString tcp = "tcp:" + address + ":10510";
  const QStringList bad[] = {
      {"matrix", tcp, "--model", "Lion_9000"},
      {"matrix", tcp, "--model", "15"},
      {"matrix", tcp},
      {"matrix", tcp, "--model", "5", "--route", "17:1"},
      {"matrix", tcp, "--route", "1:17", "--model", "5"},
      {"matrix", tcp, "--model", "5", "--route", "0:1"},
      {"matrix", tcp, "--model", "5", "--route", "1-1"},
      {"matrix", tcp, "--model", "5", "--id", "100"},
      {"matrix", "udp:" + address + ":10510", "--model", "5"},
      {"matrix", "serial:1", "--model", "5"},
      {"matrix", "tcp:router.example.com", "--model", "5"},
      {"matrix", tcp, "--model", "5", "--wait", "0"},
  };
  for (const QStringList& arguments : bad) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const TProbeRun run = RunProbe(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("usage: korva-probe matrix"));
  }
  EXPECT_EQ(sim.Command("received r"), "ok") << "nothing reached the simulator";
  EXPECT_TRUE(sim.Command("state r").contains(" rx=0 "));

  // ProbeLoopbackAddress increments its counter on each call, so this address differs from the
  // simulator's. No router answers there, and the probe must exit 1 once its 1 s wait runs out.
  const TProbeRun none = RunProbe({"matrix", "tcp:" + ProbeLoopbackAddress() + ":10510", "--model", "5", "--route",
                                   "1:1", "--wait", "1"});
  EXPECT_EQ(none.exitCode, 1) << none.err.toStdString();
  EXPECT_TRUE(none.err.contains("not ready within 1 s")) << none.err.toStdString();
}

}  // namespace
