// The six screens of a full show (16 Tern2 units, 90 presets of 13 elements, 52 elements
// each): loading them from their files as an open show does (devices reloaded and their
// connections started, not awaited; the element status of 540 presets recomputed) against
// the bare XML parse of the same files; saving them on disk, where every file is synced,
// against the same save on a memory file system, where a sync costs nothing; and the
// resident memory with the screens loaded.
//
//   build/bench/show/bench_show [--benchmark_filter=...]
// Compare Load with Parse and SaveOnDisk with SaveInMemory within one run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include "kvDataFile.h"
#include "kvScreen.h"
#include "kvSourceContext.h"
#include "kvXml.h"

namespace {

constexpr int kUnits = 16;

long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// The open show's sources, as the screens see them: 24 live feeds, 12 frames, 12 logos.
class TBenchSources : public IkvSourceContext {
 public:
  TBenchSources() {
    for (int i = 0; i < fSources.Count(); ++i) {
      TkvSource& source = *fSources.GetItem(i);
      source.SetSType(i < 24 ? stLive : i < 36 ? stFrame : stLogo);
      source.SetValue(i < 24 ? i % 8 + 1 : i % 12 + 1);
    }
    KvInstallSourceContext(this);
  }
  ~TBenchSources() override { KvInstallSourceContext(nullptr); }
  TkvSourceList* GetShowSources() const override { return &fSources; }
  std::optional<QString> GetMatrixName(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenFrameValid(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenLogoValid(int) const override { return std::nullopt; }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int) const override { return std::nullopt; }

 private:
  mutable TkvSourceList fSources;
};

// Six full screens written to the folder. The units sit on loopback addresses where
// nothing listens, so their connections are refused and retried, never awaited.
void WriteFullShow(const QString& folder) {
  TkvScreenList screens;
  for (int s = 0; s < screens.Count(); ++s) {
    TkvScreen& screen = *screens.GetItem(s);
    TTern2MultiDriver* devices = screen.GetTern2MultiDriver();
    for (int u = 0; u < kUnits; ++u) {
      devices->AddDevice();
      devices->SetDeviceConnectionSettings(u, ctTCP, 1, 10500, QStringLiteral("127.77.%1.%2").arg(s + 1).arg(u + 1),
                                           10500);
      devices->SetDevicePlacement(u, u);
    }
    for (int p = 0; p < screen.GetPresets().Count(); ++p) {
      TkvPreset& preset = *screen.GetPresets().GetItem(p);
      for (int element = p % 4; element < TkvElementList::kElementCount; element += 4) {
        preset.SetElementInPreset(element, true);
        preset.SetSourceNumber(element, (element + p) % TkvSourceList::kSourceCount);
        preset.GetLiveElementDepth().Add(element);
        TkvElement& layer = *screen.GetElements().GetItem(element);
        layer.SetHPos(element * 97 % 15000);
        layer.SetHSize(640 + element * 13);
        layer.SetVSize(480);
      }
      preset.SetDuration(10 * p);
    }
  }
  screens.SaveScreens(folder);
}

// Every file of the show, for the bare parse.
QStringList ShowFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

qint64 FolderBytes(const QStringList& files) {
  qint64 bytes = 0;
  for (const QString& file : files) bytes += QFileInfo(file).size();
  return bytes;
}

void BM_ScreensLoad(benchmark::State& state) {
  const TBenchSources sources;
  QTemporaryDir folder;
  WriteFullShow(folder.path());
  TkvScreenList screens;
  const long before = ResidentKb();
  for (auto _ : state) benchmark::DoNotOptimize(screens.LoadScreens(folder.path()));
  int units = 0;
  for (int s = 0; s < screens.Count(); ++s) units += screens.GetItem(s)->GetIMultiDriver()->GetNbDevices();
  state.counters["units"] = units;
  state.counters["file_kB"] = double(FolderBytes(ShowFiles(folder.path()))) / 1024;
  state.counters["rss_MB"] = double(ResidentKb()) / 1024;
  state.counters["rss_growth_MB"] = double(ResidentKb() - before) / 1024;
}
BENCHMARK(BM_ScreensLoad)->Unit(benchmark::kMillisecond);

// The part of a load that recomputes the element status of the 540 presets.
void BM_ScreensElementStatus(benchmark::State& state) {
  const TBenchSources sources;
  QTemporaryDir folder;
  WriteFullShow(folder.path());
  TkvScreenList screens;
  screens.LoadScreens(folder.path());
  for (auto _ : state)
    for (int s = 0; s < screens.Count(); ++s) screens.GetItem(s)->UpdateAllPresetsElementStatus();
}
BENCHMARK(BM_ScreensElementStatus)->Unit(benchmark::kMillisecond);

// The same files read into documents and nothing else.
void BM_ScreensParse(benchmark::State& state) {
  QTemporaryDir folder;
  WriteFullShow(folder.path());
  const QStringList files = ShowFiles(folder.path());
  for (auto _ : state) {
    for (const QString& file : files) {
      QDomDocument document;
      benchmark::DoNotOptimize(KvLoadDocument(file, document));
    }
  }
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ScreensParse)->Unit(benchmark::kMillisecond);

void SaveIn(benchmark::State& state, const QString& parent) {
  const TBenchSources sources;
  QTemporaryDir folder(QDir(parent).filePath(QStringLiteral("bench_show-XXXXXX")));
  if (!folder.isValid()) {
    state.SkipWithError("no folder to save in");
    return;
  }
  WriteFullShow(folder.path());
  TkvScreenList screens;
  screens.LoadScreens(folder.path());
  // As the open show saves: the files reach the disk together. Every file is made to
  // differ first, so that each is written again (an unchanged file is only synced).
  const QStringList files = ShowFiles(folder.path());
  for (auto _ : state) {
    state.PauseTiming();
    for (const QString& path : files) {
      QFile file(path);
      if (file.open(QIODevice::Append)) file.write("\n");
    }
    state.ResumeTiming();
    TkvDataFileBatch batch;
    const bool saved = screens.SaveScreens(folder.path());
    if (!batch.Commit() || !saved) state.SkipWithError("the screens were not saved");
  }
}

// Every file replaced atomically and synced to the disk.
void BM_ScreensSaveOnDisk(benchmark::State& state) { SaveIn(state, QDir::currentPath()); }
BENCHMARK(BM_ScreensSaveOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on a memory file system: what is left is building and writing the files.
void BM_ScreensSaveInMemory(benchmark::State& state) { SaveIn(state, QStringLiteral("/dev/shm")); }
BENCHMARK(BM_ScreensSaveInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the device drivers' timers and sockets need one
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
