// The application spine: what a log-on costs, what one 25 ms tick costs over every page,
// and the memory the pages take.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FormCreation.h"
#include "Main.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvIniFile.h"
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

// Start-up with large data files: a korva.ini of 200 000 keys and a "Users.xml" of 100 000
// users with their password hashes. Loading must stay linear (target: under 1 s each).
void BM_LoadSettingsOf200000Keys(benchmark::State& state) {
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("korva.ini"));
  {
    QByteArray text;
    for (int s = 0; s < 2000; ++s) {
      text += "[Section_" + QByteArray::number(s) + "]\n";
      for (int k = 0; k < 100; ++k) text += "Key_" + QByteArray::number(k) + "=value_" + QByteArray::number(s * 100 + k) + "\n";
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return state.SkipWithError("cannot write");
    state.counters["file_mb"] = double(text.size()) / 1e6;
  }
  for (auto _ : state) {
    TkvIniFile ini;
    if (!ini.LoadFromFile(fileName)) return state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(ini.Value("Section_1999", "Key_99"));
  }
}
BENCHMARK(BM_LoadSettingsOf200000Keys)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// A list of 100 000 users with hashed passwords (18 MB). Argument 0: the file as the
// console writes it (the administrator first): the start only reads it. Argument 1: a file
// without the administrator: the start adds it and rewrites the whole list.
void BM_LoadUsersOf100000(benchmark::State& state) {
  KvSetPasswordCost(TkvPasswordCost::Fastest);
  const bool rewrite = state.range(0) == 1;
  const QByteArray hash = KvHashPassword(QStringLiteral("Tamarind")).toUtf8();
  QByteArray text = "<?xml version=\"1.0\"?>\n<Korva>\n  <Users>\n";
  const int first = rewrite ? 0 : 1;
  if (!rewrite) text += "    <Item0>\n      <Name>Administrator</Name>\n      <Password>" + hash + "</Password>\n    </Item0>\n";
  for (int i = first; i < 100000 + first; ++i) {
    const QByteArray item = "Item" + QByteArray::number(i);
    text += "    <" + item + ">\n      <Name>User" + QByteArray::number(i) + "</Name>\n      <Password>" + hash +
            "</Password>\n    </" + item + ">\n";
  }
  text += "  </Users>\n</Korva>\n";
  state.counters["file_mb"] = double(text.size()) / 1e6;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir data;
    const QString fileName = QDir(data.path()).filePath(QStringLiteral("Users.xml"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return state.SkipWithError("cannot write");
    file.close();
    const QDateTime written = QFileInfo(fileName).lastModified();
    TkvUserList users;
    users.SetDataPath(data.path());
    state.ResumeTiming();
    users.LoadAtStart(QStringLiteral("Tamarind"));
    state.PauseTiming();
    if (users.Count() != 100001) return state.SkipWithError("users lost");
    if (!rewrite && QFileInfo(fileName).lastModified() != written) return state.SkipWithError("rewritten");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadUsersOf100000)
    ->ArgName("rewrite")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
