// Loading and saving a screen's "Devices.xml" with a full wall of 16 Tern2 devices (the
// largest group): what a show load and a screen save cost per screen.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "ScreenFilesFixture.h"
#include "Tern2MultiDriver.h"

namespace {

constexpr int kDevices = 16;

QString MakeFile(const QTemporaryDir& dir) {
  TTern2MultiDriver group;
  for (int i = 0; i < kDevices; ++i) {
    group.AddDevice();
    group.SetDeviceConnectionSettings(i, ctTCP, 2, 10500, QStringLiteral("192.168.0.%1").arg(10 + i), 10500);
  }
  const QString path = dir.filePath(QStringLiteral("Devices.xml"));
  group.SaveToFile(path);
  return path;
}

void BM_LoadDevicesFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = MakeFile(dir);
  TTern2MultiDriver group;
  for (auto _ : state) {
    const bool loaded = group.LoadFromFile(path);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["devices"] = group.GetNbDevices();
}
BENCHMARK(BM_LoadDevicesFile)->Unit(benchmark::kMillisecond);

void BM_SaveDevicesFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = MakeFile(dir);
  TTern2MultiDriver group;
  group.LoadFromFile(path);
  for (auto _ : state) {
    const bool saved = group.SaveToFile(path);
    benchmark::DoNotOptimize(saved);
  }
}
BENCHMARK(BM_SaveDevicesFile)->Unit(benchmark::kMillisecond);

// One screen's complete files: the five lists and the device file of a 16-device wall.
void BM_ScreenCompleteFilesLoadAndSave(benchmark::State& state) {
  QTemporaryDir dir;
  const QString devicesPath = MakeFile(dir);
  TScreenFiles screen;
  screen.Save(dir);
  TTern2MultiDriver group;
  for (auto _ : state) {
    const bool loaded = screen.Load(dir) && group.LoadFromFile(devicesPath);
    const bool saved = screen.Save(dir) && group.SaveToFile(devicesPath);
    benchmark::DoNotOptimize(loaded && saved);
  }
}
BENCHMARK(BM_ScreenCompleteFilesLoadAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the device drivers' timers and sockets need one
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
