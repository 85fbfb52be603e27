#pragma once
// The simulator's record of the link: every frame received from the PC and sent to it, the
// junk between frames and what the console did with each, time-stamped on the system's
// monotonic clock (the clock the driver's process reads too, so times compare across
// programs). Bounded: the oldest entries give way.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class QFile;

enum class TConsoleSimDirection { Received, Sent };

struct TConsoleSimLogEntry {
  qint64 TimeUs = 0;
  TConsoleSimDirection Direction = TConsoleSimDirection::Received;
  QString Text;  // the frame text, or a description of junk
  QString Note;  // decoded meaning and what the console did
};

class TConsoleSimFrameLog {
 public:
  static constexpr size_t kMaxEntries = 100000;

  TConsoleSimFrameLog();
  ~TConsoleSimFrameLog();

  // timeUs: when it happened (now when negative).
  void Add(TConsoleSimDirection direction, const QString& text, const QString& note, qint64 timeUs = -1);
  // Appends every new entry to a file as well (false when it cannot be opened).
  bool SetLiveFile(const QString& path, QString* error);

  // Lines of the last count entries (all of them when count < 0).
  QStringList Lines(qsizetype count = -1) const;
  // Writes every entry kept to path, replacing the file in one step.
  bool Save(const QString& path, QString* error) const;
  void Clear();
  size_t Size() const { return fEntries.size(); }
  qint64 DroppedEntries() const { return fDropped; }
  const std::deque<TConsoleSimLogEntry>& Entries() const { return fEntries; }

  // Microseconds of the monotonic clock.
  static qint64 NowUs();
  static QString FormatLine(const TConsoleSimLogEntry& entry);

 private:
  std::deque<TConsoleSimLogEntry> fEntries;
  qint64 fDropped = 0;
  std::unique_ptr<QFile> fLiveFile;
};
