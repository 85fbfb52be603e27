// The take engine around the machines: time-outs, failures, the end step across
// screens, the triggers, the T-bar and the guards of the nested waits.

#include <gmock/gmock.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include "LogCommander.h"
#include "LogUnit.h"
#include "TakeEngineFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Helpers for the engine tests: answering readiness, checking what is on program, and reading the
// T-bar positions the devices received.
class TakeEngine : public TakeEngineFixture {
 public:
  // Both checks the engine asks before a take or a T-bar movement answer true on that screen's
  // devices.
  void Ready(int s) {
    fFakes[s].SetAnswer("CheckDevicesTakeAvailable", true);
    fFakes[s].SetAnswer("CheckDevicesTBarAvailable", true);
  }
  // Both the screen's index and the preset's own status must agree before the preset counts as on
  // program.
  bool OnProgram(int s, int preset) {
    return Screen(s).fActualPresetIndex == preset &&
           Screen(s).GetPresets().GetItem(preset)->GetPresetStatus() == apsActual;
  }
  // Reads the second argument of each recorded call. For a text such as
  // SetDevicesTBarPosition(False, 498), section gives "498)" and chopped(1) leaves 498; a call
  // with more arguments would not parse.
  QList<int> TBarPositionsSent(int s) {
    QList<int> positions;
    for (const QString& call : fFakes[s].CallsTo("SetDevicesTBarPosition"))
      positions << call.section(QLatin1String(", "), 1).chopped(1).toInt();
    return positions;
  }
};

TEST_F(TakeEngine, SilentWallEndsTheTakeByItsTimeOuts) {
  SimpleChange(0);
  fFakes[0].SetAnswer("CheckDevicesWaiting", true);  // never answers
  fEngine.Take(0);
  // 10 s of ticks is not enough: the first time-out runs out only on the following tick.
  Run(10000);
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 0);
  Run(25);  // take-available given up: the take is fired anyway
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 1);
  // The later waits add up to more than 36 s. The take is still running then, and two more ticks
  // end it.
  Run(10000 + 26000);
  EXPECT_TRUE(fEngine.CheckTakeRunning());
  Run(50);
  EXPECT_FALSE(fEngine.CheckTakeRunning());
  // The waiting flag is reset to dwNothing three times over the whole take.
  EXPECT_EQ(fFakes[0].CallsTo("SetDevicesWaiting").count("SetDevicesWaiting(False, dwNothing)"), 3);
  EXPECT_TRUE(OnProgram(0, kNext));  // a time-out goes on as if the devices had answered
}

TEST_F(TakeEngine, ShowRootLogNamesStatesAndWaits) {
  QTemporaryDir folder;
  TLogCommander commander(true, folder.path());
  TLogUnit* log = commander.CreateLogUnit(kShowRootLogName, true);
  // A second engine sharing the page and wait, but writing to the show root log unit.
  TkvTakeEngine engine(fPage, fWait, log);
  engine.SetShow(Show());
  SimpleChange(0);
  engine.Take(0);
  // One 10001 ms jump and one tick reach the first time-out, which the log must name.
  fClock.Advance(10001);
  engine.OnTakeTimer();
  log->DumpLog(QStringLiteral("test"));
  QByteArray written;
  // Every .txt file under the folder, at any depth, is read and concatenated before searching.
  for (QDirIterator files(folder.path(), {"*.txt"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly)) written += file.readAll();
  }
  for (const char* line : {"Screen 0 // Preset 0 -> 1", "SubState -> stSubTake_WaitTakeReady",
                           "State -> stTake_SwitchMatrixForPreset", "TimeOut : waitTake_Takeeva1"})
    EXPECT_TRUE(written.contains(line)) << line;
}

TEST_F(TakeEngine, TimeOutEndsTheTakeOfAScreenWhoseDevicesWereRemoved) {
  SimpleChange(0);
  fEngine.Take(0);
  fFakes[0].SetAnswer("GetNbDevices", 0);
  // 46200 ms covers the time taken in the silent-wall test (10025 + 36000 + 50 = 46075) with some
  // margin. With no devices left, the take still ends.
  Run(46200);
  EXPECT_FALSE(fEngine.CheckTakeRunning());
}

