// Loading and saving the show model's files.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "kvElement.h"
#include "kvInput.h"
#include "kvList.h"
#include "kvOutput.h"
#include "kvPreset.h"
#include "kvTally.h"
#include "kvXml.h"
#include "ScreenFilesFixture.h"

namespace {

// The three enumerators of the bench-only kind, written as an X-macro list so that KV_ENUM
// receives them as a single argument.
#define KV_BENCH_KIND(X) X(bkFirst) X(bkSecond) X(bkThird)
}  // namespace
KV_ENUM(TBenchKind, KV_BENCH_KIND)
namespace {

// An item of 26 keys: a name, 20 integers, 3 booleans and 2 enumerations.
class TBenchItem : public TkvListItem {
 public:
  // fNumbers has no initializer, so every slot is filled here with i * 37 - 100: slot 0 holds -100
  // and slot 19 holds 603, which are distinct from the read defaults.
  TBenchItem() : TkvListItem(QStringLiteral("Item")) {
    for (int i = 0; i < kNumbers; ++i) fNumbers[i] = i * 37 - 100;
  }
  // The keys must match those of WriteProperties. A key that is absent falls back to 0, false or
  // bkFirst, which are not the constructor's values.
  void ReadObject(const QDomElement& element) override {
    const TkvPropertyNode node(element);
    SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Item")));
    for (int i = 0; i < kNumbers; ++i) fNumbers[i] = KvReadInt(node, NumberKey(i), 0);
    for (int i = 0; i < kFlags; ++i) fFlags[i] = KvReadBool(node, FlagKey(i), false);
    fKindIn = KvReadEnum(node, QStringLiteral("KindIn"), bkFirst);
    fKindOut = KvReadEnum(node, QStringLiteral("KindOut"), bkFirst);
  }

 protected:
  // Writes 26 keys: the name, 20 integers, 3 flags and 2 enumerations. The names are built by the
  // same helpers that ReadObject uses.
  void WriteProperties(QDomElement element) const override {
    const TkvPropertyNode node(element);
    KvWriteText(node, QStringLiteral("Name"), fName);
    for (int i = 0; i < kNumbers; ++i) KvWriteInt(node, NumberKey(i), fNumbers[i]);
    for (int i = 0; i < kFlags; ++i) KvWriteBool(node, FlagKey(i), fFlags[i]);
    KvWriteEnum(node, QStringLiteral("KindIn"), fKindIn);
    KvWriteEnum(node, QStringLiteral("KindOut"), fKindOut);
  }

 private:
  static constexpr int kNumbers = 20;
  static constexpr int kFlags = 3;
  static QString NumberKey(int i) { return QStringLiteral("Number%1").arg(i); }
  static QString FlagKey(int i) { return QStringLiteral("Flag%1").arg(i); }
  qint32 fNumbers[kNumbers];
  bool fFlags[kFlags] = {true, false, true};
  TBenchKind fKindIn = bkThird;
  TBenchKind fKindOut = bkSecond;
};

class TBenchList : public TkvListOf<TBenchItem> {
 public:
  // GetFixedCount below gives 90, the item count that the benchmark names and comments use.
  TBenchList() : TkvListOf(QStringLiteral("Presets")) { CreateDefaultItems(); }

 protected:
  int GetFixedCount() const override { return 90; }
};

// Loading then saving a list of 90 items of 26 keys.
void BM_ListLoadAndSave90x26(benchmark::State& state) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("Presets.xml"));
  TBenchList list;
  // The first save happens outside the timed loop, so the first LoadFromFile already finds a
  // complete file.
  list.SaveToFile(file);
  for (auto _ : state) {
    // Both the load and the save are timed. Combining their results in DoNotOptimize keeps both
    // calls.
    const bool loaded = list.LoadFromFile(file);
    const bool saved = list.SaveToFile(file);
    benchmark::DoNotOptimize(loaded && saved);
  }
}
BENCHMARK(BM_ListLoadAndSave90x26)->Unit(benchmark::kMillisecond);

void BM_ListLoad90x26(benchmark::State& state) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("Presets.xml"));
  TBenchList list;
  list.SaveToFile(file);
  // Nothing rewrites the file during the loop, so each iteration reads the same content.
  for (auto _ : state) benchmark::DoNotOptimize(list.LoadFromFile(file));
}
BENCHMARK(BM_ListLoad90x26)->Unit(benchmark::kMillisecond);

// The file is only parsed into a document, with no item reading its keys. This isolates the parse
// from the load.
void BM_ListParse90x26(benchmark::State& state) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("Presets.xml"));
  TBenchList list;
  list.SaveToFile(file);
  for (auto _ : state) {
    QDomDocument document;
    benchmark::DoNotOptimize(KvLoadDocument(file, document));
  }
}
BENCHMARK(BM_ListParse90x26)->Unit(benchmark::kMillisecond);

// Builds the same document in memory only, with no file read or written, so it gives the build
// half of a save.
void BM_ListBuild90x26(benchmark::State& state) {
  TBenchList list;
  for (auto _ : state) {
    QDomDocument document = KvNewDocument("Presets");
    const QDomElement section = KvGetSection(document, "Presets");
    for (int i = 0; i < list.Count(); ++i) list.GetItem(i)->WriteObject(KvItemName(i), section);
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_ListBuild90x26)->Unit(benchmark::kMillisecond);

// Rewriting one item of that list in place.
void BM_ListSaveItem90x26(benchmark::State& state) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("Presets.xml"));
  TBenchList list;
  list.SaveToFile(file);
  // Rewrites item 45, a middle one of the 90, in the file that was saved before the loop.
  for (auto _ : state) benchmark::DoNotOptimize(list.SaveItemToFile(45));
}
BENCHMARK(BM_ListSaveItem90x26)->Unit(benchmark::kMillisecond);

// Loading then saving one screen's complete files.
void BM_ScreenFilesLoadAndSave(benchmark::State& state) {
  // TScreenFiles fills its presets when it is constructed, and the save before the loop creates
  // all five files.
  QTemporaryDir folder;
  TScreenFiles screen;
  screen.Save(folder);
  for (auto _ : state) {
    const bool loaded = screen.Load(folder);
    const bool saved = screen.Save(folder);
    benchmark::DoNotOptimize(loaded && saved);
  }
}
BENCHMARK(BM_ScreenFilesLoadAndSave)->Unit(benchmark::kMillisecond);

// Times only the reading of the five files that were written once before the loop.
void BM_ScreenFilesLoad(benchmark::State& state) {
  QTemporaryDir folder;
  TScreenFiles screen;
  screen.Save(folder);
  for (auto _ : state) benchmark::DoNotOptimize(screen.Load(folder));
}
BENCHMARK(BM_ScreenFilesLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
