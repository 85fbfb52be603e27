/*
 * Finds update programs on a USB key and starts a chosen one. Listing and resolving search the
 * key's root, then one "Korva" sub-folder. The launcher parses its public key and copies the
 * program and its ".sig" into a fresh owner-only Update folder under the data folder. It checks
 * the copy's content and signature, then runs that copy without waiting, with KORVA_INI pointing
 * at the settings file when one is given.
 */
#include "kvUpdateLauncher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kvFileUtils.h"
#include "kvProcess.h"
#include "kvUpdateCheck.h"
#include "kvUsbKey.h"

namespace {

constexpr qint64 kMaxSignatureBytes = 4096;

bool IsRegularFile(const QString& path) {
  // lstat does not follow links, so a link to a file or folder fails both tests.
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRealFolder(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The key's folders in search order: the root, then its "Korva" sub-folder.
QStringList SearchFolders(const TkvUsbKey& key) {
  if (!key.IsPresent()) return {};
  QStringList folders{QDir(key.GetRoot()).absolutePath()};
  const QStringList names = QDir(key.GetRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    // The name matches in any case; the first real folder with that name is used, and a link with
    // that name is skipped.
    if (name.compare(QLatin1String("Korva"), Qt::CaseInsensitive) != 0) continue;
    const QString folder = QDir(key.GetRoot()).filePath(name);
    if (IsRealFolder(folder)) {
      folders << folder;
      break;
    }
  }
  return folders;
}

bool IsUpdateFile(const QString& path) {
  // The suffix test ignores case, so "Patch.EXE" qualifies.
  return path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && IsRegularFile(path) && FileIsAnKorvaUpdate(path);
}

// Copies a regular file (never through a link) of at most maxBytes into target.
bool CopyRegularFile(const QString& source, const QString& target, qint64 maxBytes) {
  // O_NOFOLLOW refuses a source that is itself a link; fstat then checks the file actually opened,
  // not the path.
  const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
    ::close(in);
    return false;
  }
  // O_EXCL fails when the target already exists, so PrepareCopy empties the folder first.
  const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  qint64 total = 0;
  // The kernel copies without passing the bytes through this process; one byte more
  // than the limit is asked for, so that a file grown since fstat is caught.
  for (;;) {
    // Example: with maxBytes 4096 and a 4096-byte file, the first call asks for 4097 bytes and
    // copies 4096. The next call asks for 1 and gets 0, so the loop ends with total 4096.
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(maxBytes + 1 - total), 0);
    // On 0 or an error, the read and write loop below carries on from the current file offsets.
    if (copied <= 0) break;
    total += copied;
    if (total > maxBytes) {
      ::close(in);
      ::close(out);
      ::unlink(QFile::encodeName(target).constData());
      return false;
    }
  }
  // Static, so the 1 MiB buffer does not sit on the stack; thread_local keeps threads from sharing
  // it.
  static thread_local char buffer[1 << 20];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) ok = false;
    if (got <= 0) break;
    total += got;
    // A file that grows while it is copied is still held to the limit.
    if (total > maxBytes) {
      ok = false;
      break;
    }
    // Short writes are retried until the whole chunk has been written.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, size_t(got - done));
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  // A failing close counts as a failure, since delayed write errors may only show there.
  if (::close(out) != 0) ok = false;
  // A failed copy leaves no partial file behind.
  if (!ok) ::unlink(QFile::encodeName(target).constData());
  return ok;
}

}  // namespace

QList<TkvUpdateEntry> ListUpdatePrograms(const TkvUsbKey& key) {
  QList<TkvUpdateEntry> entries;
  for (const QString& folder : SearchFolders(key)) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
      const QString path = QDir(folder).filePath(name);
      // The list name drops the four-character ".exe"; a name present in both folders is listed
      // twice.
      if (IsUpdateFile(path)) entries.push_back({name.left(name.size() - 4), path});
    }
  }
  return entries;
}

QString ResolveUpdateProgram(const TkvUsbKey& key, const QString& name) {
  // A slash or a NUL would turn the name into something other than a plain file name, so such
  // names resolve to nothing.
  if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0))) return {};
  for (const QString& folder : SearchFolders(key)) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& candidate : names) {
      // The candidate must be the name plus four characters, and IsUpdateFile then requires those
      // to be ".exe" in any case. The root is searched before the sub-folder, so a match there
      // wins.
      if (candidate.size() != name.size() + 4 || !candidate.startsWith(name)) continue;
      const QString path = QDir(folder).filePath(candidate);
      if (IsUpdateFile(path)) return path;
    }
  }
  return {};
}

