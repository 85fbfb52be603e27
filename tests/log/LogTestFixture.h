#pragma once
// A log commander on a temporary data folder, with readers for what it wrote.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "LogCommander.h"
#include "TestSupport.h"

struct TLogLine {
  quint32 Tick = 0;
  QString Tag;
  QString Data;
};

// Every line of a log file, parsed; lines that do not parse come back with an empty tag.
inline std::vector<TLogLine> ReadLogLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  static const QRegularExpression line(QStringLiteral(R"(^\[(\d+)\]\[([^\]]*)\]\[(.*)\]$)"));
  std::vector<TLogLine> lines;
  QStringList rows = text.split(QStringLiteral("\r\n"));
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  for (const QString& row : rows) {
    const auto match = line.match(row);
    if (match.hasMatch())
      lines.push_back({match.captured(1).toUInt(), match.captured(2), match.captured(3)});
    else
      lines.push_back({0, QString(), row});
  }
  return lines;
}

// The records of a file without its seven closing dump records.
inline std::vector<TLogLine> RecordsBeforeTrailer(const std::vector<TLogLine>& lines) {
  if (lines.size() < 7) return {};
  return {lines.begin(), lines.end() - 7};
}

// Log file names in a folder (not its sub-folders), by name.
inline QStringList LogFileNames(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("Log*.txt")}, QDir::Files, QDir::Name);
}

class LogFixture {
 public:
  explicit LogFixture(qint32 maxHD = TLogCommander::kDefaultMaxHD, qint32 maxRAM = TLogCommander::kDefaultMaxRAMUnit,
                      quint32 maxDumpTime = TLogCommander::kDefaultMaxDumpTimeUnit)
      : commander(std::make_unique<TLogCommander>(true, dir.path(), maxHD, maxRAM, maxDumpTime)) {}

  QString Base() const { return dir.path() + QLatin1Char('/'); }
  QStringList Files() const { return LogFileNames(dir.path()); }
  // The only log file of the base folder; empty when there is none or several.
  QString OnlyFile() const {
    const QStringList files = Files();
    return files.size() == 1 ? Base() + files.front() : QString();
  }

  QTemporaryDir dir;
  std::unique_ptr<TLogCommander> commander;
};
