// Compile-time checks of the Pavo protocol table: a transcription slip fails the build.
#include "PavoVarTable.h"

namespace {

using namespace VariableTableChecks;

// The Row column of the .def in file order, so that each row number can be compared with its
// position.
constexpr std::array<int, PavoVarTable.size()> kRowNumbers{
#define KORVA_PAVO_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) Row,
#include "PavoVarTable.def"
#undef KORVA_PAVO_VAR
};

// A row added to or dropped from the .def changes this count and must be confirmed here.
static_assert(PavoVarTable.size() == 290, "the Pavo table has 290 variables");
// TPavoVar values are the Row column, and PavoVarRow indexes the table by them, so both must
// agree.
static_assert(RowNumbersArePositions(kRowNumbers), "row numbers must equal positions");
static_assert(NamesUnique(PavoVarTable), "variable names must be unique");
static_assert(RangesHoldDefaults(PavoVarTable), "every default must lie in Min..Max");
static_assert(NoDigitInAnswers(PavoVarTable), "an answer code is followed by digits on the wire");
static_assert(RequestCodesStartClean(PavoVarTable), "a request code must not start like a value");
// With a prefix, a reply could match the shorter code first.
static_assert(RequestCodesPrefixFree(PavoVarTable), "no request code may begin another one");
static_assert(IndexVariablesValid(PavoVarTable), "an array names no scalar index variable of the table");

}  // namespace
