// korva-probe against korva-sim devices, both as child processes: what the probe prints for
// each family (state, model, every variable, the echo of a set, changes while watching),
// and its exit status for a device that never becomes ready and for bad arguments.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "LoopbackPeers.h"
#include "PavoVarTable.h"
#include "ProbeProcess.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "Tern2VarTable.h"
#include "TernVarTable.h"

namespace {

// "NAME" for a scalar, "NAME[i,j]" for each element of an array, in the order of the
// table and, within an array, with the last index running fastest.
template <std::size_t N>
QStringList DumpNames(const std::array<TVarDescriptor, N>& table) {
  // One name per scalar and "NAME[k]" for k from 0 to ArraySize-1 for an array. This overload
  // gives a single index only.
  QStringList names;
  for (const TVarDescriptor& row : table) {
    const QString name = QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size()));
    if (!row.IsArray()) {
      names << name;
      continue;
    }
    for (int k = 0; k < row.ArraySize; ++k) names << QString("%1[%2]").arg(name).arg(k);
  }
  return names;
}

// For tables whose rows can have several dimensions, it writes each element's indices joined by
// commas. For dimensions {2,3} the order is [0,0],[0,1],[0,2],[1,0],[1,1],[1,2].
template <std::size_t N>
QStringList DumpNames(const std::array<TDeviceVariableDescriptor, N>& table) {
  QStringList names;
  for (const TDeviceVariableDescriptor& row : table) {
    const QString name = QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size()));
    if (row.Dimensions.IsScalar()) {
      names << name;
      continue;
    }
    // The index starts at all zeros, one counter per dimension, and steps like an odometer.
    std::vector<int> index(row.Dimensions.Count(), 0);
    for (std::size_t element = 0; element < row.Dimensions.ElementCount(); ++element) {
      QStringList parts;
      for (int i : index) parts << QString::number(i);
      names << name + "[" + parts.join(',') + "]";
      // Increments the last index. When an index reaches its bound, it goes back to 0 and the
      // carry moves one place left, stopping at the first index that stays in range. After the
      // last element every index wraps to 0, but ElementCount ends the loop first.
      for (int k = int(index.size()) - 1; k >= 0 && ++index[std::size_t(k)] >= row.Dimensions[std::size_t(k)]; --k)
        index[std::size_t(k)] = 0;
    }
  }
  return names;
}

// --- one run per family ---------------------------------------------------------------------

struct TFamilyCase {
  const char* name;
  QString family;
  QString transport;       // "tcp" or "udp"
  QString model;           // "model <code> <name>"
  // presetCommand is sent to the simulator before the probe starts, so the dump must show
  // presetLine among its lines.
  QString presetCommand;   // what the unit holds before the probe connects (sim control)
  QString presetLine;      // how the dump shows it
  QString get;             // --get
  QString getLine;
  QString set;             // --set
  QString setLine;         // the echoed change
  // simName and setValue let the simulator's own "get" confirm that the probe's set reached the
  // device. Its answer must be "ok " followed by setValue.
  QString simName;         // the variable as the simulator's "get" names it
  QString setValue;
  QStringList dumpNames;
};

// Makes gtest print only the case name.
void PrintTo(const TFamilyCase& c, std::ostream* out) { *out << c.name; }

class ProbeFamilies : public ::testing::TestWithParam<TFamilyCase> {};

// Starts one device on port 10500, presets one variable, then runs the probe once with --dump,
// --get and --set, and checks its stdout in order.
TEST_P(ProbeFamilies, DumpsEveryVariableAfterReadyAndPrintsTheEchoOfASet) {
  const TFamilyCase& c = GetParam();
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", c.family + ":" + c.transport + ":" + address + ":10500"}))
      << sim.Error().toStdString();
  ASSERT_TRUE(sim.Command(c.presetCommand).startsWith("ok")) << c.presetCommand.toStdString();

  QString where = c.transport + ":" + address + ":10500";
  // Over UDP the probe also needs a local port after a comma. FreeUdpPort picks one that is free.
  if (c.transport == "udp") where += "," + QString::number(FreeUdpPort());
  const TProbeRun run = RunProbe({c.family, where, "--dump", "--get", c.get, "--set", c.set});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  const QStringList handshake{"state ciOpening", c.model, "state ciInitializing", "state ciReady"};
  // Besides the handshake and the dump there must be at least three lines: the get, the echo of
  // the set, and ciClosing.
  ASSERT_GE(run.out.size(), handshake.size() + c.dumpNames.size() + 3);
  EXPECT_EQ(run.out.mid(0, handshake.size()), handshake);

  // Every variable once, in table order, right after ciReady.
  const QStringList dump = run.out.mid(handshake.size(), c.dumpNames.size());
  QStringList dumpNames;
  // The dump lines read "NAME = value". Only the part before " = " is compared, so values other
  // than the preset one do not matter.
  for (const QString& line : dump) dumpNames << line.section(" = ", 0, 0);
  EXPECT_EQ(dumpNames, c.dumpNames);
  EXPECT_TRUE(dump.contains(c.presetLine)) << c.presetLine.toStdString();

  // Then the get, the echo of the set, and the close.
  const QStringList rest = run.out.mid(handshake.size() + c.dumpNames.size());
  EXPECT_EQ(rest.first(), c.getLine);
  EXPECT_TRUE(rest.contains(c.setLine)) << rest.join(" | ").toStdString();
  EXPECT_EQ(rest.last(), "state ciClosing");
  // Asks the simulator directly, so the test does not rely on the probe's echo alone.
  EXPECT_EQ(sim.Command("get d1 " + c.simName), "ok " + c.setValue);
}

