/*
 * Runs the simulator as a child process in console mode with --quit-on-eof and talks to it line by
 * line over stdin and stdout. Start reads the port announcement, and the panel announcement when
 * asked for, before anything else. Command writes one line and gathers indented detail lines until
 * an "ok" or "error" line arrives. Log and Received are built on Command. Every read goes through
 * ReadLine, which keeps unread output in fBuffer so lines that arrive early wait for the next
 * call, and blocks in WaitFor's nested event loop.
 */
#include "ConsoleSimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <time.h>

TConsoleSimProcess::~TConsoleSimProcess() {
  // Closing stdin lets the simulator quit by itself. It gets 2 s to do so before it is killed.
  if (fProcess.state() == QProcess::NotRunning) return;
  fProcess.closeWriteChannel();  // --quit-on-eof: the simulator ends by itself
  if (!fProcess.waitForFinished(2000)) {
    fProcess.kill();
    fProcess.waitForFinished(2000);
  }
}

double TConsoleSimProcess::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Example: tv_sec 5 and tv_nsec 250000000 give 5000 + 250 = 5250.0 ms.
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

bool TConsoleSimProcess::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  bool finished = done();  // asked once per check: done() may consume what it finds
  if (finished) return true;
  // A nested loop sleeps in the event dispatcher and wakes at once on input; the check
  // timer only decides when to leave.
  QDeadlineTimer deadline(timeoutMs);
  QEventLoop loop;
  QTimer check;
  check.setTimerType(Qt::PreciseTimer);
  // Checks every millisecond and leaves when done() succeeds or the deadline passes. A success on
  // the last check still counts, because finished is returned rather than the deadline.
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    finished = done();
    if (finished || deadline.hasExpired()) loop.quit();
  });
  check.start(1);
  loop.exec();
  return finished;
}

bool TConsoleSimProcess::Start(const QString& program, const QStringList& extraArgs, QString* error) {
  fProcess.setProgram(program);
  fProcess.setArguments(QStringList{QStringLiteral("console"), QStringLiteral("--quit-on-eof")} + extraArgs);
  fProcess.setProcessChannelMode(QProcess::SeparateChannels);
  fProcess.start();
  if (!fProcess.waitForStarted(5000)) {
    *error = QStringLiteral("cannot start %1: %2").arg(program, fProcess.errorString());
    return false;
  }
  QString line;
  // The port line must be the very first output line; the text after "port " (5 characters) is
  // kept as the port.
  if (!ReadLine(line, 5000) || !line.startsWith(QLatin1String("port "))) {
    *error = QStringLiteral("no port line, got \"%1\" (%2)").arg(line, QString::fromLocal8Bit(fProcess.readAllStandardError()));
    return false;
  }
  fPort = line.mid(5);
  if (extraArgs.contains(QStringLiteral("--panel"))) {
    // The panel line is expected right after the port line, and the text after "panel " (6
    // characters) is kept.
    if (!ReadLine(line, 5000) || !line.startsWith(QLatin1String("panel "))) {
      *error = QStringLiteral("no panel line, got \"%1\" (%2)").arg(line, QString::fromLocal8Bit(fProcess.readAllStandardError()));
      return false;
    }
    fPanelUrl = line.mid(6);
  }
  return true;
}

bool TConsoleSimProcess::ReadLine(QString& line, int timeoutMs) {
  auto takeLine = [&] {
    // Output may hold several lines or a partial one. Only the first complete line is taken and
    // the rest stays buffered for the next call.
    fBuffer += fProcess.readAllStandardOutput();
    const qsizetype newline = fBuffer.indexOf('\n');
    if (newline < 0) return false;
    line = QString::fromUtf8(fBuffer.first(newline));
    fBuffer.remove(0, newline + 1);
    return true;
  };
  return WaitFor(takeLine, timeoutMs);
}

QString TConsoleSimProcess::Command(const QString& line, QStringList* details, int timeoutMs) {
  fProcess.write(line.toUtf8() + '\n');
  QString answer;
  // The timeout applies to each line separately, so a long run of detail lines can take longer
  // than timeoutMs in total. Any other line counts as a detail line, and its first two characters
  // (the indent) are dropped.
  while (ReadLine(answer, timeoutMs)) {
    if (answer.startsWith(QLatin1String("ok")) || answer.startsWith(QLatin1String("error"))) return answer;
    if (details) *details << answer.mid(2);
  }
  return {};
}

double TConsoleSimProcess::AnswerTimeMs(const QString& answer) {
  static const QRegularExpression kAt(QStringLiteral(" at (\\d+\\.\\d+)$"));
  const QRegularExpressionMatch match = kAt.match(answer);
  // Example: "ok press 136 kkTransitionTake at 1234.567" gives 1234.567. An answer ending in "at
  // 12", with no decimal point, gives -1.
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

QList<TSimLogEntry> TConsoleSimProcess::Log() {
  QStringList lines;
  Command(QStringLiteral("log"), &lines);
  QList<TSimLogEntry> entries;
  for (const QString& line : lines) {
    // Words are the time in ms, the direction ("rx" marks received) and the frame text. Lines with
    // fewer than three words are skipped. A third word that fails to decode still yields an entry
    // with IsFrame false.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3) continue;
    TSimLogEntry entry;
    entry.Line = line;
    entry.Ms = words[0].toDouble();
    entry.Received = words[1] == QLatin1String("rx");
    entry.IsFrame = IntelHexCmdDecodeOk(words[2].toLatin1(), entry.Command);
    entries << entry;
  }
  return entries;
}

QList<TSimLogEntry> TConsoleSimProcess::Received(int code) {
  QList<TSimLogEntry> found;
  // Each call runs a fresh "log" command, so it sees everything logged up to that moment.
  for (const TSimLogEntry& entry : Log())
    if (entry.Received && entry.IsFrame && entry.Command.CommandType == code) found << entry;
  return found;
}
