// Feeds arbitrary bytes to the console link's receive side, cut into arbitrary reads, with
// a command waiting for its acknowledgement and time-outs in between.
#include <cstddef>
#include <cstdint>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"
#include "kvClock.h"

namespace {

class TSinkTransport : public IKeyboardTransport {
 public:
  bool Open(const QString&, QString&) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  void Send(const QByteArray&) override {}
  void SetDTR(bool) override {}
  void SetReceiver(TReceiver) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TkvFakeClock clock;
  KorvaClock::Install(&clock);
  TKeyboardDriverHard driver(nullptr, nullptr, std::make_unique<TSinkTransport>());
  driver.SetKeyCount(kKeyboardKeyCount);
  driver.SetTBarCount(1);
  driver.SetCoderCount(5);
  driver.SetJoystickCount(1);
  int events = 0;
  driver.SetOnKeyboardEvent([&](TKeyboardDriver*, const TKeyboardEvent&) { ++events; });
  driver.SendCommand(KORVA_CMD_INIT, 0);
  driver.OnReceive(IntelHexCmdEncode(KORVA_CMD_ACK, 0, QByteArray(1, char(KORVA_CMD_INIT))) + "\r");
  driver.SendCommand(KORVA_CMD_VERSION, 0);
  driver.SendCommand(KORVA_CMD_STRING_DISPLAY, 0, "41");

  // Each read: one length byte (its low 7 bits), then that many bytes; the high bit
  // lets 150 ms pass before the read (a time-out).
  size_t at = 0;
  while (at < size) {
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x7F, size - at);
    if (control & 0x80) {
      clock.Advance(150);
      driver.OnTimerUpdate();
    }
    driver.OnReceive(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)));
    at += length;
    if (driver.GetReceivedData().size() > kIntelHexMaxFrameChars) __builtin_trap();
  }
  KorvaClock::Install(nullptr);
  return 0;
}
