#pragma once
// Finding an update on the USB key and handing over to it. Nothing runs from the key:
// the update and its signature are copied into the data folder first, and the copy
// runs only when its version note passes the update test and its signature was made
// with the key of [UPDATE] Public_Key.

#include <QList>
#include <QString>
#include <QtGlobal>

class IkvProcessStarter;
class TkvUsbKey;

struct TkvUpdateEntry {
  QString Name;  // file name without ".exe", as listed
  QString File;  // absolute path on the key
};

// Update programs on the key: regular files (no links) whose name ends with ".exe" in
// any letter case and that pass the update test, first in the root, then in its
// sub-folder "Korva" (any letter case), each in name order. Nothing without a key.
QList<TkvUpdateEntry> ListUpdatePrograms(const TkvUsbKey& key);
// The listed name resolved again, root first: empty when it is no longer an update.
QString ResolveUpdateProgram(const TkvUsbKey& key, const QString& name);

// "Current version : v%d.%0.2d Build %d" of the application's major, minor and build.
QString CurrentVersionText(quint16 major, quint16 minor, quint16 build);
// "(KV800 ID : %4s-%4s-%4s-%4s)" of the console controller's identifier cut in four.
QString KeyboardIdText(const QString& id);

enum TkvUpdateStartResult {
  usStarted,
  usNoKey,           // no public key configured
  usNotSigned,       // signature missing or not valid
  usNotAnUpdate,     // the copy's version note fails the update test
  usNotCopied,       // unreadable, too large, or the data disk refused the copy
  usNotStarted,      // the program could not be started
};

// The operator's message for a refusal (empty for usStarted).
QString UpdateStartMessage(TkvUpdateStartResult result);

class TkvUpdateLauncher {
 public:
  static constexpr qint64 kMaxUpdateBytes = 512LL * 1024 * 1024;

  // dataFolder: the copy goes to its "Update" folder. settingsFile: named to the update
  // in KORVA_INI, so that it works with the settings in use.
  TkvUpdateLauncher(QString dataFolder, QString publicKeyHex, QString settingsFile, IkvProcessStarter& starter);

  // Copies file and file + ".sig" into the emptied update folder (mode 0700), checks
  // the copy, and starts it detached without arguments.
  TkvUpdateStartResult Start(const QString& file);
  // Copy and check only (benchmarks, tests): the copy's path, or empty with result set.
  QString PrepareCopy(const QString& file, TkvUpdateStartResult& result);

  QString GetUpdateFolder() const;

 private:
  QString fDataFolder;
  QString fPublicKeyHex;
  QString fSettingsFile;
  IkvProcessStarter& fStarter;
};
