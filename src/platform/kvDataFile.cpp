/*
 * Saves data files by replacing them whole, and reads them with a size bound. A save goes straight
 * through QSaveFile or, while a TkvDataFileBatch is current on the thread, into the batch. There
 * it becomes an open temporary file beside the target, or the open target itself when its bytes
 * would not change. Batches nest: each records the one it hides and restores it when committed or
 * destroyed. Commit forces every held file to the disk, then renames the temporaries over their
 * targets and syncs each touched folder once, so a failed flush leaves every target as it was.
 */
#include "kvDataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Closes a descriptor when it goes out of scope.
struct TFileDescriptor {
  int fd = -1;
  ~TFileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The innermost batch of this thread; saves made on other threads do not see it.
thread_local TkvDataFileBatch* gCurrentBatch = nullptr;

// fsync on the folder makes the renames done in it durable; false when it cannot be opened or
// synced.
bool SyncFolder(const QString& folder) {
  TFileDescriptor dir;
  dir.fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

}  // namespace

TkvDataFileBatch::TkvDataFileBatch() : fOuter(gCurrentBatch) { gCurrentBatch = this; }

TkvDataFileBatch::~TkvDataFileBatch() {
  Discard();
  // Commit may already have restored the outer batch, so the stack is only popped here while this
  // batch is still on top.
  if (gCurrentBatch == this) gCurrentBatch = fOuter;
}

TkvDataFileBatch* TkvDataFileBatch::Current() { return gCurrentBatch; }

void TkvDataFileBatch::Discard() {
  for (TPending& pending : fPending) {
    if (pending.Fd >= 0) ::close(pending.Fd);
    // Entries kept by AddUnchanged have no temporary name, so the real file is never unlinked
    // here.
    if (!pending.Temporary.isEmpty()) ::unlink(QFile::encodeName(pending.Temporary).constData());
  }
  fPending.clear();
}

bool TkvDataFileBatch::AddUnchanged(const QString& fileName, const QByteArray& bytes) {
  TFileDescriptor file;
  // O_NOFOLLOW refuses a link as the last part of the name; the size check against the new bytes
  // avoids reading a file that must differ.
  file.fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != bytes.size())
    return false;
  QByteArray held(bytes.size(), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < held.size()) {
    const ssize_t count = ::read(file.fd, held.data() + got, size_t(held.size() - got));
    if (count < 0 && errno == EINTR) continue;
    // Zero before the expected size means the file shrank since fstat; either way it is treated as
    // changed.
    if (count <= 0) return false;
    got += count;
  }
  if (held != bytes) return false;
  TPending pending;
  pending.Target = fileName;
  pending.Fd = file.fd;
  // The descriptor moves into the batch, so Commit can fdatasync the file instead of rewriting it.
  file.fd = -1;
  fPending.push_back(pending);
  return true;
}

bool TkvDataFileBatch::Add(const QString& fileName, const std::function<bool(QIODevice& out, QString& error)>& write,
                           QString* error) {
  // The temporary file keeps the permissions of the file it replaces.
  struct stat target {};
  const QByteArray targetName = QFile::encodeName(fileName);
  const bool exists = ::stat(targetName.constData(), &target) == 0;
  TPending pending;
  pending.Target = fileName;
  // The name is the target plus eight random hex digits and ".tmp". O_EXCL makes an existing name
  // fail with EEXIST, which is the only error retried, up to 100 times.
  for (int attempt = 0; attempt < 100 && pending.Fd < 0; ++attempt) {
    pending.Temporary =
        fileName + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    pending.Fd = ::open(QFile::encodeName(pending.Temporary).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (pending.Fd < 0 && errno != EEXIST) break;
  }
  if (pending.Fd < 0) {
    SetError(error, fileName + QStringLiteral(": ") + SystemError(errno));
    return false;
  }
  // 07777 copies the set-id and sticky bits as well as the permission bits; a new file keeps 0666
  // less the umask.
  if (exists) ::fchmod(pending.Fd, target.st_mode & 07777);
  QFile out;
  QString writeError;
  // DontCloseHandle leaves the descriptor open for Commit after the QFile is closed.
  bool written = out.open(pending.Fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
  written = written && write(out, writeError);
  written = written && out.flush() && out.error() == QFileDevice::NoError;
  if (!written) {
    SetError(error, writeError.isEmpty() ? out.errorString() : writeError);
    out.close();
    ::close(pending.Fd);
    ::unlink(QFile::encodeName(pending.Temporary).constData());
    return false;
  }
  out.close();
  fPending.push_back(pending);
  return true;
}

bool TkvDataFileBatch::Commit(QString* error) {
  // Later saves are immediate again (or go to the outer batch).
  if (gCurrentBatch == this) gCurrentBatch = fOuter;
  if (fPending.empty()) return true;
  // Every file's write-back starts before the first wait, so that the disk takes them
  // together and the file system commits their metadata once.
  for (const TPending& pending : fPending) ::sync_file_range(pending.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  for (const TPending& pending : fPending) {
    if (::fdatasync(pending.Fd) != 0) {
      SetError(error, pending.Target + QStringLiteral(": ") + SystemError(errno));
      // A single failed flush drops the whole batch before any rename, so no target is changed.
      Discard();
      return false;
    }
  }
  bool replacedAll = true;
  QSet<QString> folders;
  for (TPending& pending : fPending) {
    ::close(pending.Fd);
    pending.Fd = -1;
    if (pending.Temporary.isEmpty()) continue;  // unchanged, and now on the disk
    // Checked again: something may have put a link there since the file was written.
    QString reason;
    const bool replaceable = KvIsReplaceableFile(pending.Target, &reason);
    if (!replaceable || ::rename(QFile::encodeName(pending.Temporary).constData(),
                                 QFile::encodeName(pending.Target).constData()) != 0) {
      // Only the first failure's text is kept, and the remaining files are still renamed, so a
      // false result can mean some targets were replaced.
      if (replacedAll) SetError(error, pending.Target + QLatin1Char(' ') + (replaceable ? SystemError(errno) : reason));
      ::unlink(QFile::encodeName(pending.Temporary).constData());
      replacedAll = false;
      continue;
    }
    folders.insert(QFileInfo(pending.Target).absolutePath());
  }
  // Emptied here so that the destructor's Discard finds nothing to close or unlink.
  fPending.clear();
  for (const QString& folder : folders) {
    if (!SyncFolder(folder)) {
      if (replacedAll) SetError(error, folder + QStringLiteral(": ") + SystemError(errno));
      replacedAll = false;
    }
  }
  return replacedAll;
}

bool KvReadDataFile(const QString& fileName, QByteArray& bytes, QString* error, qint64 maxSize) {
  bytes.clear();
  // Opened without blocking, so that a FIFO is refused instead of waited on; the checks
  // are made on the open file, not on the name, so the file cannot change in between.
  TFileDescriptor file;
  file.fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) {
    SetError(error, SystemError(errno));
    return false;
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    SetError(error, SystemError(errno));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    SetError(error, QStringLiteral("not a regular file"));
    return false;
  }
  if (status.st_size > maxSize) {
    SetError(error, QStringLiteral("larger than %1 bytes").arg(maxSize));
    return false;
  }
  // The file may grow while it is read: never read more than the bound.
  bytes.reserve(qsizetype(status.st_size));
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetError(error, SystemError(errno));
      bytes.clear();
      return false;
    }
    if (got == 0) return true;
    // With a bound of 100 and a file that was 100 bytes at fstat but has grown to 150, the total
    // passes 100 while reading and the read fails.
    if (bytes.size() + got > maxSize) {
      SetError(error, QStringLiteral("larger than %1 bytes").arg(maxSize));
      bytes.clear();
      return false;
    }
    bytes.append(chunk, qsizetype(got));
  }
}

