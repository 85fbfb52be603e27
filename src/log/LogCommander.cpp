#include "LogCommander.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>
#include <algorithm>

#include "kvDataFile.h"

namespace {

constexpr qint64 kCopyChunk = 64 * 1024;
// A dump never overwrites an older file; past this many files of one name it gives up.
constexpr int kMaxNameSuffix = 1000;

QString WithTrailingSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// The files the commander manages: "Log*.txt".
bool IsLogFileName(const QString& name) {
  return name.startsWith(QLatin1String("Log")) && name.endsWith(QLatin1String(".txt"));
}

// Log files directly in a folder, by name. Symbolic links are never followed.
QStringList LogFilesIn(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& entry : entries)
    if (IsLogFileName(entry.fileName())) paths << QDir::cleanPath(entry.filePath());
  return paths;
}

// Copies a file onto target atomically: the target is either the old file or the whole new one.
bool CopyFileAtomically(const QString& source, const QString& target, QString& error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    error = in.errorString();
    return false;
  }
  const auto copy = [&in](QIODevice& out, QString& reason) {
    QByteArray chunk;
    while (!(chunk = in.read(kCopyChunk)).isEmpty())
      if (out.write(chunk) != chunk.size()) return false;
    if (in.error() == QFileDevice::NoError) return true;
    reason = in.errorString();
    return false;
  };
  return KvSaveDataFileWith(target, copy, &error);
}

struct ArchiveCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFreer {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

}  // namespace

TLogCommander::TLogCommander(bool activated, const QString& folder, qint32 maxHD, qint32 maxRAMUnit,
                             quint32 maxDumpTimeUnit)
    : fActivated(activated),
      fFolderBase(WithTrailingSlash(folder)),
      // The program's own folder is read-only once installed: temporary files go to the system's.
      fFolderTmp(WithTrailingSlash(QDir::tempPath())),
      fMaxHD(maxHD),
      fMaxRAMUnit(maxRAMUnit),
      fMaxDumpTimeUnit(maxDumpTimeUnit) {
  LookForLogFiles(fFolderBase);
  std::stable_sort(fLogFiles.begin(), fLogFiles.end(),
                   [](const TLogFile& a, const TLogFile& b) { return CompareLogFileItem(a, b) < 0; });
}

TLogCommander::~TLogCommander() = default;

void TLogCommander::SetFolderSpec(const QString& path) {
  // The sub-path is written with either separator ("User\Show\Logs").
  QString subPath = path;
  subPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // It names a folder below the base; one that would lead elsewhere is refused.
  if (QDir::isAbsolutePath(subPath) || subPath.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
    qWarning("Log: refused log sub-folder \"%s\", logs go to the base folder", qUtf8Printable(path));
    subPath.clear();
  }
  fFolderSpec = WithTrailingSlash(subPath);
}

void TLogCommander::SetActivated(bool value) {
  fActivated = value;
  if (!value) DesactivateAllUnit();
}

TLogUnit* TLogCommander::CreateLogUnit(const QString& name, bool activated) {
  fUnits.push_back(std::make_unique<TLogUnit>(this, name, activated && fActivated, fMaxRAMUnit, fMaxDumpTimeUnit));
  return fUnits.back().get();
}

void TLogCommander::DeleteLogUnit(TLogUnit* unit) {
  const auto it = std::find_if(fUnits.begin(), fUnits.end(), [unit](const auto& owned) { return owned.get() == unit; });
  if (it == fUnits.end()) return;  // not ours (or already deleted): nothing to free
  unit->DumpLog(QStringLiteral("LogUnit : Destroyed"));
  fUnits.erase(it);
}

void TLogCommander::SetDumpInfoAllUnit(const QString& text) {
  for (auto& unit : fUnits) unit->SetDumpInfo(text);
}

void TLogCommander::DumpAllUnit(const QString& message) {
  const QString text = QStringLiteral("Commander : ") + message;
  for (auto& unit : fUnits) unit->DumpLog(text);
}

