// The simulated console takes a firmware image only when it is complete and consistent,
// and the rehearsal firmware updater reports what the console did.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "SimProcess.h"
#include "ConsoleSimulator.h"
#include "IntelHex.h"
#include "KeyboardConsts.h"

namespace {

// Builds one data line of the image: IntelHexCmdEncode with code 0 at the given address, ended by
// CRLF like every line the simulator reads.
QByteArray Record(quint16 address, const QByteArray& data) { return IntelHexCmdEncode(0, address, data) + "\r\n"; }
// Builds a command frame: the code with address 0 and an optional payload, also ended by CRLF.
QByteArray Frame(quint8 code, const QByteArray& data = {}) { return IntelHexCmdEncode(code, 0, data) + "\r\n"; }
// Sums the image bytes as unsigned values modulo 65536 and returns the total high byte first. For
// kImage: 01+07+AA+BB+CC+DD+11+22+33+44 = 960 = 0x03C0, so the result is the bytes 03 C0.
QByteArray Sum(const QByteArray& image) {
  quint16 sum = 0;
  // The quint16 cast wraps the total at 65536. Reading each char through quint8 keeps bytes above
  // 0x7F from counting as negative.
  for (const char byte : image) sum = quint16(sum + quint8(byte));
  return QByteArray(1, char(sum >> 8)) + QByteArray(1, char(sum & 0xFF));
}

// Sent is the byte stream that follows the FIRMWARE_BEGIN frame. Taken says whether the console
// should accept it.
struct TLoadCase {
  const char* Name;
  QByteArray Sent;  // after FIRMWARE_BEGIN
  bool Taken;
};
// Makes gtest print only the case name and not the raw bytes of Sent.
void PrintTo(const TLoadCase& c, std::ostream* os) { *os << c.Name; }

// The image is 6 bytes at address 0 followed by 4 bytes at address 6, so the two records meet with
// no gap. Its first two bytes, 0107, are the version the test expects after a load.
const QByteArray kFirst = QByteArray::fromHex("0107AABBCCDD");
const QByteArray kSecond = QByteArray::fromHex("11223344");
const QByteArray kImage = kFirst + kSecond;

struct TFirmwareLoad : ::testing::TestWithParam<TLoadCase> {};

TEST_P(TFirmwareLoad, TakenOnlyWhenCompleteAndConsistent) {
  TConsoleSimulator simulator;
  QByteArray written;
  // Collects every byte the simulator sends back, so the FIRMWARE_END reply can be looked for.
  // Returning true reports each write as done.
  simulator.SetWriter([&](const QByteArray& bytes, QString*) {
    written += bytes;
    return true;
  });
  // INIT comes first so the link is open and a version exists to compare against when the load is
  // refused.
  simulator.Receive(Frame(KORVA_CMD_INIT));
  const QByteArray oldVersion = simulator.State().Version;
  // The begin frame and the whole case go in one Receive. The simulator must split frames and
  // records out of a single buffer.
  simulator.Receive(Frame(kSimFirmwareBegin) + GetParam().Sent);
  const bool taken = GetParam().Taken;
  EXPECT_EQ(simulator.State().Version, taken ? QByteArray::fromHex("0107") : oldVersion);
  EXPECT_EQ(simulator.State().Checksum == Sum(kImage), taken);
  // After a load the link stays closed until the next INIT. After a refusal it stays open.
  EXPECT_EQ(simulator.GetLinkOpen(), !taken) << "a new firmware waits for INIT";
  // The FIRMWARE_END reply carries one byte: 1 when the image was taken, 0 when it was not.
  EXPECT_TRUE(written.contains(IntelHexCmdEncode(kSimFirmwareEnd, 0, QByteArray(1, char(taken ? 1 : 0)))));
}

// AddressGap moves the second record to address 7, so byte 6 is never filled. WrongSum sends 0000
// where 03C0 is due. BadRecordChecksum puts a record for address 6 with checksum byte FF ahead of
// the good one; the right checksum is 0x4C (0x100 - 0xB4). The whole image must still be refused,
// even though a valid record for that address follows.
INSTANTIATE_TEST_SUITE_P(
    Image, TFirmwareLoad,
    ::testing::Values(
        TLoadCase{"Complete", Record(0, kFirst) + Record(6, kSecond) + ":00000001FF\r\n" + Frame(kSimFirmwareEnd, Sum(kImage)), true},
        TLoadCase{"AddressGap", Record(0, kFirst) + Record(7, kSecond) + ":00000001FF\r\n" + Frame(kSimFirmwareEnd, Sum(kImage)), false},
        TLoadCase{"NoEndRecord", Record(0, kFirst) + Record(6, kSecond) + Frame(kSimFirmwareEnd, Sum(kImage)), false},
        TLoadCase{"WrongSum", Record(0, kFirst) + Record(6, kSecond) + ":00000001FF\r\n" + Frame(kSimFirmwareEnd, QByteArray::fromHex("0000")), false},
        TLoadCase{"BadRecordChecksum", Record(0, kFirst) + ":0400060011223344FF\r\n" + Record(6, kSecond) + ":00000001FF\r\n" +
                                           Frame(kSimFirmwareEnd, Sum(kImage)), false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The rehearsal package's updater against korva-sim over a pseudo-terminal.
TEST(RehearsalUpdater, LoadsTheImageOrReportsTheRefusal) {
  // Unpacks the rehearsal package into a temporary folder. The updater is run from there, next to
  // its own files.
  QTemporaryDir dir;
  QProcess tar;
  tar.setWorkingDirectory(dir.path());
  tar.start("tar", {"xf", KORVA_REHEARSAL_PACKAGE});
  ASSERT_TRUE(tar.waitForFinished(10000));
  ASSERT_EQ(tar.exitCode(), 0);

  TSimProcess sim;
  ASSERT_TRUE(sim.StartConsole()) << sim.Error().toStdString();
  // The updater finds the console's pseudo-terminal through this korva.ini. runUpdater points
  // KORVA_INI at the file.
  QFile ini(dir.filePath("korva.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[COM]\nPort=" + sim.Port().toUtf8() + "\n");
  ini.close();
  // Runs the updater with -s -x and returns its exit code. The result of waitForFinished is not
  // checked, so a run that is still going after 30 s reports whatever exitCode gives at that
  // moment.
  auto runUpdater = [&] {
    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVA_INI", dir.filePath("korva.ini"));
    updater.setProcessEnvironment(environment);
    updater.start(dir.filePath("Korva Keyboard Updater"), {"-s", "-x"});
    updater.waitForFinished(30000);
    return updater.exitCode();
  };

  // While refuse is on, the console stays at version 0105 with 0 loads and the updater exits 1.
  // Once refuse is off, one run exits 0 and the console reports version 0107, checksum FA61 and 1
  // load.
  EXPECT_EQ(sim.Command("firmware refuse on"), "ok firmware version=0105 checksum=5A3C loads=0 refuse=on");
  EXPECT_EQ(runUpdater(), 1);
  EXPECT_EQ(sim.Command("firmware refuse off"), "ok firmware version=0105 checksum=5A3C loads=0 refuse=off");
  EXPECT_EQ(runUpdater(), 0);
  EXPECT_EQ(sim.Command("firmware"), "ok firmware version=0107 checksum=FA61 loads=1 refuse=off");
}

}  // namespace
