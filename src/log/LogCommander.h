#pragma once
// TLogCommander: owns the log units, knows the log folder, keeps the list of log files
// on disk and holds them within the disk budget. Logging never throws into the component
// that logs: a failed write is dropped and counted.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "LogUnit.h"

struct TLogFile {
  QString path;
  qint64 size = 0;
  qint64 date = 0;  // modification time, ms since the epoch (orders chronologically)
};

class TLogCommander {
 public:
  static constexpr qint32 kDefaultMaxHD = 25000000;
  static constexpr qint32 kDefaultMaxRAMUnit = 200000;
  static constexpr quint32 kDefaultMaxDumpTimeUnit = 60000;

  TLogCommander(bool activated, const QString& folder, qint32 maxHD = kDefaultMaxHD,
                qint32 maxRAMUnit = kDefaultMaxRAMUnit, quint32 maxDumpTimeUnit = kDefaultMaxDumpTimeUnit);
  ~TLogCommander();
  TLogCommander(const TLogCommander&) = delete;
  TLogCommander& operator=(const TLogCommander&) = delete;

  void SetFolderSpec(const QString& path);
  QString GetFolderSpec() const { return fFolderSpec; }
  QString GetFolderBase() const { return fFolderBase; }
  void SetActivated(bool value);
  bool GetActivated() const { return fActivated; }

  // The commander owns the unit; DeleteLogUnit dumps and frees it.
  TLogUnit* CreateLogUnit(const QString& name, bool activated);
  void DeleteLogUnit(TLogUnit* unit);
  void SetDumpInfoAllUnit(const QString& text);
  void DumpAllUnit(const QString& message);
  void ActivateAllUnit();
  void DesactivateAllUnit();
  // Packs the log files of sourceFolder into destFolder/LogPack.tar; false when nothing was packed or on failure.
  bool PackNCopyLogFilesTo(const QString& sourceFolder, const QString& destFolder, bool deleteAfter);

  qint64 GetSizeLogFiles() const;
  const std::vector<TLogFile>& GetLogFiles() const { return fLogFiles; }
  int GetFailedWrites() const { return fFailedWrites; }
  // Log files that could not be deleted (they stay on disk but leave the list).
  int GetFailedDeletes() const { return fFailedDeletes; }
  QString GetFolderTmp() const { return fFolderTmp; }

  // Used by the units.
  void CreateLogFile(const QString& name, const QByteArray& text);
  // A write that failed is dropped: it is counted and reported on the warning channel.
  void CountFailedWrite(const QString& reason);

 private:
  const TLogFile* GetLogFile(const QString& path) const;
  void DeleteLogFile(const QString& path);
  void CheckDiskSpace(qint64 needed);
  void AddToLogFiles(const QString& path);
  void LookForLogFiles(const QString& folder);
  static int CompareLogFileItem(const TLogFile& a, const TLogFile& b);
  QString UniqueLogFilePath(const QString& folder, const QString& name) const;
  bool WriteTarArchive(const QString& archivePath, const QStringList& sources, QStringList& packed) const;

  bool fActivated;
  std::vector<std::unique_ptr<TLogUnit>> fUnits;
  std::vector<TLogFile> fLogFiles;
  QString fFolderBase;
  QString fFolderSpec;
  QString fFolderTmp;
  qint32 fMaxHD;
  qint32 fMaxRAMUnit;
  quint32 fMaxDumpTimeUnit;
  qint64 fSizeLogFiles = 0;  // running sum of fLogFiles[].size
  int fFailedWrites = 0;
  int fFailedDeletes = 0;
};
