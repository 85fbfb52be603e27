// Opening and saving a full show: six screens of 16 Tern2 units, 90 presets of 52 elements
// each, against the plain XML parse of the same files. The units' connections are started
// by the opening (as on the console) but not awaited. "rss_mb" is the process's resident
// memory with the show open. Saving runs on the disk, where every file is synced, and on a
// memory file system, where a sync costs nothing: the difference is the share spent
// syncing. Before each timed save every file of the show is made to differ (a blank line
// appended), so that every file is written again; a save of an unchanged show writes
// nothing and only checks that its files are on the disk. FileByFile is the save without
// the batch (each file synced on its own), for comparison.
//
//   build/bench/library/bench_library [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "kvOpenShow.h"

namespace {

constexpr int kUnits = 16;

double ResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// Writes the full show into Folder.
void WriteFullShow(const QString& folder) {
  TkvOpenShow show;
  show.LoadShow(folder);  // nothing to read yet: the lists keep their creation content
  TkvSourceList* sources = show.GetSources();
  for (int s = 0; s < sources->Count(); ++s) sources->GetItem(s)->SetScreenEnabled(0, true);
  for (int n = 0; n < TkvScreenList::kScreenCount; ++n) {
    TkvScreen* screen = show.GetScreens()->GetItem(n);
    TkvMultiDriver* devices = screen->GetIMultiDriver();
    for (int u = 0; u < kUnits; ++u) {
      devices->AddDevice();
      // Addresses nobody answers: the connections start and fail quietly.
      devices->SetDeviceConnectionSettings(u, ctTCP, 1, 10500, QStringLiteral("127.0.99.%1").arg(n * kUnits + u + 1),
                                           10500);
    }
    for (int p = 0; p < screen->GetPresets().Count(); ++p) {
      TkvPreset* preset = screen->GetPresets().GetItem(p);
      preset->SetName(QStringLiteral("Preset %1").arg(p + 1));
      for (int e = 0; e < screen->GetElements().Count(); ++e) {
        preset->SetElementInPreset(e, true);
        preset->SetSourceNumber(e, (p + e) % 24);
      }
    }
    screen->GetPresets().RebuildDepthLists(screen->GetElements(), sources);
  }
  show.SaveShow();
}

// The show folder, written once per run.
QString FullShowFolder() {
  static QTemporaryDir folder;
  static const bool written = (WriteFullShow(folder.path()), true);
  (void)written;
  return folder.path();
}

// The same show on a memory file system.
QString FullShowFolderInMemory() {
  static QTemporaryDir folder(QStringLiteral("/dev/shm/bench_library-XXXXXX"));
  static const bool written = (WriteFullShow(folder.path()), true);
  (void)written;
  return folder.path();
}

void BM_OpenShow(benchmark::State& state) {
  const QString folder = FullShowFolder();
  double rss = 0;
  for (auto _ : state) {
    auto show = std::make_unique<TkvOpenShow>();
    benchmark::DoNotOptimize(show->LoadShow(folder));
    // Closing the show is not part of opening it.
    state.PauseTiming();
    rss = ResidentMegabytes();
    show.reset();
    state.ResumeTiming();
  }
  state.counters["rss_mb"] = rss;
}

void BM_ParseShowFiles(benchmark::State& state) {
  const QString folder = FullShowFolder();
  QStringList files;
  QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  for (auto _ : state) {
    for (const QString& path : files) {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      QDomDocument document;
      benchmark::DoNotOptimize(document.setContent(file.readAll()));
    }
  }
  state.counters["files"] = files.size();
}

QStringList XmlFilesIn(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

// The save as it was before the batch: each file replaced and synced on its own.
bool SaveFileByFile(TkvOpenShow& show) {
  const QDir folder(show.GetFullPath());
  bool saved = show.GetScreens()->SaveScreens(show.GetFullPath());
  saved = show.GetMatrices()->SaveToFile(folder.filePath(TMatrixMultiDriver::kFileName)) && saved;
  return show.GetSources()->SaveToFile(folder.filePath(kSourcesFileName)) && saved;
}

void SaveShowIn(benchmark::State& state, const QString& folder, bool changed, bool fileByFile = false) {
  TkvOpenShow show;
  show.LoadShow(folder);
  const QStringList files = XmlFilesIn(folder);
  show.SaveShow();
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::Append)) file.write("\n");
      }
      state.ResumeTiming();
    }
    if (!(fileByFile ? SaveFileByFile(show) : show.SaveShow())) state.SkipWithError("the show was not saved");
  }
  state.counters["files"] = files.size();
}

void BM_SaveShow(benchmark::State& state) { SaveShowIn(state, FullShowFolder(), true); }
void BM_SaveShowInMemory(benchmark::State& state) { SaveShowIn(state, FullShowFolderInMemory(), true); }
void BM_SaveShowUnchanged(benchmark::State& state) { SaveShowIn(state, FullShowFolder(), false); }
void BM_SaveShowFileByFile(benchmark::State& state) { SaveShowIn(state, FullShowFolder(), true, true); }

// The disk's own load (other writers on the same file system) changes a sync's cost from
// one second to the next: the two saves take turns, 15 times each, and the medians are
// compared.
void BM_SaveShowTakingTurns(benchmark::State& state) {
  const QString folder = FullShowFolder();
  TkvOpenShow show;
  show.LoadShow(folder);
  const QStringList files = XmlFilesIn(folder);
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  for (auto _ : state) {
    std::vector<double> batch, fileByFile;
    for (int round = 0; round < 15; ++round) {
      for (bool together : {true, false}) {
        for (const QString& path : files) {
          QFile file(path);
          if (file.open(QIODevice::Append)) file.write("\n");
        }
        QElapsedTimer timer;
        timer.start();
        const bool saved = together ? show.SaveShow() : SaveFileByFile(show);
        (together ? batch : fileByFile).push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!saved) state.SkipWithError("the show was not saved");
      }
    }
    state.counters["batch_median_ms"] = median(batch);
    state.counters["file_by_file_median_ms"] = median(fileByFile);
  }
}

BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseShowFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SaveShowInMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SaveShowUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SaveShowFileByFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SaveShowTakingTurns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
