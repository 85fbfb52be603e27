// The console simulator on its own: what it answers, what it keeps, how it takes junk, and its
// control commands. The link is a writer that records what would go down the line.

#include <gtest/gtest.h>

#include <QList>

#include "ConsoleSimControl.h"
#include "ConsoleSimControlChannel.h"
#include "ConsoleSimulator.h"
#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "TestSupport.h"

namespace {

// Encoded frame text followed by CR LF, the line end that closes a frame. Bytes with no line end
// never produce a frame, as the junk test shows.
QByteArray Frame(quint8 code, quint16 address, const QByteArray& data = {}) {
  return IntelHexCmdEncode(code, address, data) + "\r\n";
}

// Drives a TConsoleSimulator directly. Bytes it writes are recorded in writes rather than sent
// anywhere, and the control commands run on it through control.
class ConsoleSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // While linkDown is set, the writer refuses with a reason. That reason later shows up in the
    // control command's error text.
    simulator.SetWriter([this](const QByteArray& bytes, QString* reason) {
      if (linkDown) {
        *reason = QStringLiteral("no program has the port open");
        return false;
      }
      writes << bytes;
      return true;
    });
  }

  // Every frame written since the last call, decoded.
  QList<TIntelHexCommand> TakeFrames() {
    // One reader takes all recorded writes, so a frame split across two writes still decodes.
    // Clearing writes means the next call sees only new output.
    TIntelHexFrameReader reader;
    for (const QByteArray& bytes : writes) reader.Append(bytes);
    writes.clear();
    QList<TIntelHexCommand> frames;
    QByteArray text;
    while (reader.NextFrame(text)) {
      TIntelHexCommand command;
      // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
      // returning void.
      EXPECT_TRUE(IntelHexCmdDecodeOk(text, command)) << text.constData();
      frames << command;
    }
    return frames;
  }

  static void ExpectAck(const TIntelHexCommand& frame, quint8 code) {
    EXPECT_EQ(frame.CommandType, KORVA_CMD_ACK);
    // An acknowledgement carries the code of the acknowledged command as its single data byte.
    ASSERT_EQ(frame.Data.size(), 1);
    EXPECT_EQ(quint8(frame.Data[0]), code);
  }

  TConsoleSimReply Control(const QString& line) { return control.Execute(line); }

  TConsoleSimulator simulator;
  // The status callback returns fixed text, which the channel test expects to see verbatim after
  // "ok status".
  TConsoleSimControl control{simulator, [] { return QStringLiteral("port=test peer=connected"); }};
  QList<QByteArray> writes;
  // Set to make the writer fail, which simulates a port nobody has open.
  bool linkDown = false;
};