TEST_F(TakeEngine, ConditionsCountOnlyOnAnInitialisedScreen) {
  SimpleChange(0);
  fEngine.Take(0);
  Screen(0).fScreenInitialized = false;  // a device dropped out during the take
  Ready(0);
  // Readiness is answered, yet the take waits the full 10 s, because an uninitialised screen's
  // answers do not count.
  Run(10000);
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 0);
  Run(25);
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 1);
}

TEST_F(TakeEngine, RangeErrorCancelsTheTakeWithNothingChanged) {
  SimpleChange(0);
  Ready(0);
  fFakes[0].SetRangeError("SetDevicesTake");
  fEngine.Take(0);
  Run(25);
  EXPECT_FALSE(fEngine.CheckTakeRunning());
  EXPECT_TRUE(Record(0).Idle());
  // The single status line is at level 2 and names screen index 0 as screen 1.
  ASSERT_EQ(fPage.fStatus.size(), 1);
  EXPECT_TRUE(fPage.fStatus[0].startsWith(QLatin1String("2:Take cancelled on screen 1 : ")))
      << fPage.fStatus[0].toStdString();
  EXPECT_TRUE(OnProgram(0, kProgram));
  // A cancel leaves the preview preset, the input reservation of source 1 and the assignment
  // memory untouched, and clears the waiting flag.
  EXPECT_EQ(Screen(0).GetPresets().GetItem(kNext)->GetPresetStatus(), apsNext);
  EXPECT_EQ(Screen(0).GetInputs().GetItem(1)->nextSourceIndex, 1);
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesCopyPresetElementsAssignment"), 0);
  EXPECT_EQ(fFakes[0].CallsTo("SetDevicesWaiting").last(), "SetDevicesWaiting(False, dwNothing)");

  fFakes[0].SetRangeError("SetDevicesTake", false);
  fEngine.Take(0);  // the next take is not cancelled
  Run(100);
  EXPECT_TRUE(OnProgram(0, kNext));
}

TEST_F(TakeEngine, TakeOnScreens2And4SetsTakeBackForThemOnly) {
  // The other screens show preset 6 on program and on the operator's selection.
  for (int s = 0; s < TkvTakeEngine::kScreenCount; ++s) {
    Screen(s).fActualPresetIndex = 5;
    Screen(s).fPreviousPresetIndex = 7;
    // The preview preset loses its status, so these screens have nothing pending.
    Screen(s).GetPresets().GetItem(kNext)->SetPresetStatus(apsUndefined);
    Screen(s).GetPresets().GetItem(5)->SetPresetStatus(apsActual);
    Screen(s).GetPresets().SetItemIndex(5);
  }
  // Wall puts screens 1 and 3 back to program 0 and preview 1, so only they have a change to take.
  // These are screens 2 and 4 counted from one.
  for (int s : {1, 3}) {
    Wall(s, 1, asmMixer);
    SimpleChange(s);
    Ready(s);
  }
  fEngine.TakeKey();
  EXPECT_THAT(fTakeScreens, ElementsAre(false, true, false, true, false, false));
  Run(100);
  ASSERT_FALSE(fEngine.CheckTakeRunning());
  for (int s = 0; s < TkvTakeEngine::kScreenCount; ++s) {
    SCOPED_TRACE(s);
    const bool took = s == 1 || s == 3;
    EXPECT_EQ(Screen(s).fActualPresetIndex, took ? kNext : 5);
    // The untaken screens end with previous equal to their program preset 5, not the 7 set above.
    EXPECT_EQ(Screen(s).fPreviousPresetIndex, took ? kProgram : 5);
  }

  // Stands in for the page putting the chosen preset on preview, so the take back has something to
  // take.
  fPage.fOnSelect = [this](int s, int preset) {
    Screen(s).GetPresets().SetItemIndex(preset);
    Screen(s).GetPresets().GetItem(preset)->SetPresetStatus(apsNext);
  };
  fEngine.TakeBackKey();
  // Take back selects each taken screen's old program preset, 0, in screen order.
  EXPECT_THAT(fPage.fPreviews, ElementsAre("1:0", "3:0"));
  Run(100);
  EXPECT_TRUE(OnProgram(1, kProgram));
  EXPECT_TRUE(OnProgram(3, kProgram));
}

