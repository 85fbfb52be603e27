/*
 * Places sources on inputs for two statuses, apsActual and apsNext, where a negative assigned
 * source marks an input free in that status. Each Assign method does nothing for an unknown source
 * or one that already has an input in that status, then picks an input by the source's kind.
 * AssignNextSourcesToInputs runs this for a whole preset in a fixed priority order.
 */
#include "kvInputAssignment.h"

#include <QList>
#include <functional>

int TkvInputAssignment::InputOf(TKorvaPresetStatus status, int source) const {
  return FirstInput([&](const TkvInput& input) { return input.GetAssignedSource(status) == source; });
}

// Index of the first input that passes, or -1 when none does.
int TkvInputAssignment::FirstInput(const std::function<bool(const TkvInput&)>& passes) const {
  for (int i = 0; i < fInputs.Count(); ++i)
    if (passes(*fInputs.GetItem(i))) return i;
  return -1;
}

bool TkvInputAssignment::SameMatrixAndSignal(const TkvInput& input, const TkvSource& source) const {
  return input.GetMatrixId() == source.GetMatrixId() &&
         input.ConvertToSourceSignalType(fScreenType) == source.GetSignalType();
}

void TkvInputAssignment::AssignActualSourceToFirstFreeInput(int sourceIndex) {
  const TkvSource* source = Source(sourceIndex);
  if (!source || InputOf(apsActual, sourceIndex) >= 0) return;
  const auto free = [](const TkvInput& input) { return input.GetAssignedSource(apsActual) < 0; };
  int input = -1;
  // A live source without a matrix names its input by its 1-based value, so value 3 takes input 2,
  // and only if it is free; a frame source gets any free input, and only on an astTern screen.
  if (source->GetSType() == stLive && source->GetMatrixId() == -1) {
    if (const TkvInput* named = NamedInput(*source); named && free(*named)) input = source->GetValue() - 1;
  } else if (source->GetSType() == stLive) {
    input = FirstInput([&](const TkvInput& i) { return free(i) && SameMatrixAndSignal(i, *source); });
  } else if (source->GetSType() == stFrame && fScreenType == astTern) {
    input = FirstInput(free);
  }
  if (TkvInput* item = fInputs.GetItem(input)) item->SetAssignedSource(apsActual, sourceIndex);
}

void TkvInputAssignment::AssignNextSourceToFirstFreeInput(int sourceIndex) {
  const TkvSource* source = Source(sourceIndex);
  if (!source || InputOf(apsNext, sourceIndex) >= 0) return;
  const auto nextFree = [](const TkvInput& input) { return input.GetAssignedSource(apsNext) < 0; };
  const auto bothFree = [](const TkvInput& input) {
    return input.GetAssignedSource(apsNext) < 0 && input.GetAssignedSource(apsActual) < 0;
  };
  int input = -1;
  // A source on program stays where it is.
  if (const TkvInput* onAir = fInputs.GetItem(InputOf(apsActual, sourceIndex)); onAir && nextFree(*onAir)) {
    input = InputOf(apsActual, sourceIndex);
  } else if (source->GetSType() == stLive && source->GetMatrixId() == -1) {
    if (const TkvInput* named = NamedInput(*source); named && nextFree(*named)) input = source->GetValue() - 1;
  } else if (source->GetSType() == stLive) {
    // Inputs free in both statuses come first, so an input on program is taken for next only when
    // no other input fits.
    input = FirstInput([&](const TkvInput& i) { return bothFree(i) && SameMatrixAndSignal(i, *source); });
    if (input < 0)
      input = FirstInput([&](const TkvInput& i) { return nextFree(i) && SameMatrixAndSignal(i, *source); });
  } else if (source->GetSType() == stFrame && fScreenType == astTern) {
    input = FirstInput(bothFree);
    if (input < 0) input = FirstInput(nextFree);
  }
  if (TkvInput* item = fInputs.GetItem(input)) item->SetAssignedSource(apsNext, sourceIndex);
}

void TkvInputAssignment::AssignNextSourcesToInputs(const TkvPreset& preset) {
  QList<int> pending;
  // Distinct non-negative source numbers, in element order.
  for (int e = preset.GetFirstElementIndex(); e >= 0; e = preset.GetNextElementIndex(e)) {
    const int source = preset.GetSourceNumber(e);
    if (source >= 0 && !pending.contains(source)) pending.append(source);
  }
  // A source stays pending unless it ends up with a next input, so a source no pass places stays
  // unassigned.
  const auto pass = [&](const std::function<bool(const TkvSource&, int index)>& takes) {
    pending.removeIf([&](int index) {
      const TkvSource* source = Source(index);
      if (!source || !takes(*source, index)) return false;
      AssignNextSourceToFirstFreeInput(index);
      return InputOf(apsNext, index) >= 0;
    });
  };
  // Priority: live sources already on program, then matrix sources, then other live ones, then
  // frames; a live matrix source that pass two leaves pending is tried again in pass three.
  pass([&](const TkvSource& s, int index) { return s.GetSType() == stLive && InputOf(apsActual, index) >= 0; });
  pass([](const TkvSource& s, int) { return s.GetMatrixId() != -1; });
  pass([](const TkvSource& s, int) { return s.GetSType() == stLive; });
  pass([](const TkvSource& s, int) { return s.GetSType() == stFrame; });
}
