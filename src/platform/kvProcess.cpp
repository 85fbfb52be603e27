/*
 * Runs outside programs with QProcess behind the process starter interface. Run accepts only an
 * absolute path to an executable regular file, sets arguments, environment, working folder and a
 * null standard input, then either starts the program detached or starts it and waits. While
 * waiting it pumps events in a nested TkvWaitLoop when an application object exists, leaving on
 * the program's end or the time limit; without one it blocks in waitForFinished. Captured output
 * passes through AppendBounded, so it never grows past kMaxCapturedOutput.
 */
#include "kvProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "kvTimer.h"

namespace {

constexpr int kStartLimitMs = 10000;
constexpr int kKillLimitMs = 2000;

// Appends only what fits below kMaxCapturedOutput, and drops the rest: with 1048000 bytes held, a
// 1000-byte chunk has room 576, so 576 bytes are kept.
void AppendBounded(QByteArray& output, const QByteArray& chunk) {
  const qsizetype room = IkvProcessStarter::kMaxCapturedOutput - output.size();
  if (room > 0) output.append(chunk.left(room));
}

}  // namespace

bool IkvProcessStarter::StartProcess(const QString& program, const QStringList& arguments, bool wait,
                                     int timeLimitMs) {
  TkvProcessRequest request;
  request.Program = program;
  request.Arguments = arguments;
  request.Wait = wait;
  request.TimeLimitMs = timeLimitMs;
  const TkvProcessResult result = Run(request);
  // A waited run counts only when the program ended by itself within the limit, whatever its exit
  // code; a detached run only needs to have started.
  return wait ? result.Ended : result.Started;
}

TkvProcessResult TkvProcessStarter::Run(const TkvProcessRequest& request) {
  TkvProcessResult result;
  const QFileInfo program(request.Program);
  // A refused program leaves every result field at its default, so Started stays false.
  if (!QDir::isAbsolutePath(request.Program) || !program.isFile() || !program.isExecutable()) return result;

  auto process = std::make_unique<QProcess>();
  process->setProgram(request.Program);
  process->setArguments(request.Arguments);
  if (!request.WorkingFolder.isEmpty()) process->setWorkingDirectory(request.WorkingFolder);
  if (!request.Environment.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : request.Environment) environment.insert(name, value);
    process->setProcessEnvironment(environment);
  }
  // A tool that asks a question must not wait for an answer that never comes.
  process->setStandardInputFile(QProcess::nullDevice());

  if (!request.Wait) {
    result.Started = process->startDetached();
    return result;
  }

  // With capture, standard output goes to the pipe read below and standard error to this
  // process's; without it, both are forwarded.
  process->setProcessChannelMode(request.CaptureOutput ? QProcess::ForwardedErrorChannel
                                                       : QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted(kStartLimitMs)) return result;
  result.Started = true;

  // A limit of zero or below falls back to the request's default, 60000 ms.
  const int timeLimitMs = request.TimeLimitMs > 0 ? request.TimeLimitMs : TkvProcessRequest().TimeLimitMs;
  bool timedOut = false;
  if (QCoreApplication::instance()) {
    // Wait in a nested loop so that timers, devices and the console go on meanwhile.
    TkvWaitLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    // timedOut is set before quitting so the code after the loop can tell the time limit from a
    // loop that ended for another reason.
    QObject::connect(&limit, &QTimer::timeout, &wait.Loop(), [&] {
      timedOut = true;
      wait.Quit();
    });
    QObject::connect(process.get(), &QProcess::finished, &wait.Loop(), &QEventLoop::quit);
    if (request.CaptureOutput)
      QObject::connect(process.get(), &QProcess::readyReadStandardOutput, &wait.Loop(),
                       [&] { AppendBounded(result.Output, process->readAllStandardOutput()); });
    limit.start(timeLimitMs);
    // A program that has already stopped skips the loop.
    if (process->state() != QProcess::NotRunning) wait.Run();
    // The lambdas capture this block's locals by reference, and the process may outlive the block,
    // so every connection is cut here.
    process->disconnect();
  } else {
    // A false return for a program that has already stopped is no timeout; only one still running
    // counts.
    timedOut = !process->waitForFinished(timeLimitMs) && process->state() != QProcess::NotRunning;
  }

  if (process->state() == QProcess::NotRunning) {
    // Collects what was left in the pipe after the last readyReadStandardOutput.
    if (request.CaptureOutput) AppendBounded(result.Output, process->readAllStandardOutput());
    result.Ended = true;
    result.ExitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  } else if (timedOut) {
    process->kill();
    process->waitForFinished(kKillLimitMs);
  } else {
    // The program is closing while the child still works (a firmware update, say):
    // let it finish rather than kill it half-way; QProcess would kill it on deletion.
    process->setParent(nullptr);
    (void)process.release();
  }
  return result;
}
