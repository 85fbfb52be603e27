/*
 * Turns the simulator's "log" answer into entries, one per line of at least three words: time in
 * milliseconds, direction, then a frame decoded as an Intel HEX command; ConsoleFramesReceived
 * keeps the decoded frames from the PC with one command code.
 */
#include "ConsoleFrameLog.h"

#include <QStringList>

QList<TSimLogEntry> ConsoleFrameLog(TSimProcess& sim) {
  QStringList lines;
  sim.Command(QStringLiteral("log"), &lines);
  QList<TSimLogEntry> entries;
  for (const QString& line : lines) {
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Shorter lines are skipped.
    if (words.size() < 3) continue;
    TSimLogEntry entry;
    entry.Line = line;
    entry.Ms = words[0].toDouble();
    // Any direction word other than "rx" counts as sent by the console.
    entry.Received = words[1] == QLatin1String("rx");
    entry.IsFrame = IntelHexCmdDecodeOk(words[2].toLatin1(), entry.Command);
    entries << entry;
  }
  return entries;
}

QList<TSimLogEntry> ConsoleFramesReceived(TSimProcess& sim, int code) {
  QList<TSimLogEntry> found;
  for (const TSimLogEntry& entry : ConsoleFrameLog(sim))
    if (entry.Received && entry.IsFrame && entry.Command.CommandType == code) found << entry;
  return found;
}
