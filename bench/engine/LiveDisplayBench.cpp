// What a refresh of the console's lights costs when nothing changed: six screens of four
// Tern2 units each, every preset filled, the current preset holding four live layers and
// a logo, a layer current. The console output keeps what it was sent, as the console
// driver does, and counts what it would really send: after the first refresh, nothing.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <array>

#include "BenchSourceContext.h"
#include "ConsoleOutput.h"
#include "kvLiveDisplay.h"

namespace {

// Sends (counts) only what differs from what the console shows, as the driver does.
class TCountingConsole : public IkvConsoleOutput {
 public:
  // Keys outside the keyboard are dropped, and a light equal to the one kept is not counted unless
  // forced; every other call counts one frame.
  void SetKeyLight(int key, const TKeyLight& light, bool force) override {
    if (key < 0 || key >= kKeyboardKeyCount || (!force && fKeys[key] == light)) return;
    fKeys[key] = light;
    ++Frames;
  }
  void SetSectionLight(int section, quint16 rythm, bool force) override {
    if (section < 0 || section >= kKeyboardSectionCount || (!force && fSections[section] == rythm)) return;
    fSections[section] = rythm;
    ++Frames;
  }
  // A key outside the keyboard reads back as a default-constructed light.
  TKeyLight GetKeyLight(int key) const override { return key >= 0 && key < kKeyboardKeyCount ? fKeys[key] : TKeyLight{}; }
  // One text is kept for every LCD and position, so any text that differs from the last one
  // counts, whichever LCD or position it goes to.
  void DisplayString(TConsoleLcd, QPoint, const QString& text, bool force) override {
    if (!force && text == fText) return;
    fText = text;
    ++Frames;
  }
  bool LoadBitmap(TConsoleLcd, int, const QImage&) override { return true; }
  // The text is cleared because the bitmap replaced it: the same text sent again afterwards counts
  // as a new frame.
  void DisplayBitmap(TConsoleLcd, int number, bool force) override {
    if (!force && number == fBitmap) return;
    fBitmap = number;
    fText.clear();
    ++Frames;
  }
  // Bargraphs are not counted.
  void DisplayBargraph(int, bool) override {}
  void UpdateBargraph(int, bool) override {}

  int Frames = 0;

 private:
  std::array<TKeyLight, kKeyboardKeyCount> fKeys{};
  std::array<quint16, kKeyboardSectionCount> fSections{};
  QString fText;
  // Starts at -1, so a first bitmap numbered 0 or above always counts.
  int fBitmap = -1;
};

void BM_UpdateDisplayThatChangesNothing(benchmark::State& state) {
  TkvSourceList sources;
  TBenchSources context(&sources);
  for (int s = 0; s < TkvSourceList::kSourceCount; ++s) {
    TkvSource& source = *sources.GetItem(s);
    // Every eighth source (7, 15, ...) is a logo and the rest are live; values cycle 1 to 8.
    source.SetSType(s % 8 == 7 ? stLogo : stLive);
    source.SetValue(s % 8 + 1);
    for (int screen = 0; screen < 6; ++screen) source.SetScreenEnabled(screen, true);
  }
  TkvScreenList screens;
  for (int n = 0; n < TkvScreenList::kScreenCount; ++n) {
    TkvScreen& screen = *screens.GetItem(n);
    for (int d = 0; d < 4; ++d) screen.GetTern2MultiDriver()->AddDevice();
    screen.fScreenInitialized = true;
    screen.fStageSelected = true;
    for (int e = 0; e < 5; ++e) screen.GetElements().GetItem(e)->SetExtendFlying(true);
    for (int preset = 0; preset < TkvPresetList::kPresetCount; ++preset)
      for (int e = 0; e < 5; ++e) {
        // Elements 0 to 3 take the live sources 0 to 3, and element 4 takes source 7, which is a
        // logo.
        const int source = e == 4 ? 7 : e;
        screen.SetPresetElement(preset, e, true);
        screen.SetPresetElementSource(preset, e, source, sources.GetItem(source)->GetSType());
      }
    // Preset 0 is on air and preset 1 is next, so preset 1 is the current item; element 2 is the
    // current layer.
    screen.GetPresets().GetItem(0)->SetPresetStatus(apsActual);
    screen.GetPresets().GetItem(1)->SetPresetStatus(apsNext);
    screen.fActualPresetIndex = 0;
    screen.fPreviousPresetIndex = 0;
    screen.GetPresets().SetItemIndex(1);
    screen.GetElements().SetItemIndex(2);
    screen.UpdateAllPresetsElementStatus();
  }
  screens.SetItemIndex(0);
  TCountingConsole console;
  TkvSelectionLinks links;
  links.Screens = &screens;
  links.Sources = &sources;
  links.Console = &console;
  // No take is ever running, so the display always shows the resting state.
  links.TakeRunning = [](int) { return false; };
  links.StatusMessage = [](const QString&, int) {};
  TkvShowSelection selection(links);
  selection.fInShow = true;
  TkvLiveDisplayLinks displayLinks;
  displayLinks.KeyHeld = [](int) { return false; };
  displayLinks.TBarState = [] { return stTBar_wait_start; };
  displayLinks.TBarAvailable = [] { return true; };
  TkvLiveDisplay display(selection, displayLinks);
  // The first refresh fills the console from nothing; its frames are set aside, so the timed
  // refreshes should add none.
  display.UpdateDisplay();
  const int first = console.Frames;
  for (auto _ : state) display.UpdateDisplay();
  state.counters["first_refresh_frames"] = first;
  // Frames sent over all timed refreshes together; zero means nothing was resent.
  state.counters["frames_after"] = console.Frames - first;
}

BENCHMARK(BM_UpdateDisplayThatChangesNothing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the run with status 1 before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
