/*
 * File and folder helpers: the running program's path and folder, one spelling per folder path,
 * and a recursive remove and copy that handle symbolic links as entries of their own, never
 * following them. Removal and copying each go on past an entry that fails and report false only at
 * the end, so as much as possible is removed or copied.
 */
#include "kvFileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QDir::Filters kEveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// unlink/rmdir act on the entry itself: a link is removed, its target untouched.
bool RemoveEntry(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }
// rmdir only succeeds on an empty folder, so the tree's entries must be gone first.
bool RemoveEmptyFolder(const QString& path) { return ::rmdir(QFile::encodeName(path).constData()) == 0; }

bool RemoveFolderTree(const QString& folder) {
  // A folder without owner write access cannot lose its entries.
  QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  bool removedAll = true;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(kEveryEntry)) {
    const QString path = entry.absoluteFilePath();
    if (!entry.isSymLink() && entry.isDir())
      removedAll = RemoveFolderTree(path) && removedAll;
    else
      removedAll = RemoveEntry(path) && removedAll;
  }
  return RemoveEmptyFolder(folder) && removedAll;
}

// The canonical spelling of a path that may not exist yet: its nearest existing
// ancestor resolved, the rest appended.
QString CanonicalOfMaybeMissing(const QString& path) {
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  while (!QFileInfo::exists(existing)) {
    const QFileInfo info(existing);
    // Example: for "/data/new/sub" where only "/data" exists, rest becomes "sub", then "new/sub",
    // and the loop stops at "/data".
    rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
    const QString parent = info.path();
    // At the root the parent equals the path itself, which ends the climb even when nothing
    // exists.
    if (parent == existing) break;
    existing = parent;
  }
  const QString base = QFileInfo(existing).canonicalFilePath();
  if (rest.isEmpty()) return base;
  // The root's canonical form already ends with '/', so no second separator is added.
  return base.endsWith(u'/') ? base + rest : base + u'/' + rest;
}

bool IsSameOrInside(const QString& path, const QString& folder) {
  // The added '/' keeps "/data/Users2" from counting as inside "/data/Users".
  return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

bool CopyFolderTree(const QString& source, const QString& target) {
  const QFileInfo targetInfo(target);
  if (targetInfo.isSymLink()) RemoveEntry(target);  // never write through a link
  if (!QDir().mkpath(target)) return false;
  bool copiedAll = true;
  for (const QFileInfo& entry : QDir(source).entryInfoList(kEveryEntry)) {
    if (entry.isSymLink()) continue;
    const QString from = entry.absoluteFilePath();
    const QString to = QDir(target).filePath(entry.fileName());
    if (entry.isDir()) {
      copiedAll = CopyFolderTree(from, to) && copiedAll;
    } else if (entry.isFile()) {  // regular files only: pipes or devices could block or never end
      const QFileInfo existing(to);
      // QFile::copy refuses an existing destination, so an old file or link there is unlinked
      // first; unlinking a link leaves its target alone.
      if (existing.isSymLink() || existing.exists()) RemoveEntry(to);
      copiedAll = QFile::copy(from, to) && copiedAll;
    }
  }
  return copiedAll;
}

}  // namespace

QString GetApplicationFileName() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  // Before the application object exists, the kernel's link to the running executable is resolved.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString GetApplicationDirectory() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(GetApplicationFileName()).absolutePath();
}

QString NormaliseFolder(const QString& folder, const QString& baseFolder) {
  if (folder.isEmpty()) return folder;
  // Example: "Users/" with base "/data" gives "/data/Users"; an absolute folder ignores the base.
  if (!baseFolder.isEmpty() && QDir::isRelativePath(folder)) return QDir::cleanPath(QDir(baseFolder).filePath(folder));
  return QDir::cleanPath(folder);
}

bool RemoveFullDir(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo info(folder);
  // A link is removed as a link even when it points to a folder.
  if (info.isSymLink()) return RemoveEntry(folder);
  // Nothing at the path counts as success, since the goal is that nothing is left there.
  if (!info.exists()) return true;
  if (!info.isDir()) return false;
  return RemoveFolderTree(info.absoluteFilePath());
}

bool CopyFullDir(const QString& source, const QString& target) {
  if (source.isEmpty() || target.isEmpty()) return false;
  const QFileInfo sourceInfo(source);
  if (sourceInfo.isSymLink() || !sourceInfo.isDir()) return false;
  // Copying a tree into itself would never end.
  if (IsSameOrInside(CanonicalOfMaybeMissing(target), sourceInfo.canonicalFilePath())) return false;
  return CopyFolderTree(sourceInfo.absoluteFilePath(), QFileInfo(target).absoluteFilePath());
}
