// Time from korva-sim writing a preset key's press frame on the pseudo-terminal to the
// live page's "selected" light frame for that key arriving back at the simulator, over
// several hundred presses: the console driver, the posted console message, the page's key
// rules and the light going out on the link. Both ends stamp with the monotonic clock.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

#include "BenchStats.h"
#include "BenchSourceContext.h"
#include "ConsoleOutput.h"
#include "FormShowRoot.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"
#include "MainWindowHook.h"
#include "SimProcess.h"
#include "kvAppMessage.h"

namespace {

constexpr int kPresses = 400;

// The simulator's time of the first light frame of that key with that light, since the
// log was cleared; negative while none came.
double LightFrameMs(TSimProcess& sim, int key, const QString& rhythms) {
  QStringList lines;
  sim.Command(QStringLiteral("log"), &lines);
  const QRegularExpression frame(QStringLiteral("^(\\d+\\.\\d+) rx .*KEY_LIGHT @%1 %2").arg(key).arg(rhythms));
  for (const QString& line : lines)
    if (const QRegularExpressionMatch match = frame.match(line); match.hasMatch()) return match.captured(1).toDouble();
  return -1;
}

void BM_PresetKeyToSelectedLight(benchmark::State& state) {
  TSimProcess sim;
  if (!sim.StartConsole()) {
    state.SkipWithError(sim.Error().toStdString().c_str());
    return;
  }
  TKeyboardDriverHard driver;
  driver.SetKeyCount(kKeyboardKeyCount);
  driver.SetPort(sim.Port());
  driver.SetQueueTimerEnabled(true);
  if (!driver.Connect() || !driver.Init()) {
    state.SkipWithError("the console link did not come up");
    return;
  }
  TkvKeyboardOutput output(driver);

  // One Tern2 screen with one unit (not connected) and 30 filled presets.
  TkvSourceList sources;
  TBenchSources context(&sources);
  for (int s = 0; s < 4; ++s) {
    sources.GetItem(s)->SetSType(stLive);
    sources.GetItem(s)->SetValue(s + 1);
    sources.GetItem(s)->SetScreenEnabled(0, true);
  }
  TkvScreenList screens;
  TkvScreen& screen = *screens.GetItem(0);
  screen.GetTern2MultiDriver()->AddDevice();
  screen.fScreenInitialized = true;
  for (int preset = 0; preset < 30; ++preset) {
    screen.SetPresetElement(preset, 0, true);
    screen.SetPresetElementSource(preset, 0, preset % 4, stLive);
  }
  screen.UpdateAllPresetsElementStatus();

  TShowRoot page;
  page.SetOpenShow(&screens, &sources);
  page.SetConsoleOutput(&output);
  page.SetWaitFunction([](const std::function<bool()>& done, int) { return done(); });
  TMainWindowHook mainWindow(&page);
  driver.SetOnKeyboardEvent([&](TKeyboardDriver* sender, const TKeyboardEvent& event) {
    page.OnKeyboardEvent(sender, event);
  });
  page.show();
  page.UpdateDisplay();
  // The first refresh's lights drain from the queue before the presses start.
  const int keys[2] = {kkPreset1 + 4, kkPreset1 + 5};
  if (!TSimProcess::WaitFor([&] { return sim.Command(QStringLiteral("light %1").arg(keys[1])).contains("AAAA"); },
                            10000)) {
    state.SkipWithError("the preset keys were not lit");
    return;
  }

  std::vector<double> latencies;
  for (auto _ : state) {
    latencies.clear();
    for (int i = 0; i < kPresses; ++i) {
      const int key = keys[i % 2];
      sim.Command(QStringLiteral("log clear"));
      const double writtenMs = TSimProcess::AnswerTimeMs(sim.Command(QStringLiteral("press %1").arg(key)));
      double lightMs = -1;
      if (writtenMs < 0 ||
          !TSimProcess::WaitFor([&] { return (lightMs = LightFrameMs(sim, key, QStringLiteral("FFFFFFFF"))) >= 0; },
                                2000)) {
        state.SkipWithError("the selected light did not come back");
        return;
      }
      latencies.push_back(lightMs - writtenMs);
      // Released, the key selects its preset; the other key goes back to blinking.
      const int other = keys[(i + 1) % 2];
      sim.Command(QStringLiteral("release %1").arg(key));
      const auto settled = [&] {
        return screen.GetPresets().GetItemIndex() == key - kkPreset1 &&
               sim.Command(QStringLiteral("light %1").arg(other)).contains(QStringLiteral("red=AAAA green=AAAA"));
      };
      if (!TSimProcess::WaitFor(settled, 2000)) {
        state.SkipWithError("the release did not select the preset");
        return;
      }
    }
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = Percentile(latencies, 0.5);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = latencies.back();
  state.counters["presses"] = double(latencies.size());
}

BENCHMARK(BM_PresetKeyToSelectedLight)->Iterations(1)->Unit(benchmark::kMillisecond);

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
