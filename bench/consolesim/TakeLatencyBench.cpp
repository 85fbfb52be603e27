// From the console's Take key to the units: korva (its pages in this process) runs the demo show
// against korva-sim's console and simulated Tern2 units, and the take alternates between two
// presets several hundred times.
//
// - Latency: from korva-sim console writing the Take key frame (the time its answer carries) to
//   the first "1TK" a unit received (the units' "received NAME stamped" records); both programs
//   stamp with the system's monotonic clock. Median and p99 of the first unit, and of the last
//   unit to receive its take (the spread over the screens).
// - CPU: this process's utime + stime (/proc/self/stat) over further select-and-take cycles
//   (a preset key, then the Take key), divided by the cycles, and its two halves (the preset
//   key until the preview is loaded, the Take key until the preset is on air). This process also runs the
//   harness (reading the simulator's answers, polling the show every 10 ms); the idle figure is
//   the same process's CPU over the same wall time with the page shown and nothing pressed.
//
// Rigs: the demo wall of four units (one screen), and six stage-selected screens of 16 units each,
// selected together in the multi-screen mode so that one preset key and one Take key serve all
// six. KORVA_BENCH_TAKES sets the number of measured takes (default 300).

#include <time.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "BenchStats.h"
#include "DemoShowSteps.h"
#include "KeyboardConsts.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "kvFakeSystem.h"
#include "kvProgramSettings.h"
#include "kvTimer.h"

namespace {

constexpr int kWarmUpTakes = 4;
constexpr int kCpuCycles = 100;
constexpr int kSettleMs = 30;  // after the preview is loaded, before the Take key

int MeasuredTakes() {
  bool ok = false;
  const int takes = qEnvironmentVariableIntValue("KORVA_BENCH_TAKES", &ok);
  return ok && takes > 0 ? takes : 300;
}

// This process's CPU time in milliseconds, all threads, to the nanosecond.
double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Processes events until done() or the time-out, checking every 10 ms (a finer poll would
// add the harness's own wake-ups to the CPU figure).
bool Await(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  QElapsedTimer elapsed;
  elapsed.start();
  bool finished = false;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    finished = done();
    if (finished || elapsed.elapsed() > timeoutMs) loop.quit();
  });
  check.start(10);
  loop.exec();
  return finished;
}

void Pause(int ms) {
  Await([] { return false; }, ms);
}

struct TRigResult {
  QString Error;
  std::vector<double> FirstUnitMs, LastUnitMs;
  double CpuPerCycleMs = -1;
  double SelectCpuMs = 0, TakeCpuMs = 0;  // the two halves of a cycle
  double IdleCpuPerCycleMs = -1;
  double CycleWallMs = -1;
};

class TTakeRig {
 public:
  TTakeRig(TKorvaForms& forms, TSimProcess& console, TSimProcess& units, int screens, int units_per_screen)
      : fForms(forms), fConsole(console), fUnits(units), fScreens(screens), fUnitCount(screens * units_per_screen) {}

