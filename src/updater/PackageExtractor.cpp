/*
 * Unpacks a tar archive, from a file or from memory, into an existing folder in two passes, each
 * over a newly opened reader. The first pass checks every header against the limits and path rules
 * and writes nothing. The second pass checks each header again, then creates folders and writes
 * files. Everything the second pass creates is recorded in TkvCreatedPaths, which removes it
 * newest first unless Keep is called after the last entry succeeds.
 */
#include "PackageExtractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using TArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// One source of archive bytes, opened afresh for each pass.
using TArchiveOpener = std::function<TArchivePtr()>;

TArchivePtr NewReader() {
  TArchivePtr reader(archive_read_new(), archive_read_free);
  // Only the tar format is enabled on the reader, so archives in other formats are not recognised.
  if (reader) archive_read_support_format_tar(reader.get());
  return reader;
}

// The entry's path as folder-relative components; nothing when the path is empty,
// absolute or climbs with "..". "./" gives no components (the folder itself).
std::optional<QStringList> SafeComponents(const char* rawPath) {
  // For example "" and "/etc/x" are refused here, while "a//./b" gives [a, b].
  if (rawPath == nullptr || *rawPath == '\0' || *rawPath == '/') return std::nullopt;
  const QString path = QFile::decodeName(rawPath);
  QStringList parts;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    // A ".." anywhere refuses the path, even one like "a/../b" that would stay inside.
    if (part == QLatin1String("..")) return std::nullopt;
    if (part == QLatin1String(".")) continue;
    parts << part;
  }
  return parts;
}

QString CheckEntry(archive_entry* entry, const TkvPackageLimits& limits, TkvPackageResult& totals,
                   QStringList& components) {
  const char* path = archive_entry_pathname(entry);
  const QString shown = path ? QString::fromUtf8(path).left(200) : QString();
  // Counted before any other check, so every header counts toward MaxEntries, whether it is
  // refused or not.
  if (++totals.Entries > limits.MaxEntries) return QStringLiteral("The package has too many entries.");
  if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr)
    return QStringLiteral("The package holds a link: ") + shown;
  const auto type = archive_entry_filetype(entry);
  if (type != AE_IFREG && type != AE_IFDIR) return QStringLiteral("The package holds a special file: ") + shown;
  const std::optional<QStringList> safe = SafeComponents(path);
  // A folder entry may be "./" (no components, the root itself), but a file needs a name.
  if (!safe || (type == AE_IFREG && safe->isEmpty())) return QStringLiteral("The package holds an unsafe path: ") + shown;
  components = *safe;
  if (type == AE_IFREG) {
    const la_int64_t size = archive_entry_size(entry);
    // Comparing against MaxBytes - Bytes instead of adding avoids overflow. With 512 MiB allowed
    // and 500 MiB counted, a 12 MiB file still fits and a 13 MiB file is refused.
    if (size < 0 || size > limits.MaxBytes - totals.Bytes) return QStringLiteral("The package is too large.");
    totals.Bytes += size;
  }
  return QString();
}

// What one unpacking created below its folder. A refused package takes back all of it,
// newest first, so that its folder is left as it was found.
class TkvCreatedPaths {
 public:
  TkvCreatedPaths() = default;
  TkvCreatedPaths(const TkvCreatedPaths&) = delete;
  TkvCreatedPaths& operator=(const TkvCreatedPaths&) = delete;
  ~TkvCreatedPaths() {
    if (fKept) return;
    for (auto it = fPaths.rbegin(); it != fPaths.rend(); ++it)
      it->second ? ::rmdir(it->first.constData()) : ::unlink(it->first.constData());
  }
  void AddFolder(const QByteArray& path) { fPaths.emplace_back(path, true); }
  void AddFile(const QByteArray& path) { fPaths.emplace_back(path, false); }
  void Keep() { fKept = true; }

 private:
  std::vector<std::pair<QByteArray, bool>> fPaths;
  bool fKept = false;
};