QString CurrentVersionText(quint16 major, quint16 minor, quint16 build) {
  // Example: 1, 5 and 23 give "Current version : v1.05 Build 23".
  return QString::asprintf("Current version : v%d.%.2d Build %d", major, minor, build);
}

QString KeyboardIdText(const QString& id) {
  QStringList groups;
  // Example: "ABCDEF" gives "ABCD-  EF-    -    "; the id is cut into groups of four characters,
  // each padded on the left.
  for (int i = 0; i < 4; ++i) groups << id.mid(4 * i, 4).rightJustified(4, u' ');
  return QStringLiteral("(KV800 ID : %1)").arg(groups.join(u'-'));
}

QString UpdateStartMessage(TkvUpdateStartResult result) {
  switch (result) {
    case usStarted:
      return {};
    case usNoKey:
      return QStringLiteral("No update key is configured.\r\nThe update was not started.");
    case usNotSigned:
      return QStringLiteral("The update's signature is missing or not valid.\r\nThe update was not started.");
    case usNotAnUpdate:
      return QStringLiteral("No update found on USB key.");
    case usNotCopied:
    // Copy and start failures share the generic text below.
    case usNotStarted:
      break;
  }
  return QStringLiteral("The update could not be started.");
}

TkvUpdateLauncher::TkvUpdateLauncher(QString dataFolder, QString publicKeyHex, QString settingsFile,
                                     IkvProcessStarter& starter)
    : fDataFolder(std::move(dataFolder)),
      fPublicKeyHex(std::move(publicKeyHex)),
      fSettingsFile(std::move(settingsFile)),
      fStarter(starter) {}

QString TkvUpdateLauncher::GetUpdateFolder() const { return QDir(fDataFolder).filePath(QStringLiteral("Update")); }

QString TkvUpdateLauncher::PrepareCopy(const QString& file, TkvUpdateStartResult& result) {
  QByteArray key;
  // Without a parseable key nothing is copied, and the result is usNoKey.
  if (!ParseUpdatePublicKey(fPublicKeyHex, key)) {
    result = usNoKey;
    return {};
  }
  // Every later return without its own result reports usNotCopied.
  result = usNotCopied;
  const QString folder = GetUpdateFolder();
  // The folder is emptied and made again, owner-only, so each update starts from a folder holding
  // only its own copy.
  if (!RemoveFullDir(folder) || !QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
    return {};
  const QString name = QFileInfo(file).fileName();
  const QString copy = QDir(folder).filePath(name);
  if (!CopyRegularFile(file, copy, kMaxUpdateBytes)) return {};
  const QString signature = copy + QStringLiteral(".sig");
  // A missing or oversized signature file counts as unsigned.
  if (!CopyRegularFile(file + QStringLiteral(".sig"), signature, kMaxSignatureBytes)) {
    result = usNotSigned;
    return {};
  }
  // The checks run on the copies, so the program started is the one checked, whatever happens on
  // the key meanwhile.
  if (!FileIsAnKorvaUpdate(copy)) {
    result = usNotAnUpdate;
    return {};
  }
  if (CheckUpdateSignature(copy, signature, fPublicKeyHex) != scValid) {
    result = usNotSigned;
    return {};
  }
  result = usStarted;
  return QFileInfo(copy).absoluteFilePath();
}

TkvUpdateStartResult TkvUpdateLauncher::Start(const QString& file) {
  TkvUpdateStartResult result = usNotCopied;
  const QString copy = PrepareCopy(file, result);
  if (copy.isEmpty()) return result;
  TkvProcessRequest request;
  request.Program = copy;
  request.Wait = false;
  if (!fSettingsFile.isEmpty())
    request.Environment.append({QStringLiteral("KORVA_INI"), QFileInfo(fSettingsFile).absoluteFilePath()});
  // A request the starter could not run reports usNotStarted.
  return fStarter.Run(request).Started ? usStarted : usNotStarted;
}