// Each request gets its answer first, then the acknowledgement naming it.
TEST_F(ConsoleSimulatorTest, AnswersEveryRequestThenAcknowledges) {
  // Known values make the answers predictable. The T-bar answers with data 0321. The joystick
  // asked at address 2 answers with axis value 30, which is 0x1E.
  simulator.State().TBarPosition = 0x0321;
  simulator.State().JoystickAxes = {10, 20, 30};
  struct Case {
    quint8 code;
    quint16 address;
    quint8 answerCode;  // 0: acknowledgement only
    quint16 answerAddress;
    QByteArray answerData;
  } cases[] = {
      {KORVA_CMD_INIT, 0, 0, 0, {}},
      {KORVA_CMD_CHECKSUM, 0, KORVA_CMD_CHECKSUM, 0, QByteArray::fromHex("5A3C")},
      {KORVA_CMD_VERSION, 0, KORVA_CMD_VERSION, 0, QByteArray::fromHex("0105")},
      {KORVA_CMD_GET_ID, 0, KORVA_CMD_GET_ID, 0, QByteArray::fromHex("4B560001")},
      {KORVA_CMD_EVENT_TBAR, 0, KORVA_CMD_EVENT_TBAR, 0, QByteArray::fromHex("0321")},
      {KORVA_CMD_EVENT_JOYSTICK_AXIS, 2, KORVA_CMD_EVENT_JOYSTICK_AXIS, 2, QByteArray::fromHex("1E")},
      {KORVA_CMD_GET_ERROR, 0, KORVA_CMD_GET_ERROR, 0xFFFF, QByteArray::fromHex("00")},
      {KORVA_CMD_GET_UPDATE_VERSION, 0, KORVA_CMD_GET_UPDATE_VERSION, 0, QByteArray::fromHex("0100")},
      {KORVA_CMD_EVENT_TBAR, 1, 0, 0, {}},  // there is one T-bar only
      {KORVA_CMD_SCREEN_CLEAR, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Names the command and address in any failure message, so a failing case can be found in the
    // table.
    SCOPED_TRACE(KeyboardCommandName(c.code).toStdString() + " @" + std::to_string(c.address));
    simulator.Receive(Frame(c.code, c.address));
    const QList<TIntelHexCommand> frames = TakeFrames();
    // A command with an answer yields two frames, the answer then the acknowledgement. Otherwise
    // only the acknowledgement comes back.
    ASSERT_EQ(frames.size(), c.answerCode ? 2 : 1);
    if (c.answerCode) {
      EXPECT_EQ(frames[0].CommandType, c.answerCode);
      EXPECT_EQ(frames[0].Address, c.answerAddress);
      EXPECT_EQ(frames[0].Data, c.answerData);
    }
    ExpectAck(frames.back(), c.code);
  }
  EXPECT_TRUE(simulator.GetLinkOpen());
}

TEST_F(ConsoleSimulatorTest, KeepsLampsIntensityAndLcds) {
  // All six frames arrive in a single buffer, so the simulator must split them itself.
  simulator.Receive(Frame(KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("FFFF0F0F")) +
                    Frame(KORVA_CMD_SECTION, ksTRANSITION, QByteArray::fromHex("00FF")) +
                    Frame(KORVA_CMD_COLOR_INTENSITY, ccRed, QByteArray::fromHex("03")) +
                    Frame(KORVA_CMD_STRING_CURSOR, 1, QByteArray::fromHex("00050002")) +
                    Frame(KORVA_CMD_STRING_DISPLAY, 1, "TAKE \"1\"") + Frame(KORVA_CMD_BARGRAPH_VALUE, 1, "\x32"));
  EXPECT_EQ(TakeFrames().size(), 6);  // one acknowledgement each

  const TConsoleSimState& state = simulator.State();
  // Key light data FFFF0F0F splits into a red rhythm of FFFF and a green rhythm of 0F0F. The
  // "light" command shows the same values as red=FFFF green=0F0F.
  EXPECT_EQ(state.KeyLights[kkTransitionTake], (TKeyLight{0xFFFF, 0x0F0F}));
  EXPECT_EQ(state.SectionLights[ksTRANSITION].Rythm, 0x00FF);
  EXPECT_EQ(state.ColorIntensity[ccRed], 3);
  // A channel the frames never touched keeps its power-on value.
  EXPECT_EQ(state.ColorIntensity[ccGreen], TConsoleSimState::kPowerOnIntensity);

  EXPECT_EQ(Control("light TransitionTake").Final,
            "ok key 136 kkTransitionTake red=FFFF green=0F0F lit=red+green(blink)");
  // Cursor data 00050002 reads as cursor=5,2. The bargraph byte 0x32 reads as value=50. Quotes in
  // the stored text come back escaped.
  EXPECT_EQ(Control("lcd 1").Final,
            "ok lcd 1 text=\"TAKE \\\"1\\\"\" cursor=5,2 bitmap=-1 bargraph=-1 value=50 stored=none");

  // Colour channel 0 sets every channel.
  simulator.Receive(Frame(KORVA_CMD_COLOR_INTENSITY, ccAll, QByteArray::fromHex("05")));
  EXPECT_EQ(Control("intensity").Final, "ok intensity all=5 red=5 green=5 blue=5");
}

TEST_F(ConsoleSimulatorTest, StoresBitmapsByChunkAndShowsThemInPlaceOfText) {
  auto chunk = [](int number, const QByteArray& bytes) { return QByteArray(1, char(number)) + bytes; };
  // The high byte of the address is the bitmap number and the low byte is the LCD: 3 * 256 + 2 =
  // 770.
  const quint16 bitmap3OnLcd2 = 3 * 256 + 2;
  // Each chunk starts with its chunk number. Chunk 1 carries AABB and chunk 2 carries CC, so
  // together they store the three bytes AABBCC.
  simulator.Receive(Frame(KORVA_CMD_STRING_DISPLAY, 2, "12:00") + Frame(KORVA_CMD_BITMAP_LOAD_SIZE, 0, "\x02") +
                    Frame(KORVA_CMD_BITMAP_LOAD, bitmap3OnLcd2, chunk(1, "\xAA\xBB")) +
                    Frame(KORVA_CMD_BITMAP_LOAD, bitmap3OnLcd2, chunk(2, "\xCC")) +
                    Frame(KORVA_CMD_BITMAP_DISPLAY, bitmap3OnLcd2));
  EXPECT_EQ(Control("bitmap 2 3").Final, "ok bitmap 2 3 bytes=3 AABBCC");
  // Showing the bitmap clears the LCD's text, and the LCD now reports bitmap=3.
  EXPECT_EQ(Control("lcd 2").Final, "ok lcd 2 text=\"\" cursor=0,0 bitmap=3 bargraph=-1 value=-1 stored=3:3");

  // Memory is bounded: a chunk beyond the largest bitmap is refused, the rest kept.
  simulator.Receive(Frame(KORVA_CMD_BITMAP_LOAD_SIZE, 0, "\xFF") +
                    Frame(KORVA_CMD_BITMAP_LOAD, bitmap3OnLcd2, chunk(32, "\x01\x02")));
  EXPECT_EQ(Control("bitmap 2 3").Final, "ok bitmap 2 3 bytes=3 AABBCC");
  EXPECT_TRUE(simulator.Log().Lines(2).first().contains("ignored: bitmap larger than"));
  // A refused chunk is still acknowledged, like the other meaningless commands.
  ExpectAck(TakeFrames().back(), KORVA_CMD_BITMAP_LOAD);
}

// Commands that make no sense are acknowledged (the PC must not resend them forever),
// change nothing, and say why in the frame log.
TEST_F(ConsoleSimulatorTest, IgnoresMeaninglessCommandsWithANote) {
  const struct {
    QByteArray frame;
    const char* reason;
  } cases[] = {
      {Frame(KORVA_CMD_KEY_LIGHT, 137, QByteArray::fromHex("FFFF0000")), "no key 137"},
      {Frame(KORVA_CMD_KEY_LIGHT, 5, QByteArray::fromHex("FFFF")), "key light needs 4 data bytes"},
      {Frame(KORVA_CMD_SECTION, 7, QByteArray::fromHex("FFFF")), "no section 7"},
      {Frame(KORVA_CMD_STRING_DISPLAY, 3, "X"), "no LCD 3"},
      {Frame(KORVA_CMD_EVENT_KB, 5, "\x01"), "the console sends this"},
      {Frame(0x12, 0), "unknown command"},
  };
  // Every case must give exactly one acknowledgement and a note in the log naming its reason.
  for (const auto& c : cases) {
    simulator.Receive(c.frame);
    const QList<TIntelHexCommand> frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].CommandType, KORVA_CMD_ACK);
    EXPECT_TRUE(simulator.Log().Lines(2).first().contains(QLatin1String(c.reason)))
        << simulator.Log().Lines(2).first().toStdString();
  }
  // No case lit a key, not even the short key-light frame at a valid key.
  EXPECT_TRUE(simulator.State().DescribeLitKeys().isEmpty());
}

