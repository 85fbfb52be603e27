#pragma once
// The two take machines of Tern2 screens. A Tern2 device holds two preset memories:
// memory 1 is on air (program), memory 2 is what the next take puts on air (preview).
// A take that a single device transition can do loads the preview memory and fires the
// take; a sequenced one first takes out, with a device take of its own, the program
// layers that cannot stay (their source moves in a matrix, their layer changes, the
// device runs out of scalers...), then loads the rest.
//
// TkvTern2Take is one call of a machine: the screen, its take record and the program
// and next presets stay fixed for the call. Each step either goes on, or leaves a wait
// in the record and returns to the event loop; the engine resumes it.

#include <QString>

#include "kvPresetChecks.h"
#include "kvScreen.h"
#include "kvTBarValue.h"
#include "kvTakeRecord.h"

class TLogUnit;

// The T-bar as the machines see it; the cancel flag is shared by all screens.
struct TkvTakeTBar {
  TTBarState fState = stTBar_wait_extremite;
  int fCurrValue = 0;
  bool fTakeCanceled = false;
};

class TkvTern2Take {
 public:
  // Multi: the machine of a mixer screen of two or more devices.
  TkvTern2Take(TkvScreen& screen, TkvTakeRecord& record, TkvTakeTBar& tbar, bool multi, TLogUnit* logger);

  // The step of the record's sub-state; true when it left a wait.
  bool SubStateStep();
  // The step of the record's state (anything but stTake_End, which the engine runs);
  // true when it left a wait.
  bool StateStep();

  // The next take needs several device steps, so it cannot follow the T-bar.
  bool CheckSimpleTakeSequenced();
  bool CheckMultiTakeSequenced();

  // Multi take: why the program element must leave before the take (the log line),
  // or empty; the first reason wins. With forCheck, an
  // element without a preview counterpart is no reason by itself (the sequencing check).
  QString RemovalReason(int element, bool forCheck);

  TkvPreset* ProgramPreset() const { return fProgram; }
  TkvPreset* NextPreset() const { return fNext; }

 private:
  const TkvSource* SourceOf(const TkvPreset* preset, int element) const;
  TkvSourceType SourceType(const TkvPreset* preset, int element) const;
  bool IsKeyed(const TkvSource* source) const { return source && source->GetKeyingType() != sktNone; }
  // The program preset's live source must leave before its matrix switches.
  bool SourceMoves(int source) const;
  // Another element of the next preset than those two uses the source.
  bool NextUsesElsewhere(int source, int exceptA, int exceptB, int placement = -1) const;
  int KeyedSourceOnDevice(int deviceIndex) const;
  bool AssignmentMixed(int elementA, int elementB, TkvSourceType type);

  void Wait(TTake_Wait wait, int timeOutMs);
  bool StartStep();
  bool SwitchMatrix();
  bool CheckLayerTransitionOutSimple();
  void CheckLayerTransitionOutMulti();
  QString LiveRemovalOnDevice(int element, int source, int deviceIndex, bool forCheck);
  QString LogoRemovalOnDevice(int element, int source, int deviceIndex, bool forCheck);
  // Program elements to take out because a device would need more scalers than it has;
  // with apply, they are taken out (otherwise: whether any would be).
  bool ScalerCount(bool apply);
  void RemoveFromProgram(int element, TkvSourceType type);
  void LayerTransitionIn();
  void LayerSwitchSource();
  void LayerLoad(int element, int layer, int source, int inputValue, TkvSourceType type);
  void KeyingOnDevice(int deviceIndex);
  void SendKeying(int source);
  void Log(const QString& tag, const QString& text) const;
  const char* Name() const { return fMulti ? "Tern2MultiTake" : "Tern2SimpleTake"; }

  TkvScreen& fScreen;
  TkvTakeRecord& fRecord;
  TkvTakeTBar& fTBar;
  bool fMulti;
  TLogUnit* fLogger;
  IMultiDriver& fDevices;
  TkvScreenContent fContent;
  TkvPresetChecks fChecks;
  TkvPreset* fProgram;
  TkvPreset* fNext;
  int fProgramIndex;
  int fNextIndex;
};
