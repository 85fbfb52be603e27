/*
 * Drives korva-sim through its stdin and stdout. Start launches the program; StartConsole and
 * StartDevices then read its first lines for the port, the panel URL and the added devices.
 * Command, Post and TakePostedAnswers write command lines and read answer lines back. All reading
 * goes through ReadLine, which gathers stdout into fBuffer and cuts out one line at a time inside
 * WaitFor's nested event loop. Answers come back in the order the commands were written, so
 * fUnanswered counts the posted commands whose answers have to be taken off first.
 */
#include "SimProcess.h"

#include <time.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

#include "TestSupport.h"

QString TSimProcess::Program() { return BuildDir() + QStringLiteral("/tools/sim/korva-sim"); }

bool TSimProcess::Start(const QStringList& arguments) {
  fProcess.setProgram(Program());
  fProcess.setArguments(arguments);
  // Separate channels keep stdout for control lines only; stderr stays apart so error messages can
  // quote it.
  fProcess.setProcessChannelMode(QProcess::SeparateChannels);
  fProcess.start();
  if (fProcess.waitForStarted(5000)) return true;
  fError = Program() + QStringLiteral(": ") + fProcess.errorString();
  return false;
}

bool TSimProcess::StartConsole(const QStringList& extraArgs) {
  // This is set before starting so that Stop can rely on the program ending once stdin closes.
  fQuitsOnEndOfInput = true;
  if (!Start(QStringList{QStringLiteral("console"), QStringLiteral("--quit-on-eof")} + extraArgs)) return false;
  QString line;
  if (!ReadLine(line, 5000) || !line.startsWith(QLatin1String("port "))) {
    fError = QStringLiteral("no port line, got \"%1\" (%2)")
                 .arg(line, QString::fromLocal8Bit(fProcess.readAllStandardError()));
    return false;
  }
  // "port X" gives "X".
  fPort = line.mid(5);
  // A panel line is expected only when --panel was passed, and only right after the port line.
  if (extraArgs.contains(QStringLiteral("--panel"))) {
    if (!ReadLine(line, 5000) || !line.startsWith(QLatin1String("panel "))) {
      fError = QStringLiteral("no panel line, got \"%1\" (%2)").arg(line, QString::fromLocal8Bit(fProcess.readAllStandardError()));
      return false;
    }
    fPanelUrl = line.mid(6);
  }
  return true;
}

bool TSimProcess::StartDevices(const QStringList& arguments) {
  if (!Start(QStringList{QStringLiteral("devices")} + arguments)) return false;
  // Each line until "ok ready" must start with "ok". Any other line, or no line within 5 s, ends
  // the start with that line as the error; "ok added " lines are kept without their 9-character
  // prefix.
  for (;;) {
    QString line;
    if (!ReadLine(line, 5000) || !line.startsWith(QLatin1String("ok"))) {
      // An empty line means nothing arrived, so the process error and stderr stand in as the
      // explanation.
      fError = line.isEmpty()
                   ? fProcess.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(fProcess.readAllStandardError())
                   : line;
      return false;
    }
    if (line.startsWith(QLatin1String("ok added "))) fAdded << line.mid(9);
    if (line.startsWith(QLatin1String("ok ready"))) return true;
  }
}

void TSimProcess::Stop() {
  if (fProcess.state() == QProcess::NotRunning) return;
  fProcess.closeWriteChannel();  // the console ends by itself (--quit-on-eof), the devices do not
  // A console started with --quit-on-eof gets 2 s to exit on its own. Devices, and a console that
  // is still running, are terminated, then killed after 3 s.
  if (fQuitsOnEndOfInput && fProcess.waitForFinished(2000)) return;
  fProcess.terminate();
  if (!fProcess.waitForFinished(3000)) {
    fProcess.kill();
    fProcess.waitForFinished(2000);
  }
}

double TSimProcess::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // For example, 2 s and 500000 ns give 2000.5 ms.
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

bool TSimProcess::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  bool finished = done();  // asked once per check: done() may consume what it finds
  if (finished) return true;
  // A nested loop sleeps in the event dispatcher and wakes at once on input; the check
  // timer only decides when to leave.
  QDeadlineTimer deadline(timeoutMs);
  QEventLoop loop;
  QTimer check;
  check.setTimerType(Qt::PreciseTimer);
  // The deadline is only checked on this 1 ms tick, so a wait can run about one tick past
  // timeoutMs.
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    finished = done();
    if (finished || deadline.hasExpired()) loop.quit();
  });
  check.start(1);
  loop.exec();
  return finished;
}

