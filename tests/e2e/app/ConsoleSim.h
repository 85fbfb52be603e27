/*
 * Runs korva-sim's console as a child process, reads its port from the first output line, and
 * exchanges line-based control commands with it over stdin and stdout. Closing stdin in the
 * destructor ends a console started with --quit-on-eof; a console that does not finish within
 * three seconds is killed.
 */
#pragma once
// korva-sim's console, started for a test: its port, and its control commands.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

class TConsoleSim {
 public:
  TConsoleSim() {
    fProcess.setProgram(BuildDir() + QStringLiteral("/tools/sim/korva-sim"));
    fProcess.setArguments({QStringLiteral("console"), QStringLiteral("--quit-on-eof")});
    fProcess.start();
    // If the process does not start, or its first line is not "port ...", Port() stays empty.
    if (!fProcess.waitForStarted(5000)) return;
    const QString first = ReadLine(5000);
    if (first.startsWith(QLatin1String("port "))) fPort = first.mid(5);
  }
  ~TConsoleSim() {
    fProcess.closeWriteChannel();
    if (!fProcess.waitForFinished(3000)) fProcess.kill();
    fProcess.waitForFinished(1000);
  }
  const QString& Port() const { return fPort; }

  // Sends one control command; returns its answer lines (the last one "ok ..." or "error ...").
  QStringList Command(const QString& command) {
    fProcess.write(command.toUtf8() + '\n');
    QStringList lines;
    for (;;) {
      const QString line = ReadLine(5000);
      // A null line means no line came within the timeout, and the answer gathered so far is
      // returned.
      if (line.isNull()) break;
      lines << line;
      if (line.startsWith(QLatin1String("ok")) || line.startsWith(QLatin1String("error"))) break;
    }
    return lines;
  }
  QString Answer(const QString& command) {
    const QStringList lines = Command(command);
    // Gives the final "ok"/"error" line, or a null string when nothing came back.
    return lines.isEmpty() ? QString() : lines.last();
  }
  // "key=value" of an answer line.
  static QString Field(const QString& line, const QString& key) {
    // A value is either a double-quoted run without inner quotes or a run of non-space characters.
    // \b requires the key to start at a word boundary. Surrounding quotes are stripped from the
    // value below.
    const auto match = QRegularExpression(QStringLiteral("\\b%1=(\"[^\"]*\"|\\S+)").arg(key)).match(line);
    QString value = match.captured(1);
    if (value.startsWith(QLatin1Char('"'))) value = value.mid(1, value.size() - 2);
    return value;
  }

 private:
  QString ReadLine(int timeoutMs) {
    // Each wait may take the full timeout, so a line that trickles in can take longer than
    // timeoutMs overall.
    while (!fProcess.canReadLine())
      if (!fProcess.waitForReadyRead(timeoutMs)) return QString();
    return QString::fromUtf8(fProcess.readLine()).trimmed();
  }

  QProcess fProcess;
  QString fPort;
};
