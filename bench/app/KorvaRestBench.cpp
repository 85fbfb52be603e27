// korva at rest, as a new user first sees it: the program at its log-on dialog against
// korva-sim console, offscreen. Over a quiet window (KORVA_BENCH_REST_S seconds [20]) it
// reports korva's CPU (percent of one core) and wake-ups a second, and beside them the CPU
// of the idle tick reference over the same window (floor_cpu_pct) and korva's multiple of
// it (over_floor).
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "ProcessCost.h"
#include "SimProcess.h"
#include "TestSupport.h"

namespace {

// Lines already buffered are all read before the exit check, so a line written just before the
// process ended still counts. Each wait is capped at 100 ms, so the timeout is checked again
// often. Only complete lines are tested, and the function returns false on timeout or exit.
bool WaitForLine(QProcess& korva, const QString& text, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < timeoutMs) {
    while (korva.canReadLine())
      if (QString::fromUtf8(korva.readLine()).contains(text)) return true;
    if (korva.state() == QProcess::NotRunning) return false;
    korva.waitForReadyRead(100);
  }
  return false;
}

void BM_KorvaAtRestAtLogOn(benchmark::State& state) {
  bool ok = false;
  // Any value that is unset, not a number, zero or negative falls back to 20 seconds.
  int restSeconds = qEnvironmentVariableIntValue("KORVA_BENCH_REST_S", &ok);
  if (!ok || restSeconds <= 0) restSeconds = 20;
  TSimProcess sim;
  if (!sim.StartConsole()) {
    state.SkipWithError(("korva-sim console did not start: " + sim.Error()).toStdString().c_str());
    return;
  }
  QTemporaryDir folder;
  const auto path = [&](const QString& name) { return QDir(folder.path()).filePath(name); };
  QDir(folder.path()).mkpath(QStringLiteral("data"));
  QFile ini(path(QStringLiteral("korva.ini")));
  if (!ini.open(QIODevice::WriteOnly)) return state.SkipWithError("no settings file");
  // The settings put the data folder inside the temporary folder and the serial port on the
  // simulator's pseudo-terminal. The usb folder is named here but not created.
  ini.write("[RUN]\nOn_Board=false\n[PATH]\nData=" + path(QStringLiteral("data")).toUtf8() + "\nUsb_Root=" +
            path(QStringLiteral("usb")).toUtf8() + "\n[COM]\nPort=" + sim.Port().toUtf8() + "\n");
  ini.close();
  QFile setup(path(QStringLiteral("data/Setup.xml")));
  if (!setup.open(QIODevice::WriteOnly)) return state.SkipWithError("no setup file");
  setup.write("<?xml version=\"1.0\"?>\n<Korva><Setup><IpAddress>127.0.0.1</IpAddress></Setup></Korva>\n");
  setup.close();

  for (auto _ : state) {
    QProcess korva;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVA_INI"), path(QStringLiteral("korva.ini")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    korva.setProcessEnvironment(environment);
    // The run time passed is (restSeconds + 30) * 1000. With the default 20 s that is 50000, which
    // is 28 s more than the 2 s pause plus the rest window.
    korva.start(BuildDir() + QStringLiteral("/src/shell/korva"),
                {QStringLiteral("--screenshots"), path(QStringLiteral("shots")), QStringLiteral("--run-time"),
                 QString::number((restSeconds + 30) * 1000)});
    // Reaching the log-on dialog is detected from korva's output: a line naming a screenshot that
    // ends in "-TLogOn.png". The wait for it is up to 20 s.
    if (!korva.waitForStarted(5000) || !WaitForLine(korva, QStringLiteral("-TLogOn.png"), 20000)) {
      state.SkipWithError("korva did not reach its log-on dialog");
      return;
    }
    // The reference is started only once log-on is reached, so its cost brackets the same window
    // as korva's.
    TIdleTickReference reference;
    if (!reference.Start()) return state.SkipWithError("the idle tick reference did not start");
    QThread::sleep(2);  // the start-up's last messages fade out
    const qint64 pid = korva.processId();
    const TProcessCost before = ReadProcessCost(pid);
    const TProcessCost referenceBefore = reference.Cost();
    QElapsedTimer clock;
    clock.start();
    QThread::sleep(restSeconds);
    // The elapsed wall time is measured rather than taken as restSeconds, so an overrunning sleep
    // does not inflate the percentages.
    const double wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    const TProcessCost after = ReadProcessCost(pid);
    const TProcessCost referenceAfter = reference.Cost();
    state.counters["rest_cpu_pct"] = CpuPercent(before, after, wallSeconds);
    state.counters["rest_wakeups_s"] = WakeUpsPerSecond(before, after, wallSeconds);
    state.counters["floor_cpu_pct"] = CpuPercent(referenceBefore, referenceAfter, wallSeconds);
    // The 1e-9 floor keeps the ratio finite when the reference reads zero CPU. For example, 0.5 %
    // over a 0.1 % floor gives 5.
    state.counters["over_floor"] = state.counters["rest_cpu_pct"] / std::max(1e-9, double(state.counters["floor_cpu_pct"]));
    // The process is killed and then reaped before the QProcess is destroyed at the end of the
    // iteration.
    korva.kill();
    korva.waitForFinished(5000);
  }
}
BENCHMARK(BM_KorvaAtRestAtLogOn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
