/*
 * Runs the takes of up to kScreenCount screens and the T-bar that steps them. The keys mark the
 * screens to take in TakeScreens and call Take for each; Take runs the third family's machine in
 * RunTern2 until it waits on the devices or ends. OnTakeTimer, every 25 ms, resumes a waiting
 * machine once its wait is met or has run out, and EndStep closes the take. MessageTBarEvent runs
 * its own state machine over raw T-bar positions and steps the eligible takes on each movement.
 * Events that arrive while processing is disabled are only recorded, and ReplayMissedTBarEvent
 * plays them later.
 */
#include "kvTakeEngine.h"

#include "LogUnit.h"
#include "kvClock.h"

namespace {

// After 256 passes without a wait or an end, RunTern2 cancels the take with "the take did not
// end".
constexpr int kMaxStepsPerCall = 256;  // a machine that never waits nor ends is a fault

bool ValidScreen(int screen) { return screen >= 0 && screen < TkvTakeEngine::kScreenCount; }
bool IsTBarEnd(int position) { return position == 0 || position == kTBarEnd; }

// Given out for an invalid screen, so that GetTakeRecord can always return a reference.
const TkvTakeRecord kIdleRecord{};

}  // namespace

// fDisableProcessingTimer is a reference, bound once to either the page's shared count or the
// engine's own, so a later SetShow does not change which count it is.
TkvTakeEngine::TkvTakeEngine(IkvTakePage& page, TkvWaitFunction wait, TLogUnit* logger,
                             int* sharedDisableProcessingTimer)
    : fPage(page),
      fWait(std::move(wait)),
      fLogger(logger),
      fDisableProcessingTimer(sharedDisableProcessingTimer ? *sharedDisableProcessingTimer
                                                           : fOwnDisableProcessingTimer) {}

// A new show clears every take record, the engine's own take marks and all T-bar tracking.
void TkvTakeEngine::SetShow(const TkvTakeShow& show) {
  fShow = show;
  fRecords.fill(TkvTakeRecord{});
  fOwnTakeScreens.fill(false);
  fTBar = TkvTakeTBar{};
  fTBarStartValue = 0;
  fTBarPrevValue = 0;
  fMissedTBarEvent = fMissedTBarEventPositionMin = fMissedTBarEventPositionMax = false;
}

void TkvTakeEngine::StartTBarTracking(bool atEnd, int startValue, int prevValue, int currValue) {
  // A bar already at an end waits for a movement; otherwise it first has to reach an end.
  fTBar.fState = atEnd ? stTBar_wait_start : stTBar_wait_extremite;
  fTBarStartValue = startValue;
  fTBarPrevValue = prevValue;
  fTBar.fCurrValue = currValue;
}

bool TkvTakeEngine::HasShow() const {
  for (TkvScreen* screen : fShow.Screens)
    if (screen) return true;
  return false;
}

TkvScreen* TkvTakeEngine::Screen(int screen) const { return ValidScreen(screen) ? fShow.Screens[screen] : nullptr; }

void TkvTakeEngine::Log(const QString& tag, const QString& text) const { KvLog(fLogger, tag, text); }

const TkvTakeRecord& TkvTakeEngine::GetTakeRecord(int screen) const {
  return ValidScreen(screen) ? fRecords[screen] : kIdleRecord;
}

// --- running the machines ------------------------------------------------------------------

void TkvTakeEngine::Take(int screen) {
  TkvScreen* item = Screen(screen);
  if (!item) return;
  fPage.ClearJoyMovingIncrement();
  // Only the third family takes here. Multi mode needs mixer mode and at least two devices.
  if (item->GetScreenType() != astTern2) {
    Log(QStringLiteral("Take"), QStringLiteral("Screen %1 : no take for this family").arg(screen));
    return;
  }
  const bool multi = item->GetScreenMode() == asmMixer && item->GetIMultiDriver()->GetNbDevices() >= 2;
  RunTern2(screen, multi);
}

