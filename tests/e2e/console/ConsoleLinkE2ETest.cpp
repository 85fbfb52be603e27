// The console driver against korva-sim over a real pseudo-terminal: what crosses the wire
// during the start-up handshake, under each resend rule, and when the console misbehaves.

#include <gtest/gtest.h>

#include <vector>

#include "ConsoleFrameLog.h"
#include "KeyboardConsts.h"
#include "KeyboardDriverHard.h"
#include "TestSupport.h"
#include "kvTimer.h"

namespace {

struct TSeenEvent {
  TkvEventType Type;
  int Number;
  int Value;
};

class ConsoleLinkE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.StartConsole({"--chaser-ms", "50"})) << sim.Error().toStdString();
    driver.SetKeyCount(kKeyboardKeyCount);
    driver.SetTBarCount(1);
    driver.SetCoderCount(5);
    driver.SetJoystickCount(1);
    driver.SetOnKeyboardEvent([this](TKeyboardDriver*, const TKeyboardEvent& event) { Record(event); });
    driver.SetPort(sim.Port());
    ASSERT_TRUE(driver.Connect());
    driver.SetQueueTimerEnabled(true);  // the 25 ms step, as the dispatcher gives it
  }

  void Record(const TKeyboardEvent& event) {
    switch (event.EventType) {
      case evKey: {
        const auto& key = static_cast<const TKeyboardEventKey&>(event);
        events.push_back({evKey, key.KeyNumber, key.KeyState});
        break;
      }
      case evTBar: {
        const auto& tbar = static_cast<const TKeyboardEventTBar&>(event);
        events.push_back({evTBar, tbar.TBarNumber, tbar.Position});
        break;
      }
      default:
        events.push_back({event.EventType, 0, 0});
        break;
    }
  }

  // Brings the link up and starts the simulator's log afresh.
  void InitLink() {
    ASSERT_TRUE(driver.Init());
    ASSERT_EQ(sim.Command("log clear"), "ok log cleared");
    events.clear();
  }

  bool QueueDrained() { return WaitUntil([&] { return driver.GetQueueCount() == 0; }, 3000); }

  // Waits for the key event of a marker press: every frame written before it has been handled.
  void PressMarker(int key) {
    const QString answer = sim.Command(QStringLiteral("press %1").arg(key));
    ASSERT_TRUE(answer.startsWith("ok press")) << answer.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !events.empty() && events.back().Type == evKey && events.back().Number == key; }, 3000));
  }

  TSimProcess sim;
  TKeyboardDriverHard driver;
  std::vector<TSeenEvent> events;
};

TEST_F(ConsoleLinkE2ETest, StartUpHandshakeGoesFrameByFrame) {
  // Controls moved while the PC is away: Init asks for their positions.
  driver.Disconnect();
  EXPECT_TRUE(sim.Command("tbar 700").startsWith("error tbar 700 not sent"));
  sim.Command("joystick y 200");
  ASSERT_TRUE(driver.Connect());
  sim.Command("log clear");

  ASSERT_TRUE(driver.Init());
  EXPECT_TRUE(driver.GetInitialized());
  EXPECT_TRUE(driver.GetPingAcknowledged());
  EXPECT_EQ(driver.GetVersion(), "0105");
  EXPECT_EQ(driver.GetChecksum(), "5A3C");
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(driver.GetID(), "4B560001");
  EXPECT_EQ(driver.GetTBarPosition(0), 700);
  EXPECT_EQ(driver.GetJoystickAxisPosition(0, jaY), 200 - 7);  // outside the dead zone

  // INIT first, then one request at a time, each only after the previous one's ACK.
  const std::vector<std::pair<int, int>> expected = {
      {KORVA_CMD_INIT, 0},   {KORVA_CMD_CHECKSUM, 0},           {KORVA_CMD_VERSION, 0},
      {KORVA_CMD_EVENT_TBAR, 0}, {KORVA_CMD_EVENT_JOYSTICK_AXIS, 0}, {KORVA_CMD_EVENT_JOYSTICK_AXIS, 1},
      {KORVA_CMD_EVENT_JOYSTICK_AXIS, 2}, {KORVA_CMD_GET_ID, 0}};
  std::vector<std::pair<int, int>> received;
  int awaitingAck = -1;
  for (const TSimLogEntry& entry : ConsoleFrameLog(sim)) {
    if (!entry.IsFrame) continue;
    const TIntelHexCommand& frame = entry.Command;
    if (entry.Received) {
      EXPECT_EQ(awaitingAck, -1) << "sent before the ACK of " << awaitingAck << ": " << entry.Line.toStdString();
      received.emplace_back(frame.CommandType, frame.Address);
      awaitingAck = frame.CommandType;
    } else if (frame.CommandType == KORVA_CMD_ACK && quint8(frame.Data[0]) == awaitingAck) {
      awaitingAck = -1;
    }
  }
  EXPECT_EQ(received, expected);
}

