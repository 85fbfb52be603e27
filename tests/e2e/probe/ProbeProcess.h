#pragma once
// korva-probe as a child process, run to its end: exit status, stdout lines and stderr.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "TestSupport.h"

// The build tree's korva-probe; the path CMake knows when the environment does not say.
inline QString ProbeProgram() {
  if (qEnvironmentVariableIsSet("KORVA_BUILD_DIR")) return BuildDir() + "/tools/probe/korva-probe";
  return QStringLiteral(KORVA_PROBE_PROGRAM);
}

// A loopback address of its own for each simulated device ("....3": the device tests use
// "....2"), so that tests running side by side never meet.
inline QString ProbeLoopbackAddress() {
  static int counter = 0;
  const qint64 pid = QCoreApplication::applicationPid();
  return QStringLiteral("127.%1.%2.3").arg(10 + pid % 240).arg(++counter % 250);
}

struct TProbeRun {
  int exitCode = -1;
  QStringList out;  // stdout lines
  QString err;
};

// Runs the probe to its end (at most timeoutMs).
inline TProbeRun RunProbe(const QStringList& arguments, int timeoutMs = 30000,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(ProbeProgram(), arguments);
  TProbeRun run;
  if (!probe.waitForStarted(5000)) {
    run.err = probe.errorString();
    return run;
  }
  if (!probe.waitForFinished(timeoutMs)) {
    probe.kill();
    probe.waitForFinished(1000);
    run.err = "did not finish";
    return run;
  }
  run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
  run.out = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  run.err = QString::fromUtf8(probe.readAllStandardError());
  return run;
}