// A fresh machine is built on each call over the screen's lasting record and the shared T-bar
// state, so all progress survives between calls in those two. Each pass runs a sub-state step,
// then checks for the end, then runs a state step. The call returns when a wait mark is left in
// the record, and OnTakeTimer calls Take again once it is met.
void TkvTakeEngine::RunTern2(int screen, bool multi) {
  TkvScreen& item = *fShow.Screens[screen];
  TkvTakeRecord& record = fRecords[screen];
  const QString name = multi ? QStringLiteral("Tern2MultiTake") : QStringLiteral("Tern2SimpleTake");
  Log(name, QStringLiteral("Screen %1 // Preset %2 -> %3")
                .arg(screen)
                .arg(item.fActualPresetIndex)
                .arg(item.GetPresets().GetItemIndex()));
  try {
    // The screen and both presets stay fixed for this call.
    TkvTern2Take machine(item, record, fTBar, multi, fLogger);
    for (int step = 0; step < kMaxStepsPerCall; ++step) {
      Log(name, QStringLiteral("SubState -> ") + KvEnumName(record.fTakeSubState));
      // True returns with the take still running and no EndStep; the record keeps its place.
      if (machine.SubStateStep()) {
        Log(name, QStringLiteral("End"));
        return;
      }
      Log(name, QStringLiteral("State -> ") + KvEnumName(record.fTakeState));
      if (record.fTakeState == stTake_End) {
        EndStep(screen, machine.ProgramPreset(), machine.NextPreset());
        return;
      }
      // Read before StateStep, which moves the state on.
      const bool starting = record.fTakeState == stTake_Start;
      const bool waits = machine.StateStep();
      if (starting) fPage.UpdateDisplay();  // the screen shows its take running
      // A waiting step alone does not return: the loop goes on unless a wait mark was actually
      // set.
      if (waits && record.fTakeWaiting != waitTake_Nothing) {
        Log(name, QStringLiteral("End"));
        return;
      }
    }
    AbortOnRangeError(screen, name, QStringLiteral("the take did not end"));
  } catch (const EMultiDriverRangeError& error) {
    // On air, a value the devices cannot take must not end the program: the take stops
    // here and nothing changes on program.
    AbortOnRangeError(screen, name, error.Message());
  }
}

// Shows a level-2 status numbered from 1 (screen 0 is "screen 1"). It clears the record's wait and
// the devices' waiting mark, then lets EndStep close the take as cancelled.
void TkvTakeEngine::AbortOnRangeError(int screen, const QString& machine, const QString& message) {
  Log(machine, QStringLiteral("Take cancelled : ") + message);
  fPage.SetStatusText(QStringLiteral("Take cancelled on screen %1 : %2").arg(screen + 1).arg(message), 2);
  TkvTakeRecord& record = fRecords[screen];
  record.ClearWait();
  record.fTakeSubState = stSubTake_Nop;
  try {
    // A waiting mark left behind would hold the screen's next device sequence.
    fShow.Screens[screen]->GetIMultiDriver()->SetDevicesWaiting(false, dwNothing);
  } catch (const EMultiDriverRangeError&) {}
  // EndStep reads this flag and clears it: the swap, the program copy and the preset status
  // changes are skipped.
  fTBar.fTakeCanceled = true;
  EndStep(screen, nullptr, nullptr);
}

// Puts the record back to stTake_Start with no wait and not running. On a take that was not
// cancelled, the actual preset becomes the previous one, and a next preset still marked next
// becomes actual. Example: actual 3 with preset 5 current gives previous 3 and actual 5.
void TkvTakeEngine::EndStep(int screen, TkvPreset* program, TkvPreset* next) {
  TkvScreen& item = *fShow.Screens[screen];
  TkvTakeRecord& record = fRecords[screen];
  record.fTakeState = stTake_Start;
  record.fTakeSubState = stSubTake_Nop;
  record.ClearWait();
  if (fTBar.fTakeCanceled) {
    fTBar.fTakeCanceled = false;
  } else {
    item.GetInputs().SwapNResetNextSourcesToActual();
    try {
      // The preview memory's layers are now the program's.
      item.GetIMultiDriver()->SetDevicesCopyPresetElementsAssignment(false, 2, 1);
    } catch (const EMultiDriverRangeError& error) {
      Log(QStringLiteral("Take"), error.Message());
    }
    item.fPreviousPresetIndex = item.fActualPresetIndex;
    // Runs once per key press, on the highest marked screen.
    if (screen == GetLastScreenToTake()) {
      // The screens that did not take with this one keep Take back where they are.
      for (int other = 0; other < kScreenCount; ++other) {
        TkvScreen* otherScreen = Screen(other);
        if (otherScreen && !TakeScreens()[other]) otherScreen->fPreviousPresetIndex = otherScreen->fActualPresetIndex;
      }
    }
    if (next && next->GetPresetStatus() == apsNext) {
      if (program) program->SetPresetStatus(apsUndefined);
      next->SetPresetStatus(apsActual);
      item.fActualPresetIndex = item.GetPresets().GetItemIndex();
    }
  }
  record.fTakeRunning = false;
  // This time stamp is taken on every end, cancelled or not.
  item.fTimeLastTakeEnded = KorvaClock::Tick32();
  Log(QStringLiteral("Take"), QStringLiteral("End"));
  fPage.UpdateDisplay();
}

