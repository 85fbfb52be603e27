// The console link over a real pseudo-terminal: serial port, frames and queue together.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QSocketNotifier>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"
#include "TestSupport.h"

namespace {

// A minimal console on the master side: acknowledges every command and answers requests.
class TPtyConsole {
 public:
  // Opens a pseudo-terminal pair: the driver uses the slave name as its port, and this object
  // reads and writes the master. If openpty fails, fMaster stays -1 and Ok returns false.
  TPtyConsole() {
    char name[256] = {};
    if (openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) return;
    fSlaveName = QString::fromLocal8Bit(name);
    // Non-blocking, so OnReadable's read loop stops once no data is left instead of blocking.
    fcntl(fMaster, F_SETFL, fcntl(fMaster, F_GETFL) | O_NONBLOCK);
    fNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
  }
  ~TPtyConsole() {
    fNotifier.reset();
    if (fSlave >= 0) ::close(fSlave);
    if (fMaster >= 0) ::close(fMaster);
  }
  bool Ok() const { return fMaster >= 0; }
  QString SlaveName() const { return fSlaveName; }
  void Send(quint8 code, quint16 address, const QByteArray& data) {
    // Frames end in CR LF, so the test also checks that the driver ignores the LF after the CR.
    const QByteArray frame = IntelHexCmdEncode(code, address, data) + "\r\n";
    ASSERT_EQ(::write(fMaster, frame.constData(), size_t(frame.size())), frame.size());
  }

  QList<TIntelHexCommand> received;

 private:
  // Drains every readable byte into the frame reader, then acknowledges each complete frame that
  // decodes and replies to version and checksum requests. Frames that do not decode are skipped
  // without an answer.
  void OnReadable() {
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(fMaster, buffer, sizeof buffer)) > 0) fReader.Append(QByteArrayView(buffer, n));
    QByteArray text;
    while (fReader.NextFrame(text)) {
      TIntelHexCommand command;
      if (!IntelHexCmdDecodeOk(text, command)) continue;
      received << command;
      Send(KORVA_CMD_ACK, 0, QByteArray(1, char(command.CommandType)));
      if (command.CommandType == KORVA_CMD_VERSION) Send(KORVA_CMD_VERSION, 0, "\x01\x07");
      if (command.CommandType == KORVA_CMD_CHECKSUM) Send(KORVA_CMD_CHECKSUM, 0, "\x5A");
    }
  }

  int fMaster = -1;
  int fSlave = -1;
  QString fSlaveName;
  std::unique_ptr<QSocketNotifier> fNotifier;
  TIntelHexFrameReader fReader;
};

TEST(KeyboardLinkPtyTest, InitLightsAndKeysOverASerialLine) {
  TPtyConsole console;
  ASSERT_TRUE(console.Ok());
  TKeyboardDriverHard driver;
  driver.SetKeyCount(kKeyboardKeyCount);
  QList<int> pressed;
  driver.SetOnKeyboardEvent([&](TKeyboardDriver*, const TKeyboardEvent& event) {
    if (event.EventType == evKey) pressed << static_cast<const TKeyboardEventKey&>(event).KeyNumber;
  });
  // Shorter waits: this console answers at once.
  driver.SetWaitFunction([](const std::function<bool()>& done, int timeoutMs) { return WaitUntil(done, qMin(timeoutMs, 200)); });
  // The real queue timer drives resends here, because nothing ticks the driver by hand.
  driver.SetQueueTimerEnabled(true);
  driver.SetPort(console.SlaveName());
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.Init());  // DTR is not available on a pseudo-terminal: logged, not fatal
  EXPECT_EQ(driver.GetVersion(), "0107");
  EXPECT_EQ(driver.GetChecksum(), "5A");

  driver.SetKeyLight(kkTransitionTake, {0xFFFF, 0x0000});
  // Waits until the queue has drained and the last command the console decoded is the key light.
  ASSERT_TRUE(WaitUntil([&] { return driver.GetQueueCount() == 0 && !console.received.isEmpty() &&
                                     console.received.last().CommandType == KORVA_CMD_KEY_LIGHT; }));
  EXPECT_EQ(console.received.last().Address, kkTransitionTake);
  EXPECT_EQ(console.received.last().Data, QByteArray::fromHex("FFFF0000"));

  // A key press sent from the master side has to travel through the serial port and the frame
  // parser.
  console.Send(KORVA_CMD_EVENT_KB, kkPreset1, QByteArray(1, 1));
  ASSERT_TRUE(WaitUntil([&] { return !pressed.isEmpty(); }));
  EXPECT_EQ(pressed, QList<int>{kkPreset1});
  driver.Disconnect();
}

}  // namespace
