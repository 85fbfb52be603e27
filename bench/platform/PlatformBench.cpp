// Costs of the platform helpers that run on every start or for every name and address
// read from a show: settings parsing, name and address checks, the version note look-up.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "UtilsNetwork.h"
#include "kvIniFile.h"
#include "kvProgramSettings.h"
#include "kvSafety.h"
#include "kvVersion.h"

namespace {

QByteArray SettingsText(int sections) {
  QByteArray text;
  for (int s = 0; s < sections; ++s) {
    text += "; section " + QByteArray::number(s) + "\n[Section_" + QByteArray::number(s) + "]\n";
    for (int k = 0; k < 10; ++k)
      text += "Key_" + QByteArray::number(k) + " = D:\\Korva\\Users\\value_" + QByteArray::number(k) + "\n";
  }
  return text + "[COM]\nDevice_2=/dev/ttyUSB0\n";
}

void BM_ParseSettings(benchmark::State& state) {
  const QByteArray text = SettingsText(int(state.range(0)));
  for (auto _ : state) {
    TkvIniFile ini;
    ini.LoadFromText(text);
    benchmark::DoNotOptimize(ini.Value("com", "device_2"));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseSettings)->Arg(5)->Arg(50);

void BM_SettingsLookUp(benchmark::State& state) {
  const auto settings = TkvProgramSettings::FromText(SettingsText(50), "/");
  for (auto _ : state) benchmark::DoNotOptimize(settings.ComDevice(2));
}
BENCHMARK(BM_SettingsLookUp);

void BM_IsSafePathComponent(benchmark::State& state) {
  const QString names[] = {"Concert 2024 - Main Hall", "com1.txt", QString(64, u'x'), "bad/name"};
  for (auto _ : state)
    for (const QString& name : names) benchmark::DoNotOptimize(IsSafePathComponent(name));
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_IsSafePathComponent);

void BM_SplitIPAddress(benchmark::State& state) {
  const QString address = QStringLiteral("192.168.100.254");
  int a, b, c, d;
  for (auto _ : state) benchmark::DoNotOptimize(SplitIPAddress(address, a, b, c, d));
}
BENCHMARK(BM_SplitIPAddress);

// Reads the note of this very program (as the update page does for each file on a key).
void BM_GetApplicationVersion(benchmark::State& state) {
  const QString self = QCoreApplication::applicationFilePath();
  quint16 v1, v2, v3, v4;
  if (!GetApplicationVersion(self, v1, v2, v3, v4)) state.SkipWithError("no version note");
  for (auto _ : state) benchmark::DoNotOptimize(GetApplicationVersion(self, v1, v2, v3, v4));
}
BENCHMARK(BM_GetApplicationVersion);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
