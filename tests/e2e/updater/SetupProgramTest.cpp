// setup as the console runs it: both stages of the real program, the rehearsal firmware
// loaded into korva-sim's console over a pseudo-terminal, the tools stubs that log.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "SimProcess.h"
#include "TestSupport.h"
#include "kvRegistry.h"

namespace {

// A missing or unreadable file reads as empty, so comparing against expected content fails instead
// of throwing.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. Permissions are applied only when some are given, which is how
// the stubs and the earlier korva become executable.
void WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  file.close();
  if (permissions) file.setPermissions(permissions);
}

// Every path setup uses points into one temporary folder. The console is korva-sim's, reached
// through the port written into korva.ini.
struct TSetupRun : ::testing::Test {
  QTemporaryDir fDir;
  TSimProcess fSim;
  QString Path(const QString& name) const { return fDir.filePath(name); }

  void SetUp() override {
    ASSERT_TRUE(fSim.StartConsole()) << fSim.Error().toStdString();
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Each tool logs its name and arguments, as the real ones would be called.
    for (const char* tool : {"ewfmgr", "xpepm", "dismount"})
      WriteFile(Path(QStringLiteral("tools/%1").arg(tool)),
                QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"%2\"\n").arg(tool, Path("tools.log")).toUtf8(), executable);
    // Install, System_Root and Data are mapped into the temporary folder, and the three tools are
    // mapped to the stubs. The test reads the registry back from data/registry.
    WriteFile(Path("korva.ini"), QStringLiteral("[PATH]\nInstall=%1\nSystem_Root=%2\nData=%3\n"
                                                "[TOOLS]\nEwfmgr=%4\nXpepm=%5\nDismount=%6\n[COM]\nPort=%7\n")
                                     .arg(Path("opt/korva"), Path("sys"), Path("data"), Path("tools/ewfmgr"),
                                          Path("tools/xpepm"), Path("tools/dismount"), fSim.Port())
                                     .toUtf8());
    QDir().mkpath(Path("sys"));
    QDir().mkpath(Path("run"));
    // The earlier korva is kept so the test can check that it ends up as korva.previous.
    WriteFile(Path("opt/korva/korva"), "the earlier program", executable);
  }

  // Runs the built setup with KORVA_INI pointing at the test's settings, runtime files placed
  // under run, and the offscreen platform. Its output goes straight to the test's output. A
  // timeout after 120 s or a crash returns -1.
  int RunSetup(const QStringList& arguments) {
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVA_INI", Path("korva.ini"));
    environment.insert("XDG_RUNTIME_DIR", Path("run"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    setup.setProcessEnvironment(environment);
    setup.setProcessChannelMode(QProcess::ForwardedChannels);
    setup.start(BuildDir() + "/src/updater/setup", arguments);
    if (!setup.waitForFinished(120000)) {
      setup.kill();
      setup.waitForFinished();
      return -1;
    }
    return setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
  }
};

// The first stage, run with no arguments, must leave the filter commands and the restart request
// in tools.log. It must also install the payload, keep the earlier korva, copy setup, empty TEMP,
// write the registry entries and load firmware 0107.
TEST_F(TSetupRun, InstallsTheApplicationAndTheFirmware) {
  ASSERT_EQ(RunSetup({}), 0);
  // The restart tool is started, not waited for.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path("tools.log")).contains("xpepm"); }, 5000));
  EXPECT_EQ(ReadFile(Path("tools.log")),
            "ewfmgr c: -deactivatehorm\newfmgr c: -commitanddisable -live\newfmgr c: -enable\nxpepm -restart\n");
  EXPECT_EQ(ReadFile(Path("opt/korva/korva")), ReadFile(BuildDir() + "/src/updater/payload/korva_exe"));
  EXPECT_EQ(ReadFile(Path("opt/korva/korva.previous")), "the earlier program");
  EXPECT_EQ(ReadFile(Path("opt/korva/setup")), ReadFile(BuildDir() + "/src/updater/setup"));
  EXPECT_EQ(QDir(Path("opt/korva/TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  TkvIniRegistry registry(Path("data/registry"));
  EXPECT_TRUE(registry.ReadBool("Software\\BRELLIN\\KORVA\\ApplyedUpdates", "UPD1.7", false));
  EXPECT_EQ(registry.ReadString("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva", {}),
            QDir(Path("opt/korva")).filePath("korva"));
  EXPECT_EQ(fSim.Command("firmware"), "ok firmware version=0107 checksum=FA61 loads=1 refuse=off");

  // After the restart: the write filter set again, the data disk let go, the console started.
  QFile::remove(Path("tools.log"));
  // The installed korva is replaced with a script that logs, so the second stage's start of korva
  // shows up in tools.log.
  WriteFile(Path("opt/korva/korva"), QStringLiteral("#!/bin/sh\necho \"korva $*\" >> \"%1\"\n").arg(Path("tools.log")).toUtf8(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Stage two (-STP2) must activate the filter, let go of d:, and start korva with no arguments.
  // That is why the line reads "korva " with a trailing space.
  ASSERT_EQ(RunSetup({"-STP2"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path("tools.log")).contains("korva"); }, 5000));
  EXPECT_EQ(ReadFile(Path("tools.log")), "ewfmgr c: -activatehorm\ndismount d:\nkorva \n");
}

}  // namespace
