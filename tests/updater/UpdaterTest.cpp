/*
 * Tests the updater end to end against fakes. The process starter records requests and answers
 * with configurable exit codes, and the memory registry can refuse one value name. The splash
 * counts its calls, and the payload writes named blobs to files. The fixture lays out a temporary
 * tree with tool stubs, a system root, a data mount, lock files and an installed old program, and
 * points TkvUpdaterConfig at them. Run takes the command-line arguments and returns an outcome
 * code for installing, the second stage, rollback or stopping early. The failure cases share one
 * check: nothing installed, recorded or restarted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>

#include "TarBuilder.h"
#include "Updater.h"
#include "VersionedProgram.h"
#include "kvFakeSystem.h"
#include "kvSingleInstance.h"

namespace {

// Keeps only the last progress value but every information text, so tests can check the final
// progress and the last message.
class TFakeSplash : public IkvUpdaterSplash {
 public:
  void ShowSplash() override { ++Shown; }
  void SetProgress(int percent) override { Progress = percent; }
  void SetInformation(const QString& text) override { Texts << text; }
  void WaitForOk() override { ++OkWaits; }
  int Shown = 0;
  int Progress = -1;
  int OkWaits = 0;
  QStringList Texts;
};

// Refuses to store one value name, as a full or read-only store would.
class TRefusingRegistry : public TkvMemoryRegistry {
 public:
  bool WriteValue(const QString& keyPath, const QString& name, const QString& value) override {
    // The name is tested before the base write, so a refused value never reaches the store.
    return name != RefusedName && TkvMemoryRegistry::WriteValue(keyPath, name, value);
  }
  QString RefusedName;
};

class TFakePayload : public IkvUpdaterPayload {
 public:
  bool WriteTo(const QString& name, const QString& fileName) override {
    // An unknown name returns false, so removing a blob makes that part of the payload missing. A
    // short write also counts as failure.
    if (!Files.contains(name)) return false;
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Files[name]) == Files[name].size();
  }
  QMap<QString, QByteArray> Files;
};

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& content, int mode = 0644) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  file.close();
  ::chmod(QFile::encodeName(path).constData(), mode);
}

QStringList Everything(const QString& root) {
  QStringList found;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
  found.sort();
  return found;
}

// The updater's records are read back under these key strings.
const QString kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const QString kPowerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Power";

struct TUpdaterFixture : ::testing::Test {
  QTemporaryDir fDir;
  TkvUpdaterConfig fConfig;
  TkvFakeProcessStarter fStarter;
  TRefusingRegistry fRegistry;
  TFakeSplash fSplash;
  TFakePayload fPayload;
  // Looked up by the program's file name in the starter handler; names that are not listed exit
  // with 0.
  QMap<QString, int> fExitCodes;  // by program file name
  int fWaits = 0;
  QByteArray fOldProgram, fNewProgram;

  QString Path(const QString& name) const { return fDir.filePath(name); }
  QString Installed(const QString& name) const { return Path("opt/korva/" + name); }

  void SetUp() override {
    // The stubs exist and are executable; ToolsThatAreNotConfiguredAreSkipped shows what happens
    // when a tool path is empty or missing.
    for (const char* tool : {"tools/ewfmgr", "tools/xpepm", "tools/dismount"}) WriteFile(Path(tool), "#!/bin/sh\n", 0755);
    QDir().mkpath(Path("outside"));
    QDir().mkpath(Path("sys"));
    QDir().mkpath(Path("data"));
    QDir().mkpath(Path("locks"));
    fConfig.InstallFolder = Path("opt/korva/");
    fConfig.SystemRoot = Path("sys");
    fConfig.DataMountPoint = Path("data");
    fConfig.ApplicationLockFile = Path("locks/MyMutexKorva.lock");
    fConfig.SetupLockFile = Path("locks/MyMutexSetup.lock");
    fConfig.Ewfmgr = Path("tools/ewfmgr");
    fConfig.Xpepm = Path("tools/xpepm");
    fConfig.Dismount = Path("tools/dismount");
    fConfig.SelfFile = Path("usb/setup");
    WriteFile(fConfig.SelfFile, "the updater", 0755);
    // The application in the payload must carry this version; ApplicationOfAnotherVersion fails by
    // giving it a different one.
    fConfig.ApplicationVersion = OwnVersion();

    fOldProgram = ProgramWithVersion({1, 0, 0, 0});
    fNewProgram = ProgramWithVersion(OwnVersion());
    ASSERT_FALSE(fNewProgram.isEmpty());
    // Distinct contents let the tests tell the old, new and previous copies apart by their bytes.
    ASSERT_NE(fOldProgram, fNewProgram);
    WriteFile(Installed("korva"), fOldProgram, 0755);
    fPayload.Files["korva_exe"] = fNewProgram;
    fPayload.Files["KUP_TAR"] = MakeTar({{"Korva Keyboard Updater", TTarEntry::File, "#!/bin/sh\nexit 0\n", {}, 0755},
                                         {"firmware/", TTarEntry::Folder, {}, {}, 0755},
                                         {"firmware/KV800.hex", TTarEntry::File, ":00000001FF\n"}});
    // Requests not waited for never end and get -1. Waited ones end with the code set in
    // fExitCodes for their file name.
    fStarter.Handler = [this](const TkvProcessRequest& request) {
      TkvProcessResult result;
      result.Started = true;
      result.Ended = request.Wait;
      result.ExitCode = request.Wait ? fExitCodes.value(QFileInfo(request.Program).fileName(), 0) : -1;
      if (result.ExitCode == 999) result.Ended = false;  // still running at its time limit
      return result;
    };
  }

  TkvUpdater MakeUpdater() {
    // The last argument counts each wait step instead of sleeping, so waiting for the application
    // costs no real time.
    return TkvUpdater(fConfig, fStarter, fRegistry, fSplash, fPayload, [this](int) { ++fWaits; });
  }

  // Each request as "name arguments", "&" marking one not waited for.
  QStringList Calls() const {
    QStringList calls;
    for (const TkvProcessRequest& request : fStarter.Requests)
      calls << (QFileInfo(request.Program).fileName() + ' ' + request.Arguments.join(' ') + (request.Wait ? "" : " &"));
    return calls;
  }

  // True if any one of the three records written by the installation exists; the failure cases
  // need all three absent.
  bool Recorded() {
    return fRegistry.ValueExists("Software\\BRELLIN\\KORVA\\ApplyedUpdates", "UPD1.7") ||
           fRegistry.ValueExists(kRunKey, "Korva") || fRegistry.ValueExists(kRunKey + "Once", "KorvaUpdater");
  }
};

TEST_F(TUpdaterFixture, InstallationRunsEveryStepInOrder) {
  WriteFile(Installed("KV800.log"), "old");
  WriteFile(Installed("KV800dir/inside.txt"), "old");
  WriteFile(Installed("keep.txt"), "mine");
  WriteFile(Path("outside/target.txt"), "not to delete");
  // A link to a folder outside the install tree, matching the KV800 name pattern; deleting it must
  // remove only the link.
  ASSERT_TRUE(QFile::link(Path("outside"), Installed("KV800link")));
  // In the data mount only KV800*.tmp plain files go: KV800a.tmp is removed, while the folder
  // KV800b.tmp and other.tmp stay.
  WriteFile(Path("data/KV800a.tmp"), "leftover");
  WriteFile(Path("data/KV800b.tmp/inside"), "a folder stays");
  WriteFile(Path("data/other.tmp"), "stays");
  // A stale second-stage entry that this installation must replace.
  fRegistry.WriteString(kRunKey + "Once", "KorvaUpdater", "/old/setup");
  // The firmware updater finds its package unpacked beside it.
  bool packageThere = false;
  // The fixture's handler is kept and called after the check, so the configured exit codes still
  // apply.
  auto handler = fStarter.Handler;
  fStarter.Handler = [&](const TkvProcessRequest& request) {
    if (request.Program.endsWith("Korva Keyboard Updater"))
      packageThere = QFileInfo(request.WorkingFolder + "/firmware/KV800.hex").isFile();
    return handler(request);
  };

  TkvUpdater updater = MakeUpdater();
  ASSERT_EQ(updater.Run({}), uoInstalled) << updater.GetError().toStdString();

  // All ewfmgr calls come before the firmware updater, and the restart comes last and is not
  // waited for.
  EXPECT_EQ(Calls(), QStringList({"ewfmgr c: -deactivatehorm", "ewfmgr c: -commitanddisable -live", "ewfmgr c: -enable",
                                  "Korva Keyboard Updater -s -x", "xpepm -restart &"}));
  EXPECT_TRUE(packageThere);
  EXPECT_EQ(ReadFile(Installed("korva")), fNewProgram);
  // The old program is kept as korva.previous, which rollback uses.
  EXPECT_EQ(ReadFile(Installed("korva.previous")), fOldProgram);
  EXPECT_TRUE(QFileInfo(Installed("korva")).isExecutable());
  // The updater's own file is copied from SelfFile into the install folder, and the RunOnce entry
  // below points at that copy.
  EXPECT_EQ(ReadFile(Installed("setup")), "the updater");
  EXPECT_EQ(Everything(Installed("TEMP")), QStringList());
  struct stat temp {};
  ASSERT_EQ(::lstat(QFile::encodeName(Installed("TEMP")).constData(), &temp), 0);
  // TEMP is left empty and private (0700) after the package has been unpacked and run.
  EXPECT_EQ(temp.st_mode & 07777, 0700u);
  // KV800.log, KV800dir and KV800link are gone, while keep.txt stays.
  EXPECT_EQ(Everything(Installed("")), QStringList({"TEMP", "keep.txt", "korva", "korva.previous", "setup"}));
  EXPECT_EQ(ReadFile(Path("outside/target.txt")), "not to delete") << "a link is deleted as a link";
  EXPECT_EQ(Everything(Path("data")), QStringList({"KV800b.tmp", "KV800b.tmp/inside", "other.tmp"}));

  EXPECT_TRUE(fRegistry.ReadBool("Software\\BRELLIN\\KORVA\\ApplyedUpdates", "UPD1.7", false));
  EXPECT_EQ(fRegistry.ReadString(kRunKey, "Korva", {}), Installed("korva"));
  // The stale second-stage entry gave way to this update's: the copy of setup just installed.
  EXPECT_EQ(fRegistry.ReadString(kRunKey + "Once", "KorvaUpdater", {}), Installed("setup") + " -stp2");
  EXPECT_EQ(fRegistry.ReadInteger("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\policies\\Explorer", "NoDriveTypeAutoRun", 0), 255);
  EXPECT_EQ(fRegistry.ReadInteger("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "EnableBalloonTips", 9), 0);
  EXPECT_EQ(fRegistry.ReadInteger("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", "DisableStatusMessages", 9), 1);
  EXPECT_EQ(fRegistry.ReadString(".DEFAULT\\Control Panel\\Colors", "Background", {}), "132 132 140");
  EXPECT_EQ(fRegistry.ReadString("Control Panel\\Cursors", "Wait", {}), "%SYSTEMROOT%\\Cursors\\busy_m_KV.cur");
  EXPECT_EQ(fSplash.Shown, 1);
  // Progress ends at 100, and no OK is awaited on success.
  EXPECT_EQ(fSplash.Progress, 100);
  EXPECT_EQ(fSplash.OkWaits, 0);

  // Installed again: the program just installed becomes the previous one.
  fPayload.Files["korva_exe"] = fNewProgram;
  // Installing again rotates the program just installed into korva.previous, even when it is the
  // same bytes.
  ASSERT_EQ(MakeUpdater().Run({}), uoInstalled);
  EXPECT_EQ(ReadFile(Installed("korva.previous")), fNewProgram);
}

TEST_F(TUpdaterFixture, ToolsThatAreNotConfiguredAreSkipped) {
  fConfig.Ewfmgr.clear();
  // An empty path and a path to a missing file are both skipped, leaving only the firmware updater
  // call.
  fConfig.Xpepm = Path("tools/missing");
  ASSERT_EQ(MakeUpdater().Run({}), uoInstalled);
  EXPECT_EQ(Calls(), QStringList({"Korva Keyboard Updater -s -x"}));
}

struct TFailureCase {
  const char* Name;
  std::function<void(TUpdaterFixture&)> Arrange;
};
void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.Name; }

struct TUpdaterFailure : TUpdaterFixture, ::testing::WithParamInterface<TFailureCase> {};

// Builds an Arrange step that replaces the package with a valid updater followed by the given
// entries. OUTSIDE in paths and link targets becomes this fixture's outside folder, which exists
// only while the test runs.
std::function<void(TUpdaterFixture&)> Package(std::vector<TTarEntry> entries) {
  return [entries](TUpdaterFixture& f) {
    std::vector<TTarEntry> all{{"Korva Keyboard Updater", TTarEntry::File, "#!/bin/sh\n", {}, 0755}};
    // Each entry is copied, so the replacements never change the captured list, which stays the
    // same if the step runs again.
    for (TTarEntry entry : entries) {
      entry.Path.replace("OUTSIDE", f.Path("outside"));
      entry.LinkTarget.replace("OUTSIDE", f.Path("outside"));
      all.push_back(entry);
    }
    f.fPayload.Files["KUP_TAR"] = MakeTar(all);
  };
}

// Whatever fails, the old program stays, nothing is recorded, the PC is not restarted,
// and nothing reaches outside the temporary folder.
TEST_P(TUpdaterFailure, LeavesThePreviousInstallation) {
  // Arrange runs before MakeUpdater, so changes to config, payload, registry or exit codes are in
  // place for this run.
  GetParam().Arrange(*this);
  TkvUpdater updater = MakeUpdater();
  EXPECT_EQ(updater.Run({}), uoFailed);
  EXPECT_FALSE(updater.GetError().isEmpty());
  EXPECT_EQ(ReadFile(Installed("korva")), fOldProgram);
  EXPECT_FALSE(Recorded());
  for (const QString& call : Calls()) EXPECT_FALSE(call.startsWith("xpepm")) << "restarted";
  EXPECT_EQ(Everything(Path("outside")), QStringList());
  EXPECT_EQ(Everything(Installed("TEMP")), QStringList());
  // A failure waits for exactly one OK, so its message stays on screen.
  EXPECT_EQ(fSplash.OkWaits, 1);
  ASSERT_FALSE(fSplash.Texts.isEmpty());
  EXPECT_TRUE(fSplash.Texts.last().startsWith("The update failed: ")) << fSplash.Texts.last().toStdString();
}

// FirmwareTimeOut uses exit code 999, which the handler turns into not ended. The three Refused
// cases make one registry write fail late in the installation, and the shared check requires that
// the old program and records are still untouched.
INSTANTIATE_TEST_SUITE_P(
    Installation, TUpdaterFailure,
    ::testing::Values(
        TFailureCase{"PackageClimbsOut", Package({{"../../../outside/x", TTarEntry::File, "out"}})},
        TFailureCase{"PackageAbsolutePath", Package({{"OUTSIDE/abs", TTarEntry::File, "out"}})},
        TFailureCase{"PackageLinkOutOfTemp", Package({{"out", TTarEntry::SymLink, {}, "OUTSIDE"}, {"out/x", TTarEntry::File, "y"}})},
        TFailureCase{"PackageHardLink", Package({{"hard", TTarEntry::HardLink, {}, "Korva Keyboard Updater"}})},
        TFailureCase{"PackageFifo", Package({{"pipe", TTarEntry::Fifo}})},
        TFailureCase{"PackageWithoutUpdater", [](TUpdaterFixture& f) { f.fPayload.Files["KUP_TAR"] = MakeTar({{"readme", TTarEntry::File, "x"}}); }},
        TFailureCase{"FirmwareRefused", [](TUpdaterFixture& f) { f.fExitCodes["Korva Keyboard Updater"] = 1; }},
        TFailureCase{"FirmwareTimeOut", [](TUpdaterFixture& f) { f.fExitCodes["Korva Keyboard Updater"] = 999; }},
        TFailureCase{"ToolExits2", [](TUpdaterFixture& f) { f.fExitCodes["ewfmgr"] = 2; }},
        TFailureCase{"ApplicationMissing", [](TUpdaterFixture& f) { f.fPayload.Files.remove("korva_exe"); }},
        TFailureCase{"ApplicationOfAnotherVersion", [](TUpdaterFixture& f) { f.fPayload.Files["korva_exe"] = ProgramWithVersion({1, 0, 0, 7}); }},
        TFailureCase{"UpdateRecordRefused", [](TUpdaterFixture& f) { f.fRegistry.RefusedName = "UPD1.7"; }},
        TFailureCase{"SecondStageEntryRefused", [](TUpdaterFixture& f) { f.fRegistry.RefusedName = "KorvaUpdater"; }},
        TFailureCase{"SystemSettingRefused", [](TUpdaterFixture& f) { f.fRegistry.RefusedName = "NoDriveTypeAutoRun"; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TUpdaterFixture, SecondUpdaterEndsSilently) {
  // Holding the setup lock from a second object makes this run a second instance.
  TkvSingleInstance other(fConfig.SetupLockFile);
  ASSERT_EQ(other.TryAcquire(), ilAcquired);
  // It ends before showing the splash or starting any tool, and leaves the program in place.
  EXPECT_EQ(MakeUpdater().Run({}), uoAlreadyRunning);
  EXPECT_EQ(fSplash.Shown, 0);
  EXPECT_TRUE(fStarter.Requests.empty());
  EXPECT_EQ(ReadFile(Installed("korva")), fOldProgram);
}

TEST_F(TUpdaterFixture, WaitsForTheApplicationToEnd) {
  QLockFile application(fConfig.ApplicationLockFile);
  ASSERT_TRUE(application.tryLock(0));
  TkvUpdater updater = MakeUpdater();
  EXPECT_EQ(updater.Run({}), uoFailed);
  // 150 steps of 100 ms give up after 15 s and fail before touching anything.
  EXPECT_EQ(fWaits, 150) << "15 s in 100 ms steps";
  EXPECT_TRUE(fStarter.Requests.empty()) << "no tool before the application has ended";
  application.unlock();
  fWaits = 0;
  // With the lock released the application is no longer running, so no wait step is taken.
  EXPECT_EQ(MakeUpdater().Run({}), uoInstalled);
  EXPECT_EQ(fWaits, 0);
}

TEST_F(TUpdaterFixture, SecondStageSetsTheFilterAndStartsTheApplication) {
  TkvUpdater updater = MakeUpdater();
  // Arguments match without regard to case: -STP2 here, -ROLLBACK below.
  EXPECT_EQ(updater.Run({"-STP2"}), uoSecondStageDone);
  // The second stage activates the filter, dismounts the data drive and starts the installed
  // application without waiting, showing no splash.
  EXPECT_EQ(Calls(), QStringList({"ewfmgr c: -activatehorm", "dismount d:", "korva  &"}));
  EXPECT_EQ(fStarter.Requests.back().Program, Installed("korva"));
  // The second stage takes exactly one wait step.
  EXPECT_EQ(fWaits, 1);
  EXPECT_EQ(fSplash.Shown, 0);
}

TEST_F(TUpdaterFixture, HibernationFileIsClearedBeforeInstalling) {
  WriteFile(Path("sys/hiberfil.sys"), "memory image");
  ASSERT_EQ(MakeUpdater().Run({}), uoInstalled);
  EXPECT_FALSE(QFileInfo::exists(Path("sys/hiberfil.sys")));
  // With no stored value, a fixed value of 38 hex digits, that is 19 bytes, is written.
  EXPECT_EQ(fRegistry.ReadString(kPowerKey, "Heuristics", {}), "05000000000100000000000000000000" "3F4200");
  EXPECT_EQ(QByteArray::fromHex(fRegistry.ReadString(kPowerKey, "Heuristics", {}).toLatin1()).size(), 19);

  // A stored value longer than six bytes gets its seventh byte cleared.
  WriteFile(Path("sys/hiberfil.sys"), "memory image");
  fRegistry.WriteString(kPowerKey, "Heuristics", "0102030405060708");
  ASSERT_EQ(MakeUpdater().Run({}), uoInstalled);
  // 0102030405060708 holds the bytes 01 to 08; the seventh, 07, becomes 00 and all others are
  // kept.
  EXPECT_EQ(fRegistry.ReadString(kPowerKey, "Heuristics", {}), "0102030405060008");
}

TEST_F(TUpdaterFixture, HibernationFileThatStaysAsksForARestart) {
  WriteFile(Path("sys/hiberfil.sys"), "memory image");
  // A RemovePath that always fails leaves the hibernation file in place.
  fConfig.RemovePath = [](const QString&) { return false; };
  // The updater then returns its own outcome, shows one message, waits for OK and starts a
  // restart, installing nothing.
  EXPECT_EQ(MakeUpdater().Run({}), uoHibernationCleared);
  EXPECT_EQ(fSplash.Texts, QStringList{"! Memory cleaning done. Please run the Updater again after restart !"});
  EXPECT_EQ(fSplash.OkWaits, 1);
  EXPECT_EQ(Calls().last(), "xpepm -restart &");
  EXPECT_EQ(ReadFile(Installed("korva")), fOldProgram);
  EXPECT_FALSE(Recorded());
}

TEST_F(TUpdaterFixture, RollbackPutsThePreviousProgramBack) {
  // Before any installation there is no korva.previous, so rollback fails and the current program
  // stays.
  EXPECT_EQ(MakeUpdater().Run({"-rollback"}), uoFailed) << "nothing to go back to";
  EXPECT_EQ(ReadFile(Installed("korva")), fOldProgram);
  ASSERT_EQ(MakeUpdater().Run({}), uoInstalled);
  ASSERT_EQ(MakeUpdater().Run({"-ROLLBACK"}), uoRolledBack);
  EXPECT_EQ(ReadFile(Installed("korva")), fOldProgram);
  // The previous copy is moved back rather than copied, so korva.previous no longer exists
  // afterward.
  EXPECT_FALSE(QFileInfo::exists(Installed("korva.previous")));
}

}  // namespace
