#pragma once
// Which of a screen's eight inputs carries which source, on program (actual) and for the
// next take (next). The take engine asks for an input before every take; a source stays
// on the input where it already is, so a take never switches what is on air needlessly.

#include <functional>

#include "kvInput.h"
#include "kvPreset.h"
#include "kvSource.h"

class TkvInputAssignment {
 public:
  // The lists are not owned; without sources (no show open) nothing is assigned.
  TkvInputAssignment(TkvInputList& inputs, const TkvSourceList* sources, TKorvaScreenType screenType)
      : fInputs(inputs), fSources(sources), fScreenType(screenType) {}

  // Program: a live source on the input its value names (value - 1), or, through a
  // matrix, on the first free input the matrix feeds with the same signal; a frame on
  // the first free input of a first-family screen. Nothing when the source is already
  // on program or no input qualifies.
  void AssignActualSourceToFirstFreeInput(int source);
  // Next take: as for the program, but a source on program stays on its input, and a
  // matrix or frame source prefers an input that is free for both memories.
  void AssignNextSourceToFirstFreeInput(int source);
  // The preset's sources, each once, in four passes: live sources already on program,
  // matrix sources, the other live sources, frames. Black and logos take no input.
  void AssignNextSourcesToInputs(const TkvPreset& preset);

 private:
  const TkvSource* Source(int index) const { return fSources ? fSources->GetItem(index) : nullptr; }
  // The input carrying the source for that memory; -1.
  int InputOf(TKorvaPresetStatus status, int source) const;
  // The first input that passes; -1.
  int FirstInput(const std::function<bool(const TkvInput&)>& passes) const;
  bool SameMatrixAndSignal(const TkvInput& input, const TkvSource& source) const;
  // The input a live source without matrix names, when it exists.
  TkvInput* NamedInput(const TkvSource& source) const { return fInputs.GetItem(source.GetValue() - 1); }

  TkvInputList& fInputs;
  const TkvSourceList* fSources;
  TKorvaScreenType fScreenType;
};
