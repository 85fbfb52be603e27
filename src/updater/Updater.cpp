/*
 * Drives the console update in one of three modes chosen by the first argument: a full
 * installation, a second stage that runs once at the next session start, and a roll-back to the
 * kept program. The installation chains its steps through one ok flag, so the first failure skips
 * every later step. Fail keeps only the first error text, and ShowFailure then undoes a program
 * switch, empties the temporary folder and waits for the operator. New files are staged in the
 * TEMP folder inside the installation folder and moved into place by rename, after the old program
 * has been kept as a hard link or a copy. Every outside effect goes through the injected process
 * starter, registry, splash, payload and wait function.
 */
#include "Updater.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <memory>

#include "PackageExtractor.h"
#include "StartupRunner.h"
#include "kvFileUtils.h"
#include "kvProcess.h"
#include "kvProgramSettings.h"
#include "kvRegistry.h"
#include "kvSingleInstance.h"
#include "kvVersion.h"

namespace {

// Each successful step adds 4 percent, and Advance clamps the total at 100. A full run makes eight
// Advance calls and so reaches 32, then RunInstallation sets 100 at the end.
constexpr int kProgressStep = 4;
// WaitForApplicationToEnd polls the lock at this interval. With the default LockWaitMs of 15000
// that gives tries = 150, so 151 tries with 150 pauses between them.
constexpr int kLockPollMs = 100;

const QString kPowerKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Power");
const QString kExplorerPolicyKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\policies\\Explorer");
const QString kAdvancedKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
const QString kSystemPolicyKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System");
// These aliases make the start-up entries written here use the same key names that
// TkvStartupRunner reads.
const QString& kRunKey = TkvStartupRunner::kRunKey;
const QString& kRunOnceKey = TkvStartupRunner::kRunOnceKey;
const QString kCursorFolder = QStringLiteral("%SYSTEMROOT%\\Cursors\\");
const QString kArrowCursor = QStringLiteral("arrow_m_KV.cur");
const QString kBusyCursor = QStringLiteral("busy_m_KV.cur");
// Written when the power settings hold no heuristics yet.
const QByteArray kDefaultHeuristics = QByteArray::fromHex("05000000000100000000000000000000" "3F4200");

// Uses lstat rather than QFileInfo, so a symbolic link to a file does not count as a regular file.
// A path that lstat cannot examine gives false.
bool IsRegularFile(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Because the link itself is examined, a dangling link also counts as existing.
bool Exists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Removes one entry of a folder: a folder with its content, anything else (a link
// included) as itself. Links are never followed.
bool RemoveEntry(const QString& path) {
  struct stat info {};
  const QByteArray native = QFile::encodeName(path);
  // A path that lstat cannot examine, a missing one included, counts as already removed. Callers
  // can therefore use this to clear a path that may not exist.
  if (::lstat(native.constData(), &info) != 0) return true;
  // Since lstat does not follow links, only a real folder goes to RemoveFullDir. A link to a
  // folder is unlinked as itself, and its target is left alone.
  if (S_ISDIR(info.st_mode)) return RemoveFullDir(path);
  return ::unlink(native.constData()) == 0;
}

// Makes folder an empty folder that only its owner may use.
bool MakeEmptyPrivateFolder(const QString& folder) {
  // Whatever holds the name is removed first, even a file or a link, so the folder always starts
  // empty. mkpath also creates missing parents, and chmod 0700 then limits the folder to its
  // owner.
  if (!RemoveEntry(folder)) return false;
  if (!QDir().mkpath(folder)) return false;
  return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

// Accepts only an absolute path to an executable file. An empty or relative value from the
// settings gives false, and RunTool then skips the step.
bool IsExecutableTool(const QString& program) {
  if (program.isEmpty() || !QDir::isAbsolutePath(program)) return false;
  const QFileInfo info(program);
  return info.isFile() && info.isExecutable();
}

}  // namespace

// The folders default to /opt/korva/ and /, and the tool paths default to empty, which skips their
// steps. DataMountPoint stays empty when QStorageInfo finds no valid volume for the data path, and
// CleanUp then skips the leftover scan. Both lock file paths are built by
// TkvSingleInstance::LockFileFor from the data path.
TkvUpdaterConfig UpdaterConfigFromSettings(const TkvProgramSettings& settings) {
  TkvUpdaterConfig config;
  config.InstallFolder = settings.ReadFolder(QStringLiteral("PATH"), QStringLiteral("Install"), QStringLiteral("/opt/korva/"));
  config.SystemRoot = settings.ReadFolder(QStringLiteral("PATH"), QStringLiteral("System_Root"), QStringLiteral("/"));
  const QString data = settings.DataPath();
  const QStorageInfo storage(data);
  config.DataMountPoint = storage.isValid() ? storage.rootPath() : QString();
  config.ApplicationLockFile = TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexKorva"), data);
  config.SetupLockFile = TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexSetup"), data);
  config.Ewfmgr = settings.ReadString(QStringLiteral("TOOLS"), QStringLiteral("Ewfmgr"), QString());
  config.Xpepm = settings.ReadString(QStringLiteral("TOOLS"), QStringLiteral("Xpepm"), QString());
  config.Dismount = settings.ReadString(QStringLiteral("TOOLS"), QStringLiteral("Dismount"), QString());
  return config;
}

TkvUpdater::TkvUpdater(TkvUpdaterConfig config, IkvProcessStarter& starter, IkvRegistry& registry,
                       IkvUpdaterSplash& splash, IkvUpdaterPayload& payload, std::function<void(int)> wait)
    : fConfig(std::move(config)),
      fStarter(starter),
      fRegistry(registry),
      fSplash(splash),
      fPayload(payload),
      fWait(std::move(wait)) {}

QString TkvUpdater::InstallPath(const QString& name) const { return QDir(fConfig.InstallFolder).filePath(name); }

QString TkvUpdater::TempPath(const QString& name) const {
  return QDir(InstallPath(kTempName)).filePath(name);
}

// Only the first message is kept, so the splash names the step that failed first. Fail always
// returns false, so it can end an `ok || Fail(...)` chain or be returned directly.
bool TkvUpdater::Fail(const QString& error) {
  if (fError.isEmpty()) fError = error;
  return false;
}

void TkvUpdater::Advance() {
  fProgress = qMin(100, fProgress + kProgressStep);
  fSplash.SetProgress(fProgress);
}

TkvUpdaterOutcome TkvUpdater::Run(const QStringList& arguments) {
  // One updater at a time; a second one ends without a word.
  TkvSingleInstance instance(fConfig.SetupLockFile);
  // Any result other than ilHeldElsewhere goes on. The instance object lives until Run returns,
  // across whichever stage runs.
  if (instance.TryAcquire() == ilHeldElsewhere) return uoAlreadyRunning;
  // value(0) gives empty text for an empty list, so no argument means installation. An unknown
  // first argument also installs, and the comparison ignores case through toLower.
  const QString first = arguments.value(0).toLower();
  if (first == QLatin1String("-stp2")) return RunSecondStage();
  if (first == QLatin1String("-rollback")) return RunRollback();
  return RunInstallation();
}

bool TkvUpdater::RunTool(const QString& program, const QStringList& arguments, const QString& step) {
  // Tools come from the settings only; one that is not there skips its step.
  if (!IsExecutableTool(program)) return true;
  TkvProcessRequest request;
  request.Program = program;
  request.Arguments = arguments;
  request.Wait = true;
  request.TimeLimitMs = fConfig.ToolTimeLimitMs;
  // Not started, not ended within ToolTimeLimitMs (60000 by default), and a non-zero exit code
  // each get their own message, naming the step and the program.
  const TkvProcessResult result = fStarter.Run(request);
  if (!result.Started) return Fail(QStringLiteral("%1: %2 could not be started.").arg(step, program));
  if (!result.Ended) return Fail(QStringLiteral("%1: %2 did not end in time.").arg(step, program));
  if (result.ExitCode != 0)
    return Fail(QStringLiteral("%1: %2 failed (exit code %3).").arg(step, program).arg(result.ExitCode));
  return true;
}

bool TkvUpdater::WaitForApplicationToEnd() {
  // With no lock file configured, or when its folder does not exist, there is nothing to wait for.
  if (fConfig.ApplicationLockFile.isEmpty()) return true;
  if (!QFileInfo(QFileInfo(fConfig.ApplicationLockFile).absolutePath()).isDir()) return true;
  QLockFile lock(fConfig.ApplicationLockFile);
  // There is always at least one pause. For example, a LockWaitMs of 50 gives tries = max(1, 0) =
  // 1, which means two tries with one 100 ms wait between them.
  const int tries = qMax(1, fConfig.LockWaitMs / kLockPollMs);
  for (int i = 0; i <= tries; ++i) {
    if (lock.tryLock(0)) {
      // Free: the application has ended. The lock is left to it again at once; the
      // firmware updater runs before the restart, when nothing starts the application.
      lock.unlock();
      return true;
    }
    // No pause follows the last try, so the failure is reported right after it.
    if (i < tries) fWait(kLockPollMs);
  }
  return Fail(QStringLiteral("The console application is still running."));
}

bool TkvUpdater::ClearHibernation(bool& restartNeeded) {
  restartNeeded = false;
  const QString hibernationFile = QDir(fConfig.SystemRoot).filePath(QStringLiteral("hiberfil.sys"));
  if (!Exists(hibernationFile)) return true;

  // The stored value is hex text. When it is unset or decodes to nothing, the default bytes are
  // written. Otherwise only a value longer than six bytes is changed, by zeroing its byte at index
  // 6. A value of six bytes or fewer is left alone and nothing is written.
  const std::optional<QString> stored = fRegistry.ReadValue(kPowerKey, QStringLiteral("Heuristics"));
  QByteArray heuristics = stored ? QByteArray::fromHex(stored->toLatin1()) : QByteArray();
  bool write = false;
  if (heuristics.isEmpty()) {
    heuristics = kDefaultHeuristics;
    write = true;
  } else if (heuristics.size() > 6) {
    heuristics[6] = 0;
    write = true;
  }
  // The value is written back as upper-case hex, the form decoded above.
  if (write &&
      !fRegistry.WriteValue(kPowerKey, QStringLiteral("Heuristics"), QString::fromLatin1(heuristics.toHex().toUpper())))
    return Fail(QStringLiteral("The power settings could not be written."));

  // When the injected RemovePath is set, it replaces RemoveEntry.
  const bool removed = fConfig.RemovePath ? fConfig.RemovePath(hibernationFile) : RemoveEntry(hibernationFile);
  // If the file is still there, the operator must press OK, and restartNeeded makes
  // RunInstallation restart and return without installing. The step itself still counts as a
  // success.
  if (!removed || Exists(hibernationFile)) {
    fSplash.SetInformation(QStringLiteral("! Memory cleaning done. Please run the Updater again after restart !"));
    fSplash.WaitForOk();
    restartNeeded = true;
  }
  return true;
}

bool TkvUpdater::DeleteInstallLeftovers() {
  const QDir folder(fConfig.InstallFolder);
  // Hidden and system entries are listed too, so every name starting with KV800 is removed. The
  // first one that cannot be removed stops the step, with its name in the error.
  const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names)
    if (name.startsWith(QLatin1String("KV800")) && !RemoveEntry(folder.filePath(name)))
      return Fail(QStringLiteral("An old file could not be deleted: ") + name);
  return true;
}

bool TkvUpdater::CopySelf() {
  if (fConfig.SelfFile.isEmpty()) return true;
  const QString target = InstallPath(QFileInfo(fConfig.SelfFile).fileName());
  // Skips the copy when setup already runs from its installed copy. Comparing canonical paths also
  // matches the same file reached through links or dot segments.
  if (QFileInfo(target).canonicalFilePath() == QFileInfo(fConfig.SelfFile).canonicalFilePath()) return true;
  const QString staged = TempPath(QFileInfo(fConfig.SelfFile).fileName());
  // An older staged copy is removed first, because QFile::copy does not overwrite. rename then
  // puts the copy over the target in one step.
  QFile::remove(staged);
  if (!QFile::copy(fConfig.SelfFile, staged) || ::rename(QFile::encodeName(staged).constData(),
                                                         QFile::encodeName(target).constData()) != 0)
    return Fail(QStringLiteral("The updater could not be copied into the installation folder."));
  return true;
}

bool TkvUpdater::InstallApplication() {
  const QString staged = TempPath(kApplicationName);
  const QString installed = InstallPath(kApplicationName);
  const QString previous = InstallPath(kPreviousName);
  if (!fPayload.WriteTo(QStringLiteral("korva_exe"), staged))
    return Fail(QStringLiteral("The application could not be written."));
  ::chmod(QFile::encodeName(staged).constData(), 0755);
  std::array<quint16, 4> version{};
  // The version read from the written file must match the four configured numbers, element by
  // element. A failed read counts as a mismatch.
  if (!GetApplicationVersion(staged, version[0], version[1], version[2], version[3]) ||
      version != fConfig.ApplicationVersion)
    return Fail(QStringLiteral("The application written is not the one carried by this update."));

  // The old program is kept under its second name before the new one is renamed over
  // it: at every moment one complete program is installed.
  if (IsRegularFile(installed)) {
    // Any earlier korva.previous is cleared first, because link fails when the target name already
    // exists.
    if (!RemoveEntry(previous)) return Fail(QStringLiteral("The previous program could not be kept."));
    const QByteArray from = QFile::encodeName(installed);
    const QByteArray to = QFile::encodeName(previous);
    // A hard link keeps the old program without copying it. When link fails, a copy is made
    // instead, and only both failing stops the update.
    if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(installed, previous))
      return Fail(QStringLiteral("The previous program could not be kept."));
    // Tells ShowFailure to rename the kept program back instead of deleting the new one.
    fKeptPrevious = true;
  } else if (Exists(installed)) {
    return Fail(QStringLiteral("The installed program is not a regular file."));
  }
  // rename replaces the installed name in one step, so there is never a moment without a complete
  // program in place.
  if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(installed).constData()) != 0) {
    return Fail(QStringLiteral("The application could not be installed."));
  }
  // From here on, a failure in any later step makes ShowFailure undo this switch.
  fProgramSwitched = true;
  return true;
}

