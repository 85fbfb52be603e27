// What a preset key costs the console: the selection of a preset on a four-unit Tern2
// wall, with its preview load (assignment of the layers on every unit, the nine setters
// of four live layers and a logo, the keyers and the duration) computed and queued in the
// unit drivers. The units are not connected: the cost is the console's own.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchSourceContext.h"
#include "kvShowSelection.h"

namespace {

void BM_SelectPresetOnAFourUnitWall(benchmark::State& state) {
  TkvSourceList sources;
  TBenchSources context(&sources);
  TkvScreenList screens;
  TkvScreen& screen = *screens.GetItem(0);
  for (int d = 0; d < 4; ++d) screen.GetTern2MultiDriver()->AddDevice();
  screen.fScreenInitialized = true;
  for (int s = 0; s < 5; ++s) {
    TkvSource& source = *sources.GetItem(s);
    source.SetSType(s == 4 ? stLogo : stLive);
    source.SetValue(s + 1);
  }
  for (int preset = 0; preset < 2; ++preset) {
    for (int e = 0; e < 5; ++e) {
      const int element = preset * 5 + e;
      screen.GetElements().GetItem(element)->SetExtendFlying(true);
      screen.SetPresetElement(preset, element, true);
      screen.SetPresetElementSource(preset, element, e, sources.GetItem(e)->GetSType());
    }
  }
  screens.SetItemIndex(0);
  TkvSelectionLinks links;
  links.Screens = &screens;
  links.Sources = &sources;
  links.Wait = [](const std::function<bool()>& done, int) { return done(); };
  TkvShowSelection selection(links);
  int preset = 0;
  for (auto _ : state) {
    selection.SelectPreset(preset, true);
    preset = 1 - preset;
  }
  QCoreApplication::processEvents();
}
BENCHMARK(BM_SelectPresetOnAFourUnitWall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