bool TkvTakeEngine::IsTakeReady(int screen) {
  TkvScreen* item = Screen(screen);
  // The screen must be initialised, its devices must accept a take, and its record must be idle.
  return item && item->fScreenInitialized && item->GetIMultiDriver()->CheckDevicesTakeAvailable(false) &&
         fRecords[screen].Idle();
}

// When the screen is not ready, the flag is set and OnTakeTimer retries on each tick. True only
// when Take was called.
bool TkvTakeEngine::DoTakeWhenReady(int screen) {
  if (!Screen(screen)) return false;
  if (!IsTakeReady(screen)) {
    fRecords[screen].fWaitingTakeReady = true;
    return false;
  }
  fRecords[screen].fWaitingTakeReady = false;
  Take(screen);
  return true;
}

bool TkvTakeEngine::CheckTakeRunning() const {
  for (const TkvTakeRecord& record : fRecords)
    if (record.fTakeRunning) return true;
  return false;
}

bool TkvTakeEngine::CheckTakeByTBar() const {
  for (const TkvTakeRecord& record : fRecords)
    if (record.fTakeByTBar) return true;
  return false;
}

bool TkvTakeEngine::CheckTakeSequenced(int screen) {
  TkvScreen* item = Screen(screen);
  // A throwaway machine with no logger is used only to ask. The older families count as sequenced,
  // which keeps CheckTBarAvailable false while such a screen is eligible.
  if (!item || item->GetScreenType() != astTern2) return true;  // the older families never follow the T-bar here
  const bool multi = item->GetScreenMode() == asmMixer && item->GetIMultiDriver()->GetNbDevices() >= 2;
  TkvTern2Take machine(*item, fRecords[screen], fTBar, multi, nullptr);
  return multi ? machine.CheckMultiTakeSequenced() : machine.CheckSimpleTakeSequenced();
}

// --- the 25 ms and 75 ms ticks -------------------------------------------------------------

void TkvTakeEngine::OnTakeTimer() {
  // SleepAndProcess raises this count, so no screen is ticked while a wait is pumping events.
  if (GetDisableProcessingTimer()) return;
  for (int screen = 0; screen < kScreenCount; ++screen) {
    TkvScreen* item = Screen(screen);
    if (!item) continue;
    TkvTakeRecord& record = fRecords[screen];
    // Retried before the running check, so a take started here is polled in the same pass.
    if (record.fWaitingTakeReady) DoTakeWhenReady(screen);
    if (!record.fTakeRunning) continue;
    IMultiDriver& devices = *item->GetIMultiDriver();
    // Checked whatever the device count: a screen whose devices were removed must not
    // keep a take running for ever.
    if (record.TimedOut(KorvaClock::NowMs())) {
      Log(QStringLiteral("Take"), QStringLiteral("TimeOut : ") + KvEnumName(record.fTakeWaiting));
      record.ClearWait();
      try {
        devices.SetDevicesWaiting(false, dwNothing);
      } catch (const EMultiDriverRangeError& error) {
        Log(QStringLiteral("Take"), error.Message());
      }
      Take(screen);
    }
    // The Take above may have ended the take, so fTakeRunning is tested again.
    if (devices.GetNbDevices() <= 0 || !item->fScreenInitialized || !record.fTakeRunning) continue;
    if (record.fTakeWaiting != waitTake_Nothing &&
        KvTakeWaitMet(devices, record.fTakeWaiting, record.fTakeWaitingVoie)) {
      record.ClearWait();
      Take(screen);
    }
  }
}

