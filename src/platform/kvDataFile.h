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

// Renames a data file that cannot be read to "<name>.bad-<yyyyMMdd-HHmmss>" (a number is
// added when that name is taken), so that a later save never replaces it. The new name,
// or empty when the file could not be renamed.
QString KvSetFileAside(const QString& fileName, const QString& kind = QStringLiteral("bad"));