TEST_F(ConsoleLinkE2ETest, InitNeverAcknowledgedIsResentThenAbandoned) {
  sim.Command("silent on");
  sim.Command("log clear");
  EXPECT_FALSE(driver.Init());
  EXPECT_FALSE(driver.GetPingAcknowledged());
  EXPECT_EQ(driver.GetQueueCount(), 0);

  const QList<TSimLogEntry> inits = ConsoleFramesReceived(sim, KORVA_CMD_INIT);
  ASSERT_GE(inits.size(), 2);
  ASSERT_LE(inits.size(), 3);  // 250 ms of waiting at one resend per 100..125 ms
  for (qsizetype i = 1; i < inits.size(); ++i) {
    const double gap = inits[i].Ms - inits[i - 1].Ms;
    EXPECT_GE(gap, 95) << "resent before the time-out";  // 100 ms, less the simulator's reading jitter
    EXPECT_LE(gap, 125 + 60) << "resend late";           // the next 25 ms step, plus a loaded machine
  }

  // Nothing more is written once Init has given up, however long the queue step runs.
  const qsizetype framesAfterInit = ConsoleFrameLog(sim).size();
  SleepAndProcess(300);
  EXPECT_EQ(ConsoleFrameLog(sim).size(), framesAfterInit);
}

// Which refusal resends at once and which waits for the 100 ms time-out.
TEST_F(ConsoleLinkE2ETest, ResendRules) {
  InitLink();
  const struct {
    const char* fault;
    int receptions;
    bool atOnce;  // resent as soon as the refusal arrives, not after the time-out
  } cases[] = {
      {"notready 2 KEY_LIGHT", 3, true},
      {"nack 2 KEY_LIGHT", 3, true},
      {"wrongack 1 KEY_LIGHT", 2, false},
      {"silent 1 KEY_LIGHT", 2, false},
  };
  int key = kkPreset1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(sim.Command(c.fault).startsWith("ok faults"));
    sim.Command("log clear");
    driver.SetKeyLight(key, TKeyLight{0xFFFF, 0x00FF}, true);
    ASSERT_TRUE(QueueDrained());
    const QList<TSimLogEntry> lights = ConsoleFramesReceived(sim, KORVA_CMD_KEY_LIGHT);
    ASSERT_EQ(lights.size(), c.receptions);
    for (qsizetype i = 1; i < lights.size(); ++i) {
      const double gap = lights[i].Ms - lights[i - 1].Ms;
      if (c.atOnce)
        EXPECT_LT(gap, 100);
      else
        EXPECT_GE(gap, 95);
    }
    EXPECT_EQ(sim.Command(QStringLiteral("light %1").arg(key)),
              QStringLiteral("ok key %1 %2 red=FFFF green=00FF lit=red+green(blink)").arg(key).arg(KeyboardKeyName(key)));
    ++key;
  }
}

TEST_F(ConsoleLinkE2ETest, NackedInitWaitsForTheTimeOut) {
  sim.Command("nack 1 INIT");
  sim.Command("log clear");
  ASSERT_TRUE(driver.Init());
  const QList<TSimLogEntry> inits = ConsoleFramesReceived(sim, KORVA_CMD_INIT);
  ASSERT_EQ(inits.size(), 2);
  EXPECT_GE(inits[1].Ms - inits[0].Ms, 95);
}

