// AddToLog on a busy, activated unit, with its dumps to disk included in the cost:
// the records vary, so repetition collapsing does not hide the work. Run once on the
// system temporary folder (disk) and, where there is one, on a memory-backed folder,
// which separates the logging code from the disk's sync and delete times.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "LogCommander.h"
#include "kvClock.h"

namespace {

std::vector<QString> MakeTraffic() {
  std::vector<QString> datas;
  for (int i = 0; i < 256; ++i)
    datas.push_back(QStringLiteral("VAR %1 = %2 (device 10.0.0.%3)").arg(i * 7).arg(i * 131 % 1000).arg(i % 32));
  return datas;
}

void AddToLogWithDumps(benchmark::State& state, const QString& parent) {
  QTemporaryDir dir(parent + QStringLiteral("/bench_log-XXXXXX"));
  if (!dir.isValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  TkvScopedFakeClock clock;
  TLogCommander commander(true, dir.path());
  TLogUnit* unit = commander.CreateLogUnit(QStringLiteral("ComDriver_10.0.0.1"), true);
  const std::vector<QString> datas = MakeTraffic();
  const QString tags[] = {QStringLiteral("Sent"), QStringLiteral("Received"), QStringLiteral("UpdateVariable")};
  size_t i = 0;
  for (auto _ : state) {
    unit->AddToLog(tags[i % 3], datas[i % datas.size()]);
    clock.Advance(1);  // the memory budget (about 3 600 of these records) dumps before the age budget
    ++i;
  }
  commander.DeleteLogUnit(unit);
  state.counters["files_kept"] = static_cast<double>(commander.GetLogFiles().size());
  state.counters["failed"] = commander.GetFailedWrites();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::RegisterBenchmark("AddToLogWithDumps/disk", AddToLogWithDumps, QDir::tempPath())->MinTime(2.0);
  if (QDir(QStringLiteral("/dev/shm")).exists())
    benchmark::RegisterBenchmark("AddToLogWithDumps/memory", AddToLogWithDumps, QStringLiteral("/dev/shm"))
        ->MinTime(2.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
