#pragma once
// The process starter: every outside program (tools, the updater, the firmware updater)
// is started through it, by absolute path with an argument list and never through a
// shell, so no text from a setting or a file can change what runs.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct TkvProcessRequest {
  // Absolute path of the program; a relative name is refused (no PATH search).
  QString Program;
  // Passed to the program as they are, one argument each.
  QStringList Arguments;
  // Set in the program's environment on top of this one's ("NAME" -> value).
  QList<QPair<QString, QString>> Environment;
  // Working folder; empty = the caller's.
  QString WorkingFolder;
  // Wait until the program has ended (events keep being processed meanwhile). Without
  // waiting, the program runs detached in its own session and outlives this one.
  bool Wait = false;
  // When waiting: a program still running after this is killed and the run fails.
  int TimeLimitMs = 60000;
  // When waiting: keep the program's standard output (up to kMaxCapturedOutput bytes).
  bool CaptureOutput = false;
};

struct TkvProcessResult {
  // The program existed and was started.
  bool Started = false;
  // Waited for, and it ended by itself within the time limit.
  bool Ended = false;
  // Its exit code when it ended normally; -1 after a crash or when not waited for.
  int ExitCode = -1;
  QByteArray Output;

  bool Succeeded() const { return Ended && ExitCode == 0; }
};

class IkvProcessStarter {
 public:
  static constexpr qsizetype kMaxCapturedOutput = 1024 * 1024;

  virtual ~IkvProcessStarter() = default;
  virtual TkvProcessResult Run(const TkvProcessRequest& request) = 0;

  // Starts a program; true when it started and, when waiting, ended within the limit.
  // A missing program reports false.
  bool StartProcess(const QString& program, const QStringList& arguments, bool wait, int timeLimitMs = 60000);
};

// Starts real programs with QProcess.
class TkvProcessStarter : public IkvProcessStarter {
 public:
  TkvProcessResult Run(const TkvProcessRequest& request) override;
};
