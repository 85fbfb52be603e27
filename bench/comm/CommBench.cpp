// Reception throughput of both protocol generations: a stream of report lines for every
// variable of the family table (values changing, so every line stores a value and counts
// as a change), cut into 8192-byte reads as the transports deliver them. Reported as
// lines per second. Logging is off: its cost is measured by the log benchmarks.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <vector>

#include "ComDriver.h"
#include "KvDeviceDriver.h"
#include "Tern2VarTable.h"
#include "TernVarTable.h"

namespace {

constexpr qsizetype kReadSize = 8192;

struct TStream {
  std::vector<QByteArray> reads;
  int64_t lines = 0;
};

TStream CutIntoReads(const QByteArray& text, int64_t lines) {
  TStream stream;
  stream.lines = lines;
  for (qsizetype offset = 0; offset < text.size(); offset += kReadSize) stream.reads.push_back(text.mid(offset, kReadSize));
  return stream;
}

// First generation: "<answer><value>" CR LF; array rows land in the element of their index.
TStream FirstGenerationStream() {
  QByteArray text;
  int64_t lines = 0;
  for (int round = 0; round < 8; ++round) {
    for (const TVarDescriptor& row : TernVarTable) {
      const quint16 value = quint16(row.Min + (round % 2) * (row.Max - row.Min) / 2);
      text += QByteArray(row.Answer.data(), qsizetype(row.Answer.size())) + QByteArray::number(value) + "\r\n";
      ++lines;
    }
  }
  return CutIntoReads(text, lines);
}

// Second generation: "<answer><indices,>value" CR LF, one element of every array.
TStream SecondGenerationStream() {
  QByteArray text;
  int64_t lines = 0;
  for (int round = 0; round < 8; ++round) {
    for (const TDeviceVariableDescriptor& row : Tern2VarTable) {
      QByteArray indices;
      for (uint16_t size : row.Dimensions) indices += QByteArray::number(round % size) + ',';
      const quint16 value = quint16(row.Min + (round % 2) * (row.Max - row.Min) / 2);
      text += QByteArray(row.Answer.data(), qsizetype(row.Answer.size())) + indices + QByteArray::number(value) + "\r\n";
      ++lines;
    }
  }
  return CutIntoReads(text, lines);
}

class TBenchComDriver : public TComDriver {
 public:
  TBenchComDriver() { CreateVariables(TernVarTable); }
};

class TBenchDeviceDriver : public TDeviceDriver {
 public:
  TBenchDeviceDriver() { CreateVariables(Tern2VarTable); }

 protected:
  bool CheckConnectionAcknowledged() override { return true; }
  bool CheckQueryAllVarsDone() override { return true; }
  void SendConnectionRequest() override {}
  void SendQueryAllVars() override {}
};

void BM_FirstGenerationLines(benchmark::State& state) {
  TBenchComDriver driver;
  int changes = 0;
  driver.SetOnAfterVarChange([&](TComDriver*, int) { ++changes; });
  const TStream stream = FirstGenerationStream();
  for (auto _ : state)
    for (const QByteArray& read : stream.reads) driver.ProcessReceived(read);
  benchmark::DoNotOptimize(changes);
  state.SetItemsProcessed(state.iterations() * stream.lines);
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations() * stream.lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstGenerationLines);

void BM_SecondGenerationLines(benchmark::State& state) {
  TBenchDeviceDriver driver;
  int changes = 0;
  driver.SetOnAfterVariableChange([&](TDeviceDriver*, int, const TListIndex&) { ++changes; });
  const TStream stream = SecondGenerationStream();
  for (auto _ : state)
    for (const QByteArray& read : stream.reads) driver.GetComDriver()->ProcessReceived(read);
  benchmark::DoNotOptimize(changes);
  state.SetItemsProcessed(state.iterations() * stream.lines);
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations() * stream.lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SecondGenerationLines);

// The tokeniser alone.
void BM_SecondGenerationTokeniser(benchmark::State& state) {
  const QByteArray lines[] = {"iK2,1,13", "DEV71", "PE_INPUTNUM1,3,4", "READY"};
  TDeviceCommand command;
  int64_t count = 0;
  for (auto _ : state) {
    for (const QByteArray& line : lines) benchmark::DoNotOptimize(TDeviceComDriver::ParseLine(line, command));
    count += 4;
  }
  state.counters["lines/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SecondGenerationTokeniser);

}  // namespace

BENCHMARK_MAIN();
