#pragma once
// Reading and saving the console's data files (users, shows, setup, settings, the
// key/value store, logs) so that neither a hostile file nor a failing disk costs a show:
//  - a data file is read only when it is a regular file within kMaxDataFileSize (a FIFO,
//    a device or a huge file is refused at once, never waited on or read to the end);
//  - a save goes through a temporary file in the same folder, with every write and the
//    final flush checked before the temporary file replaces the old one: on a full or
//    failing disk the old file stays and the save reports false;
//  - a save never writes through a symbolic link, nor onto anything that is not a
//    regular file (the program may run as root: a link could name any file).

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

// Largest data file that is read (a settings or list file is far smaller).
// 100 000 users with their password hashes take about 18 MB: the bound leaves room for that.
inline constexpr qint64 kMaxDataFileSize = 64 * 1024 * 1024;

// The whole file in Bytes. False, with the reason in *error, when it is missing, not a
// regular file, larger than MaxSize or unreadable.
bool KvReadDataFile(const QString& fileName, QByteArray& bytes, QString* error = nullptr,
                    qint64 maxSize = kMaxDataFileSize);

// True when a save may replace FileName: it does not exist, or it is a regular file and
// not a symbolic link. Otherwise false with the reason in *error.
bool KvIsReplaceableFile(const QString& fileName, QString* error = nullptr);

// Replaces FileName atomically with Bytes (see above). False, with the reason in *error,
// when nothing was replaced.
bool KvSaveDataFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

// The same for content written in pieces: Write gets the open temporary file and returns
// false to give up (with its reason in *error); each of its writes must be checked.
bool KvSaveDataFileWith(const QString& fileName, const std::function<bool(QIODevice& out, QString& error)>& write,
                        QString* error = nullptr);

// Saving many files at once (a whole show) for about the cost of one sync instead of one
// per file. While a batch lives on this thread, KvSaveDataFile and KvSaveDataFileWith
// write their temporary file next to the target (all the same checks; false when that
// fails) and leave it there. Commit then starts the write-back of every temporary file,
// waits until each one's data is on the disk, renames each over its target (each file is
// replaced atomically: it is either the old or the whole new one) and syncs each folder
// once, so the new names survive a power cut. A batch that ends without Commit, or whose
// Commit fails before the renames, removes its temporary files: no target changes.
// Until the commit a target still reads as its old content, so nothing inside a batch
// may read back a file it saved there. A file whose content would not change is not
// rewritten: Commit only makes sure that its data is on the disk (which costs nothing
// when it already is). Batches nest: files go to the innermost one; after its Commit a
// batch takes no more files. Main thread (or one thread) only.
class TkvDataFileBatch {
 public:
  TkvDataFileBatch();
  ~TkvDataFileBatch();
  TkvDataFileBatch(const TkvDataFileBatch&) = delete;
  TkvDataFileBatch& operator=(const TkvDataFileBatch&) = delete;

  // True when every file of the batch replaced its target and is on the disk with its
  // folder; false (reason in *error) otherwise. Saves after it no longer go to this batch;
  // a second Commit does nothing (true).
  bool Commit(QString* error = nullptr);
  int PendingCount() const { return int(fPending.size()); }

  // The batch files go to now, or null.
  static TkvDataFileBatch* Current();

 private:
  friend bool KvSaveDataFileWith(const QString&, const std::function<bool(QIODevice&, QString&)>&, QString*);
  friend bool KvSaveDataFile(const QString&, const QByteArray&, QString*);
  struct TPending {
    QString Target;
    QString Temporary;  // empty: the target already holds the content
    int Fd = -1;
  };
  // True when the target already holds Bytes; it is then kept to be synced at the commit.
  bool AddUnchanged(const QString& fileName, const QByteArray& bytes);
  bool Add(const QString& fileName, const std::function<bool(QIODevice& out, QString& error)>& write, QString* error);
  void Discard();

  std::vector<TPending> fPending;
  TkvDataFileBatch* fOuter;
};

// Renames a data file that cannot be read to "<name>.bad-<yyyyMMdd-HHmmss>" (a number is
// added when that name is taken), so that a later save never replaces it. The new name,
// or empty when the file could not be renamed.
QString KvSetFileAside(const QString& fileName, const QString& kind = QStringLiteral("bad"));