bool TSimProcess::ReadLine(QString& line, int timeoutMs) {
  bool ended = false;
  auto takeLine = [&] {
    fBuffer += fProcess.readAllStandardOutput();
    const qsizetype newline = fBuffer.indexOf('\n');
    // Without a full line, the wait ends early only if the process has stopped; ended then makes
    // ReadLine return false instead of waiting out the timeout.
    if (newline < 0) return ended = fProcess.state() == QProcess::NotRunning;
    line = QString::fromUtf8(fBuffer.first(newline));
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Bytes after the newline stay in fBuffer for the next call.
    fBuffer.remove(0, newline + 1);
    return true;
  };
  return WaitFor(takeLine, timeoutMs) && !ended;
}

namespace {
bool IsAnswer(const QString& line) {
  return line.startsWith(QLatin1String("ok")) || line.startsWith(QLatin1String("error"));
}
}  // namespace

QString TSimProcess::Command(const QString& line, QStringList* details, int timeoutMs) {
  fProcess.write(line.toUtf8() + '\n');
  QString answer;
  // Ends with an empty answer on timeout or when the process stops. Lines that are not answers are
  // details, with their 2-character indent removed.
  while (ReadLine(answer, timeoutMs)) {
    // For example, after two Post calls the first two answers go to fPostedAnswers and the third
    // is returned.
    if (IsAnswer(answer) && fUnanswered > 0) {
      // Answers come in order: the posted commands' come first.
      fPostedAnswers << answer;
      --fUnanswered;
    } else if (IsAnswer(answer)) {
      return answer;
    } else if (details) {
      *details << answer.mid(2);
    }
  }
  return {};
}

void TSimProcess::Post(const QString& line) {
  fProcess.write(line.toUtf8() + '\n');
  ++fUnanswered;
}

QStringList TSimProcess::TakePostedAnswers(int timeoutMs) {
  QString answer;
  // Detail lines of posted commands are dropped. A timeout stops the loop and leaves fUnanswered
  // above zero.
  while (fUnanswered > 0 && ReadLine(answer, timeoutMs)) {
    if (!IsAnswer(answer)) continue;
    fPostedAnswers << answer;
    --fUnanswered;
  }
  return std::exchange(fPostedAnswers, {});
}

QString TSimProcess::Field(const QString& line, const QString& key) {
  // \b keeps key "id" from matching "xid=". For example, 'ok name="a b" id=3' with key "name"
  // gives "a b".
  const auto match = QRegularExpression(QStringLiteral("\\b%1=(\"[^\"]*\"|\\S+)").arg(key)).match(line);
  QString value = match.captured(1);
  if (value.startsWith(QLatin1Char('"'))) value = value.mid(1, value.size() - 2);
  return value;
}

QList<TSimProcess::TArrival> TSimProcess::StampedArrivals(const QString& answer) {
  QList<TArrival> arrivals;
  const QStringList words = answer.split(QLatin1Char(' '));
  // "ok T1 X1 T2 X2" has an odd word count. For example, "ok 12.5 AB 13.0 CD" gives (12.5, "AB")
  // and (13.0, "CD"); a time that is not a number empties the whole list.
  if (words.isEmpty() || words[0] != QLatin1String("ok") || words.size() % 2 == 0) return arrivals;
  for (qsizetype k = 1; k + 1 < words.size(); k += 2) {
    bool number = false;
    const double time = words[k].toDouble(&number);
    if (!number) return {};
    arrivals.append({time, words[k + 1]});
  }
  return arrivals;
}

double TSimProcess::AnswerTimeMs(const QString& answer) {
  // The time must have a decimal point: "ok at 1234.5" gives 1234.5, while "ok at 1234" gives -1.
  static const QRegularExpression kAt(QStringLiteral(" at (\\d+\\.\\d+)$"));
  const QRegularExpressionMatch match = kAt.match(answer);
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

QString UniqueLoopbackAddress() {
  static int counter = 0;
  const qint64 pid = QCoreApplication::applicationPid();
  return QStringLiteral("127.%1.%2.2").arg(10 + pid % 240).arg(++counter % 250);
}