TEST_F(TakeEngine, TakeWhenReadyWaitsForTheDevices) {
  SimpleChange(0);
  // Returns false while the devices are not ready, and 100 ms of ticks start nothing.
  EXPECT_FALSE(fEngine.DoTakeWhenReady(0));
  Run(100);
  EXPECT_FALSE(fEngine.CheckTakeRunning());
  Ready(0);
  Run(25);
  EXPECT_TRUE(fEngine.CheckTakeRunning());
  // Once ready, the next tick starts the take and clears the waiting flag.
  EXPECT_FALSE(Record(0).fWaitingTakeReady);
}

TEST_F(TakeEngine, MultiScreenEditTakesTheSelectedScreensWhenTheyAgree) {
  fPage.fMultiScreenEdit = true;
  for (int s : {0, 2, 4}) {
    SimpleChange(s);
    Ready(s);
  }
  Screen(0).SetSelected(true);
  Screen(2).SetSelected(true);
  Screen(2).fStageSelected = false;  // selected but not on stage: not taken
  // Screen 2 shows preset 3 on its selection while screen 0 shows 1, so the selected screens
  // disagree.
  Screen(2).GetPresets().SetItemIndex(3);
  fEngine.TakeKey();
  EXPECT_FALSE(fEngine.CheckTakeRunning());  // the selected screens disagree on the preset

  Screen(2).GetPresets().SetItemIndex(kNext);
  fEngine.TakeKey();
  EXPECT_THAT(fTakeScreens, ElementsAre(true, false, false, false, false, false));
  // Both presses warned the page of a selection change, including the refused one.
  EXPECT_EQ(fPage.fSelectionChanges, 2);
}

TEST_F(TakeEngine, StepBackPutsThePreviousPresetOnPreviewWithoutTaking) {
  Screen(0).fPreviousPresetIndex = 4;
  Screen(2).fPreviousPresetIndex = 4;
  Screen(2).fStageSelected = false;
  Screen(3).fPreviousPresetIndex = kNext;  // already on preview
  Screen(5).fPreviousPresetIndex = -1;
  fEngine.StepBackKey();
  // Traced per screen: 0 goes to 4. Screen 1 keeps previous 0 and goes to 0. Screen 2 is off
  // stage, screen 3's previous is already on preview, and screen 5 has none. Screen 4 goes to 0.
  EXPECT_THAT(fPage.fPreviews, ElementsAre("0:4", "1:0", "4:0"));
  EXPECT_FALSE(fEngine.CheckTakeRunning());
}

TEST_F(TakeEngine, SleepAndProcessPausesTwiceThenWaitsForTheRunningTake) {
  fFakes[0].SetAnswer("CheckDevicesTakeRunning", true);
  fEngine.SleepAndProcess(100, false, 0);
  // Without the wait for the take, a 100 ms sleep is two 100 ms waits.
  EXPECT_EQ(fWaitedMs, 200);
  // With the wait for screen 0's ever-running take, 3000 ms more runs out.
  fEngine.SleepAndProcess(100, true, 0);
  EXPECT_EQ(fWaitedMs, 200 + 200 + 3000);
  // For a screen that does not exist, nothing is waited, not even the two pauses.
  fEngine.SleepAndProcess(100, true, 6);  // no such screen
  EXPECT_EQ(fWaitedMs, 3400);
}

// --- T-bar --------------------------------------------------------------------------------

struct TBarCase {
  const char* name;
  std::vector<int> positions;
  bool available;
  std::vector<int> sent;  // the T-bar values the devices got
  TTBarState state;
  bool completed;
};
void PrintTo(const TBarCase& c, std::ostream* os) { *os << c.name; }

class TBarTable : public TakeEngine, public ::testing::WithParamInterface<TBarCase> {};

