/*
 * Tests TComPort2 against a pseudo-terminal pair: the fixture points the port at the slave side
 * and the test acts as the device on the master side. Bytes the test writes to the master reach
 * the port's receive callback, and the fixture keeps each callback call as its own chunk. Bytes
 * the port sends are read back from the master. Each test opens the port itself. The tests without
 * a fixture cover open failures, terminator text parsing and IsSerialDeviceName.
 */
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>

#include "ComPort2.h"
#include "TestSupport.h"

namespace {

// A pseudo-terminal pair: the port under test opens the slave, the test plays the device
// on the master side.
class TPseudoTerminal {
 public:
  TPseudoTerminal() {
    char name[256] = {};
    // If openpty fails, fMaster stays -1, Ok() returns false and SetUp stops the test before the
    // port is touched.
    if (openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) return;
    fSlaveName = QString::fromLocal8Bit(name);
    // With a non-blocking master, read returns -1 instead of blocking when the port has sent
    // nothing, and write returns short or -1 when the pseudo-terminal buffer is full. This keeps
    // each WaitUntil pass short.
    fcntl(fMaster, F_SETFL, fcntl(fMaster, F_GETFL) | O_NONBLOCK);
    termios raw{};
    tcgetattr(fSlave, &raw);
    // In raw mode there is no echo, no line editing and no CR/LF translation, so "abc\r\n" reaches
    // the port byte for byte.
    cfmakeraw(&raw);
    tcsetattr(fSlave, TCSANOW, &raw);
  }
  ~TPseudoTerminal() {
    if (fSlave >= 0) ::close(fSlave);
    if (fMaster >= 0) ::close(fMaster);
  }
  bool Ok() const { return fMaster >= 0; }
  QString SlaveName() const { return fSlaveName; }
  // Writes everything, letting the port drain the pseudo-terminal in between.
  void Write(const QByteArray& bytes) {
    qsizetype written = 0;
    const bool done = WaitUntil([&] {
      const ssize_t n = ::write(fMaster, bytes.constData() + written, size_t(bytes.size() - written));
      // A failed or zero-length write adds nothing, and the next pass retries from the same offset
      // once the port has drained some bytes.
      if (n > 0) written += n;
      return written == bytes.size();
    });
    // ASSERT_TRUE inside a void helper only returns from Write; the calling test goes on with a
    // failure recorded.
    ASSERT_TRUE(done);
  }
  // Reads what the port wrote until `count` bytes arrived or time ran out.
  QByteArray Read(qsizetype count, int timeoutMs = 5000) {
    QByteArray received;
    WaitUntil(
        [&] {
          char buffer[4096];
          ssize_t n;
          while ((n = ::read(fMaster, buffer, sizeof buffer)) > 0) received.append(buffer, n);
          // The check is ">=", so Read(1, 200) returns as soon as anything arrives; on timeout the
          // partial bytes are returned for the caller to compare.
          return received.size() >= count;
        },
        timeoutMs);
    return received;
  }

 private:
  int fMaster = -1;
  int fSlave = -1;
  QString fSlaveName;
};

class ComPort2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    port.SetPort(pty.SlaveName());
    // Each delivery is stored separately so tests can check where the port split the stream.
    port.SetReceiveCallBack([this](const QByteArray& data) { chunks.append(data); });
  }
  QByteArray Joined() const { return chunks.join(); }

  TPseudoTerminal pty;
  TComPort2 port;
  QList<QByteArray> chunks;
};

TEST(ComPort2OpenTest, AnEmptyOrMissingPortFailsToOpen) {
  for (const QString& name : {QString(), QString("/dev/ttyKORVA_NONE")}) {
    TComPort2 port;
    port.SetPort(name);
    try {
      port.Open();
      FAIL() << "opened " << name.toStdString();
    } catch (const EComError& error) {
      // Only the prefix is checked: the text, the name and CR LF. For an empty name the prefix
      // ends in "cannot open \r\n".
      EXPECT_TRUE(error.Message().startsWith("TCOMPORT : cannot open " + name + "\r\n")) << error.Message().toStdString();
    }
    EXPECT_FALSE(port.GetOpened());
  }
}

TEST_F(ComPort2Test, OpenAndCloseRaiseTheirEventsAndCloseStopsSending) {
  int opened = 0, closed = 0;
  port.SetOnPortOpen([&](TComPort2*) { ++opened; });
  port.SetOnPortClose([&](TComPort2*) { ++closed; });
  port.Open();
  port.Open();  // already open: nothing
  EXPECT_TRUE(port.GetOpened());
  port.Close();
  port.Close();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  // Once closed, Send, SetDTR and ClearComm must neither throw nor put a byte on the line within
  // 200 ms.
  port.Send("lost");
  port.SetDTR(1);
  port.ClearComm();
  EXPECT_TRUE(pty.Read(1, 200).isEmpty());
}

