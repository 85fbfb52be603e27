// Compile-time checks of the Tern protocol table: a transcription slip fails the build.
#include "TernVarTable.h"

namespace {

using namespace VariableTableChecks;

constexpr std::array<int, TernVarTable.size()> kRowNumbers{
#define KORVA_TERN_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) Row,
#include "TernVarTable.def"
#undef KORVA_TERN_VAR
};

static_assert(TernVarTable.size() == 324, "the Tern table has 324 variables");
static_assert(RowNumbersArePositions(kRowNumbers), "row numbers must equal positions");
static_assert(NamesUnique(TernVarTable), "variable names must be unique");
static_assert(RangesHoldDefaults(TernVarTable), "every default must lie in Min..Max");
static_assert(NoDigitInAnswers(TernVarTable), "an answer code is followed by digits on the wire");
static_assert(RequestCodesStartClean(TernVarTable), "a request code must not start like a value");
static_assert(RequestCodesPrefixFree(TernVarTable), "no request code may begin another one");
static_assert(IndexVariablesValid(TernVarTable), "an array names no scalar index variable of the table");

}  // namespace