bool TkvUpdater::InstallFirmware() {
  const QString package = TempPath(kPackageName);
  if (!fPayload.WriteTo(QStringLiteral("KUP_TAR"), package))
    return Fail(QStringLiteral("The firmware package could not be written."));
  // The package is unpacked into TEMP, the same folder that holds the tar file.
  const TkvPackageResult unpacked = ExtractPackageFile(package, InstallPath(kTempName));
  if (!unpacked.Ok) return Fail(QStringLiteral("The firmware package was refused: ") + unpacked.Error);

  const QString program = TempPath(kFirmwareUpdaterName);
  if (!IsRegularFile(program)) return Fail(QStringLiteral("The firmware package has no updater program."));
  TkvProcessRequest request;
  request.Program = program;
  request.Arguments = {QStringLiteral("-s"), QStringLiteral("-x")};
  // The firmware updater runs inside TEMP, where its package was unpacked, and may take up to
  // FirmwareTimeLimitMs (ten minutes by default).
  request.WorkingFolder = InstallPath(kTempName);
  request.Wait = true;
  request.TimeLimitMs = fConfig.FirmwareTimeLimitMs;
  const TkvProcessResult result = fStarter.Run(request);
  if (!result.Started) return Fail(QStringLiteral("The firmware updater could not be started."));
  if (!result.Ended) return Fail(QStringLiteral("The firmware updater did not end in time."));
  if (result.ExitCode != 0)
    return Fail(QStringLiteral("The firmware update failed (exit code %1).").arg(result.ExitCode));
  return true;
}

