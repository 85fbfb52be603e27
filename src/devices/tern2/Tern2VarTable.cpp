// Compile-time checks of the Tern2 protocol table: a transcription slip fails the build.
#include "Tern2VarTable.h"

namespace {

using namespace VariableTableChecks;

// Takes only the Row field of each line of the .def file, in file order, so checking it against
// positions catches a skipped, repeated or misnumbered row and keeps each TTern2Var value equal to
// its table index.
constexpr std::array<int, Tern2VarTable.size()> kRowNumbers{
#define KORVA_TERN2_VAR(Row, Name, Min, Max, Default, Dimensions, Request, Answer) Row,
#include "Tern2VarTable.def"
#undef KORVA_TERN2_VAR
};

// A fixed count fails the build when a line is added to or lost from the .def file, even if every
// other check passes.
static_assert(Tern2VarTable.size() == 277, "the Tern2 table has 277 variables");
static_assert(RowNumbersArePositions(kRowNumbers), "row numbers must equal positions");
static_assert(NamesUnique(Tern2VarTable), "variable names must be unique");
static_assert(RangesHoldDefaults(Tern2VarTable), "every default must lie in Min..Max");
static_assert(NoDigitInAnswers(Tern2VarTable), "an answer code is followed by digits on the wire");
static_assert(RequestCodesStartClean(Tern2VarTable), "a request code must not start like a value");
static_assert(RequestCodesPrefixFree(Tern2VarTable), "no request code may begin another one");
static_assert(DimensionsWellFormed(Tern2VarTable), "a dimension list is empty or too long");

}  // namespace
