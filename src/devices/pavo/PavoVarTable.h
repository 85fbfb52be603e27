#pragma once
// The Pavo protocol table: one TVarDescriptor per variable, in protocol order. The row number
// is the variable index used by SetVar, QueryVar, GetVar and the variable events;
// TPavoVar names the rows so that a Pavo index can never be mistaken for another family's.

#include <array>
#include <cstddef>

#include "VariableDescriptor.h"

enum class TPavoVar : int {
#define KORVA_PAVO_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) Name = Row,
#include "PavoVarTable.def"
#undef KORVA_PAVO_VAR
};

inline constexpr auto PavoVarTable = std::to_array<TVarDescriptor>({
#define KORVA_PAVO_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) \
  {#Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer},
#include "PavoVarTable.def"
#undef KORVA_PAVO_VAR
});

inline constexpr std::size_t kPavoVarCount = PavoVarTable.size();

constexpr int PavoVarIndex(TPavoVar var) { return static_cast<int>(var); }
constexpr const TVarDescriptor& PavoVarRow(TPavoVar var) {
  return PavoVarTable[static_cast<std::size_t>(var)];
}
