// Frames per second of the console link's receive side.
#include <benchmark/benchmark.h>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"

namespace {

// Every call succeeds and does nothing, so the driver can be fed directly through OnReceive
// without a real port.
class TSinkTransport : public IKeyboardTransport {
 public:
  bool Open(const QString&, QString&) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  void Send(const QByteArray&) override {}
  void SetDTR(bool) override {}
  void SetReceiver(TReceiver) override {}
};

// A burst as the console sends it: keys, T-bar moves, coders and joystick, each frame ending in CR LF.
QByteArray Burst(int frames) {
  QByteArray burst;
  for (int i = 0; i < frames; ++i) {
    // Frame kinds rotate with i % 4, so 1000 frames give 250 of each. For example, i = 5 is a
    // T-bar frame whose data bytes are 0x00 and 0x05.
    switch (i % 4) {
      case 0: burst += IntelHexCmdEncode(KORVA_CMD_EVENT_KB, quint16(i % kKeyboardKeyCount), QByteArray(1, char(i & 1))); break;
      case 1: burst += IntelHexCmdEncode(KORVA_CMD_EVENT_TBAR, 0, QByteArray(1, char(i >> 8)) + char(i)); break;
      case 2: burst += IntelHexCmdEncode(KORVA_CMD_EVENT_CODER, quint16(i % 5), QByteArray(1, 0) + char(1)); break;
      case 3: burst += IntelHexCmdEncode(KORVA_CMD_EVENT_JOYSTICK_AXIS, quint16(i % 3), QByteArray(1, char(i))); break;
    }
    burst += "\r\n";
  }
  return burst;
}

void BM_IntelHexCmdDecode(benchmark::State& state) {
  // One fixed frame is decoded over and over, which times the decoder alone, without any framing.
  const QByteArray frame = IntelHexCmdEncode(KORVA_CMD_KEY_LIGHT, 136, QByteArray::fromHex("0000AAAA"));
  TIntelHexCommand command;
  for (auto _ : state) benchmark::DoNotOptimize(IntelHexCmdDecode(frame, command));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntelHexCmdDecode);

void BM_FrameReaderAndDecode(benchmark::State& state) {
  const int frames = 1000;
  const QByteArray burst = Burst(frames);
  TIntelHexFrameReader reader;
  QByteArray text;
  TIntelHexCommand command;
  for (auto _ : state) {
    // Each iteration appends the whole burst and then drains every frame NextFrame yields before
    // the next append.
    reader.Append(burst);
    while (reader.NextFrame(text)) benchmark::DoNotOptimize(IntelHexCmdDecode(text, command));
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.SetBytesProcessed(state.iterations() * burst.size());
}
BENCHMARK(BM_FrameReaderAndDecode);

// The driver's whole receive path, events dispatched to a handler; reads of 64 bytes as a
// serial port delivers them.
void BM_DriverReceive(benchmark::State& state) {
  const int frames = 1000;
  const QByteArray burst = Burst(frames);
  // The coder count of 5 matches the coder indices i % 5 that Burst produces.
  TKeyboardDriverHard driver(nullptr, nullptr, std::make_unique<TSinkTransport>());
  driver.SetKeyCount(kKeyboardKeyCount);
  driver.SetTBarCount(1);
  driver.SetCoderCount(5);
  driver.SetJoystickCount(1);
  int events = 0;
  driver.SetOnKeyboardEvent([&](TKeyboardDriver*, const TKeyboardEvent&) { ++events; });
  for (auto _ : state) {
    // Reads of 64 bytes split frames across calls, so the driver must join the pieces. The last
    // read is shorter when the burst size is not a multiple of 64.
    for (qsizetype at = 0; at < burst.size(); at += 64) driver.OnReceive(burst.mid(at, 64));
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_DriverReceive);

}  // namespace

BENCHMARK_MAIN();