// Creates each missing folder of the path below root. Only folders we made or the
// root itself are walked: the root is emptied by its owner and the package holds no
// links, so nothing below it can lead elsewhere; a link found anyway refuses.
bool MakeFolders(const QString& root, const QStringList& components, qsizetype count, TkvCreatedPaths& created) {
  QString current = root;
  for (qsizetype i = 0; i < count; ++i) {
    current += u'/' + components[i];
    const QByteArray native = QFile::encodeName(current);
    struct stat info {};
    // lstat does not follow links, so a link in place of a folder fails S_ISDIR and refuses the
    // entry.
    if (::lstat(native.constData(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return false;
      continue;
    }
    if (::mkdir(native.constData(), 0755) != 0) return false;
    created.AddFolder(native);
  }
  return true;
}

bool WriteEntry(archive* reader, const QString& fileName, mode_t mode, qint64& written, qint64 maxBytes,
                TkvCreatedPaths& created) {
  const QByteArray native = QFile::encodeName(fileName);
  struct stat info {};
  // An existing regular file is truncated and overwritten but not recorded, so it is not deleted
  // if the package is refused later.
  const bool existed = ::lstat(native.constData(), &info) == 0;
  if (existed && !S_ISREG(info.st_mode)) return false;
  // O_NOFOLLOW fails on a link that appears after the lstat; mode 0600 keeps the file private
  // until fchmod sets its final mode.
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (!existed) created.AddFile(native);
  bool ok = true;
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    // A block that ends past maxBytes is refused at once, such as a sparse block at a large
    // offset, before the running total is checked.
    if (status < ARCHIVE_WARN || offset < 0 || static_cast<qint64>(offset + size) > maxBytes) {
      ok = false;
      break;
    }
    // The entry's declared size bounds what is written, even for sparse entries.
    written += static_cast<qint64>(size);
    // written is summed across all files of the package, so MaxBytes also bounds the data actually
    // read, not only the sizes the headers declare.
    if (written > maxBytes) {
      ok = false;
      break;
    }
    const auto* bytes = static_cast<const char*>(block);
    size_t left = size;
    off_t at = offset;
    while (left > 0) {
      const ssize_t done = ::pwrite(fd, bytes, left, at);
      // A partial pwrite loops to write the rest at the advanced offset; zero or an error stops
      // this file.
      if (done <= 0) {
        ok = false;
        break;
      }
      bytes += done;
      left -= static_cast<size_t>(done);
      at += done;
    }
    if (!ok) break;
  }
  // No set-id bits and no write for others: the firmware updater must stay
  // executable, nothing may gain rights.
  if (ok) ok = ::fchmod(fd, mode & 0755) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

TkvPackageResult Extract(const TArchiveOpener& open, const QString& folder, const TkvPackageLimits& limits) {
  TkvPackageResult result;
  const QString root = QDir(folder).absolutePath();
  // The root must be a real folder and not a link, because MakeFolders starts from it without
  // checking it.
  if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink()) {
    result.Error = QStringLiteral("The package folder does not exist.");
    return result;
  }

  // First pass: every header, nothing written.
  {
    // Each call of open makes a new reader; a tar reader only moves forward, so each pass needs
    // its own.
    TArchivePtr reader = open();
    if (!reader) {
      result.Error = QStringLiteral("The package cannot be read.");
      return result;
    }
    archive_entry* entry = nullptr;
    for (;;) {
      const int status = archive_read_next_header(reader.get(), &entry);
      if (status == ARCHIVE_EOF) break;
      if (status < ARCHIVE_WARN) {
        result.Error = QStringLiteral("The package is damaged: ") + QString::fromUtf8(archive_error_string(reader.get()));
        return result;
      }
      QStringList components;
      const QString error = CheckEntry(entry, limits, result, components);
      if (!error.isEmpty()) {
        result.Error = error;
        return result;
      }
      // Skipping the data still moves past it, so a truncated body fails here, before anything is
      // written.
      if (archive_read_data_skip(reader.get()) < ARCHIVE_WARN) {
        result.Error = QStringLiteral("The package is damaged.");
        return result;
      }
    }
  }

  // Second pass: write what was checked.
  TArchivePtr reader = open();
  if (!reader) {
    result.Error = QStringLiteral("The package cannot be read.");
    return result;
  }
  // The second pass starts with fresh totals, and CheckEntry runs again on the headers now read;
  // one that now fails refuses the package.
  TkvPackageResult again;
  TkvCreatedPaths created;
  qint64 written = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    QStringList components;
    if (status < ARCHIVE_WARN || !CheckEntry(entry, limits, again, components).isEmpty()) {
      // Returning here destroys created, which removes every path this pass has made.
      result.Error = QStringLiteral("The package changed while it was unpacked.");
      return result;
    }
    const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
    // A file's last component is its own name, so only the count-1 components before it are
    // folders; a folder entry counts itself.
    const bool ok = isFolder ? MakeFolders(root, components, components.size(), created)
                             : MakeFolders(root, components, components.size() - 1, created) &&
                                   WriteEntry(reader.get(), root + u'/' + components.join(u'/'),
                                              archive_entry_perm(entry), written, limits.MaxBytes, created);
    if (!ok) {
      result.Error = QStringLiteral("The package could not be written: ") + components.join(u'/');
      return result;
    }
  }
  created.Keep();
  result.Ok = true;
  // Bytes becomes the count actually written, replacing the declared total from the first pass;
  // Entries keeps the first pass's count.
  result.Bytes = written;
  return result;
}

}  // namespace

TkvPackageResult ExtractPackageFile(const QString& archiveFile, const QString& folder, const TkvPackageLimits& limits) {
  const QByteArray native = QFile::encodeName(archiveFile);
  return Extract(
      [&native]() {
        TArchivePtr reader = NewReader();
        // The file is read in 64 KiB blocks; a reader that fails to open is dropped, so Extract
        // sees null and reports it.
        if (reader && archive_read_open_filename(reader.get(), native.constData(), 64 * 1024) != ARCHIVE_OK)
          reader.reset();
        return reader;
      },
      folder, limits);
}

TkvPackageResult ExtractPackageData(const QByteArray& archive, const QString& folder, const TkvPackageLimits& limits) {
  return Extract(
      [&archive]() {
        TArchivePtr reader = NewReader();
        if (reader && archive_read_open_memory(reader.get(), archive.constData(), archive.size()) != ARCHIVE_OK)
          reader.reset();
        return reader;
      },
      folder, limits);
}