void TkvTakeEngine::ReplayMissedTBarEvent() {
  // An end that was reached while events were missed wins over the live position. The flags are
  // cleared before the replay, because MessageTBarEvent may record a new miss.
  if (GetDisableProcessingTimer() || fDisableProcessingTBar > 0 || !fMissedTBarEvent) return;
  fMissedTBarEvent = false;
  int position;
  if (fMissedTBarEventPositionMin)
    position = 0;
  else if (fMissedTBarEventPositionMax)
    position = kTBarEnd;
  else
    position = fPage.GetTBarPosition();
  fMissedTBarEventPositionMin = fMissedTBarEventPositionMax = false;
  MessageTBarEvent(position);
}

// --- triggers ------------------------------------------------------------------------------

int TkvTakeEngine::GetLastScreenToTake() const {
  // The highest marked index, or -1 when no screen is marked.
  const auto& marked = fShow.TakeScreens ? *fShow.TakeScreens : fOwnTakeScreens;
  for (int screen = kScreenCount - 1; screen >= 0; --screen)
    if (marked[screen]) return screen;
  return -1;
}

bool TkvTakeEngine::IsTakeCandidate(int screen) const {
  TkvScreen* item = Screen(screen);
  // A candidate is stage-selected, has an idle record, and its current preset is valid and marked
  // next.
  if (!item || !item->fStageSelected || !fRecords[screen].Idle()) return false;
  const int preset = item->GetPresets().GetItemIndex();
  const TkvPreset* current = item->GetCurrentPreset();
  return preset >= 0 && current && current->GetPresetStatus() == apsNext && item->IsPresetValid(preset);
}

bool TkvTakeEngine::IsTBarEligible(int screen) const {
  TkvScreen* item = Screen(screen);
  return item && item->fScreenInitialized && IsTakeCandidate(screen);
}

void TkvTakeEngine::TakeMarkedScreens() {
  for (int screen = 0; screen < kScreenCount; ++screen)
    if (TakeScreens()[screen]) Take(screen);
}

// Looks at the GetSelected screens. Example: presets 4 and 4 give true with shared 4; presets 4
// and 6 give false; no selected screen gives false.
bool TkvTakeEngine::SameOnSelected(int (*value)(TkvScreen&), int& shared) const {
  bool any = false;
  for (TkvScreen* item : fShow.Screens) {
    if (!item || !item->GetSelected()) continue;
    const int current = value(*item);
    if (any && current != shared) return false;
    shared = current;
    any = true;
  }
  return any;
}

bool TkvTakeEngine::PreviousPresetOnSelected() {
  int previous = -1;
  // The selected screens must share one previous preset within 0..kPresetCount-1, and it is put on
  // the preview of each screen not already showing it.
  if (!SameOnSelected([](TkvScreen& s) { return int(s.fPreviousPresetIndex); }, previous) || previous < 0 ||
      previous >= TkvPresetList::kPresetCount)
    return false;
  for (int screen = 0; screen < kScreenCount; ++screen) {
    TkvScreen* item = Screen(screen);
    if (item && item->GetSelected() && item->GetPresets().GetItemIndex() != previous)
      fPage.SelectPresetOnPreview(screen, previous);
  }
  return true;
}

void TkvTakeEngine::TakeKey() {
  if (!HasShow()) return;
  fPage.OnBeforeSelectionChange();
  // The marks are cleared first, so a refused multi-screen check below takes nothing.
  TakeScreens().fill(false);
  const bool multiEdit = fPage.GetMultiScreenEdit();
  if (multiEdit) {
    int preset = -1;
    // In multi-screen edit, the selected screens must show the same preset, or the key does
    // nothing.
    if (!SameOnSelected([](TkvScreen& s) { return s.GetPresets().GetItemIndex(); }, preset)) return;
  }
  for (int screen = 0; screen < kScreenCount; ++screen)
    if (IsTakeCandidate(screen) && (!multiEdit || Screen(screen)->GetSelected())) TakeScreens()[screen] = true;
  TakeMarkedScreens();
}

