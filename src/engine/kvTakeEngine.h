#pragma once
// TkvTakeEngine: puts each screen's preview preset on air. Up to six screens take at
// once, each with its own take record; a take is a machine that sends commands and
// waits for the devices, resumed by the live page's 25 ms tick (OnTakeTimer) and by
// the T-bar. Everything runs on the main thread; the page pumps events inside its
// waits, so handlers re-enter: the guard counts (DisableProcessingTimer,
// DisableProcessingTBar) make a re-entered handler return or record, never act twice.
//
// The engine holds no widget: the page gives it the open show's screens and reaches
// the operator through IkvTakePage.

#include <QString>
#include <array>

#include "kvRaisedCount.h"
#include "kvScreen.h"
#include "kvTakePage.h"
#include "kvTakeRecord.h"
#include "kvTern2Take.h"

class TLogUnit;

// The live page's log unit, which the engine writes to.
inline const QString kShowRootLogName = QStringLiteral("ShowRoot");


class TkvTakeEngine {
 public:
  static constexpr int kScreenCount = 6;
  // The pause of SleepAndProcess is twice the asked time; a take still running on the
  // devices is then waited for 3000 ms at most.
  static constexpr int kSleepTakeRunningMaxMs = 3000;

  // The open show as the engine sees it: its six screens (none for a missing one) and
  // which screens take part in the next take (the show's TakeScreens).
  struct TkvTakeShow {
    std::array<TkvScreen*, kScreenCount> Screens{};
    std::array<bool, kScreenCount>* TakeScreens = nullptr;
  };

  // The log unit ("ShowRoot") may be none; Wait pumps events (see TkvWaitFunction). The
  // page shares its DisableProcessingTimer count, so that a wait of either holds off both.
  TkvTakeEngine(IkvTakePage& page, TkvWaitFunction wait, TLogUnit* logger = nullptr,
                int* sharedDisableProcessingTimer = nullptr);
  void SetLogger(TLogUnit* logger) { fLogger = logger; }
  void SetWait(TkvWaitFunction wait) { fWait = std::move(wait); }

  // A new show (or none): every take record and the T-bar tracking start over.
  void SetShow(const TkvTakeShow& show);
  bool HasShow() const;

  // --- take records and triggers (screen 0..5; other screens are ignored) -----------------
  const TkvTakeRecord& GetTakeRecord(int screen) const;
  // Runs the screen's machine until it must wait or ends.
  void Take(int screen);
  bool IsTakeReady(int screen);
  // Takes when ready; otherwise keeps the take pending and retries it every tick.
  bool DoTakeWhenReady(int screen);
  bool CheckTakeRunning() const;
  bool CheckTakeByTBar() const;
  // The screen's next take needs several device steps and cannot follow the T-bar.
  bool CheckTakeSequenced(int screen);
  bool CheckTBarAvailable();
  // The console keys: Take, Take back, Step back, T-bar take.
  void TakeKey();
  void TakeBackKey();
  void StepBackKey();
  void TakeTBarKey();
  // The highest screen marked in TakeScreens; -1.
  int GetLastScreenToTake() const;

  // --- the page's timers ---------------------------------------------------------------------
  // 25 ms: pending takes, time-outs, and the conditions the machines wait for.
  void OnTakeTimer();
  // 75 ms: a T-bar event missed while the page was busy is played again.
  void ReplayMissedTBarEvent();

  // --- T-bar -----------------------------------------------------------------------------------
  // Where the console's T-bar stands when a show is first shown: resting at an end, a
  // movement may start at once; anywhere else the bar must first reach an end.
  void StartTBarTracking(bool atEnd, int startValue, int prevValue, int currValue);
  // Raw position 0..1024 (beyond counts as the nearest end).
  void MessageTBarEvent(int position);
  TTBarState GetTBarState() const { return fTBar.fState; }
  int GetTBarStartValue() const { return fTBarStartValue; }
  int GetTBarCurrValue() const { return fTBar.fCurrValue; }
  int GetTBarPrevValue() const { return fTBarPrevValue; }
  bool GetMissedTBarEvent() const { return fMissedTBarEvent; }

  // --- waits and guards ------------------------------------------------------------------------
  // Pauses twice Ms pumping events with timers disabled, then, with WaitTake, until the
  // screen's devices ended their take (3000 ms at most).
  void SleepAndProcess(int ms, bool waitTake, int screen);
  bool GetDisableProcessingTimer() const { return fDisableProcessingTimer > 0; }
  bool GetDisableProcessingTBar() const { return fDisableProcessingTBar > 0 || fMissedTBarEvent; }
  // The count itself, for the waits of the screens (InitDevices) and the page.
  int& DisableProcessingTimerCount() { return fDisableProcessingTimer; }

 private:
  TkvScreen* Screen(int screen) const;
  void Log(const QString& tag, const QString& text) const;
  void RunTern2(int screen, bool multi);
  void EndStep(int screen, TkvPreset* program, TkvPreset* next);
  void AbortOnRangeError(int screen, const QString& machine, const QString& message);
  // Stage-selected, idle, with a valid preview preset.
  bool IsTakeCandidate(int screen) const;
  bool IsTBarEligible(int screen) const;
  void TakeMarkedScreens();
  void TakeGuarded(int screen);
  void TakeScreensByTBar();
  void ClearTakeByTBar();
  void SetBargraphActive(bool active);
  // All selected screens agree on that value; false when none is selected.
  bool SameOnSelected(int (*value)(TkvScreen&), int& shared) const;
  // Multi-screen edit: when the selected screens share one preset before their last
  // take, it goes on their preview; false when they do not.
  bool PreviousPresetOnSelected();
  std::array<bool, kScreenCount>& TakeScreens() { return fShow.TakeScreens ? *fShow.TakeScreens : fOwnTakeScreens; }

  IkvTakePage& fPage;
  TkvWaitFunction fWait;
  TLogUnit* fLogger;
  TkvTakeShow fShow;
  std::array<bool, kScreenCount> fOwnTakeScreens{};
  std::array<TkvTakeRecord, kScreenCount> fRecords{};
  TkvTakeTBar fTBar;
  int fTBarStartValue = 0;
  int fTBarPrevValue = 0;
  bool fBargraphActive = false;
  int fOwnDisableProcessingTimer = 0;
  int& fDisableProcessingTimer;
  int fDisableProcessingTBar = 0;
  bool fMissedTBarEvent = false;
  bool fMissedTBarEventPositionMin = false;
  bool fMissedTBarEventPositionMax = false;
};
