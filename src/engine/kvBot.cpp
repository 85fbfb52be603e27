/*
 * Implements the demo player as a five-state machine that advances at most one state per
 * OnTimerUpdate. It waits for screens with devices to initialize, presses the keys that select
 * them, waits until each selected screen can take, presses the keys of the next valid preset, then
 * presses take once the previous preset's duration has elapsed and loops back. Every outside
 * effect goes through a hook in fLinks.
 */
#include "kvBot.h"

#include <algorithm>

#include "KeyboardConsts.h"
#include "kvClock.h"
#include "kvScreen.h"

namespace {
// A screen counts only when its driver reports at least one device; the readiness wait and the
// screen selection skip the rest.
bool HasDevices(TkvScreen& screen) { return screen.GetIMultiDriver()->GetNbDevices() > 0; }
}  // namespace

TkvBot::TkvBot(TkvBotLinks links) : fLinks(std::move(links)) {}

void TkvBot::SetActivated(bool value) {
  if (value == fActivated) return;
  if (value) {
    // Without an OpenDemoShow hook the attempt counts as Refused, which leaves the player off.
    const TkvBotOpen opened = fLinks.OpenDemoShow ? fLinks.OpenDemoShow() : TkvBotOpen::Refused;
    if (opened == TkvBotOpen::Opened) {
      fActivated = true;
      fState = bsDemoWaitScreensReady;
      fPaused = false;
      fTimeLastTakeDone = fTimeBeforeNextPreset = fNextPresetMaxDuration = 0;
    } else if (opened == TkvBotOpen::Failed && fLinks.LogOff) {
      // The demo user is on without its show: nobody stays logged on.
      fLinks.LogOff();
    }
    return;
  }
  fActivated = false;
  if (fLinks.LogOff) fLinks.LogOff();
}

void TkvBot::OnTimerUpdate() {
  if (!fActivated || fPaused) return;
  TkvScreenList* screens = Screens();
  // With no screen list the state is kept and retried on the next tick.
  if (!screens) return;
  switch (fState) {
    case bsDemoWaitScreensReady:
      WaitScreensReady(*screens);
      break;
    case bsDemoSelectScreens:
      SelectScreens(*screens);
      break;
    case bsDemoWaitTakeReady:
      WaitTakeReady(*screens);
      break;
    case bsDemoSelectNextPreset:
      SelectNextPreset(*screens);
      break;
    case bsDemoTake:
      TakeWhenDue();
      break;
  }
}

void TkvBot::WaitScreensReady(TkvScreenList& screens) {
  bool anyDevices = false;
  for (int i = 0; i < screens.Count(); ++i) {
    TkvScreen& screen = *screens.GetItem(i);
    if (!HasDevices(screen)) continue;
    // One screen with devices that is not yet initialized holds the whole wait; if no screen has
    // any devices, the state never advances.
    if (!screen.fScreenInitialized) return;
    anyDevices = true;
  }
  if (anyDevices) fState = bsDemoSelectScreens;
}

void TkvBot::SelectScreens(TkvScreenList& screens) {
  // Key codes for screen i and its transition are offsets from the first screen's keys, so at most
  // kScreenCount screens are pressed.
  if (fLinks.StandardEditMode && fLinks.StandardEditMode()) Key(kkScreenSelectMode, false);
  for (int i = 0; i < screens.Count() && i < kScreenCount; ++i) {
    TkvScreen& screen = *screens.GetItem(i);
    if (!HasDevices(screen) || !screen.fScreenInitialized) continue;
    Key(kkScreen1 + i, false);
    Key(kkTransitionScreen1 + i, false);
  }
  fState = bsDemoWaitTakeReady;
}

void TkvBot::WaitTakeReady(TkvScreenList& screens) {
  for (int i = 0; i < screens.Count(); ++i)
    if (screens.GetItem(i)->GetSelected() && !(fLinks.IsTakeReady && fLinks.IsTakeReady(i))) return;
  fTimeLastTakeDone = KorvaClock::NowMs();
  fState = bsDemoSelectNextPreset;
}

int TkvBot::FindNextPreset(TkvScreenList& screens) {
  TkvScreen* first = screens.GetFirstItemSelected();
  if (!first) return -1;
  const int current = first->GetPresets().GetItemIndex();
  // From the preset after the current one, once round the 90 presets at most.
  int index = current < 0 ? 0 : (current + 1) % kPresetCount;
  for (int step = 0; step < kPresetCount; ++step, index = (index + 1) % kPresetCount)
    if (screens.CheckPresetValidOnSelected(index)) return index;
  return -1;
}

void TkvBot::SelectNextPreset(TkvScreenList& screens) {
  const int index = FindNextPreset(screens);
  if (index < 0) return;  // nothing to show yet: asked again on the next tick
  qint64 longest = 0;
  for (int i = 0; i < screens.Count(); ++i) {
    TkvScreen& screen = *screens.GetItem(i);
    if (!screen.GetSelected() || !screen.IsPresetValid(index)) continue;
    // Durations 50 and 30 on two selected screens give a wait of max(5000, 3000) = 5000 ms.
    longest = std::max(longest, qint64(screen.GetPresets().GetItem(index)->GetDuration()) * kMsPerDurationUnit);
  }
  fNextPresetMaxDuration = longest;
  // Index 47 with 30 per page gives set key offset 1 and preset key offset 17.
  Key(kkPresetSet1 + index / kPresetsPerPage, false);
  Key(kkPreset1 + index % kPresetsPerPage, false);
  fState = bsDemoTake;
}

void TkvBot::TakeWhenDue() {
  // The comparison is strictly greater, so a 5000 ms wait fires on the first tick more than 5000
  // ms after the last completed take.
  if (KorvaClock::NowMs() - fTimeLastTakeDone <= fTimeBeforeNextPreset) return;
  Key(kkTransitionTake, true);
  // The duration gathered for the preset just taken becomes the wait before the following take.
  fTimeBeforeNextPreset = fNextPresetMaxDuration;
  fNextPresetMaxDuration = 0;
  fState = bsDemoWaitTakeReady;
}
