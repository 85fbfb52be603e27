#pragma once
// The single-instance guard: a lock file held for the program's whole life. The lock
// dies with its process, so a crash never keeps the next start out; a lock held for
// days is never taken for a stale one.

#include <QLockFile>
#include <QString>

enum TkvInstanceLock {
  ilAcquired,       // this is the only instance
  ilHeldElsewhere,  // another instance runs: end silently
  ilUnavailable,    // the lock file cannot be made (folder missing or read-only)
};

class TkvSingleInstance {
 public:
  // lockFile: full path of the lock file (see LockFileFor).
  explicit TkvSingleInstance(const QString& lockFile);
  TkvSingleInstance(const TkvSingleInstance&) = delete;
  TkvSingleInstance& operator=(const TkvSingleInstance&) = delete;

  // $XDG_RUNTIME_DIR/<name>.lock when that folder exists, else <dataFolder>/<name>.lock.
  // name: "MyMutexKorva", "MyMutexSetup".
  static QString LockFileFor(const QString& name, const QString& dataFolder);

  // Creates the lock file's folder when needed and takes the lock without waiting.
  TkvInstanceLock TryAcquire();
  bool IsHeld() const { return fLock.isLocked(); }

 private:
  QString fFileName;
  QLockFile fLock;
};