// Each family has its own get and set. Tern2 is the only family that uses two indices. Its dump
// names come from DumpNames over the family's table, so every table row is expected exactly once.
INSTANTIATE_TEST_SUITE_P(
    Families, ProbeFamilies,
    ::testing::Values(
        TFamilyCase{"TernOverTcp", "tern", "tcp", "model 27 Orbel", "set d1 ICHP 5", "ICHP = 5", "ICHP", "ICHP = 5",
                    "PENA[2]=0", "PENA[2] = 0", "PENA[2]", "0", DumpNames(TernVarTable)},
        TFamilyCase{"PavoOverUdp", "pavo", "udp", "model 41 Pavo Lumen FX", "set d1 ICHP 7", "ICHP = 7", "PENA[3]",
                    "PENA[3] = 1", "ICHP=4", "ICHP = 4", "ICHP", "4", DumpNames(PavoVarTable)},
        TFamilyCase{"Tern2OverTcp", "tern2", "tcp", "model 71 Arvesta2", "set d1 PE_INPUTNUM[1,2] 3",
                    "PE_INPUTNUM[1,2] = 3", "PE_INPUTNUM[1,2]", "PE_INPUTNUM[1,2] = 3", "PE_INPUTNUM[0,1]=6",
                    "PE_INPUTNUM[0,1] = 6", "PE_INPUTNUM[0,1]", "6", DumpNames(Tern2VarTable)}),
    TCaseName());

// The probe watches for 3 s once ready. The change is made on the simulator's side, and the probe
// must print it as "TBAR = 1200" before it closes.
TEST(ProbeWatch, PrintsChangesTheDeviceMakesItself) {
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", "tern:tcp:" + address + ":10500"})) << sim.Error().toStdString();

  QProcess probe;
  // The address has no port, so this test passes only if the probe's default port reaches the
  // device on 10500.
  probe.start(ProbeProgram(), {"tern", "tcp:" + address, "--watch", "3"});
  QByteArray out;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // readAllStandardOutput drains what has arrived so far, so the output is kept as it
        // accumulates until "state ciReady" shows up.
        out += probe.readAllStandardOutput();
        return out.contains("state ciReady\n");
      },
      15000))
      << out.toStdString();
  ASSERT_TRUE(sim.Command("set d1 TBAR 1200").startsWith("ok"));
  ASSERT_TRUE(probe.waitForFinished(10000));
  out += probe.readAllStandardOutput();
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_TRUE(out.endsWith("state ciReady\nTBAR = 1200\nstate ciClosing\n")) << out.toStdString();
}

