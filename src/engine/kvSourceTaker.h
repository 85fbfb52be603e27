#pragma once
// TkvSourceTaker: puts one source, or black, full screen on air on one screen, outside any
// preset, so that the operator sees on the program output the source being adjusted. The
// page that owns it starts it with TakeSource or TakeBlack, steps it from its 25 ms timer
// (OnTimerUpdate) and hears of the end through OnTakeEnd. It never fails: every wait ends
// by its time-out and the sequence runs to its end; only a screen that is gone or not
// initialised sends it back to idle, silently.

#include <QtGlobal>
#include <functional>

class IMultiDriver;
class TkvScreen;
class TkvSource;

enum TTakeState : int {
  tsIdle = 0,
  tsInitialize = 1,
  tsWaitMatrix = 2,
  tsWaitReady = 3,
  tsWaitStart = 4,
  tsWaitEnd = 5,
  tsWaitXtra = 6,
};

class TkvSourceTaker {
 public:
  // The third family's full-screen layer: element identifier and tag.
  static constexpr int kTakeElementId = 1000;
  static constexpr int kFadeDuration = 2;
  static constexpr qint64 kWaitReadyMs = 5000;
  static constexpr qint64 kWaitStartMs = 2000;
  static constexpr qint64 kWaitEndMs = 2000;
  static constexpr qint64 kWaitXtraMs = 1500;

  // The open show's screen 0..5 (none without a show).
  using TScreenOf = std::function<TkvScreen*(int screenIndex)>;

  explicit TkvSourceTaker(TScreenOf screenOf);

  void Reset();
  // Ignored while a take runs or for a screen outside 0..5 (a source outside 0..47).
  void TakeSource(int screenIndex, int sourceIndex);
  void TakeBlack(int screenIndex);
  bool CheckTakeRunning() const { return fState != tsIdle; }
  bool GetTaking() const { return CheckTakeRunning(); }
  // One step, from the owner's 25 ms timer.
  void OnTimerUpdate();

  // Called when a take has run to its end (time-outs included).
  void SetOnTakeEnd(std::function<void()> handler);

  TTakeState GetState() const { return fState; }
  int GetScreenIndex() const { return fScreenIndex; }
  int GetSourceIndex() const { return fSourceIndex; }
  int GetInputIndex() const { return fInputIndex; }

 private:
  void StepTern(TkvScreen& screen, IMultiDriver& devices);
  void StepTern2(TkvScreen& screen, IMultiDriver& devices);
  void LoadTern2Preview(TkvScreen& screen, IMultiDriver& devices);
  // The source to take when it is a live one; none for black and the other kinds.
  const TkvSource* LiveSource() const;
  // Reserves an input for a live source and starts the matrix wait; the input channel.
  void ReserveInput(TkvScreen& screen);
  void StartWait(qint64 timeOutMs);
  bool WaitOver() const;
  void End();

  TScreenOf fScreenOf;
  TTakeState fState = tsIdle;
  // The current wait: started at fTick (program clock, 64-bit), fTimeOut ms long.
  qint64 fTick = 0;
  qint64 fTimeOut = 0;
  int fScreenIndex = -1;
  int fSourceIndex = -1;
  int fInputIndex = 0;
  std::function<void()> fOnTakeEnd;
};