void TLogCommander::ActivateAllUnit() {
  if (!fActivated) return;
  for (auto& unit : fUnits) unit->SetActivated(true);
}

void TLogCommander::DesactivateAllUnit() {
  for (auto& unit : fUnits) unit->SetActivated(false);
}

qint64 TLogCommander::GetSizeLogFiles() const { return fSizeLogFiles; }

void TLogCommander::CountFailedWrite(const QString& reason) {
  ++fFailedWrites;
  qWarning("Log: %s", qUtf8Printable(reason));
}

void TLogCommander::CreateLogFile(const QString& name, const QByteArray& text) {
  // The name comes from a unit; it is a bare file name or nothing is written.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")) {
    CountFailedWrite(QStringLiteral("refused log file name \"") + name + QLatin1Char('"'));
    return;
  }
  try {
    CheckDiskSpace(text.size());
    const QString folder = fFolderBase + fFolderSpec;
    if (!folder.isEmpty() && !QDir().mkpath(folder)) {
      CountFailedWrite(QStringLiteral("cannot create the folder ") + folder);
      return;
    }
    const QString path = UniqueLogFilePath(folder, name);
    if (path.isEmpty()) {
      CountFailedWrite(QStringLiteral("no free file name for ") + folder + name);
      return;
    }
    // A log file is always new: it is written under a temporary name and renamed once
    // complete (a rename never replaces a file), so no reader or scan sees it half-written.
    // It is not flushed to disk first: a dump must not stall the live page on a slow disk.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".LogPart_XXXXXX")));
    file.setAutoRemove(false);
    bool written = file.open() && file.write(text) == text.size() && file.flush();
    const QString partName = file.fileName();
    const QString error = file.errorString();
    file.close();
    written = written && QFile::rename(partName, path);
    if (!written) {
      if (!partName.isEmpty()) QFile::remove(partName);
      CountFailedWrite(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + error);
      return;
    }
    AddToLogFiles(path);
  } catch (...) {
    CountFailedWrite(QStringLiteral("cannot write ") + name);
  }
}

QString TLogCommander::UniqueLogFilePath(const QString& folder, const QString& name) const {
  const QString stem = name.endsWith(QLatin1String(".txt")) ? name.chopped(4) : name;
  const QString suffix = name.endsWith(QLatin1String(".txt")) ? QStringLiteral(".txt") : QString();
  QString path = QDir::cleanPath(folder + name);
  for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
    if (n > kMaxNameSuffix) return QString();
    path = QDir::cleanPath(folder + stem + QLatin1Char('_') + QString::number(n) + suffix);
  }
  return path;
}

const TLogFile* TLogCommander::GetLogFile(const QString& path) const {
  const QString clean = QDir::cleanPath(path);
  for (const TLogFile& file : fLogFiles)
    if (file.path == clean) return &file;
  return nullptr;
}

void TLogCommander::DeleteLogFile(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  if (!QFile::remove(clean) && QFileInfo(clean).exists()) {
    ++fFailedDeletes;
    qWarning("Log: cannot delete %s", qUtf8Printable(clean));
  }
  // The entry goes even when the file could not be deleted: the budget loop must always move on.
  const auto it =
      std::find_if(fLogFiles.begin(), fLogFiles.end(), [&clean](const TLogFile& file) { return file.path == clean; });
  if (it == fLogFiles.end()) return;
  fSizeLogFiles -= it->size;
  fLogFiles.erase(it);
}

void TLogCommander::CheckDiskSpace(qint64 needed) {
  // The oldest files go first; a single dump larger than the whole budget empties the
  // list and is written all the same.
  while (!fLogFiles.empty() && fSizeLogFiles + needed > fMaxHD) DeleteLogFile(fLogFiles.front().path);
}