TEST_F(ConsoleSimulatorTest, FaultsReplaceTheAnswerForTheNextCommands) {
  const QByteArray light = Frame(KORVA_CMD_KEY_LIGHT, kkPreset1, QByteArray::fromHex("FFFF0000"));
  auto answerTo = [&](const QByteArray& frame) {
    simulator.Receive(frame);
    const QList<TIntelHexCommand> frames = TakeFrames();
    return frames.isEmpty() ? -1 : int(frames.back().CommandType);
  };

  EXPECT_EQ(Control("nack 2").Final, "ok faults silent=off notready=off nack=2 wrongack=off");
  // "nack 2" refuses the next two commands and leaves the state untouched. The third command is
  // acknowledged and carried out.
  EXPECT_EQ(answerTo(light), KORVA_CMD_NACK);
  EXPECT_EQ(answerTo(light), KORVA_CMD_NACK);
  EXPECT_EQ(simulator.State().KeyLights[kkPreset1].RedRythm, 0);  // refused, not carried out
  EXPECT_EQ(answerTo(light), KORVA_CMD_ACK);
  EXPECT_EQ(simulator.State().KeyLights[kkPreset1].RedRythm, 0xFFFF);

  Control("notready on");
  // "notready on" has no count and keeps answering NOT_READY until "normal".
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answerTo(light), KORVA_CMD_NOT_READY);
  Control("silent 1");  // silence comes before every other fault
  // -1 means nothing at all was written for the frame.
  EXPECT_EQ(answerTo(light), -1);
  Control("normal");
  EXPECT_EQ(answerTo(light), KORVA_CMD_ACK);

  // A fault can aim at one command and let the others through.
  EXPECT_EQ(Control("silent 1 STRING_DISPLAY").Final,
            "ok faults silent=1(KORVA_CMD_STRING_DISPLAY) notready=off nack=off wrongack=off");
  // A fault aimed at STRING_DISPLAY lets the cursor frame through and is spent by the first
  // STRING_DISPLAY only.
  EXPECT_EQ(answerTo(Frame(KORVA_CMD_STRING_CURSOR, 0, QByteArray(4, '\0'))), KORVA_CMD_ACK);
  EXPECT_EQ(answerTo(Frame(KORVA_CMD_STRING_DISPLAY, 0, "HI")), -1);
  EXPECT_EQ(answerTo(Frame(KORVA_CMD_STRING_DISPLAY, 0, "HI")), KORVA_CMD_ACK);

  Control("wrongack 1");
  simulator.Receive(Frame(KORVA_CMD_VERSION, 0));
  const QList<TIntelHexCommand> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(frames[0].CommandType, KORVA_CMD_VERSION);  // carried out
  ExpectAck(frames[1], KORVA_CMD_VERSION + 1);          // but acknowledged as another command
}

