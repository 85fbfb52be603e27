// A full show of quiet devices in one console process: 96 Tern2 drivers against a wall of
// korva-sim units over loopback TCP, with the 25 ms and 75 ms ticks running as in korva.
// Reported: the time from connect to ciReady for the whole group and for one unit, then
// over a quiet window the console process's CPU (percent of one core) and its wake-ups a
// second (voluntary context switches of all its threads, read from /proc), with the idle
// tick reference's CPU over the same window (floor_cpu_pct) and the fleet's multiple of it.
//
// KORVA_BENCH_QUIET_S sets the quiet window in seconds [10]; KORVA_BENCH_UNITS the number
// of units [96].
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchWait.h"
#include "ProcessCost.h"
#include "SimProcess.h"
#include "Tern2Driver.h"
#include "kvTimer.h"

namespace {

int EnvInt(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::CoarseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// The console's two ticks as the dispatcher runs them: one 25 ms timer, the 75 ms tick on
// every third. The pages' work at rest is left out: this measures the drivers' share.
class TConsoleTicks {
 public:
  TConsoleTicks() {
    fTimer.SetTimerType(Qt::CoarseTimer);
    fTimer.SetEnabled(true);
  }
  qint64 Ticks() const { return fInternal; }

 private:
  void Tick() {
    ++fInternal;
    if (fInternal % 3 == 0) ++fExternal;
  }
  qint64 fInternal = 0, fExternal = 0;
  TkvTimer fTimer{[this] { Tick(); }, 25};
};

void BM_QuietDeviceFleet(benchmark::State& state) {
  const int units = EnvInt("KORVA_BENCH_UNITS", 96);
  const int quietSeconds = EnvInt("KORVA_BENCH_QUIET_S", 10);
  const QString first = QStringLiteral("127.%1.1.1").arg(10 + QCoreApplication::applicationPid() % 240);
  TSimProcess sim;
  if (!sim.StartDevices({QStringLiteral("--wall"), QStringLiteral("%1:%2:10500").arg(units).arg(first)})) {
    state.SkipWithError(("korva-sim did not start: " + sim.Error()).toStdString().c_str());
    return;
  }
  std::vector<std::unique_ptr<TTern2Driver>> drivers;
  for (int k = 0; k < units; ++k) {
    auto driver = std::make_unique<TTern2Driver>();
    driver->GetComDriver()->SetConType(ctTCP);
    driver->GetComDriver()->SetIPRemoteAddress(
        QHostAddress(QHostAddress(first).toIPv4Address() + quint32(k)).toString());
    driver->GetComDriver()->SetIPRemotePort(10500);
    drivers.push_back(std::move(driver));
  }
  const auto allReady = [&] {
    for (const auto& driver : drivers)
      if (driver->GetConnectionInfo() != ciReady) return false;
    return true;
  };

  for (auto _ : state) {
    TConsoleTicks ticks;
    QElapsedTimer clock;
    clock.start();
    for (const auto& driver : drivers) driver->OpenConnection();
    if (!ProcessUntil(allReady, 60000)) {
      state.SkipWithError("not every unit became ready");
      return;
    }
    const double readyAllMs = double(clock.nsecsElapsed()) / 1e6;

    // One unit again, the others connected and quiet.
    TTern2Driver& one = *drivers.front();
    one.CloseConnection();
    clock.restart();
    one.OpenConnection();
    if (!ProcessUntil([&] { return one.GetConnectionInfo() == ciReady; }, 30000)) {
      state.SkipWithError("the single unit did not become ready");
      return;
    }
    const double readyOneMs = double(clock.nsecsElapsed()) / 1e6;

    TIdleTickReference reference;
    if (!reference.Start()) return state.SkipWithError("the idle tick reference did not start");
    RunFor(2000);  // the pings settle into their rhythm
    const qint64 self = QCoreApplication::applicationPid();
    const TProcessCost before = ReadProcessCost(self);
    const TProcessCost referenceBefore = reference.Cost();
    clock.restart();
    RunFor(quietSeconds * 1000);
    const double wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    const TProcessCost after = ReadProcessCost(self);
    const TProcessCost referenceAfter = reference.Cost();
    const double cpuPercent = CpuPercent(before, after, wallSeconds);
    const double wakeUps = WakeUpsPerSecond(before, after, wallSeconds);
    const double floorPercent = CpuPercent(referenceBefore, referenceAfter, wallSeconds);
    if (!allReady()) {
      state.SkipWithError("a unit was lost during the quiet window");
      return;
    }
    state.counters["units"] = units;
    state.counters["ready_all_ms"] = readyAllMs;
    state.counters["ready_one_ms"] = readyOneMs;
    state.counters["quiet_cpu_pct"] = cpuPercent;
    state.counters["quiet_wakeups_s"] = wakeUps;
    state.counters["floor_cpu_pct"] = floorPercent;
    state.counters["over_floor"] = cpuPercent / std::max(1e-9, floorPercent);
    state.counters["ticks_s"] = double(ticks.Ticks()) / (wallSeconds + 2.0 + readyAllMs / 1000 + readyOneMs / 1000);
  }
  for (const auto& driver : drivers) driver->CloseConnection();
}
BENCHMARK(BM_QuietDeviceFleet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
