// Time from korva-sim writing a key frame on the pseudo-terminal to the console driver raising
// the key event, over 1000 presses. Both programs stamp with the system's monotonic clock.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <vector>

#include "BenchStats.h"
#include "SimProcess.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"

namespace {

// Each press is followed by a release, so one iteration waits for 2000 key events; only the
// presses are timed.
constexpr int kPresses = 1000;

void BM_KeyFrameToDriverEvent(benchmark::State& state) {
  TSimProcess sim;
  if (!sim.StartConsole()) {
    state.SkipWithError(sim.Error().toStdString().c_str());
    return;
  }
  TKeyboardDriverHard driver;
  driver.SetKeyCount(kKeyboardKeyCount);
  // eventMs stays -1 until a key event arrives. Other event types are ignored.
  double eventMs = -1;
  driver.SetOnKeyboardEvent([&](TKeyboardDriver*, const TKeyboardEvent& event) {
    if (event.EventType == evKey) eventMs = TSimProcess::NowMs();
  });
  driver.SetPort(sim.Port());
  driver.SetQueueTimerEnabled(true);
  if (!driver.Connect() || !driver.Init()) {
    state.SkipWithError("the console link did not come up");
    return;
  }

  // One key event; the simulator's answer carries the time it wrote the frame.
  auto keyLatencyMs = [&](const char* command) -> std::optional<double> {
    eventMs = -1;
    // A negative answer time, or no key event within 2000 ms, yields nullopt.
    const double writtenMs = TSimProcess::AnswerTimeMs(sim.Command(QString::fromLatin1(command)));
    if (writtenMs < 0 || !TSimProcess::WaitFor([&] { return eventMs >= 0; }, 2000)) return std::nullopt;
    return eventMs - writtenMs;
  };

  std::vector<double> latencies;
  for (auto _ : state) {
    latencies.clear();
    for (int i = 0; i < kPresses; ++i) {
      const std::optional<double> latency = keyLatencyMs("press kkTransitionTake");
      // The release is also awaited, so each press starts from a released key. Its latency is
      // thrown away.
      if (!latency || !keyLatencyMs("release kkTransitionTake")) {
        state.SkipWithError("a key event did not arrive");
        return;
      }
      latencies.push_back(*latency);
    }
  }
  // Any failure returns before this point, so the vector is full and, once sorted, back() is the
  // maximum.
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = Percentile(latencies, 0.5);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = latencies.back();
}

BENCHMARK(BM_KeyFrameToDriverEvent)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown command-line flags make the program exit with 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