void TkvTakeEngine::TakeBackKey() {
  if (!HasShow()) return;
  fPage.OnBeforeSelectionChange();
  TakeScreens().fill(false);
  if (fPage.GetMultiScreenEdit()) {
    if (!PreviousPresetOnSelected()) return;
    for (int screen = 0; screen < kScreenCount; ++screen)
      if (IsTakeCandidate(screen) && Screen(screen)->GetSelected()) TakeScreens()[screen] = true;
    TakeMarkedScreens();
    return;
  }
  for (int screen = 0; screen < kScreenCount; ++screen) {
    TkvScreen* item = Screen(screen);
    // Each stage-selected screen with a valid previous preset brings it to preview.
    const int previous = item ? item->fPreviousPresetIndex : -1;
    if (!item || !item->fStageSelected || previous < 0 || previous >= TkvPresetList::kPresetCount) continue;
    if (previous != item->GetPresets().GetItemIndex()) fPage.SelectPresetOnPreview(screen, previous);
    // Checked again after SelectPresetOnPreview: a screen whose preview did not reach the previous
    // preset is not taken.
    if (item->GetPresets().GetItemIndex() == previous && IsTakeCandidate(screen)) TakeScreens()[screen] = true;
  }
  TakeMarkedScreens();
}

void TkvTakeEngine::StepBackKey() {
  if (!HasShow()) return;
  fPage.OnBeforeSelectionChange();
  // Like Take back, but only the preview moves: nothing is marked or taken.
  if (fPage.GetMultiScreenEdit()) {
    PreviousPresetOnSelected();
    return;
  }
  for (int screen = 0; screen < kScreenCount; ++screen) {
    TkvScreen* item = Screen(screen);
    if (!item || !item->fStageSelected) continue;
    const int previous = item->fPreviousPresetIndex;
    if (previous >= 0 && previous < TkvPresetList::kPresetCount && previous != item->GetPresets().GetItemIndex())
      fPage.SelectPresetOnPreview(screen, previous);
  }
}

void TkvTakeEngine::TakeTBarKey() {
  if (!HasShow()) return;
  fPage.OnBeforeSelectionChange();
  // Sends the start position. In stTBar_wait_start, the value becomes max(1, 0) = 1, the eligible
  // takes are stepped, and the state moves to stTBar_moving_in_start_neutral: the takes are armed
  // without moving the bar.
  MessageTBarEvent(fTBarStartValue);
}

// --- T-bar ---------------------------------------------------------------------------------

bool TkvTakeEngine::CheckTBarAvailable() {
  if (!HasShow()) return false;
  bool eligible = false;
  for (int screen = 0; screen < kScreenCount; ++screen) {
    if (!IsTBarEligible(screen)) continue;
    eligible = true;
    IMultiDriver& devices = *Screen(screen)->GetIMultiDriver();
    if (!devices.CheckDevicesTakeAvailable(false) || !devices.CheckDevicesTBarAvailable(false) ||
        CheckTakeSequenced(screen))
      return false;
  }
  return eligible;
}

void TkvTakeEngine::SetBargraphActive(bool active) {
  // Only a change reaches the page.
  if (fBargraphActive == active) return;
  fBargraphActive = active;
  fPage.SetBargraphActive(active);
}

void TkvTakeEngine::ClearTakeByTBar() {
  for (TkvTakeRecord& record : fRecords) record.fTakeByTBar = false;
}

void TkvTakeEngine::TakeGuarded(int screen) {
  // A T-bar event delivered while this take pumps events is recorded, not acted on.
  const TkvRaisedCount busy(&fDisableProcessingTBar);
  Take(screen);
}

void TkvTakeEngine::TakeScreensByTBar() {
  for (int screen = 0; screen < kScreenCount; ++screen)
    if (fRecords[screen].fTakeByTBar) TakeGuarded(screen);
}