  // Runs inside the live page's loop.
  void Run(TRigResult& result) {
    if (!SelectAllScreens()) {
      result.Error = QStringLiteral("the screens could not be selected");
      return;
    }
    const int takes = MeasuredTakes();
    for (int take = 0; take < kWarmUpTakes + takes; ++take) {
      const int preset = take % 2;
      if (!SelectPreset(preset)) {
        result.Error = QStringLiteral("preset %1 did not reach the preview (take %2)").arg(preset + 1).arg(take);
        return;
      }
      const double pressedMs = TSimProcess::AnswerTimeMs(fConsole.Command(QStringLiteral("press kkTransitionTake")));
      fConsole.Post(QStringLiteral("release kkTransitionTake"));
      if (pressedMs < 0 || !AwaitOnAir(preset)) {
        result.Error = QStringLiteral("take %1 did not end").arg(take);
        return;
      }
      std::optional<double> first, last;
      for (int unit = 1; unit <= fUnitCount; ++unit) {
        const QString answer = fUnits.Command(QStringLiteral("received d%1 stamped clear").arg(unit));
        std::optional<double> arrived;
        for (const TSimProcess::TArrival& arrival : TSimProcess::StampedArrivals(answer))
          if (arrival.TimeMs >= pressedMs && arrival.Text.contains(QStringLiteral("1TK"))) {
            arrived = arrival.TimeMs;
            break;
          }
        if (!arrived) {
          result.Error = QStringLiteral("unit d%1 received no take (take %2)").arg(unit).arg(take);
          return;
        }
        first = first ? std::min(*first, *arrived) : *arrived;
        last = last ? std::max(*last, *arrived) : *arrived;
      }
      fConsole.TakePostedAnswers();
      if (take < kWarmUpTakes) continue;
      result.FirstUnitMs.push_back(*first - pressedMs);
      result.LastUnitMs.push_back(*last - pressedMs);
    }

    // CPU: select-and-take cycles with nothing else asked of the simulators.
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = ProcessCpuMs();
    for (int cycle = 0; cycle < kCpuCycles; ++cycle) {
      const int preset = cycle % 2;
      const double selectStart = ProcessCpuMs();
      fConsole.Post(QStringLiteral("tap kkPreset%1").arg(preset + 1));
      if (!Await([&] { return PreviewReady(preset); }, 10000)) {
        result.Error = QStringLiteral("preset %1 did not reach the preview (cycle %2)").arg(preset + 1).arg(cycle);
        return;
      }
      const double takeStart = ProcessCpuMs();
      fConsole.Post(QStringLiteral("tap kkTransitionTake"));
      if (!AwaitOnAir(preset)) {
        result.Error = QStringLiteral("cycle %1 did not end").arg(cycle);
        return;
      }
      result.SelectCpuMs += (takeStart - selectStart) / kCpuCycles;
      result.TakeCpuMs += (ProcessCpuMs() - takeStart) / kCpuCycles;
    }
    const double cpuMs = ProcessCpuMs() - cpuStart;
    result.CycleWallMs = double(wall.elapsed()) / kCpuCycles;
    result.CpuPerCycleMs = cpuMs / kCpuCycles;
    fConsole.TakePostedAnswers();
    // The same wall time on the page with nothing pressed.
    const double idleStart = ProcessCpuMs();
    Pause(int(result.CycleWallMs * kCpuCycles));
    result.IdleCpuPerCycleMs = (ProcessCpuMs() - idleStart) / kCpuCycles;
  }

 private:
  TkvScreen* Screen(int n) const { return OpenScreen(fForms, n); }
  bool TakeRunning() const { return LivePage(fForms)->CheckTakeRunning(); }

  // Every screen takes part in the take; with several screens, the multi-screen mode selects
  // them all, so that a preset key acts on each.
  bool SelectAllScreens() {
    for (int n = 0; n < fScreens; ++n) fConsole.Post(QStringLiteral("tap kkTransitionScreen%1").arg(n + 1));
    if (fScreens > 1) {
      fConsole.Post(QStringLiteral("tap kkScreenSelectMode"));
      if (!Await([&] { return LivePage(fForms)->GetMultiScreenEdit(); }, 5000)) return false;
      for (int n = 0; n < fScreens; ++n)
        if (!Screen(n)->GetSelected()) fConsole.Post(QStringLiteral("tap kkScreen%1").arg(n + 1));
    }
    const bool selected = Await(
        [&] {
          for (int n = 0; n < fScreens; ++n)
            if (!Screen(n)->fStageSelected || (fScreens > 1 && !Screen(n)->GetSelected())) return false;
          return true;
        },
        5000);
    fConsole.TakePostedAnswers();
    return selected;
  }

  bool PreviewReady(int preset) const {
    if (TakeRunning()) return false;
    for (int n = 0; n < fScreens; ++n) {
      TkvScreen* screen = Screen(n);
      const TkvPreset* current = screen->GetCurrentPreset();
      IMultiDriver& devices = *screen->GetIMultiDriver();
      if (screen->GetPresets().GetItemIndex() != preset || !current || current->GetPresetStatus() != apsNext ||
          devices.CheckDevicesWaiting(false) || !devices.CheckDevicesTakeAvailable(false))
        return false;
    }
    return true;
  }

  bool SelectPreset(int preset) {
    fConsole.Post(QStringLiteral("tap kkPreset%1").arg(preset + 1));
    if (!Await([&] { return PreviewReady(preset); }, 10000)) return false;
    Pause(kSettleMs);
    return PreviewReady(preset);
  }