TEST(ProbeSerial, PortNumberReachesTheDeviceTheSettingsName) {
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", "tern:pty"})) << sim.Error().toStdString();
  // The simulator reports each added device as "d1 tern pty /dev/pts/N". Field 3, counting from 0,
  // is the terminal path.
  const QString terminal = sim.Added().value(0).section(' ', 3, 3);  // "d1 tern pty /dev/pts/N"
  ASSERT_TRUE(terminal.startsWith("/dev/")) << sim.Added().join(" | ").toStdString();

  QTemporaryDir folder;
  QFile settings(folder.filePath("korva.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // The probe's "serial:3" has to be resolved through Device_3 in the settings named by KORVA_INI.
  // A working read shows that the number mapped to the simulator's terminal.
  settings.write("[COM]\nDevice_3=" + terminal.toUtf8() + "\n");
  settings.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("KORVA_INI", settings.fileName());

  const TProbeRun run = RunProbe({"tern", "serial:3", "--get", "DEV"}, 30000, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("state ciReady"));
  EXPECT_TRUE(run.out.contains("DEV = 27")) << run.out.join(" | ").toStdString();
}

// --- devices that never become ready ------------------------------------------------------

TEST(ProbeNotReady, SilentDeviceAndRefusedPortExitOneAfterTheWait) {
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", "pavo:tcp:" + address + ":10500:silent=on"})) << sim.Error().toStdString();
  // Port 10500 has a silent device and 10501 has nothing listening. Both must end with exit 1
  // after the 2 s wait, with ciOpening printed and ciReady never reached.
  for (const QString& where : {"tcp:" + address + ":10500", "tcp:" + address + ":10501"}) {
    SCOPED_TRACE(where.toStdString());
    const TProbeRun run = RunProbe({"pavo", where, "--wait", "2", "--dump"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value(0), "state ciOpening");
    EXPECT_FALSE(run.out.contains("state ciReady"));
    EXPECT_TRUE(run.err.contains("not ready within 2 s")) << run.err.toStdString();
  }
}

TEST(ProbeNotReady, UnsupportedModelExitsOneAtOnce) {
  const QString address = ProbeLoopbackAddress();
  TSimProcess sim;
  ASSERT_TRUE(sim.StartDevices({"--device", "pavo:tcp:" + address + ":10500:model=44"})) << sim.Error().toStdString();
  // The run is given 15 s while --wait is 20 s. A probe that waited out its 20 s would be killed,
  // and RunProbe would report exit code -1, so exit 1 proves it stopped at once.
  const TProbeRun run = RunProbe({"pavo", "tcp:" + address, "--wait", "20"}, 15000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, QStringList({"state ciOpening", "model 44 Not Supported", "state ciClosing"}));
  EXPECT_TRUE(run.err.contains("model 44 is not driven by the pavo driver")) << run.err.toStdString();
}

// --- bad arguments ------------------------------------------------------------------------

TEST(ProbeArguments, BadArgumentsExitTwoWithTheUsageAndTouchNothing) {
  // Each entry holds one mistake. Examples: a family or host name where numbers are needed, port
  // 0, a UDP local port of 70000 (above 65535), an index on a scalar, a missing or out-of-range
  // index on an array, an unknown option, and a value carrying extra text.
  const QStringList cases[] = {
      {},
      {"tern"},
      {"nova", "tcp:127.0.0.1"},
      {"tern", "tcp:localhost"},
      {"tern", "tcp:127.0.0.1:0"},
      {"tern", "tcp:127.0.0.1:10500:1"},
      {"tern", "tcp:127.0.0.1.5"},
      {"pavo", "udp:127.0.0.1:10500,70000"},
      {"tern", "serial:COM1"},
      {"tern", "serial:/dev/ttyS0"},
      {"tern", "tcp:127.0.0.1", "extra"},
      {"tern", "tcp:127.0.0.1", "--wait"},
      {"tern", "tcp:127.0.0.1", "--wait", "-1"},
      {"tern", "tcp:127.0.0.1", "--watch", "soon"},
      {"tern", "tcp:127.0.0.1", "--frobnicate"},
      {"tern", "tcp:127.0.0.1", "--get", "NOPE"},
      {"tern", "tcp:127.0.0.1", "--get", "ICHP[0]"},
      {"tern", "tcp:127.0.0.1", "--get", "PENA[9]"},
      {"tern", "tcp:127.0.0.1", "--set", "ICHP=9"},
      {"tern", "tcp:127.0.0.1", "--set", "ICHP=70000"},
      {"tern", "tcp:127.0.0.1", "--set", "ICHP"},
      {"tern", "tcp:127.0.0.1", "--set", "PENA=1"},
      {"tern2", "tcp:127.0.0.1", "--get", "PE_INPUTNUM[7,0]"},
      {"tern2", "tcp:127.0.0.1", "--get", "PE_INPUTNUM[1]"},
      {"pavo", "tcp:127.0.0.1", "--set", "ICHP=1;reboot"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // The 10 s limit is enough because a rejected argument should end the probe before it
    // connects. All three checks apply to each case: exit 2, empty stdout, and the usage on
    // stderr.
    const TProbeRun run = RunProbe(arguments, 10000);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.join(" | ").toStdString();
    EXPECT_TRUE(run.err.contains("usage: korva-probe FAMILY ADDRESS")) << run.err.toStdString();
  }
}

// With --help the usage goes to stdout and the exit is 0, unlike the exit 2 on stderr for bad
// arguments.
TEST(ProbeArguments, HelpPrintsTheUsage) {
  const TProbeRun run = RunProbe({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.value(0), "usage: korva-probe FAMILY ADDRESS [--wait SECONDS] [--dump] [--get NAME[i,j]]...");
}

}  // namespace