TEST_F(ConsoleLinkE2ETest, UnansweredLcdTextIsDroppedNotResent) {
  InitLink();
  sim.Command("silent 1 STRING_DISPLAY");
  sim.Command("log clear");
  driver.GetDisplayTBar()->DisplayString(QPoint(3, 1), QStringLiteral("HELLO"));
  driver.SetKeyLight(kkTransitionTake, TKeyLight{0xFFFF, 0});
  ASSERT_TRUE(QueueDrained());

  EXPECT_EQ(ConsoleFramesReceived(sim, KORVA_CMD_STRING_DISPLAY).size(), 1);
  EXPECT_EQ(ConsoleFramesReceived(sim, KORVA_CMD_KEY_LIGHT).size(), 1);  // the queue moved on
  EXPECT_EQ(sim.Command("lcd 1"), "ok lcd 1 text=\"\" cursor=3,1 bitmap=-1 bargraph=-1 value=-1 stored=none");

  // The driver forgot the text the console never showed, so asking again sends it.
  driver.GetDisplayTBar()->DisplayString(QPoint(3, 1), QStringLiteral("HELLO"));
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(sim.Command("lcd 1"), "ok lcd 1 text=\"HELLO\" cursor=3,1 bitmap=-1 bargraph=-1 value=-1 stored=none");
}

TEST_F(ConsoleLinkE2ETest, DriverOutputShowsOnTheConsole) {
  InitLink();
  driver.SetSectionLight(ksTRANSITION, 0xF0F0);
  driver.SetColorIntensity(ccBlue, 3);
  driver.GetDisplayTimer()->DisplayBargraph(btBargraph);
  driver.GetDisplayTimer()->UpdateBargraph(1023);
  driver.StartChenillard(1);
  EXPECT_FALSE(driver.GetReady());
  ASSERT_TRUE(QueueDrained());
  ASSERT_TRUE(WaitUntil([&] { return driver.GetReady(); }, 3000));  // the console reports the chaser's end

  EXPECT_EQ(sim.Command("section TRANSITION"), "ok section 6 ksTRANSITION rythm=F0F0");
  EXPECT_EQ(sim.Command("intensity"), "ok intensity all=7 red=7 green=7 blue=3");
  EXPECT_EQ(sim.Command("lcd 2"), "ok lcd 2 text=\"\" cursor=0,0 bitmap=-1 bargraph=0 value=99 stored=none");
}

TEST_F(ConsoleLinkE2ETest, BatchOfTBarFramesGivesOneEventAtTheLastPosition) {
  InitLink();
  const QString answer = sim.Command("tbar 100 200 300");
  ASSERT_TRUE(answer.startsWith("ok tbar 100 200 300")) << answer.toStdString();
  PressMarker(kkTransitionTakeTBar);

  std::vector<int> positions;
  for (const TSeenEvent& event : events)
    if (event.Type == evTBar) positions.push_back(event.Value);
  EXPECT_EQ(positions, std::vector<int>{300});
  EXPECT_EQ(driver.GetTBarPosition(0), 300);
}

TEST_F(ConsoleLinkE2ETest, HostileInputLeavesTheLinkWorking) {
  InitLink();
  qsizetype largestPending = 0;
  const auto watchPending = [&] {
    largestPending = qMax(largestPending, driver.GetReceivedData().size());
    return false;
  };

  EXPECT_TRUE(sim.Command("frame EVENT_KB 5").startsWith("ok frame"));  // a key frame with no data
  EXPECT_TRUE(sim.Command("bad long").startsWith("ok bad long"));       // 300 data bytes
  EXPECT_TRUE(sim.Command("flood 100000").startsWith("ok flood 100000"));  // no CR at all
  WaitUntil(watchPending, 200);
  PressMarker(kkPresetNext);
  watchPending();

  for (const TSeenEvent& event : events) EXPECT_NE(event.Number, 5) << "a frame without data became an event";
  EXPECT_LE(largestPending, kIntelHexMaxFrameChars);

  // Commands still flow both ways.
  driver.SetKeyLight(kkPresetNext, TKeyLight{0, 0xFFFF});
  ASSERT_TRUE(QueueDrained());
  EXPECT_TRUE(sim.Command("light PresetNext").endsWith("lit=green"));
}

TEST_F(ConsoleLinkE2ETest, KeyPressedByNameReachesTheDriver) {
  InitLink();
  EXPECT_TRUE(sim.Command("press kkTransitionTake").startsWith("ok press 136 kkTransitionTake at "));
  ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }, 3000));
  EXPECT_TRUE(sim.Command("release TransitionTake").startsWith("ok release 136"));
  ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }, 3000));
  EXPECT_EQ(events[0].Type, evKey);
  EXPECT_EQ(events[0].Number, kkTransitionTake);
  EXPECT_EQ(events[0].Value, ksPressed);
  EXPECT_EQ(events[1].Value, ksReleased);
  EXPECT_EQ(driver.GetKeyState(kkTransitionTake), ksReleased);
}

}  // namespace