// The events are applied in order with no tick in between, so the results come from
// MessageTBarEvent alone.
TEST_P(TBarTable, Movement) {
  const TBarCase& c = GetParam();
  SimpleChange(0);
  fFakes[0].SetAnswer("CheckDevicesTakeAvailable", true);
  fFakes[0].SetAnswer("CheckDevicesTBarAvailable", c.available);
  for (int p : c.positions) fEngine.MessageTBarEvent(p);
  EXPECT_EQ(TBarPositionsSent(0), QList<int>(c.sent.begin(), c.sent.end()));
  EXPECT_EQ(KvEnumName(fEngine.GetTBarState()), KvEnumName(c.state));
  EXPECT_EQ(OnProgram(0, kNext), c.completed);
  if (!c.completed) {
    EXPECT_TRUE(OnProgram(0, kProgram));
    EXPECT_EQ(Screen(0).GetInputs().GetItem(1)->nextSourceIndex, 1);  // a cancel swaps nothing
  }
  // Whenever any position was sent, the start position went out exactly once.
  if (!c.sent.empty()) EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTBarStartPosition"), 1);
}

// Each row gives the events, the devices' T-bar availability, the positions the devices got, the
// state left and whether preset 2 reached program. ForwardFromZero's four events send three
// positions; a jitter of 40, 20 and 50 after 0 sends only 1.
INSTANTIATE_TEST_SUITE_P(
    Movements, TBarTable,
    ::testing::Values(
        TBarCase{"ForwardFromZero", {0, 30, 500, 1024}, true, {1, 498, 1024}, stTBar_wait_start, true},
        TBarCase{"BackToStartCancels", {0, 500, 0}, true, {498, 0}, stTBar_wait_start, false},
        TBarCase{"JitterInTheStartDeadZone", {0, 40, 20, 50}, true, {1}, stTBar_moving_in_start_neutral, false},
        TBarCase{"BackwardFrom1024", {1024, 900, 0}, true, {72, 1024}, stTBar_wait_start, true},
        TBarCase{"MovementNotFromAnEndIgnored", {500, 600}, true, {}, stTBar_wait_extremite, false},
        TBarCase{"CompletedAwayFromAnEnd", {0, 500, 980, 990}, true, {498, 1024}, stTBar_wait_extremite, true},
        TBarCase{"NotAvailable", {0, 500, 1024}, false, {}, stTBar_wait_start, false},
        TBarCase{"AboveRangeCountsAsTheEnd", {0, 500, 1500}, true, {498, 1024}, stTBar_wait_start, true}),
    [](const ::testing::TestParamInfo<TBarCase>& info) { return std::string(info.param.name); });

TEST_F(TakeEngine, TBarTakeKeyStartsATBarTakeFromTheRestingEnd) {
  SimpleChange(0);
  Ready(0);
  // The T-bar rests at 1024 before the key is pressed.
  fEngine.MessageTBarEvent(1024);
  fEngine.TakeTBarKey();
  // The key starts a movement from the resting end, sending 1 and leaving the state in the start
  // neutral zone; the move to 0 then completes the take.
  EXPECT_EQ(TBarPositionsSent(0), QList<int>{1});
  EXPECT_EQ(fEngine.GetTBarState(), stTBar_moving_in_start_neutral);
  fEngine.MessageTBarEvent(0);
  EXPECT_TRUE(OnProgram(0, kNext));
}

TEST_F(TakeEngine, SequencedScreenKeepsTheTBarFromTakingAnyScreen) {
  for (int s : {0, 1}) {
    SimpleChange(s);
    Ready(s);
  }
  Input(1, 0, 0, 2);  // screen 2's source 1 must leave its input first: several device takes
  fEngine.MessageTBarEvent(0);
  fEngine.MessageTBarEvent(500);
  // While one selected screen needs several device takes, the T-bar sends nothing to any screen
  // and no take starts.
  EXPECT_THAT(fFakes[0].CallsTo("SetDevicesTBarPosition"), IsEmpty());
  EXPECT_THAT(fFakes[1].CallsTo("SetDevicesTBarPosition"), IsEmpty());
  EXPECT_EQ(fEngine.GetTBarState(), stTBar_wait_extremite);
  EXPECT_FALSE(fEngine.CheckTakeRunning());
}

