// The web panel's two latencies, with headless Chromium showing the panel of a running
// korva-sim console and this program playing the console program on the pseudo-terminal:
//   light: a KEY_LIGHT frame written on the line -> the key's light changed in the page;
//   key:   a pointer press dispatched to the page -> the key frame read from the line.
// The page reports its change through a DevTools binding, which a mutation observer on the
// keys calls as the page's elements change. All times are this program's monotonic clock.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <algorithm>
#include <vector>

#include "BenchStats.h"
#include "ConsoleLinkPcEnd.h"
#include "HeadlessChromium.h"
#include "KeyboardConsts.h"
#include "SimProcess.h"

namespace {

constexpr int kSamples = 300;

void Report(benchmark::State& state, std::vector<double> latencies) {
  std::sort(latencies.begin(), latencies.end());
  state.counters["samples"] = double(latencies.size());
  state.counters["median_ms"] = Percentile(latencies, 0.5);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = latencies.back();
}

// The simulator with its panel, the line, and the panel open in the browser.
struct TPanelRig {
  TSimProcess Sim;
  TConsoleLinkPcEnd Pc;
  THeadlessChromium Browser;
  QString Error;

  bool Start() {
    if (!Sim.StartConsole({QStringLiteral("--panel"), QStringLiteral("0")})) {
      Error = Sim.Error();
      return false;
    }
    if (!Pc.Open(Sim.Port())) {
      Error = QStringLiteral("cannot open %1").arg(Sim.Port());
      return false;
    }
    return Browser.Start(&Error) &&
           Browser.OpenPage(Sim.PanelUrl(), 1280, 800,
                            QStringLiteral("document.querySelectorAll('.key').length === 137 && "
                                           "document.getElementById('connection').textContent === 'connected'"),
                            &Error);
  }
};

void BM_LightFrameToPage(benchmark::State& state) {
  TPanelRig rig;
  if (!rig.Start()) {
    state.SkipWithError(rig.Error.toStdString().c_str());
    return;
  }
  QString seen;
  double seenMs = -1;
  rig.Browser.OnEvent = [&](const QString& method, const QJsonObject& params) {
    if (method != QLatin1String("Runtime.bindingCalled")) return;
    seenMs = TSimProcess::NowMs();
    seen = params[QLatin1String("payload")].toString();
  };
  rig.Browser.Command(QStringLiteral("Runtime.addBinding"), {{"name", "panelLightSeen"}});
  rig.Browser.Evaluate(
      QStringLiteral("new MutationObserver(changes => { for (const c of changes) panelLightSeen(c.target.dataset.key + "
                     "':' + c.target.dataset.red); })"
                     ".observe(document.getElementById('sections'), {subtree: true, attributes: true, attributeFilter: "
                     "['data-red']}); true"));

  std::vector<double> latencies;
  for (auto _ : state) {
    latencies.clear();
    for (int i = 0; i < kSamples; ++i) {
      const int key = i % kKeyboardKeyCount;
      const quint16 red = quint16(0x0100 + i);  // a new rhythm every time: every frame is a change
      const QString expected = QStringLiteral("%1:%2").arg(key).arg(red, 4, 16, QLatin1Char('0')).toUpper();
      seenMs = -1;
      const double writtenMs = TSimProcess::NowMs();
      QByteArray data(4, '\0');
      data[0] = char(red >> 8);
      data[1] = char(red & 0xFF);
      if (!rig.Pc.Send(KORVA_CMD_KEY_LIGHT, quint16(key), data) ||
          !TSimProcess::WaitFor([&] { return seenMs >= 0 && seen == expected; }, 2000)) {
        state.SkipWithError("a light never showed in the page");
        return;
      }
      latencies.push_back(seenMs - writtenMs);
    }
  }
  Report(state, latencies);
}

void BM_PagePressToKeyFrame(benchmark::State& state) {
  TPanelRig rig;
  if (!rig.Start()) {
    state.SkipWithError(rig.Error.toStdString().c_str());
    return;
  }
  double x = 0, y = 0;
  if (!rig.Browser.Centre(QStringLiteral(".key[data-key=\"136\"]"), x, y)) {
    state.SkipWithError("no Take key in the page");
    return;
  }
  // One pointer event; the time from dispatching it to its frame being read off the line.
  auto latencyMs = [&](const char* type) -> double {
    rig.Pc.TakeStamped();
    const double sentMs = TSimProcess::NowMs();
    rig.Browser.Mouse(type, x, y);
    if (!rig.Pc.WaitForEvents(1, 2000)) return -1;
    return rig.Pc.TakeStamped().first().ReadMs - sentMs;
  };
  std::vector<double> latencies;
  for (auto _ : state) {
    latencies.clear();
    for (int i = 0; i < kSamples; ++i) {
      const double press = latencyMs("mousePressed");
      const double release = latencyMs("mouseReleased");
      if (press < 0 || release < 0) {
        state.SkipWithError("a key frame never came");
        return;
      }
      latencies.push_back(press);
      latencies.push_back(release);
    }
  }
  Report(state, latencies);
}

BENCHMARK(BM_LightFrameToPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePressToKeyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
