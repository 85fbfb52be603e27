// Sources onto inputs for the program and the next take. Sources: 0 live on input 1,
// 1 live on input 9 (none), 2 through matrix 1, 3 a frame, 4 live on input 2, 5 a logo,
// 6 through matrix 1 with another signal, 7 another matrix-1 source. Inputs 3 and 4
// (indexes 2 and 3) are fed by matrix 1.

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "TestSupport.h"
#include "kvInputAssignment.h"

namespace {

using TAssignments = std::map<int, int>;  // input index -> source index

// Each case fills both memories, assigns one source into the memory named, and expects the
// contents of both memories afterwards; PrintTo lets gtest print a failing case by its name.
struct TAssignCase {
  const char* name;
  TKorvaScreenType type;
  TKorvaPresetStatus memory;  // which memory is assigned
  int source;
  TAssignments actual;
  TAssignments next;
  TAssignments expectedActual;
  TAssignments expectedNext;
};
void PrintTo(const TAssignCase& c, std::ostream* os) { *os << c.name; }

// Builds the eight sources and the inputs described at the top of this file for one screen type.
class InputAssignment {
 public:
  explicit InputAssignment(TKorvaScreenType type) : fType(type) {
    Source(0, stLive, 1);
    Source(1, stLive, 9);
    Source(2, stLive, 5, 1);
    Source(3, stFrame, 1);
    Source(4, stLive, 2);
    Source(5, stLogo, 1);
    Source(6, stLive, 6, 1);
    Source(7, stLive, 7, 1);
    fInputs.GetItem(2)->SetMatrixId(1);
    fInputs.GetItem(3)->SetMatrixId(1);
    // The matrix signal is taken from input 2 for the given type, so sources 2 and 7 match the
    // matrix inputs whatever the type. Source 6 gets whichever of PC_DVI and PC_HV differs from
    // it, so it never matches.
    const TkvSourceSignalType matrixSignal = fInputs.GetItem(2)->ConvertToSourceSignalType(type);
    fSources.GetItem(2)->SetSignalType(matrixSignal);
    fSources.GetItem(7)->SetSignalType(matrixSignal);
    fSources.GetItem(6)->SetSignalType(matrixSignal == PC_DVI ? PC_HV : PC_DVI);
  }
  void Set(TKorvaPresetStatus status, const TAssignments& assignments) {
    // Inputs missing from the map keep their default assignment.
    for (const auto& [input, source] : assignments) fInputs.GetItem(input)->SetAssignedSource(status, source);
  }
  // Only inputs with a source of 0 or more are kept. Unassigned inputs (-1, as NothingWithoutAShow
  // shows) drop out, so the result compares directly with the case tables.
  TAssignments Get(TKorvaPresetStatus status) const {
    TAssignments result;
    for (int i = 0; i < fInputs.Count(); ++i)
      if (fInputs.GetItem(i)->GetAssignedSource(status) >= 0) result[i] = fInputs.GetItem(i)->GetAssignedSource(status);
    return result;
  }
  // A new assignment is built on each call; its results are read back from fInputs.
  TkvInputAssignment Assignment() { return TkvInputAssignment(fInputs, &fSources, fType); }

 private:
  // A matrixId of -1 marks a source that is not routed through a matrix.
  void Source(int index, TkvSourceType kind, int value, int matrixId = -1) {
    fSources.GetItem(index)->SetSType(kind);
    fSources.GetItem(index)->SetValue(value);
    fSources.GetItem(index)->SetMatrixId(matrixId);
  }