void TLogCommander::AddToLogFiles(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return;  // a file that is not there does not count against the budget
  TLogFile file;
  file.path = QDir::cleanPath(path);
  file.size = info.size();
  file.date = info.lastModified().toMSecsSinceEpoch();
  fSizeLogFiles += file.size;
  fLogFiles.push_back(file);
}

void TLogCommander::LookForLogFiles(const QString& folder) {
  for (const QString& path : LogFilesIn(folder)) AddToLogFiles(path);
  // Every real sub-folder is searched, whatever its name (user and show names may hold dots);
  // symbolic links are not followed, so a link loop cannot hang the start-up.
  const QFileInfoList subfolders =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& subfolder : subfolders) LookForLogFiles(subfolder.filePath());
}

int TLogCommander::CompareLogFileItem(const TLogFile& a, const TLogFile& b) {
  if (a.date < b.date) return -1;
  if (a.date > b.date) return 1;
  return 0;
}

bool TLogCommander::PackNCopyLogFilesTo(const QString& sourceFolder, const QString& destFolder, bool deleteAfter) {
  try {
    const QStringList sources = LogFilesIn(sourceFolder);
    if (sources.isEmpty()) return false;

    QTemporaryFile archiveFile(fFolderTmp + QStringLiteral("Tmp_XXXXXX.tar"));
    if (!archiveFile.open()) {
      CountFailedWrite(QStringLiteral("cannot create a temporary log pack in ") + fFolderTmp);
      return false;
    }
    archiveFile.close();  // libarchive writes it by name; the object still removes it at the end

    QStringList packed;
    if (!WriteTarArchive(archiveFile.fileName(), sources, packed)) {
      CountFailedWrite(QStringLiteral("cannot write the log pack ") + archiveFile.fileName());
      return false;
    }
    if (!QDir().mkpath(destFolder)) {
      CountFailedWrite(QStringLiteral("cannot create the folder ") + destFolder);
      return false;
    }
    const QString target = QDir(destFolder).filePath(QStringLiteral("LogPack.tar"));
    QString error;
    if (!CopyFileAtomically(archiveFile.fileName(), target, error)) {
      CountFailedWrite(QStringLiteral("cannot copy the log pack to ") + target + QStringLiteral(": ") + error);
      return false;
    }
    // Only now that the pack is safe at its destination may its sources go.
    if (deleteAfter)
      for (const QString& path : packed) DeleteLogFile(path);
    return true;
  } catch (...) {
    CountFailedWrite(QStringLiteral("cannot pack the log files of ") + sourceFolder);
    return false;
  }
}

bool TLogCommander::WriteTarArchive(const QString& archivePath, const QStringList& sources, QStringList& packed) const {
  std::unique_ptr<archive, ArchiveCloser> tar(archive_write_new());
  if (!tar) return false;
  // POSIX tar: plain ustar headers, with extended headers only for names ustar cannot hold.
  if (archive_write_set_format_pax_restricted(tar.get()) != ARCHIVE_OK) return false;
  if (archive_write_open_filename(tar.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK) return false;

  for (const QString& path : sources) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;  // gone since the listing: not packed, not deleted
    const QFileInfo info(path);
    std::unique_ptr<archive_entry, EntryFreer> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), info.fileName().toUtf8().constData());
    archive_entry_set_size(entry.get(), file.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(tar.get(), entry.get()) != ARCHIVE_OK) return false;

    qint64 written = 0;
    QByteArray chunk;
    while (!(chunk = file.read(kCopyChunk)).isEmpty()) {
      if (archive_write_data(tar.get(), chunk.constData(), static_cast<size_t>(chunk.size())) != chunk.size())
        return false;
      written += chunk.size();
    }
    if (archive_write_finish_entry(tar.get()) != ARCHIVE_OK) return false;
    // A file that changed while it was read is packed as far as it went, but kept.
    if (written == archive_entry_size(entry.get())) packed << path;
  }
  return archive_write_close(tar.get()) == ARCHIVE_OK;
}
