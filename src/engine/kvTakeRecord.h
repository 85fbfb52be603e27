#pragma once
// One screen's take record, and the device conditions a take waits for. A take is a
// resumable machine per screen: a step sends commands and then waits for a condition
// read back from the devices, or for a fixed delay; the 25 ms tick tests the condition
// and resumes the machine when it holds or when the wait's deadline has passed.

#include <QtGlobal>

#include "KvMultiDriver.h"
#include "kvTakeTypes.h"

struct TkvTakeRecord {
  bool fTakeRunning = false;
  bool fTakeByTBar = false;
  // A take was asked for while the screen was not ready; retried every tick.
  bool fWaitingTakeReady = false;
  // The first family's take went through black first.
  bool fTakeFromBlack = false;
  TTake_State fTakeState = stTake_Start;
  TTake_SubState fTakeSubState = stSubTake_Nop;
  TTake_Wait fTakeWaiting = waitTake_Nothing;
  // The channel a channel wait compares with.
  int fTakeWaitingVoie = 0;
  // The wait's deadline on the program clock (64-bit: a show may run for months).
  qint64 fTakeWaitingTimeOut = 0;
  bool fTakeWaitingTimeOutPending = false;

  bool Idle() const { return fTakeState == stTake_Start; }
  // Waits for that condition until now + timeOutMs.
  void Wait(TTake_Wait wait, qint64 nowMs, int timeOutMs) {
    fTakeWaiting = wait;
    fTakeWaitingTimeOut = nowMs + timeOutMs;
    fTakeWaitingTimeOutPending = true;
  }
  void ClearWait() {
    fTakeWaiting = waitTake_Nothing;
    fTakeWaitingTimeOut = 0;
    fTakeWaitingTimeOutPending = false;
  }
  // The wait has given up: its deadline is strictly past.
  bool TimedOut(qint64 nowMs) const {
    return fTakeWaiting != waitTake_Nothing && fTakeWaitingTimeOutPending && nowMs > fTakeWaitingTimeOut;
  }
};

// Whether the devices (all of them) meet the condition; the waits that only their
// deadline ends (the matrix switch, the fixed pauses, none) never do.
bool KvTakeWaitMet(IMultiDriver& devices, TTake_Wait wait, int voie);