TEST_F(TakeEngine, TBarEventDuringANestedWaitIsRecordedAndReplayedOnce) {
  SimpleChange(0);
  Ready(0);
  fEngine.MessageTBarEvent(0);
  // The hook sends 1024 from inside each wait, so the events arrive while the engine is waiting.
  fOnWait = [this] { fEngine.MessageTBarEvent(1024); };
  fEngine.SleepAndProcess(100, false, 0);
  fOnWait = nullptr;
  EXPECT_EQ(fWaitedMs, 200);
  // The event was only recorded, and no position went out.
  EXPECT_TRUE(fEngine.GetMissedTBarEvent());
  EXPECT_THAT(TBarPositionsSent(0), IsEmpty());

  fEngine.ReplayMissedTBarEvent();
  fEngine.ReplayMissedTBarEvent();
  // Two replays send 1024 once, completing the take.
  EXPECT_EQ(TBarPositionsSent(0), QList<int>{1024});
  EXPECT_TRUE(OnProgram(0, kNext));
}

struct MissedCase {
  const char* name;
  std::vector<int> missed;
  int consolePosition;
  int replayed;  // the end the replay starts the next movement from
};
void PrintTo(const MissedCase& c, std::ostream* os) { *os << c.name; }

class MissedTBarTable : public TakeEngine, public ::testing::WithParamInterface<MissedCase> {};

TEST_P(MissedTBarTable, TheLatestEndReplays) {
  const MissedCase& c = GetParam();
  fPage.fTBarPosition = c.consolePosition;
  // The missed events arrive inside the wait, in the listed order.
  fOnWait = [&] {
    for (int p : c.missed) fEngine.MessageTBarEvent(p);
  };
  fEngine.SleepAndProcess(10, false, 0);
  fEngine.ReplayMissedTBarEvent();
  EXPECT_EQ(fEngine.GetTBarState(), stTBar_wait_start);
  // The replay starts from the latest end among the missed events. Traced: 1024 then 500 starts
  // from 1024; with no end at all, the console's 1024 is read instead.
  EXPECT_EQ(fEngine.GetTBarStartValue(), c.replayed);
}

INSTANTIATE_TEST_SUITE_P(Replays, MissedTBarTable,
                         ::testing::Values(MissedCase{"ZeroThen1024", {0, 1024}, 0, 1024},
                                           MissedCase{"1024ThenZero", {1024, 0}, 1024, 0},
                                           MissedCase{"EndThenMiddle", {1024, 500}, 0, 1024},
                                           MissedCase{"NoEndReadsTheConsole", {300, 500}, 1024, 1024}),
                         [](const ::testing::TestParamInfo<MissedCase>& info) { return std::string(info.param.name); });

TEST_F(TakeEngine, InnerWaitLeavesTheOuterWaitsGuardUp) {
  SimpleChange(0);
  Ready(0);
  fEngine.DoTakeWhenReady(0);  // fired at once: the devices are ready
  fEngine.Take(1);             // nothing to take on screen 2
  EXPECT_TRUE(fEngine.CheckTakeRunning());
  // The time-out is noted before the nested waits, to show they leave it unmoved.
  const qint64 before = Record(0).fTakeWaitingTimeOut;
  bool guardedAfterInner = false;
  int nested = 0;
  fOnWait = [&] {
    // Only the first wait nests, so the inner sleep's own waits do not recurse.
    if (nested++ > 0) return;
    fEngine.SleepAndProcess(10, false, 0);
    // Read after the inner sleep returns, while the outer sleep is still running.
    guardedAfterInner = fEngine.GetDisableProcessingTimer();
    fEngine.OnTakeTimer();  // a tick inside the wait does nothing
  };
  fEngine.SleepAndProcess(100, false, 0);
  EXPECT_TRUE(guardedAfterInner);
  EXPECT_FALSE(fEngine.GetDisableProcessingTimer());
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 0);
  // The outer sleep lowers the guard on return, and the nested tick neither fired the take nor
  // moved its time-out.
  EXPECT_EQ(Record(0).fTakeWaitingTimeOut, before);
  // The first tick after the waits fires the take.
  fEngine.OnTakeTimer();
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 1);
}

}  // namespace