bool TkvUpdater::WriteRegistrySettings() {
  // Each write runs only while all earlier ones succeeded, and a single message covers any failed
  // write.
  bool ok = fRegistry.WriteInteger(kExplorerPolicyKey, QStringLiteral("NoDriveTypeAutoRun"), 255);
  // The loop writes the same colours and cursors twice: once under the ".DEFAULT\" prefix and once
  // with an empty prefix, the key paths being otherwise the same.
  for (const QString& user : {QStringLiteral(".DEFAULT\\"), QString()}) {
    ok = ok && fRegistry.WriteString(user + QStringLiteral("Control Panel\\Colors"), QStringLiteral("Background"),
                                     QStringLiteral("132 132 140"));
    const QString cursors = user + QStringLiteral("Control Panel\\Cursors");
    ok = ok && fRegistry.WriteString(cursors, QStringLiteral("Arrow"), kCursorFolder + kArrowCursor);
    // Wait, AppStarting and Help all get the busy cursor file, while Arrow gets the arrow one.
    for (const QString& name : {QStringLiteral("Wait"), QStringLiteral("AppStarting"), QStringLiteral("Help")})
      ok = ok && fRegistry.WriteString(cursors, name, kCursorFolder + kBusyCursor);
  }
  ok = ok && fRegistry.WriteInteger(kAdvancedKey, QStringLiteral("EnableBalloonTips"), 0);
  ok = ok && fRegistry.WriteInteger(kSystemPolicyKey, QStringLiteral("DisableStatusMessages"), 1);
  return ok || Fail(QStringLiteral("The system settings could not be written."));
}