TEST_F(ComPort2Test, RawModeDeliversBytesAsTheyCome) {
  port.SetReceiveMode(rmRAW);
  port.SetBaud(115200);
  port.Open();
  pty.Write("abc\r\n:00");
  // These 8 bytes may come in several callbacks, so the joined text is compared rather than the
  // chunks.
  ASSERT_TRUE(WaitUntil([&] { return Joined().size() >= 8; }));
  EXPECT_EQ(Joined(), "abc\r\n:00");
}

TEST_F(ComPort2Test, TerminatedModeDeliversEveryCompleteChunk) {
  port.Open();
  // No receive mode is set, so chunks end at the default CR LF terminator. "thr" is held until
  // "ee\r\n" completes "three\r\n".
  pty.Write("one\r\ntwo\r\nthr");
  ASSERT_TRUE(WaitUntil([&] { return chunks.size() >= 2; }));
  EXPECT_EQ(chunks, (QList<QByteArray>{"one\r\n", "two\r\n"}));
  pty.Write("ee\r\n");
  ASSERT_TRUE(WaitUntil([&] { return chunks.size() >= 3; }));
  EXPECT_EQ(chunks.last(), "three\r\n");
}

TEST_F(ComPort2Test, TerminatedModeDropsALineThatNeverEnds) {
  port.Open();
  // The overlong line is dropped together with the CR LF that finally ends it, so "ok\r\n" is the
  // first and only chunk.
  pty.Write(QByteArray(TComPort2::kMaxPendingLine + 10, 'x'));
  pty.Write("\r\nok\r\n");
  ASSERT_TRUE(WaitUntil([&] { return !chunks.isEmpty(); }));
  EXPECT_EQ(chunks, QList<QByteArray>{"ok\r\n"});
}

TEST_F(ComPort2Test, WritesGoOutCompleteAndInOrder) {
  port.Open();
  // Far more than the pseudo-terminal buffers at once: the port must keep writing as it drains.
  QByteArray expected;
  for (int i = 0; i < 200; ++i) {
    // Each line is a 6-digit index, 500 copies of one letter cycling a to z, then CR LF: 508
    // bytes. That makes 101600 bytes in all, and any reordering or loss shows in the comparison.
    const QByteArray line = QByteArray::number(i).rightJustified(6, '0') + QByteArray(500, 'a' + i % 26) + "\r\n";
    expected += line;
    port.Send(line);
  }
  EXPECT_EQ(pty.Read(expected.size()), expected);
}

TEST_F(ComPort2Test, MissingModemLinesAreNotFatal) {
  int errors = 0;
  port.SetOnError([&](TComPort2*) { ++errors; });
  port.Open();
  // A pseudo-terminal has no modem lines; DTR changes and ClearComm must still leave the port open
  // and raise no error.
  port.SetDTR(1);
  port.SetDTR(0);
  port.SetDTR(7);  // ignored
  port.ClearComm();
  EXPECT_TRUE(port.GetOpened());
  EXPECT_EQ(errors, 0);
  port.Send("still here");
  EXPECT_EQ(pty.Read(10), "still here");
}

TEST(ComPort2TerminatorTest, TerminatorTexts) {
  TComPort2 port;
  EXPECT_EQ(port.GetTerminator(), "#13#10");
  port.SetTerminator("#59");
  // "#59" is one decimal ASCII code, giving ';'.
  EXPECT_EQ(port.GetTerminatorBytes(), ";");
  port.SetTerminator("#13#10");
  EXPECT_EQ(port.GetTerminatorBytes(), "\r\n");

  port.SetTerminator("#3");
  try {
    // A malformed code throws. The test then expects CR LF, not the "#3" set just before.
    port.SetTerminator("#13#x");
    FAIL();
  } catch (const EComError& error) {
    EXPECT_EQ(error.Message(),
              "Illegal terminator String.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10");
  }
  EXPECT_EQ(port.GetTerminatorBytes(), "\r\n");

  port.SetTerminator("#3");
  for (const QString& empty : {QString(), QString("#")}) {
    try {
      port.SetTerminator(empty);
      FAIL();
    } catch (const EComError& error) {
      EXPECT_EQ(error.Message(), "Terminator String cannot be empty!");
    }
    // An empty text or a bare "#" throws a different message and keeps "\3".
    EXPECT_EQ(port.GetTerminatorBytes(), "\3");
  }
  // Codes must fit in one byte, so 256 is refused.
  EXPECT_THROW(port.SetTerminator("#256"), EComError);
}

TEST(ComPort2NameTest, OnlySerialDevicesAreAccepted) {
  struct TCase {
    const char* name;
    bool serial;
  };
  const TCase cases[] = {
      {"/dev/ttyS0", true}, {"/dev/ttyUSB1", true}, {"/dev/pts/7", true},  {"", false},
      {"/etc/passwd", false}, {"/dev/tty/../sda", false}, {"/dev/pts/x", false}, {"/dev/sda", false},
      {"COM1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSerialDeviceName(c.name), c.serial) << c.name;
}

}  // namespace
