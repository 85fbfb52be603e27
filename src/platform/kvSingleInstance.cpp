#include "kvSingleInstance.h"

#include <QDir>
#include <QFileInfo>

TkvSingleInstance::TkvSingleInstance(const QString& lockFile) : fFileName(lockFile), fLock(lockFile) {
  // Only a dead owner makes the lock stale. Where the file system has no native locks,
  // the default age limit would let a second instance take the lock of a console that
  // has been running for a while.
  fLock.setStaleLockTime(0);
}

QString TkvSingleInstance::LockFileFor(const QString& name, const QString& dataFolder) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : dataFolder;
  return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

TkvInstanceLock TkvSingleInstance::TryAcquire() {
  if (fLock.isLocked()) return ilAcquired;
  QDir().mkpath(QFileInfo(fFileName).absolutePath());
  if (fLock.tryLock(0)) return ilAcquired;
  return fLock.error() == QLockFile::LockFailedError ? ilHeldElsewhere
                                                     : ilUnavailable;
}