void TkvTakeEngine::MessageTBarEvent(int rawPosition) {
  if (!HasShow() || !fPage.InShow()) return;
  const int p = KvTBarClampPosition(rawPosition);
  // Saved even for a missed event.
  fTBarPrevValue = fTBar.fCurrValue;
  if (GetDisableProcessingTimer() || GetDisableProcessingTBar()) {
    Log(QStringLiteral("MessageTBarEvent"), QStringLiteral("missed BarPos = %1").arg(p));
    fMissedTBarEvent = true;
    // The latest end reached is the one to play again.
    if (p == 0) {
      fMissedTBarEventPositionMin = true;
      fMissedTBarEventPositionMax = false;
    } else if (p == kTBarEnd) {
      fMissedTBarEventPositionMax = true;
      fMissedTBarEventPositionMin = false;
    }
    return;
  }
  // Example from start 0: p 500 gives (440 × 1024) / 904 ≈ 498, so the takes are stepped and the
  // active area follows; p 1024 then gives 1024, so the takes are stepped, 1024 becomes the start
  // and tracking is cleared.
  switch (fTBar.fState) {
    case stTBar_wait_extremite:
      SetBargraphActive(false);
      // A movement only counts when it starts from an end.
      if (IsTBarEnd(p)) {
        fTBarStartValue = p;
        fTBar.fState = stTBar_wait_start;
      }
      break;
    case stTBar_wait_start: {
      if (!CheckTBarAvailable()) {
        fTBar.fState = stTBar_wait_extremite;
        ClearTakeByTBar();
        break;
      }
      fPage.OnBeforeSelectionChange();
      SetBargraphActive(true);
      // Never below 1, so the first step at the start end still gives the takes a value that is
      // not 0.
      fTBar.fCurrValue = std::max(1, KvTBarValue(p, fTBarStartValue));
      // Every screen is checked before any take is stepped, so the marks do not depend on what the
      // earlier takes changed.
      std::array<bool, kScreenCount> eligible{};
      for (int screen = 0; screen < kScreenCount; ++screen) eligible[screen] = IsTBarEligible(screen);
      for (int screen = 0; screen < kScreenCount; ++screen) {
        if (!eligible[screen]) continue;
        fRecords[screen].fTakeByTBar = true;
        TakeGuarded(screen);
      }
      if (p == fTBarStartValue || !IsTBarEnd(p)) {
        if (fTBar.fCurrValue > 1 && fTBar.fCurrValue < kTBarEnd) {
          fTBar.fState = stTBar_moving_in_active_area;
        } else if (fTBar.fCurrValue == kTBarEnd) {
          fTBar.fState = stTBar_wait_extremite;
          ClearTakeByTBar();
        } else {
          fTBar.fState = stTBar_moving_in_start_neutral;
        }
      } else {
        fTBarStartValue = p;
        fTBar.fState = stTBar_wait_start;
        ClearTakeByTBar();
      }
      break;
    }
    case stTBar_moving_in_start_neutral:
      fTBar.fCurrValue = KvTBarValue(p, fTBarStartValue);
      if (p == fTBarStartValue) {
        TakeScreensByTBar();  // value 0: the takes are cancelled
        fTBar.fState = stTBar_wait_start;
        ClearTakeByTBar();
      } else if (fTBar.fCurrValue != 0) {
        TakeScreensByTBar();
        if (!IsTBarEnd(p)) {
          fTBar.fState = stTBar_moving_in_active_area;
        } else {
          fTBarStartValue = p;
          fTBar.fState = stTBar_wait_start;
          ClearTakeByTBar();
        }
      } else {
        // Still within the dead zone and away from the start: the value stays at 1 and no take is
        // stepped.
        fTBar.fCurrValue = 1;
      }
      break;
    case stTBar_moving_in_active_area:
      fTBar.fCurrValue = KvTBarValue(p, fTBarStartValue);
      if (fTBar.fCurrValue < 1) {
        if (p == fTBarStartValue) {
          TakeScreensByTBar();
          fTBar.fState = stTBar_wait_start;
          ClearTakeByTBar();
        } else {
          // The bar went back into the start dead zone: the takes are stepped once at value 1.
          fTBar.fCurrValue = 1;
          TakeScreensByTBar();
          fTBar.fState = stTBar_moving_in_start_neutral;
        }
      } else {
        TakeScreensByTBar();
        if (fTBar.fCurrValue == kTBarEnd) {
          // Full value reached inside the far dead zone (say p 970 from 0): the bar has to reach
          // an end before another movement counts.
          if (!IsTBarEnd(p)) {
            fTBar.fState = stTBar_wait_extremite;
          } else {
            fTBarStartValue = p;
            fTBar.fState = stTBar_wait_start;
          }
          ClearTakeByTBar();
        }
      }
      break;
    case stTBar_moving_in_end_neutral:
      break;
  }
}

// --- waits ---------------------------------------------------------------------------------

void TkvTakeEngine::SleepAndProcess(int ms, bool waitTake, int screen) {
  TkvScreen* item = Screen(screen);
  if (!item) return;
  const TkvRaisedCount timersOff(&fDisableProcessingTimer);
  fWait([] { return false; }, 2 * ms);
  if (!waitTake) return;
  IMultiDriver& devices = *item->GetIMultiDriver();
  fWait([&devices] { return !devices.CheckDevicesTakeRunning(false); }, kSleepTakeRunningMaxMs);
}
