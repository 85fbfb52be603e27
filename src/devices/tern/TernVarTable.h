#pragma once
// The Tern protocol table: one TVarDescriptor per variable, in protocol order. The row number
// is the variable index used by SetVar, QueryVar, GetVar and the variable events;
// TTernVar names the rows so that a Tern index can never be mistaken for another family's.

#include <array>
#include <cstddef>

#include "VariableDescriptor.h"

enum class TTernVar : int {
#define KORVA_TERN_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) Name = Row,
#include "TernVarTable.def"
#undef KORVA_TERN_VAR
};

inline constexpr auto TernVarTable = std::to_array<TVarDescriptor>({
#define KORVA_TERN_VAR(Row, Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer) \
  {#Name, ArraySize, ArrayIndex, Min, Max, Default, Request, Answer},
#include "TernVarTable.def"
#undef KORVA_TERN_VAR
});

inline constexpr std::size_t kTernVarCount = TernVarTable.size();

constexpr int TernVarIndex(TTernVar var) { return static_cast<int>(var); }
constexpr const TVarDescriptor& TernVarRow(TTernVar var) {
  return TernVarTable[static_cast<std::size_t>(var)];
}
