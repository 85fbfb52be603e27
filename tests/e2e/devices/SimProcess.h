#pragma once
// korva-sim devices as a child process: started with device definitions, driven through its
// stdin control channel (one answer line per command), stopped at the end of the test.

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QUdpSocket>

#include "TestSupport.h"

class TSimProcess {
 public:
  ~TSimProcess() { Stop(); }

  // Starts the simulator and waits for "ok ready"; the "ok added ..." lines are kept.
  bool Start(const QStringList& arguments) {
    fProcess.setProgram(Program());
    fProcess.setArguments(QStringList{"devices"} + arguments);
    fProcess.setProcessChannelMode(QProcess::SeparateChannels);
    fProcess.start();
    if (!fProcess.waitForStarted(5000)) {
      fError = Program() + ": " + fProcess.errorString();
      return false;
    }
    for (;;) {
      const QString line = NextLine();
      if (line.isEmpty() || line.startsWith("error")) {
        fError = line.isEmpty() ? fProcess.errorString() + " " + QString::fromLocal8Bit(fProcess.readAllStandardError()) : line;
        return false;
      }
      if (line.startsWith("ok added ")) fAdded << line.mid(9);
      if (line.startsWith("ok ready")) return true;
    }
  }

  // The build tree's korva-sim; the path CMake knows when the environment does not say.
  static QString Program() {
    if (qEnvironmentVariableIsSet("KORVA_BUILD_DIR")) return BuildDir() + "/tools/sim/korva-sim";
    return QStringLiteral(KORVA_SIM_PROGRAM);
  }

  // One control command and its answer line.
  QString Control(const QString& command) {
    fProcess.write(command.toUtf8() + '\n');
    return NextLine();
  }

  // "d1 tern2 tcp 127.0.0.2:10500" for each device, in order.
  const QStringList& Added() const { return fAdded; }
  const QString& Error() const { return fError; }

  void Stop() {
    if (fProcess.state() == QProcess::NotRunning) return;
    fProcess.closeWriteChannel();
    fProcess.terminate();
    if (!fProcess.waitForFinished(3000)) {
      fProcess.kill();
      fProcess.waitForFinished(1000);
    }
  }

 private:
  QString NextLine(int timeoutMs = 5000) {
    WaitUntil(
        [this] {
          fOut += fProcess.readAllStandardOutput();
          return fOut.contains('\n') || fProcess.state() == QProcess::NotRunning;
        },
        timeoutMs);
    const qsizetype end = fOut.indexOf('\n');
    if (end < 0) return QString();
    const QString line = QString::fromUtf8(fOut.left(end));
    fOut.remove(0, end + 1);
    return line;
  }

  QProcess fProcess;
  QByteArray fOut;
  QStringList fAdded;
  QString fError;
};

// A loopback address of its own for each simulated device, so that tests running side by
// side never meet: 127.<from the process id>.<counter>.2.
inline QString UniqueLoopbackAddress() {
  static int counter = 0;
  const qint64 pid = QCoreApplication::applicationPid();
  return QStringLiteral("127.%1.%2.2").arg(10 + pid % 240).arg(++counter % 250);
}

// A UDP port that nothing on this machine uses right now (for the console's own end).
inline quint16 FreeUdpPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::AnyIPv4, 0);
  return probe.localPort();
}
