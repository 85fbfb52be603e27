/*
 * Tests the hardware keyboard driver against a fake serial transport and a fake clock. The fixture
 * builds the driver around TFakeConsoleTransport and keeps a raw pointer to it, so a test can read
 * back every frame written. It replaces the driver's blocking waits with a loop that advances the
 * clock in queue ticks and runs the timer handler, so every timeout plays out instantly and in a
 * fixed order. Incoming bytes go straight into OnReceive, and an optional console callback, run at
 * the end of each tick, plays the device by decoding written frames and answering them. Events the
 * driver raises are recorded as short strings.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"
#include "FakeConsoleTransport.h"
#include "kvClock.h"

namespace {

// Builds one encoded command frame without the trailing CR. Each data value is appended as a
// single byte, so a value above 255 is cut down by the char conversion.
QByteArray Frame(quint8 code, quint16 address = 0, std::initializer_list<int> data = {}) {
  QByteArray bytes;
  for (int byte : data) bytes.append(char(byte));
  return IntelHexCmdEncode(code, address, bytes);
}
// An acknowledgement carries the acknowledged command code as its only data byte, and that byte is
// what the driver matches against the command in flight.
QByteArray Ack(quint8 code) { return Frame(KORVA_CMD_ACK, 0, {code}); }

class KeyboardDriverHardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The transport is created here so its raw pointer can be kept in line before ownership moves
    // into the driver; line stays valid only while driver lives.
    auto transport = std::make_unique<TFakeConsoleTransport>();
    line = transport.get();
    driver = std::make_unique<TKeyboardDriverHard>(nullptr, nullptr, std::move(transport));
    // These counts bound the valid indices in the event tests: a key number at or past
    // kKeyboardKeyCount, T-bar 1, coder 5 and joystick axis 3 are expected to produce no event.
    driver->SetKeyCount(kKeyboardKeyCount);
    driver->SetTBarCount(1);
    driver->SetCoderCount(5);
    driver->SetJoystickCount(1);
    driver->SetOnKeyboardEvent([this](TKeyboardDriver*, const TKeyboardEvent& event) { OnEvent(event); });
    // Waits step the fake clock by 25 ms ticks, as the owner's timer would.
    driver->SetWaitFunction([this](const std::function<bool()>& done, int timeoutMs) {
      // The done check runs before the timeout check, then one tick. With timeoutMs 250 and 25 ms
      // ticks, done is checked at 0, 25, … 250 and exactly 10 ticks run, which is why
      // InitGivesUpOnASilentConsole expects exactly 250 ms for the acknowledgement wait.
      for (int waited = 0;; waited += TKeyboardDriverHard::kQueueTickMs) {
        if (done()) return true;
        if (waited >= timeoutMs) return false;
        Tick();
      }
    });
    // This name passes the driver's port check (ConnectRefusesWhatIsNotASerialDevice lists names
    // that fail); the fake transport opens no real device.
    driver->SetPort("/dev/pts/9");
    ASSERT_TRUE(driver->Connect());
  }

  // Virtual so NestedReceptionTest can run code inside event delivery; each event becomes "kind
  // number value".
  virtual void OnEvent(const TKeyboardEvent& event) {
    switch (event.EventType) {
      case evKey: {
        const auto& key = static_cast<const TKeyboardEventKey&>(event);
        events << QString("key %1 %2").arg(key.KeyNumber).arg(key.KeyState);
        break;
      }
      case evTBar: events << QString("tbar %1").arg(static_cast<const TKeyboardEventTBar&>(event).Position); break;
      case evCoder: {
        const auto& coder = static_cast<const TKeyboardEventCoder&>(event);
        events << QString("coder %1 %2").arg(coder.CoderNumber).arg(coder.Delta);
        break;
      }
      case evJoystickPos: {
        const auto& pos = static_cast<const TKeyboardEventJoystickPos&>(event);
        events << QString("axis %1 %2").arg(pos.AxisNumber).arg(pos.Position);
        break;
      }
      case evJoystickBtn:
        events << QString("button %1").arg(static_cast<const TKeyboardEventJoystickBtn&>(event).State);
        break;
    }
  }

  // The clock moves before OnTimerUpdate so the driver's elapsed-time checks see the new time. The
  // console runs last, so its answers arrive after any resend the timer made in this tick.
  void Tick() {
    clock.Advance(TKeyboardDriverHard::kQueueTickMs);
    driver->OnTimerUpdate();
    if (console) console();
  }
  void Receive(const QByteArray& bytes) { driver->OnReceive(bytes); }
  // The driver cuts frames at CR; bytes without one stay in its receive buffer (see
  // AFrameStillArrivingSurvivesATimeout).
  void ReceiveFrame(const QByteArray& frame) { Receive(frame + "\r"); }

  // Brings the link up by hand: INIT acknowledged.
  void OpenLink() {
    // INIT is the only command accepted before the link is acknowledged. The final TakeFrames
    // empties the record, so each test checks the transport from a clean start.
    driver->SendCommand(KORVA_CMD_INIT, 0);
    ReceiveFrame(Ack(KORVA_CMD_INIT));
    ASSERT_TRUE(driver->GetPingAcknowledged());
    line->TakeFrames();
  }

  // A console that acknowledges and answers every command on the next tick.
  void AnswerEverything() {
    // Runs once per Tick. Each frame written since the last tick is decoded, its code is appended
    // to answered, and it is acknowledged. Three request codes also get a reply frame with fixed
    // data bytes. A frame that does not decode fails the test right there.
    console = [this] {
      for (const QByteArray& text : line->TakeFrames()) {
        TIntelHexCommand command;
        ASSERT_TRUE(IntelHexCmdDecodeOk(text, command)) << text.constData();
        answered << command.CommandType;
        ReceiveFrame(Ack(command.CommandType));
        // The reply bytes come back as hex text through the getters: 0x01, 0x02 becomes GetVersion
        // "0102", and the checksum and id become "ABCD" and "4B".
        if (command.CommandType == KORVA_CMD_VERSION) ReceiveFrame(Frame(KORVA_CMD_VERSION, 0, {0x01, 0x02}));
        if (command.CommandType == KORVA_CMD_CHECKSUM) ReceiveFrame(Frame(KORVA_CMD_CHECKSUM, 0, {0xAB, 0xCD}));
        if (command.CommandType == KORVA_CMD_GET_ID) ReceiveFrame(Frame(KORVA_CMD_GET_ID, 0, {0x4B}));
      }
    };
  }

  // The scoped fake clock is the time source for the fixture's whole life; Init's duration is
  // measured against clock.NowMs.
  TkvScopedFakeClock clock;
  TFakeConsoleTransport* line = nullptr;
  std::unique_ptr<TKeyboardDriverHard> driver;
  // Empty by default: then nobody answers, and commands time out and are resent.
  std::function<void()> console;
  QStringList events;
  QList<int> answered;
};

// ---- The command queue ----

TEST_F(KeyboardDriverHardTest, OnlyInitPassesBeforeItIsAcknowledged) {
  // Before INIT is acknowledged, any other command is refused outright rather than queued.
  EXPECT_FALSE(driver->SendCommand(KORVA_CMD_VERSION, 0));
  EXPECT_TRUE(driver->SendCommand(KORVA_CMD_INIT, 0));
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{":00000028D8"});
  // TakeFrames both returns and clears what was written, so written is empty afterwards.
  EXPECT_EQ(line->written, "");
  // Still refused while INIT waits; the queue holds only INIT.
  EXPECT_FALSE(driver->SendCommand(KORVA_CMD_VERSION, 0));
  EXPECT_EQ(driver->GetQueueCount(), 1);
  ReceiveFrame(Ack(KORVA_CMD_INIT));
  EXPECT_TRUE(driver->GetPingAcknowledged());
  // The matching acknowledgement pops INIT and opens the link to other commands.
  EXPECT_EQ(driver->GetQueueCount(), 0);
  EXPECT_TRUE(driver->SendCommand(KORVA_CMD_VERSION, 0));
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{":00000034CC"});
}

TEST_F(KeyboardDriverHardTest, OneCommandInFlightReleasedByItsAck) {
  OpenLink();
  // Three commands are queued, but only the head goes out; the rest wait for its acknowledgement.
  driver->SendCommand(KORVA_CMD_CHECKSUM, 0);
  driver->SendCommand(KORVA_CMD_VERSION, 0);
  driver->SendCommand(KORVA_CMD_GET_ID, 0);
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{Frame(KORVA_CMD_CHECKSUM)});

  struct TStep {
    QByteArray answer;
    QList<QByteArray> written;  // what goes out in reply
    int queued;
  };
  // Each step feeds one answer, then checks what goes out and how many commands remain. An ACK
  // naming another code leaves the head in flight, NACK and NOT_READY resend it without popping
  // it, a matching ACK pops it and sends the next, and an ACK with nothing in flight writes
  // nothing.
  const TStep steps[] = {
      {Ack(KORVA_CMD_VERSION), {}, 3},                                        // names another command
      {Frame(KORVA_CMD_NACK), {Frame(KORVA_CMD_CHECKSUM)}, 3},                // resent
      {Frame(KORVA_CMD_NOT_READY), {Frame(KORVA_CMD_CHECKSUM)}, 3},           // resent
      {Ack(KORVA_CMD_CHECKSUM), {Frame(KORVA_CMD_VERSION)}, 2},
      {Ack(KORVA_CMD_VERSION), {Frame(KORVA_CMD_GET_ID)}, 1},
      {Ack(KORVA_CMD_GET_ID), {}, 0},
      {Ack(KORVA_CMD_GET_ID), {}, 0},                                          // stray: nothing
  };
  for (const auto& step : steps) {
    ReceiveFrame(step.answer);
    EXPECT_EQ(line->TakeFrames(), step.written) << step.answer.constData();
    EXPECT_EQ(driver->GetQueueCount(), step.queued) << step.answer.constData();
  }
}

TEST_F(KeyboardDriverHardTest, NackDoesNotResendInitButNotReadyDoes) {
  driver->SendCommand(KORVA_CMD_INIT, 0);
  line->TakeFrames();
  // Unlike the resend of CHECKSUM in the previous test, a NACK to INIT writes nothing; NOT_READY
  // still resends it.
  ReceiveFrame(Frame(KORVA_CMD_NACK));
  EXPECT_TRUE(line->TakeFrames().isEmpty());
  ReceiveFrame(Frame(KORVA_CMD_NOT_READY));
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{":00000028D8"});
}

TEST_F(KeyboardDriverHardTest, SilenceResendsTheHeadAfterMoreThan100Ms) {
  OpenLink();
  driver->SendCommand(KORVA_CMD_VERSION, 0);
  line->TakeFrames();
  QList<int> resentAt;
  // The head is resent only once more than 100 ms have passed since it was last sent. So the first
  // resend comes at 125 (100 is not more than 100), and each resend restarts the count: 125, 250,
  // 375, 500.
  for (int ms = 25; ms <= 500; ms += 25) {
    Tick();
    if (!line->TakeFrames().isEmpty()) resentAt << ms;
  }
  EXPECT_EQ(resentAt, (QList<int>{125, 250, 375, 500}));
  // Silence never drops a plain command; it stays at the head.
  EXPECT_EQ(driver->GetQueueCount(), 1);
}

TEST_F(KeyboardDriverHardTest, ATextNotAcknowledgedInTimeIsDroppedAndForgotten) {
  OpenLink();
  TLCD* lcd = driver->GetDisplayTimer();
  // DisplayString queues two commands, a cursor and a text; GET_ID is queued behind them.
  lcd->DisplayString({0, 24}, "10:00");
  driver->SendCommand(KORVA_CMD_GET_ID, 0);
  // Acknowledging the cursor sends the text, and the LCD already remembers it as shown.
  ReceiveFrame(Ack(KORVA_CMD_STRING_CURSOR));
  EXPECT_EQ(line->TakeFrames().size(), 2);  // cursor, then the text
  EXPECT_EQ(lcd->GetCurrentString(), "10:00");

  // After five ticks, 125 ms after the text went out, the text is dropped rather than resent, and
  // the LCD's remembered string is cleared, which lets GET_ID go out.
  for (int i = 0; i < 5; ++i) Tick();
  // The text is not resent; the next command goes out at once.
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{Frame(KORVA_CMD_GET_ID)});
  EXPECT_EQ(lcd->GetCurrentString(), "");
  ReceiveFrame(Ack(KORVA_CMD_GET_ID));
  // Because the string was forgotten, it no longer counts as already shown and is queued again.
  lcd->DisplayString({0, 24}, "10:00");
  EXPECT_EQ(line->TakeFrames().size(), 1);  // the same text goes out again
}

TEST_F(KeyboardDriverHardTest, AFrameStillArrivingSurvivesATimeout) {
  OpenLink();
  driver->SendCommand(KORVA_CMD_VERSION, 0);
  // The noise before the colon is discarded, so the buffer starts at the frame's colon.
  Receive("noise");
  Receive(":0100003734");
  // The ticks resend VERSION, but the partly received frame is kept in the buffer.
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(driver->GetReceivedData(), QByteArrayView(":0100003734"));
  // The rest of the characters and the CR complete the frame, which acknowledges the head and
  // empties the queue.
  Receive("94\r");
  EXPECT_EQ(driver->GetQueueCount(), 0);
}

TEST_F(KeyboardDriverHardTest, TheQueueIsBounded) {
  OpenLink();
  int queued = 0;
  // SendCommand returns a bool, summed here as 0 or 1, so queued counts only the commands
  // accepted.
  for (int i = 0; i < TKeyboardDriverHard::kMaxQueuedCommands + 10; ++i)
    queued += driver->SendCommand(KORVA_CMD_GET_ID, 0);
  EXPECT_EQ(queued, TKeyboardDriverHard::kMaxQueuedCommands);
  // Data is given as hex text; an odd number of digits or characters that are not hex digits are
  // refused.
  EXPECT_FALSE(driver->SendCommand(KORVA_CMD_VERSION, 0, "ABC"));  // odd digit count
  EXPECT_FALSE(driver->SendCommand(KORVA_CMD_VERSION, 0, "ZZ"));
}

// ---- Init ----

TEST_F(KeyboardDriverHardTest, InitGivesUpOnASilentConsole) {
  QList<qint64> initSentAt;
  // Records the fake-clock time of every INIT frame written.
  line->onSend = [&](const QByteArray& bytes) {
    if (bytes.startsWith(":00000028D8")) initSentAt << clock.NowMs();
  };
  const qint64 start = clock.NowMs();
  EXPECT_FALSE(driver->Init());
  // dtr lists the DTR levels in the order they were set: raised, then lowered, for the reset.
  EXPECT_EQ(line->dtr, (std::vector<bool>{true, false}));
  EXPECT_EQ(driver->GetQueueCount(), 0);
  EXPECT_FALSE(driver->GetInitialized());
  // Reset 50 + 1500 ms, then 250 ms for the acknowledgement.
  EXPECT_EQ(clock.NowMs() - start, 50 + 1500 + 250);
  // Init keeps resending INIT while it waits. Each gap lies in (100, 125] ms, which is the first
  // tick after more than 100 ms.
  ASSERT_GE(initSentAt.size(), 2);
  for (int i = 1; i < initSentAt.size(); ++i) {
    EXPECT_GT(initSentAt[i] - initSentAt[i - 1], 100);
    EXPECT_LE(initSentAt[i] - initSentAt[i - 1], 125);
  }
  // Nothing but INIT may go out afterwards.
  EXPECT_FALSE(driver->SendCommand(KORVA_CMD_VERSION, 0));
}

TEST_F(KeyboardDriverHardTest, InitBringsTheLinkUp) {
  AnswerEverything();
  // Init does the whole start-up inside the wait function, so AnswerEverything answers each step
  // from within Init's own waits.
  ASSERT_TRUE(driver->Init());
  EXPECT_TRUE(driver->GetInitialized());
  EXPECT_EQ(driver->GetVersion(), "0102");
  EXPECT_EQ(driver->GetChecksum(), "ABCD");
  // GET_ID is only answered during these ticks, after Init has returned.
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(driver->GetID(), "4B");
  // The colour intensity is already 7: not sent.
  EXPECT_EQ(answered, (QList<int>{KORVA_CMD_INIT, KORVA_CMD_CHECKSUM, KORVA_CMD_VERSION, KORVA_CMD_EVENT_TBAR,
                                  KORVA_CMD_EVENT_JOYSTICK_AXIS, KORVA_CMD_EVENT_JOYSTICK_AXIS,
                                  KORVA_CMD_EVENT_JOYSTICK_AXIS, KORVA_CMD_GET_ID}));
}

TEST_F(KeyboardDriverHardTest, InitFailsWithoutVersionAndChecksum) {
  // This console acknowledges every command but never sends version or checksum replies. The link
  // comes up (ping acknowledged) while Init still fails.
  console = [this] {
    for (const QByteArray& text : line->TakeFrames()) {
      TIntelHexCommand command;
      ASSERT_TRUE(IntelHexCmdDecodeOk(text, command));
      ReceiveFrame(Ack(command.CommandType));
    }
  };
  EXPECT_FALSE(driver->Init());
  EXPECT_TRUE(driver->GetPingAcknowledged());
  EXPECT_FALSE(driver->GetInitialized());
}

TEST_F(KeyboardDriverHardTest, InitOnAClosedPortFailsAtOnce) {
  // Init checks the port first and returns without waiting, so the fake clock does not move.
  driver->Disconnect();
  const qint64 start = clock.NowMs();
  EXPECT_FALSE(driver->Init());
  EXPECT_EQ(clock.NowMs(), start);
}

// ---- Lights ----

TEST_F(KeyboardDriverHardTest, LightsGoOutOnlyWhenChangedOrForced) {
  OpenLink();
  AnswerEverything();
  // A key light whose second word is non-zero; CheckKeyLightOn later reports such a key as on.
  const TKeyLight usable{0x0000, 0xAAAA};
  driver->SetKeyLight(kkSettingsEnter, usable);
  // The same value twice sends one frame; the third call passes true and forces a second.
  driver->SetKeyLight(kkSettingsEnter, usable);
  driver->SetKeyLight(kkSettingsEnter, usable, true);
  driver->SetSectionLight(ksPRESET, 0xFFFF);
  driver->SetSectionLight(ksPRESET, 0xFFFF);
  driver->SetColorIntensity(ccRed, 7);  // already 7
  driver->SetColorIntensity(ccRed, 3);
  for (int i = 0; i < 10; ++i) Tick();
  // Expected: two key lights (the first one and the forced one), one section and one intensity
  // change.
  EXPECT_EQ(answered, (QList<int>{KORVA_CMD_KEY_LIGHT, KORVA_CMD_KEY_LIGHT, KORVA_CMD_SECTION,
                                  KORVA_CMD_COLOR_INTENSITY}));
  EXPECT_TRUE(driver->CheckKeyLightOn(kkSettingsEnter));
  EXPECT_FALSE(driver->CheckKeyLightOn(kkSettingsExit));
  EXPECT_EQ(driver->GetColorIntensity(ccRed), 3);

  // Refusals, not wrong frames.
  answered.clear();
  // Key 137 is past the key count; section -1, colour index 4 and intensity 300 are out of range.
  // Each is refused before anything is queued.
  driver->SetKeyLight(137, usable);
  driver->SetSectionLight(-1, 1);
  driver->SetColorIntensity(4, 1);
  driver->SetColorIntensity(ccAll, 300);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_TRUE(answered.isEmpty());
}

TEST_F(KeyboardDriverHardTest, KeyLightFrame) {
  OpenLink();
  // The address is the key number (136 for kkTransitionTake) and the data is the two 16-bit words,
  // high byte first.
  driver->SetKeyLight(kkTransitionTake, {0x1234, 0xABCD});
  // Queued behind the key light, so it goes out only after that light's ACK.
  driver->SetSectionLight(ksTRANSITION, 0xAAAA);
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{Frame(KORVA_CMD_KEY_LIGHT, 136, {0x12, 0x34, 0xAB, 0xCD})});
  ReceiveFrame(Ack(KORVA_CMD_KEY_LIGHT));
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{Frame(KORVA_CMD_SECTION, 6, {0xAA, 0xAA})});
}

TEST_F(KeyboardDriverHardTest, LightsSetBeforeTheLinkWorksGoOutOnceItDoes) {
  const TKeyLight red{0xFFFF, 0x0000};
  // Set before any INIT: nothing is written and CheckKeyLightOn stays false, but the driver keeps
  // the values to send later.
  driver->SetKeyLight(kkScreen1, red);
  driver->SetSectionLight(ksSCREEN, 0xAAAA);
  driver->SetColorIntensity(ccBlue, 2);
  EXPECT_FALSE(driver->CheckKeyLightOn(kkScreen1));  // nothing was queued
  EXPECT_TRUE(line->written.isEmpty());

  AnswerEverything();
  // Once Init brings the link up, the stored lights, section and intensity are all queued and
  // answered.
  ASSERT_TRUE(driver->Init());
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_TRUE(answered.contains(KORVA_CMD_KEY_LIGHT));
  EXPECT_TRUE(answered.contains(KORVA_CMD_SECTION));
  EXPECT_TRUE(answered.contains(KORVA_CMD_COLOR_INTENSITY));
  EXPECT_TRUE(driver->CheckKeyLightOn(kkScreen1));

  // A light that was queued but lost with the queue (the link restarted) goes out again.
  console = nullptr;
  driver->SetKeyLight(kkScreen2, red);
  driver->SetKeyLight(kkScreen3, red);
  // With no console this Init fails, and it clears the queue holding the two new key lights.
  EXPECT_FALSE(driver->Init());
  line->TakeFrames();
  answered.clear();
  AnswerEverything();
  ASSERT_TRUE(driver->Init());
  for (int i = 0; i < 10; ++i) Tick();
  // Both lost lights go out once the link works again.
  EXPECT_EQ(answered.count(KORVA_CMD_KEY_LIGHT), 2);
}

TEST_F(KeyboardDriverHardTest, LightsOffSparesTheNavigationKeys) {
  OpenLink();
  AnswerEverything();
  // The 200 ticks leave time for every light command to drain one acknowledgement at a time before
  // and after SetLightsOff.
  for (int key = 0; key < kKeyboardKeyCount; ++key) driver->SetKeyLight(key, {0, 0xAAAA});
  for (int section = 0; section < kKeyboardSectionCount; ++section) driver->SetSectionLight(section, 1);
  for (int i = 0; i < 200; ++i) Tick();
  driver->SetLightsOff();
  for (int i = 0; i < 200; ++i) Tick();
  for (int key : {kkSettingsHome, kkSettingsHelp, kkSettingsExit, kkSettingsEnter})
    EXPECT_TRUE(driver->CheckKeyLightOn(key)) << key;
  EXPECT_FALSE(driver->CheckKeyLightOn(kkSettingsLeft));
  EXPECT_FALSE(driver->CheckKeyLightOn(kkTransitionTake));
  // Section lights are reset to a zero Rythm, and the queue ends empty.
  EXPECT_EQ(driver->GetSectionLight(ksSOURCE).Rythm, 0);
  EXPECT_EQ(driver->GetQueueCount(), 0);
}

TEST_F(KeyboardDriverHardTest, ChaserReadiness) {
  OpenLink();
  // Sends the chaser command with its argument as one data byte, and readiness drops at once.
  driver->StartChenillard(1);
  EXPECT_FALSE(driver->GetReady());
  EXPECT_EQ(line->TakeFrames(), QList<QByteArray>{Frame(KORVA_CMD_CHENILLARD, 0, {0x01})});
  // The ACK alone does not restore readiness; that takes a CHENILLARD frame sent by the console.
  ReceiveFrame(Ack(KORVA_CMD_CHENILLARD));
  EXPECT_FALSE(driver->GetReady());
  ReceiveFrame(Frame(KORVA_CMD_CHENILLARD));
  EXPECT_TRUE(driver->GetReady());
}

// ---- Events ----

TEST_F(KeyboardDriverHardTest, EventsReachTheInputObjects) {
  struct TCase {
    QByteArray frame;
    const char* event;  // nullptr: none
  };
  // Each frame is fed alone and gives at most one event. A repeated key press repeats its event,
  // but a repeated T-bar position gives none. Coder data is a signed 16-bit value (0xFFFE gives
  // -2), and CODER_START also gives a delta. Axis raw 0xC8 = 200 becomes 193 after the dead zone
  // tested in KeyboardModelTest. Key state 2 and button state 9 are refused.
  const TCase cases[] = {
      {Frame(KORVA_CMD_EVENT_KB, kkTransitionTake, {0x01}), "key 136 1"},
      {Frame(KORVA_CMD_EVENT_KB, kkTransitionTake, {0x01}), "key 136 1"},
      {Frame(KORVA_CMD_EVENT_KB, 137, {0x01}), nullptr},                    // no such key
      {Frame(KORVA_CMD_EVENT_KB, 3, {0x02}), nullptr},                      // no such state
      {Frame(KORVA_CMD_EVENT_TBAR, 0, {0x03, 0xFF}), "tbar 1023"},
      {Frame(KORVA_CMD_EVENT_TBAR, 0, {0x03, 0xFF}), nullptr},                // same position
      {Frame(KORVA_CMD_EVENT_TBAR, 1, {0x00, 0x10}), nullptr},                // no such T-bar
      {Frame(KORVA_CMD_EVENT_CODER, 2, {0xFF, 0xFE}), "coder 2 -2"},
      {Frame(KORVA_CMD_EVENT_CODER_START, 4, {0x00, 0x05}), "coder 4 5"},
      {Frame(KORVA_CMD_EVENT_CODER, 5, {0x00, 0x05}), nullptr},
      {Frame(KORVA_CMD_EVENT_JOYSTICK_AXIS, 1, {0xC8}), "axis 1 193"},
      {Frame(KORVA_CMD_EVENT_JOYSTICK_AXIS, 3, {0xC8}), nullptr},
      {Frame(KORVA_CMD_EVENT_JOYSTICK_BUTTON, 0, {0x01}), "button 1"},
      {Frame(KORVA_CMD_EVENT_JOYSTICK_BUTTON, 0, {0x09}), nullptr},
  };
  for (const auto& c : cases) {
    events.clear();
    ReceiveFrame(c.frame);
    EXPECT_EQ(events, c.event ? QStringList{c.event} : QStringList{}) << c.frame.constData();
  }
  EXPECT_EQ(driver->GetKeyState(kkTransitionTake), ksPressed);
  // A key number out of range reads as released rather than failing.
  EXPECT_EQ(driver->GetKeyState(500), ksReleased);
}

TEST_F(KeyboardDriverHardTest, ConsoleReportsUpdateTheProperties) {
  // Only address 65535 changes the error flag: data 1 sets it and 0 clears it.
  ReceiveFrame(Frame(KORVA_CMD_GET_ERROR, 65535, {0x01}));
  EXPECT_TRUE(driver->GetError());
  ReceiveFrame(Frame(KORVA_CMD_GET_ERROR, 3, {0x00}));  // only the error address counts
  EXPECT_TRUE(driver->GetError());
  ReceiveFrame(Frame(KORVA_CMD_GET_ERROR, 65535, {0x00}));
  EXPECT_FALSE(driver->GetError());
  // The two data bytes form a big-endian 16-bit value.
  ReceiveFrame(Frame(KORVA_CMD_GET_DEV, 0, {0x12, 0x34}));
  EXPECT_EQ(driver->GetDev(), 0x1234);
  // The two bytes are shown as major.minor in decimal: 0x02, 0x0B gives "2.11".
  ReceiveFrame(Frame(KORVA_CMD_GET_UPDATE_VERSION, 0, {0x02, 0x0B}));
  EXPECT_EQ(driver->GetUpdateVersion(), "2.11");
  ReceiveFrame(Frame(KORVA_CMD_GET_OPTIONS_VERSION, 0, {0x00, 0x07}));
  EXPECT_EQ(driver->GetOptions(), 7);
}

TEST_F(KeyboardDriverHardTest, ThreeTBarFramesInOneReadGiveOneEvent) {
  // Within one read, T-bar frames are merged: only the last position, 0x30 = 48, is reported, and
  // after the key event even though a T-bar frame came first.
  Receive(Frame(KORVA_CMD_EVENT_TBAR, 0, {0x00, 0x10}) + "\r" + Frame(KORVA_CMD_EVENT_KB, 5, {0x01}) + "\r" +
          Frame(KORVA_CMD_EVENT_TBAR, 0, {0x00, 0x20}) + "\r" + Frame(KORVA_CMD_EVENT_TBAR, 0, {0x00, 0x30}) + "\r");
  EXPECT_EQ(events, (QStringList{"key 5 1", "tbar 48"}));
  EXPECT_EQ(driver->GetTBarPosition(0), 48);
}

TEST_F(KeyboardDriverHardTest, AFlushRequestDiscardsEventsUntilTheNextTick) {
  // While the request is set, incoming events are dropped; the next tick clears the request.
  driver->SetFlushEventRequest(true);
  ReceiveFrame(Frame(KORVA_CMD_EVENT_KB, 5, {0x01}));
  EXPECT_TRUE(events.isEmpty());
  Tick();
  EXPECT_FALSE(driver->GetFlushEventRequest());
  ReceiveFrame(Frame(KORVA_CMD_EVENT_KB, 5, {0x01}));
  EXPECT_EQ(events, QStringList{"key 5 1"});
}

// A handler that runs a nested loop in which more frames arrive.
class NestedReceptionTest : public KeyboardDriverHardTest {
 protected:
  // The first event delivered while nested is non-empty feeds those bytes from inside the handler,
  // as a nested event loop would. nested is cleared first so the nested call does not feed them
  // again.
  void OnEvent(const TKeyboardEvent& event) override {
    KeyboardDriverHardTest::OnEvent(event);
    if (nested.isEmpty()) return;
    const QByteArray bytes = nested;
    nested.clear();
    // The outer read's remaining key release is delivered before the nested frames, so arrival
    // order holds across reentry.
    Receive(bytes);
    EXPECT_EQ(driver->GetQueueCount(), 0);  // acknowledged at once, inside the handler
    // and delivered there too: a key must be able to close the box the first one opened
    EXPECT_EQ(events, (QStringList{"key 1 1", "key 1 0", "key 2 1"}));
  }
  QByteArray nested;
};

TEST_F(NestedReceptionTest, EventsKeepTheirOrderAndAcksAreNotHeldBack) {
  OpenLink();
  driver->SendCommand(KORVA_CMD_GET_ID, 0);
  // An ACK and a key press that arrive while the first key event is still being handled.
  nested = Ack(KORVA_CMD_GET_ID) + "\r" + Frame(KORVA_CMD_EVENT_KB, 2, {0x01}) + "\r";
  Receive(Frame(KORVA_CMD_EVENT_KB, 1, {0x01}) + "\r" + Frame(KORVA_CMD_EVENT_KB, 1, {0x00}) + "\r");
  EXPECT_EQ(events, (QStringList{"key 1 1", "key 1 0", "key 2 1"}));
}

// ---- Hostile input ----

TEST_F(KeyboardDriverHardTest, HostileInputIsDroppedAndTheLinkGoesOn) {
  OpenLink();
  driver->SendCommand(KORVA_CMD_VERSION, 0);
  // 300 data bytes behind a count field of FF, to be rejected on length.
  QByteArray bigData(300, '\x01');
  QByteArray bigFrame = ":FF000029" + IntelHexBytesToText(bigData) + "00";
  const QByteArray hostile[] = {
      ":0000002AD6",                            // key event without its state byte
      ":00000037C9",                            // ACK without the acknowledged code
      bigFrame,                                 // 300 data bytes, 255 announced
      Frame(KORVA_CMD_EVENT_KB, 1, {0x01}).replace(1, 2, "00"),  // count and length disagree
      ":0100002901D6",                          // wrong checksum
  };
  for (const QByteArray& frame : hostile) ReceiveFrame(frame);
  EXPECT_TRUE(events.isEmpty());
  // VERSION is still queued: none of the hostile frames popped it.
  EXPECT_EQ(driver->GetQueueCount(), 1);

  // A long stretch without CR keeps the buffer bounded.
  for (int i = 0; i < 100; ++i) {
    // Runs of colons and letters with no CR; the buffer never grows past kIntelHexMaxFrameChars.
    Receive(QByteArray(1000, i % 2 ? 'A' : ':'));
    EXPECT_LE(driver->GetReceivedData().size(), kIntelHexMaxFrameChars);
  }
  // After all that, a normal acknowledgement and key event still work.
  ReceiveFrame(Ack(KORVA_CMD_VERSION));
  ReceiveFrame(Frame(KORVA_CMD_EVENT_KB, 1, {0x01}));
  EXPECT_EQ(driver->GetQueueCount(), 0);
  EXPECT_EQ(events, QStringList{"key 1 1"});
}

TEST_F(KeyboardDriverHardTest, ConnectRefusesWhatIsNotASerialDevice) {
  // An empty name, an ordinary file, a disk, a Windows-style name and a path that climbs out of
  // /dev/pts are each refused without the transport being opened.
  for (const char* port : {"", "/etc/passwd", "/dev/sda", "COM1", "/dev/pts/../sda"}) {
    driver->Disconnect();
    driver->SetPort(port);
    EXPECT_FALSE(driver->Connect()) << port;
    EXPECT_FALSE(line->open) << port;
  }
  driver->SetPort("/dev/ttyUSB0");
  EXPECT_TRUE(driver->Connect());
  EXPECT_EQ(line->openedPort, "/dev/ttyUSB0");
  // canOpen false makes the transport fail to open a valid name, and Connect reports it.
  line->canOpen = false;
  driver->Disconnect();
  EXPECT_FALSE(driver->Connect());
}

}  // namespace