TEST_F(ConsoleSimulatorTest, RefusesGarbledFramesAndSurvivesJunk) {
  QByteArray corrupt = IntelHexCmdEncode(KORVA_CMD_KEY_LIGHT, 3, QByteArray::fromHex("FFFF0000"));
  // Changes the last character, a checksum digit, to another digit so the checksum cannot match.
  corrupt.back() = corrupt.back() == '0' ? '1' : '0';
  simulator.Receive(corrupt + "\r\n");
  QList<TIntelHexCommand> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0].CommandType, KORVA_CMD_NACK);
  // A refused frame changes nothing.
  EXPECT_EQ(simulator.State().KeyLights[3].RedRythm, 0);

  // 100 000 bytes that never end a frame, in pieces, then a frame cut in two.
  QByteArray junk(100000, '7');
  junk[0] = ':';
  // The leading ':' opens a frame that never ends. Fed in 4096-byte pieces, that is 25 Receive
  // calls. The simulator must discard these bytes and still decode the INIT that follows, even
  // though it arrives cut after 5 bytes.
  for (qsizetype at = 0; at < junk.size(); at += 4096) simulator.Receive(junk.mid(at, 4096));
  EXPECT_TRUE(TakeFrames().isEmpty());
  const QByteArray init = Frame(KORVA_CMD_INIT, 0);
  simulator.Receive(init.left(5));
  simulator.Receive(init.mid(5));
  frames = TakeFrames();
  ASSERT_EQ(frames.size(), 1);
  ExpectAck(frames[0], KORVA_CMD_INIT);
  EXPECT_TRUE(simulator.Log().Lines().join('\n').contains("bytes discarded"));
}

TEST_F(ConsoleSimulatorTest, ChaserReportsItsEnd) {
  // A delay of 0 lets the chaser finish within the 2 s wait below.
  simulator.SetChaserDelayMs(0);
  simulator.Receive(Frame(KORVA_CMD_CHENILLARD, 0, "\x01"));
  ExpectAck(TakeFrames().back(), KORVA_CMD_CHENILLARD);
  EXPECT_TRUE(simulator.State().ChaserRunning);
  ASSERT_TRUE(WaitUntil([&] { return !simulator.State().ChaserRunning; }, 2000));
  const QList<TIntelHexCommand> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 1);
  // The end of the chaser comes as an unsolicited CHENILLARD frame. After that, "chaser end" finds
  // no chaser to stop.
  EXPECT_EQ(frames[0].CommandType, KORVA_CMD_CHENILLARD);
  EXPECT_EQ(Control("chaser end").Final, "error no chaser running");
}