  bool AwaitOnAir(int preset) {
    return Await(
        [&] {
          if (TakeRunning()) return false;
          for (int n = 0; n < fScreens; ++n)
            if (Screen(n)->fActualPresetIndex != preset) return false;
          return true;
        },
        30000);
  }

  TKorvaForms& fForms;
  TSimProcess& fConsole;
  TSimProcess& fUnits;
  int fScreens;
  int fUnitCount;
};

void BM_TakeKeyToUnitTake(benchmark::State& state) {
  const int screens = int(state.range(0));
  const int unitsPerScreen = int(state.range(1));
  TSimProcess console;
  if (!console.StartConsole()) {
    state.SkipWithError(console.Error().toStdString().c_str());
    return;
  }
  TkvDemoShowSpec rig;
  QTemporaryDir data;
  rig.DataFolder = data.path();
  rig.FirstAddress = UniqueLoopbackAddress();
  rig.Screens = screens;
  rig.Units = unitsPerScreen;
  rig.RouterModel.clear();  // the walls alone: no router to reconnect in the background
  TSimProcess units;
  if (!units.StartDevices(
          {QStringLiteral("--wall"),
           QStringLiteral("%1:%2:%3:name=d").arg(screens * unitsPerScreen).arg(rig.FirstAddress).arg(rig.Port)})) {
    state.SkipWithError(units.Error().toStdString().c_str());
    return;
  }
  QString error;
  if (!KvWriteDemoShow(rig, &error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  KorvaSetClosing(false);
  TkvFakeNetwork network;
  network.LocalIP = QStringLiteral("10.1.1.1");
  TkvScopedSystemService<IkvNetwork> networkScope{network};
  TkvFakeDisplays displays;
  TkvScopedSystemService<IkvDisplays> displaysScope{displays};
  const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + data.path().toUtf8() +
                         "\nUsb_Root=" + data.filePath(QStringLiteral("usb")).toUtf8() +
                         "\n[COM]\nPort=" + console.Port().toUtf8() + "\n";
  const TkvProgramSettings settings = TkvProgramSettings::FromText(ini, data.path());

  TRigResult result;
  for (auto _ : state) {
    TKorvaForms forms(settings);
    TTakeRig rig(forms, console, units, screens, unitsPerScreen);
    auto steps = OpenDemoShowSteps(forms, console, screens);
    bool ran = false;
    steps.push_back({[] { return true; },
                     [&] {
                       rig.Run(result);
                       ran = true;
                       LivePage(forms)->CloseModal(mrCancel);
                     }});
    TUiScript script(steps);
    forms.StartUp();
    if (!WaitUntil([&] { return script.Done() && ran; }, 3600000))
      result.Error = QStringLiteral("the show did not open");
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  if (!result.Error.isEmpty() || result.FirstUnitMs.empty()) {
    state.SkipWithError(result.Error.isEmpty() ? "no take measured" : result.Error.toStdString().c_str());
    return;
  }
  state.counters["takes"] = double(result.FirstUnitMs.size());
  state.counters["first_median_ms"] = Percentile(result.FirstUnitMs, 0.5);
  state.counters["first_p99_ms"] = Percentile(result.FirstUnitMs, 0.99);
  state.counters["first_max_ms"] = Percentile(result.FirstUnitMs, 1.0);
  state.counters["last_median_ms"] = Percentile(result.LastUnitMs, 0.5);
  state.counters["last_p99_ms"] = Percentile(result.LastUnitMs, 0.99);
  state.counters["cpu_per_cycle_ms"] = result.CpuPerCycleMs;
  state.counters["select_cpu_ms"] = result.SelectCpuMs;
  state.counters["take_cpu_ms"] = result.TakeCpuMs;
  state.counters["idle_cpu_per_cycle_ms"] = result.IdleCpuPerCycleMs;
  state.counters["cycle_wall_ms"] = result.CycleWallMs;
}

BENCHMARK(BM_TakeKeyToUnitTake)
    ->ArgNames({"screens", "units"})
    ->Args({1, 4})
    ->Args({6, 16})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