  TKorvaScreenType fType;
  TkvSourceList fSources;
  TkvInputList fInputs;
};

// For example, in MatrixFirstFreeInputOfTheMatrix input 2 already holds source 4, so source 2 goes
// to input 3, the other input fed by matrix 1. In NextProgramInputBusy, input 3 is busy with
// source 4 in next, so source 0 falls back to index 0, its own input 1.
const TAssignCase kAssignCases[] = {
    {"LiveOnTheInputItNames", astTern2, apsActual, 0, {}, {}, {{0, 0}}, {}},
    {"LiveBeyondTheInputsGetsNone", astTern2, apsActual, 1, {}, {}, {}, {}},
    {"NamedInputTaken", astTern2, apsActual, 0, {{0, 4}}, {}, {{0, 4}}, {}},
    {"AlreadyOnProgram", astTern2, apsActual, 0, {{6, 0}}, {}, {{6, 0}}, {}},
    {"MatrixFirstFreeInputOfTheMatrix", astTern2, apsActual, 2, {{2, 4}}, {}, {{2, 4}, {3, 2}}, {}},
    {"MatrixOtherSignalGetsNone", astTern2, apsActual, 6, {}, {}, {}, {}},
    {"FrameOnFirstFamily", astTern, apsActual, 3, {{0, 4}}, {}, {{0, 4}, {1, 3}}, {}},
    {"FrameNotOnThirdFamily", astTern2, apsActual, 3, {}, {}, {}, {}},
    {"LogoGetsNone", astTern, apsActual, 5, {}, {}, {}, {}},
    {"NextStaysOnItsProgramInput", astTern2, apsNext, 0, {{3, 0}}, {}, {{3, 0}}, {{3, 0}}},
    {"NextProgramInputBusy", astTern2, apsNext, 0, {{3, 0}}, {{3, 4}}, {{3, 0}}, {{0, 0}, {3, 4}}},
    {"NextAlreadyAssigned", astTern2, apsNext, 0, {}, {{5, 0}}, {}, {{5, 0}}},
    {"NextMatrixPrefersAnInputFreeForBoth", astTern2, apsNext, 2, {{2, 7}}, {}, {{2, 7}}, {{3, 2}}},
    {"NextMatrixElseAnInputFreeForNext",
     astTern2,
     apsNext,
     2,
     {{2, 7}, {3, 6}},
     {{3, 6}},
     {{2, 7}, {3, 6}},
     {{2, 2}, {3, 6}}},
    {"NextFrameFirstFamilyBothFree", astTern, apsNext, 3, {{0, 4}}, {}, {{0, 4}}, {{1, 3}}},
    {"NextFrameFirstFamilyElseNextFree",
     astTern,
     apsNext,
     3,
     {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}},
     {{0, 4}},
     {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}},
     {{0, 4}, {1, 3}}},
};

class AssignSource : public ::testing::TestWithParam<TAssignCase> {};
TEST_P(AssignSource, ToTheRightInput) {
  const TAssignCase& c = GetParam();
  InputAssignment inputs(c.type);
  // Program is filled before next, and the case's source is then assigned into the memory it
  // names.
  inputs.Set(apsActual, c.actual);
  inputs.Set(apsNext, c.next);
  if (c.memory == apsActual)
    inputs.Assignment().AssignActualSourceToFirstFreeInput(c.source);
  else
    inputs.Assignment().AssignNextSourceToFirstFreeInput(c.source);
  EXPECT_EQ(inputs.Get(apsActual), c.expectedActual);
  EXPECT_EQ(inputs.Get(apsNext), c.expectedNext);
}
INSTANTIATE_TEST_SUITE_P(Table, AssignSource, ::testing::ValuesIn(kAssignCases), TCaseName());

// The order of the passes decides: the live source on air keeps its input, the matrix
// source takes a matrix input before the frame takes the first free one.
TEST(AssignPreset, PassesKeepProgramInputsAndGiveMatrixSourcesFirst) {
  // Source 0 is on program at input 5 and stays there on next, though elements 2 and 5 both use
  // it. Matrix source 2 takes index 2, frame 3 takes index 0, and live source 4 takes index 1
  // (input 2). Logo 5 and element 6, which has no source, get no input.
  InputAssignment inputs(astTern);
  inputs.Set(apsActual, {{5, 0}});
  TkvPreset preset;
  const std::pair<int, int> elementSources[] = {{0, 3}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 0}, {6, -1}};
  for (const auto& [element, source] : elementSources) {
    preset.SetElementInPreset(element, true);
    preset.SetSourceNumber(element, source);
  }
  inputs.Assignment().AssignNextSourcesToInputs(preset);
  EXPECT_EQ(inputs.Get(apsNext), (TAssignments{{0, 3}, {1, 4}, {2, 2}, {5, 0}}));
}

TEST(AssignPreset, NothingWithoutAShow) {
  TkvInputList inputs;
  // With no source list, nothing is assigned, and input 0 keeps -1.
  TkvInputAssignment(inputs, nullptr, astTern).AssignActualSourceToFirstFreeInput(0);
  EXPECT_EQ(inputs.GetItem(0)->GetAssignedSource(apsActual), -1);
}

}  // namespace
