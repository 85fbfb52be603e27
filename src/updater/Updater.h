#pragma once
// TkvUpdater: the two stages of the `setup` program, and its roll-back. It installs the
// console application and the console firmware that it carries, switches the program
// atomically, and checks every step: on any failure the error stays on the splash with
// "OK", nothing is recorded, the PC is not restarted and the previous program is in
// place. Everything outside (tools, the key/value store, the splash, the carried files,
// waits) is injected, so tests run both stages in-process.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class IkvProcessStarter;
class IkvRegistry;
class TkvProgramSettings;

// The splash window: picture, progress bar, one information text, an "OK" button.
class IkvUpdaterSplash {
 public:
  virtual ~IkvUpdaterSplash() = default;
  virtual void ShowSplash() = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetInformation(const QString& text) = 0;
  // Shows "OK" (its caption blinking) and returns once it was pressed or the program
  // is closing.
  virtual void WaitForOk() = 0;
};

// The files the updater carries: "korva_exe" (the application) and "KUP_TAR" (the
// firmware package). Writes one to a file; false when it is missing or not written.
class IkvUpdaterPayload {
 public:
  virtual ~IkvUpdaterPayload() = default;
  virtual bool WriteTo(const QString& resourceName, const QString& fileName) = 0;
};

struct TkvUpdaterConfig {
  // Installation folder: "korva", "korva.previous", "TEMP/", the copy of setup.
  QString InstallFolder;
  // Where "hiberfil.sys" is looked for.
  QString SystemRoot;
  // The data disk's mount point, cleaned of "KV800*.tmp" leftovers.
  QString DataMountPoint;
  // The application's single-instance lock file: the application and the firmware
  // updater never share the serial line.
  QString ApplicationLockFile;
  // setup's own single-instance lock file.
  QString SetupLockFile;
  // The tools, absolute paths; empty or missing skips their steps.
  QString Ewfmgr;
  QString Xpepm;
  QString Dismount;
  // The running setup program (copied into the installation folder).
  QString SelfFile;
  // The version note the carried application must have.
  std::array<quint16, 4> ApplicationVersion{};
  // Deletes one entry without following links; true when it is gone. Tests put in
  // a refusal that the super-user would not meet.
  std::function<bool(const QString&)> RemovePath;
  int ToolTimeLimitMs = 60000;
  int FirmwareTimeLimitMs = 10 * 60 * 1000;
  int LockWaitMs = 15000;
};

// The settings: [PATH] Install (/opt/korva/), [PATH] System_Root (/), [PATH] Data,
// [TOOLS] Ewfmgr, Xpepm, Dismount.
TkvUpdaterConfig UpdaterConfigFromSettings(const TkvProgramSettings& settings);

enum TkvUpdaterOutcome {
  uoInstalled,          // installed, recorded, restart requested
  uoHibernationCleared, // the hibernation file stayed: restart requested, nothing installed
  uoSecondStageDone,    // the write filter is set again and the application started
  uoRolledBack,         // "korva.previous" is the installed program again
  uoFailed,             // a step failed; see GetError()
  uoAlreadyRunning,     // another setup runs: ended silently
};

class TkvUpdater {
 public:
  static inline const QString kUpdateIdentifier = QStringLiteral("UPD1.7");
  static inline const QString kAppliedUpdatesKey = QStringLiteral("Software\\BRELLIN\\KORVA\\ApplyedUpdates");
  static inline const QString kApplicationName = QStringLiteral("korva");
  static inline const QString kPreviousName = QStringLiteral("korva.previous");
  static inline const QString kTempName = QStringLiteral("TEMP");
  static inline const QString kPackageName = QStringLiteral("KUP.tar");
  static inline const QString kFirmwareUpdaterName = QStringLiteral("Korva Keyboard Updater");

  // wait(ms) pauses while the program's events go on (the fake returns at once).
  TkvUpdater(TkvUpdaterConfig config, IkvProcessStarter& starter, IkvRegistry& registry, IkvUpdaterSplash& splash,
             IkvUpdaterPayload& payload, std::function<void(int)> wait);

  // The command line without the program name: none, "-stp2" or "-rollback" (any case).
  TkvUpdaterOutcome Run(const QStringList& arguments);

  TkvUpdaterOutcome RunInstallation();
  TkvUpdaterOutcome RunSecondStage();
  TkvUpdaterOutcome RunRollback();

  const QString& GetError() const { return fError; }

 private:
  bool Fail(const QString& error);
  void Advance();
  // Runs a tool of the settings, waited for; true when it is not configured, or ran
  // and exited 0.
  bool RunTool(const QString& program, const QStringList& arguments, const QString& step);
  bool WaitForApplicationToEnd();
  bool ClearHibernation(bool& restartNeeded);
  bool DeleteInstallLeftovers();
  bool CopySelf();
  bool InstallApplication();
  bool InstallFirmware();
  bool WriteRegistrySettings();
  bool CleanUp();
  bool WriteStartupEntries();
  void Restart();
  void ShowFailure();

  QString InstallPath(const QString& name) const;
  QString TempPath(const QString& name) const;

  TkvUpdaterConfig fConfig;
  IkvProcessStarter& fStarter;
  IkvRegistry& fRegistry;
  IkvUpdaterSplash& fSplash;
  IkvUpdaterPayload& fPayload;
  std::function<void(int)> fWait;
  QString fError;
  int fProgress = 0;
  // The program was switched during this run: a later failure switches it back.
  bool fProgramSwitched = false;
  // An installed program was kept as "korva.previous" during this run.
  bool fKeptPrevious = false;
};
