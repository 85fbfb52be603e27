#pragma once
// The Tern2 protocol table: one TDeviceVariableDescriptor per variable, in protocol order.
// The row number is the variable index everywhere (SendVar, QueryVar, GetVar, events);
// TTern2Var names the rows so that a Tern2 index can never be mistaken for another family's.

#include <array>
#include <cstddef>

#include "VariableDescriptor.h"

enum class TTern2Var : int {
#define KORVA_TERN2_VAR(Row, Name, Min, Max, Default, Dimensions, Request, Answer) Name = Row,
#include "Tern2VarTable.def"
#undef KORVA_TERN2_VAR
};

#define KORVA_TERN2_DIMENSIONS(...) TVariableDimensions{__VA_ARGS__}
inline constexpr auto Tern2VarTable = std::to_array<TDeviceVariableDescriptor>({
#define KORVA_TERN2_VAR(Row, Name, Min, Max, Default, Dimensions, Request, Answer) \
  {#Name, Min, Max, Default, KORVA_TERN2_DIMENSIONS Dimensions, Request, Answer},
#include "Tern2VarTable.def"
#undef KORVA_TERN2_VAR
});
#undef KORVA_TERN2_DIMENSIONS

inline constexpr std::size_t kTern2VarCount = Tern2VarTable.size();

constexpr int Tern2VarIndex(TTern2Var var) { return static_cast<int>(var); }
constexpr const TDeviceVariableDescriptor& Tern2VarRow(TTern2Var var) {
  return Tern2VarTable[static_cast<std::size_t>(var)];
}
