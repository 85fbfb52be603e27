/*
 * Keeps a bounded queue of timed link entries, formats each as one text line, mirrors new entries
 * to an optional live file and writes snapshots.
 */
#include "ConsoleSimFrameLog.h"

#include <QFile>
#include <QSaveFile>
#include <time.h>

TConsoleSimFrameLog::TConsoleSimFrameLog() = default;
TConsoleSimFrameLog::~TConsoleSimFrameLog() = default;

qint64 TConsoleSimFrameLog::NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds and nanoseconds folded into microseconds: 2 s and 3500 ns give 2000003.
  return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// TimeUs 1234567 gives "1234.567", and 5 gives "0.005" because the remainder is zero-padded to
// three digits.
QString TConsoleSimFrameLog::FormatLine(const TConsoleSimLogEntry& entry) {
  // Milliseconds with microsecond digits: "<ms.us> rx|tx <text> <note>".
  const QString time = QStringLiteral("%1.%2").arg(entry.TimeUs / 1000).arg(entry.TimeUs % 1000, 3, 10, QLatin1Char('0'));
  const QString direction = entry.Direction == TConsoleSimDirection::Received ? QStringLiteral("rx") : QStringLiteral("tx");
  QString line = time + QLatin1Char(' ') + direction + QLatin1Char(' ') + entry.Text;
  if (!entry.Note.isEmpty()) line += QLatin1Char(' ') + entry.Note;
  return line;
}

void TConsoleSimFrameLog::Add(TConsoleSimDirection direction, const QString& text, const QString& note, qint64 timeUs) {
  // At capacity the oldest entry gives way and fDropped counts it.
  if (fEntries.size() >= kMaxEntries) {
    fEntries.pop_front();
    ++fDropped;
  }
  fEntries.push_back({timeUs < 0 ? NowUs() : timeUs, direction, text, note});
  if (fLiveFile) {
    // Flushed after every line so the file is current while the simulator runs.
    fLiveFile->write(FormatLine(fEntries.back()).toUtf8() + '\n');
    fLiveFile->flush();
  }
}

bool TConsoleSimFrameLog::SetLiveFile(const QString& path, QString* error) {
  auto file = std::make_unique<QFile>(path);
  // Append keeps earlier runs' lines. On failure any live file already set stays in use.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    if (error) *error = file->errorString();
    return false;
  }
  fLiveFile = std::move(file);
  return true;
}

QStringList TConsoleSimFrameLog::Lines(qsizetype count) const {
  const size_t total = fEntries.size();
  // With 10 entries, count 3 starts at index 7; count 20 or a negative count starts at 0.
  const size_t first = (count < 0 || size_t(count) >= total) ? 0 : total - size_t(count);
  QStringList lines;
  lines.reserve(qsizetype(total - first));
  for (size_t i = first; i < total; ++i) lines << FormatLine(fEntries[i]);
  return lines;
}

bool TConsoleSimFrameLog::Save(const QString& path, QString* error) const {
  // QSaveFile writes to a temporary file and commit replaces path in one step, so a failed save
  // leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    if (error) *error = file.errorString();
    return false;
  }
  for (const auto& entry : fEntries) file.write(FormatLine(entry).toUtf8() + '\n');
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

// The live file stays open; only the kept entries and the dropped count reset.
void TConsoleSimFrameLog::Clear() {
  fEntries.clear();
  fDropped = 0;
}