TEST_F(ConsoleSimulatorTest, OperatorActionsBecomeEventFrames) {
  EXPECT_TRUE(Control("press kkTransitionTake").Final.startsWith("ok press 136 kkTransitionTake at "));
  // Key names are matched loosely: "presetnext" resolves to 135 kkPresetNext.
  EXPECT_TRUE(Control("release presetnext").Final.startsWith("ok release 135 kkPresetNext at "));
  EXPECT_TRUE(Control("coder 4 -2 start").Final.startsWith("ok coder 4 -2 start"));
  EXPECT_TRUE(Control("joystick y 200").Final.startsWith("ok joystick y 200"));
  EXPECT_TRUE(Control("frame GET_DEV 0 1234").Final.startsWith("ok frame :0200003D1234"));
  QList<TIntelHexCommand> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 5);
  EXPECT_EQ(frames[0].CommandType, KORVA_CMD_EVENT_KB);
  EXPECT_EQ(frames[0].Address, kkTransitionTake);
  EXPECT_EQ(frames[0].Data, QByteArray("\x01"));
  // Press sends data 01 and release sends 00.
  EXPECT_EQ(frames[1].Data, QByteArray(1, '\0'));
  EXPECT_EQ(frames[2].CommandType, KORVA_CMD_EVENT_CODER_START);
  // The coder step is a signed 16-bit word, so -2 survives the round trip.
  EXPECT_EQ(qint16(IntelHexExtractWord(frames[2].Data, 0)), -2);
  EXPECT_EQ(frames[3].Address, 1);

  // Several T-bar positions leave in a single write.
  Control("tbar 10 20 1023");
  // Three T-bar frames in one write means the recorded writes count is 1, while TakeFrames still
  // finds 3 frames.
  ASSERT_EQ(writes.size(), 1);
  frames = TakeFrames();
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(IntelHexExtractWord(frames[2].Data, 0), 1023);
  EXPECT_EQ(simulator.State().TBarPosition, 1023);

  linkDown = true;
  // The writer's refusal reason is passed through into the control error.
  EXPECT_EQ(Control("press 0").Final, "error press 0 kkSettingsHome not sent: no program has the port open");
}

TEST_F(ConsoleSimulatorTest, BrokenFramesOnDemand) {
  Control("bad long");
  ASSERT_EQ(writes.size(), 1);
  // 612 bytes: 1 + 2 * (4 + 300 + 1) + 1, with each frame byte written as two hex digits.
  EXPECT_EQ(writes[0].size(), 1 + 2 * (4 + 300 + 1) + 1);
  TIntelHexCommand command;
  EXPECT_EQ(IntelHexCmdDecode(writes[0], command), TIntelHexDecodeResult::BadLength);
  writes.clear();
  Control("bad checksum");
  EXPECT_EQ(IntelHexCmdDecode(writes[0], command), TIntelHexDecodeResult::BadChecksum);
  writes.clear();
  Control("flood 1000");
  EXPECT_EQ(writes[0].size(), 1000);
  // No CR means the flood bytes never close a frame.
  EXPECT_FALSE(writes[0].contains('\r'));
}

// Bad control input always gets one clear error line and changes nothing.
TEST_F(ConsoleSimulatorTest, ControlErrors) {
  // Each line fails a different check, including a number too large to parse and a count of zero.
  const char* lines[] = {"", "jump", "press", "press 137", "press kkNoSuchKey", "tbar", "tbar 70000", "coder 5 1",
                         "coder 0 40000", "joystick w 3", "joystick x 256", "frame 300 0", "frame INIT 0 ABC",
                         "bytes 0G", "bad", "flood 0", "silent 1 NO_SUCH_CODE", "flood 99999999999999999999", "nack maybe", "lcd 3",
                         "light -1", "wait -5", "log save", "chaser delay x"};
  for (const char* line : lines) {
    const TConsoleSimReply reply = Control(QString::fromLatin1(line));
    EXPECT_TRUE(reply.Final.startsWith("error ")) << line << " -> " << reply.Final.toStdString();
    EXPECT_FALSE(reply.Quit);
  }
  // A failed control command writes nothing down the line.
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(ConsoleSimulatorTest, ChannelCutsLinesBoundsThemAndHoldsWaits) {
  QByteArray output;
  TConsoleSimControlChannel channel(control, [&](const QByteArray& text) { output += text; });
  // "sta" alone gives no output. The line runs only once "tus\r\n" completes it.
  channel.Feed("sta");
  channel.Feed("tus\r\n# a comment\n\nwait 20\nintensity\n");
  EXPECT_TRUE(output.startsWith("ok status port=test peer=connected link=waiting-init"));
  // "wait 20" holds every later line until it ends, so "intensity" has not run yet.
  EXPECT_FALSE(output.contains("intensity"));  // held behind the wait
  ASSERT_TRUE(WaitUntil([&] { return output.contains("ok intensity"); }, 2000));
  EXPECT_TRUE(output.contains("ok wait 20\nok intensity"));

  output.clear();
  // An over-long line gives one error, and the "help" line after it still runs normally.
  channel.Feed(QByteArray(TConsoleSimControl::kMaxLineLength + 10, 'x'));
  channel.Feed("yyy\nhelp\n");
  EXPECT_TRUE(output.startsWith("error line longer than"));
  EXPECT_TRUE(output.contains("\n  press KEY"));
  EXPECT_TRUE(output.endsWith("ok help\n"));
}

}  // namespace