bool TkvUpdater::CleanUp() {
  // Leftovers in the data disk's root: regular files only, never through a link.
  if (!fConfig.DataMountPoint.isEmpty()) {
    const QDir root(fConfig.DataMountPoint);
    // The name filter admits only KV800*.tmp. IsRegularFile then skips any link or folder that the
    // listing still returns.
    const QStringList names = root.entryList({QStringLiteral("KV800*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
      const QString path = root.filePath(name);
      if (IsRegularFile(path) && ::unlink(QFile::encodeName(path).constData()) != 0)
        return Fail(QStringLiteral("A leftover file could not be deleted: ") + name);
    }
  }
  // TEMP is emptied again after the firmware updater ran, so the unpacked files do not stay
  // behind.
  return MakeEmptyPrivateFolder(InstallPath(kTempName)) ||
         Fail(QStringLiteral("The temporary folder could not be emptied."));
}

bool TkvUpdater::WriteStartupEntries() {
  // Old values are cleared under both keys first. For example, an earlier KorvaUpdater RunOnce
  // entry is gone even when SelfFile is empty and no new one is written.
  for (const QString& key : {kRunKey, kRunOnceKey})
    for (const QString& name : {QStringLiteral("Korva"), QStringLiteral("KorvaUpdater")}) fRegistry.DeleteValue(key, name);
  // The second stage runs once at the next session start, from the copy of setup in
  // the installation folder; the application starts from its Run entry.
  bool ok = fRegistry.WriteString(kRunKey, QStringLiteral("Korva"), StartupCommandLine(InstallPath(kApplicationName), {}));
  if (ok && !fConfig.SelfFile.isEmpty())
    ok = fRegistry.WriteString(kRunOnceKey, QStringLiteral("KorvaUpdater"),
                               StartupCommandLine(InstallPath(QFileInfo(fConfig.SelfFile).fileName()),
                                                  {QStringLiteral("-stp2")}));
  // The applied-update flag is written last, so it is set only after both start-up entries exist.
  if (ok && fRegistry.WriteBool(kAppliedUpdatesKey, kUpdateIdentifier, true)) return true;
  // Half a record would claim an update that was not finished.
  fRegistry.DeleteValue(kRunKey, QStringLiteral("Korva"));
  fRegistry.DeleteValue(kRunOnceKey, QStringLiteral("KorvaUpdater"));
  fRegistry.DeleteValue(kAppliedUpdatesKey, kUpdateIdentifier);
  return Fail(QStringLiteral("The start-up entry could not be written."));
}

void TkvUpdater::Restart() {
  // Without a usable restart tool nothing happens, and the caller's outcome is unchanged.
  if (!IsExecutableTool(fConfig.Xpepm)) return;
  fStarter.StartProcess(fConfig.Xpepm, {QStringLiteral("-restart")}, false);
}

void TkvUpdater::ShowFailure() {
  // The program in force before this run stays in force.
  if (fProgramSwitched) {
    const QByteArray previous = QFile::encodeName(InstallPath(kPreviousName));
    const QByteArray installed = QFile::encodeName(InstallPath(kApplicationName));
    // rename puts the kept program back over the new one. When none was kept, the new program is
    // deleted, because no program was installed before this run.
    if (fKeptPrevious)
      ::rename(previous.constData(), installed.constData());
    else
      ::unlink(installed.constData());
    fProgramSwitched = false;
  }
  // What was unpacked goes; what it wrote elsewhere it could not write.
  MakeEmptyPrivateFolder(InstallPath(kTempName));
  // The splash turns the "\r\n" into a line break.
  fSplash.SetInformation(QStringLiteral("The update failed: ") + fError +
                         QStringLiteral("\r\nThe console keeps its previous software."));
  fSplash.WaitForOk();
}

TkvUpdaterOutcome TkvUpdater::RunInstallation() {
  // Resets the state of each run, so a second call on the same object starts clean.
  fError.clear();
  fProgress = 0;
  fProgramSwitched = false;
  fKeptPrevious = false;
  fSplash.ShowSplash();
  fSplash.SetProgress(0);

  // The application must have ended before the write filter is opened and the
  // firmware updater takes the serial line.
  bool ok = WaitForApplicationToEnd();
  // The three write-filter commands run in this order, each only when the one before succeeded. A
  // missing Ewfmgr tool skips all three.
  ok = ok && RunTool(fConfig.Ewfmgr, {QStringLiteral("c:"), QStringLiteral("-deactivatehorm")}, QStringLiteral("Write filter")) &&
       RunTool(fConfig.Ewfmgr, {QStringLiteral("c:"), QStringLiteral("-commitanddisable"), QStringLiteral("-live")},
               QStringLiteral("Write filter")) &&
       RunTool(fConfig.Ewfmgr, {QStringLiteral("c:"), QStringLiteral("-enable")}, QStringLiteral("Write filter"));
  if (ok) Advance();

  bool restartNeeded = false;
  ok = ok && ClearHibernation(restartNeeded);
  // Returns before the installation folder is touched, with nothing installed and no error
  // recorded.
  if (ok && restartNeeded) {
    Restart();
    return uoHibernationCleared;
  }
  if (ok) Advance();

  // mkpath creates a missing installation folder before its leftovers are deleted.
  ok = ok && QDir().mkpath(fConfig.InstallFolder) && DeleteInstallLeftovers();
  if (ok) Advance();
  // TEMP must be empty before CopySelf and the payload files are staged in it.
  ok = ok && (MakeEmptyPrivateFolder(InstallPath(kTempName)) ||
              Fail(QStringLiteral("The temporary folder could not be emptied.")));
  ok = ok && CopySelf();
  if (ok) Advance();
  ok = ok && InstallApplication();
  if (ok) Advance();
  ok = ok && InstallFirmware();
  if (ok) Advance();
  ok = ok && WriteRegistrySettings();
  if (ok) Advance();
  ok = ok && CleanUp();
  if (ok) Advance();
  ok = ok && WriteStartupEntries();
  if (!ok) {
    ShowFailure();
    return uoFailed;
  }
  // Progress jumps from 32 to 100 here.
  fSplash.SetProgress(100);
  Restart();
  return uoInstalled;
}

TkvUpdaterOutcome TkvUpdater::RunSecondStage() {
  fError.clear();
  // The write filter and the data disk are set for the next start; the console is
  // started whatever they answered, so that the operator is never left without it.
  RunTool(fConfig.Ewfmgr, {QStringLiteral("c:"), QStringLiteral("-activatehorm")}, QStringLiteral("Write filter"));
  RunTool(fConfig.Dismount, {QStringLiteral("d:")}, QStringLiteral("Data disk"));
  const QString installed = InstallPath(kApplicationName);
  if (!IsRegularFile(installed) || !fStarter.StartProcess(installed, {}, false))
    Fail(QStringLiteral("The console application could not be started."));
  // A one-second pause through fWait, during which events go on, before the outcome is returned.
  fWait(1000);
  return fError.isEmpty() ? uoSecondStageDone : uoFailed;
}

TkvUpdaterOutcome TkvUpdater::RunRollback() {
  fError.clear();
  const QString previous = InstallPath(kPreviousName);
  // The four numbers are read only to check that the file carries a version.
  quint16 v1, v2, v3, v4;
  if (!IsRegularFile(previous) || !GetApplicationVersion(previous, v1, v2, v3, v4)) {
    Fail(QStringLiteral("There is no previous program to go back to."));
    return uoFailed;
  }
  // The rename moves the file back, so no korva.previous remains afterwards, and a second
  // roll-back fails.
  if (::rename(QFile::encodeName(previous).constData(), QFile::encodeName(InstallPath(kApplicationName)).constData()) != 0) {
    Fail(QStringLiteral("The previous program could not be put back."));
    return uoFailed;
  }
  return uoRolledBack;
}