bool KvIsReplaceableFile(const QString& fileName, QString* error) {
  struct stat status {};
  if (::lstat(QFile::encodeName(fileName).constData(), &status) != 0) {
    // A missing file can be created, so it counts as replaceable.
    if (errno == ENOENT) return true;
    SetError(error, SystemError(errno));
    return false;
  }
  if (S_ISLNK(status.st_mode)) {
    SetError(error, QStringLiteral("is a symbolic link, not written through"));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    SetError(error, QStringLiteral("is not a regular file"));
    return false;
  }
  return true;
}

bool KvSaveDataFileWith(const QString& fileName, const std::function<bool(QIODevice& out, QString& error)>& write,
                        QString* error) {
  if (fileName.isEmpty()) {
    SetError(error, QStringLiteral("no file name"));
    return false;
  }
  QString reason;
  // Checked before the batch too, so a batched save over a link or a device is refused at once.
  if (!KvIsReplaceableFile(fileName, &reason)) {
    SetError(error, fileName + QLatin1Char(' ') + reason);
    return false;
  }
  if (TkvDataFileBatch* batch = TkvDataFileBatch::Current()) return batch->Add(fileName, write, error);
  // QSaveFile writes a temporary file and commit() renames it over the target; cancelWriting()
  // drops the temporary.
  QSaveFile file(fileName);
  // Unbuffered: each write reaches the file system at once, so a full disk shows in the
  // write's own result instead of in a flush that commit() would not report.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    SetError(error, file.errorString());
    return false;
  }
  QString writeError;
  if (!write(file, writeError)) {
    SetError(error, writeError.isEmpty() ? file.errorString() : writeError);
    file.cancelWriting();
    return false;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    SetError(error, file.errorString());
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    SetError(error, file.errorString());
    return false;
  }
  return true;
}

bool KvSaveDataFile(const QString& fileName, const QByteArray& bytes, QString* error) {
  TkvDataFileBatch* batch = TkvDataFileBatch::Current();
  // In a batch, a file already holding exactly these bytes is only kept to be synced; if that
  // check fails, the normal path writes it.
  if (batch && KvIsReplaceableFile(fileName) && batch->AddUnchanged(fileName, bytes)) return true;
  return KvSaveDataFileWith(
      fileName,
      [&bytes](QIODevice& out, QString&) {
        qint64 written = 0;
        while (written < bytes.size()) {
          const qint64 count = out.write(bytes.constData() + written, bytes.size() - written);
          // A write may take only part of the buffer, so it is repeated from the offset. A zero or
          // negative count fails, and because writeError stays empty the device's own error text
          // is reported.
          if (count <= 0) return false;
          written += count;
        }
        return true;
      },
      error);
}

QString KvSetFileAside(const QString& fileName, const QString& kind) {
  const QString stem = fileName + QLatin1Char('.') + kind + QLatin1Char('-') +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = stem;
  // isSymLink is checked too because exists() follows links and misses a dangling one. The names
  // tried are the stem, then stem-2 up to stem-1000, after which nothing is moved and the result
  // is empty.
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
    if (n > 1000) return {};
    aside = stem + QLatin1Char('-') + QString::number(n);
  }
  // rename(2) moves a link or a FIFO itself, never what it points to.
  return ::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(aside).constData()) == 0 ? aside
                                                                                                      : QString();
}
