// The application spine: what a log-on costs, what one 25 ms tick costs over every page,
// and the memory the pages take.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "FormCreation.h"
#include "Main.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvProgramSettings.h"
#include "kvUser.h"

namespace {

long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

TkvProgramSettings SettingsIn(const QTemporaryDir& data) {
  const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + data.path().toUtf8() + "\n[COM]\nPort=/nonexistent/console\n";
  return TkvProgramSettings::FromText(ini, data.path());
}

// Checking a password at the console's interactive hashing cost: the wait after OK.
void BM_PasswordCheck(benchmark::State& state) {
  KvSetPasswordCost(TkvPasswordCost::Interactive);
  const TkvUser user(QStringLiteral("Anna"), QStringLiteral("Tamarind"));
  for (auto _ : state) benchmark::DoNotOptimize(user.CheckPassword(QStringLiteral("Tamarind")));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

// One internal tick fanned out to all 34 pages (every 25 ms, all day long).
void BM_InternalTick(benchmark::State& state) {
  KvSetPasswordCost(TkvPasswordCost::Fastest);
  QTemporaryDir data;
  TkvFakeNetwork network;
  TkvScopedSystemService<IkvNetwork> networkScope(network);
  TKorvaForms forms(SettingsIn(data));
  TkvDispatch* dispatch = forms.Main()->GetDispatch();
  dispatch->SetTimersEnabled(false);
  for (auto _ : state) {
    dispatch->OnInternalTimerUpdate();
    dispatch->OnExternalTimerUpdate();
  }
}
BENCHMARK(BM_InternalTick)->Unit(benchmark::kMicrosecond);

// Resident memory of the program with every page created and the home page shown.
void BM_PagesMemory(benchmark::State& state) {
  KvSetPasswordCost(TkvPasswordCost::Fastest);
  const long before = ResidentKb();
  long after = before;
  for (auto _ : state) {
    QTemporaryDir data;
    TkvFakeNetwork network;
    TkvScopedSystemService<IkvNetwork> networkScope(network);
    TKorvaForms forms(SettingsIn(data));
    forms.Main()->GetDispatch()->SetTimersEnabled(false);
    forms.Main()->setEnabled(true);
    forms.Main()->show();
    QApplication::processEvents();
    after = ResidentKb();
  }
  state.counters["rss_kb"] = double(after);
  state.counters["pages_kb"] = double(after - before);
}
BENCHMARK(BM_PagesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
