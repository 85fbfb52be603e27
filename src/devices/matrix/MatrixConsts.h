#pragma once
// The matrix routers the console drives: vendors, models with their limits and switching
// time, and the display texts. The model table is data, checked at compile time.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "KvDeviceType.h"
#include "kvEnum.h"

// The command set a router speaks.
enum TMatrixType : int { mtTern = 0, mtAltinex = 1, mtExtron = 2, mtPureLink = 3, mtSierra = 4 };

// Connect a matrix input to a matrix output (both 1-based, as the routers count them).
struct TMatrixLink {
  int input = 0;
  int output = 0;
};

struct TMatrixLimit {
  uint8_t maxInputs = 0;
  uint8_t maxOutputs = 0;
  uint32_t tempoSwitch = 0;  // milliseconds the caller waits after a switch
};

// The models, stored in files by member name.
#define KV_MATRIX_SUPPORTED(X) \
  X(BrellinCo_Tern) X(Altinex_Max_42) X(Altinex_Max_44) \
  X(Altinex_Max_82) X(Altinex_Max_84) X(Extron_Matrix_Switcher_1616) \
  X(Extron_Matrix_Switcher_3216) X(Extron_Matrix_Switcher_3232) X(Extron_Matrix_Switcher_4848) \
  X(Extron_Matrix_Switcher_6464) X(PureLink_DS_99M) X(PureLink_DS_1818M) \
  X(Sierra_Lassen_HDSDI_88) X(Sierra_Lassen_HDSDI_1616) X(Sierra_Lassen_HDSDI_3232)
KV_ENUM(TMatrixSupported, KV_MATRIX_SUPPORTED)

struct TMatrixModel {
  TMatrixSupported Model;
  TMatrixType Vendor;
  TMatrixLimit Limit;
  std::string_view DisplayName;
};

inline constexpr std::array<TMatrixModel, 15> MatrixModels{{
    {BrellinCo_Tern, mtTern, {8, 2, 750}, "Brellin Tern Series"},  // 0
    {Altinex_Max_42, mtAltinex, {4, 2, 500}, "Altinex Max 4x2"},  // 1
    {Altinex_Max_44, mtAltinex, {4, 4, 500}, "Altinex Max 4x4"},  // 2
    {Altinex_Max_82, mtAltinex, {8, 2, 500}, "Altinex Max 8x2"},  // 3
    {Altinex_Max_84, mtAltinex, {8, 4, 500}, "Altinex Max 8x4"},  // 4
    {Extron_Matrix_Switcher_1616, mtExtron, {16, 16, 500}, "Extron Matrix Switcher 16x16"},  // 5
    {Extron_Matrix_Switcher_3216, mtExtron, {32, 16, 500}, "Extron Matrix Switcher 32x16"},  // 6
    {Extron_Matrix_Switcher_3232, mtExtron, {32, 32, 500}, "Extron Matrix Switcher 32x32"},  // 7
    {Extron_Matrix_Switcher_4848, mtExtron, {48, 48, 500}, "Extron Matrix Switcher 48x48"},  // 8
    {Extron_Matrix_Switcher_6464, mtExtron, {64, 64, 500}, "Extron Matrix Switcher 64x64"},  // 9
    {PureLink_DS_99M, mtPureLink, {9, 9, 500}, "PureLink DS-99M"},  // 10
    {PureLink_DS_1818M, mtPureLink, {18, 18, 500}, "PureLink DS-1818M"},  // 11
    {Sierra_Lassen_HDSDI_88, mtSierra, {8, 8, 500}, "Sierra Lassen HDSDI 8x8"},  // 12
    {Sierra_Lassen_HDSDI_1616, mtSierra, {16, 16, 500}, "Sierra Lassen HDSDI 16x16"},  // 13
    {Sierra_Lassen_HDSDI_3232, mtSierra, {32, 32, 500}, "Sierra Lassen HDSDI 32x32"},  // 14
}};

namespace MatrixConstsCheck {
constexpr bool RowsInModelOrder() {
  for (std::size_t i = 0; i < MatrixModels.size(); ++i)
    if (static_cast<std::size_t>(MatrixModels[i].Model) != i) return false;
  return true;
}
constexpr bool LimitsUsable() {
  for (const TMatrixModel& row : MatrixModels)
    if (row.Limit.maxInputs == 0 || row.Limit.maxOutputs == 0 || row.Limit.tempoSwitch == 0) return false;
  return true;
}
constexpr bool DisplayNamesUnique() {
  for (std::size_t i = 0; i < MatrixModels.size(); ++i) {
    if (MatrixModels[i].DisplayName.empty()) return false;
    for (std::size_t j = i + 1; j < MatrixModels.size(); ++j)
      if (MatrixModels[i].DisplayName == MatrixModels[j].DisplayName) return false;
  }
  return true;
}
// Each vendor's models sit together, so a model's vendor never depends on a lookup elsewhere.
constexpr bool VendorsInBlocks() {
  for (std::size_t i = 1; i < MatrixModels.size(); ++i)
    if (MatrixModels[i].Vendor < MatrixModels[i - 1].Vendor) return false;
  return true;
}
}  // namespace MatrixConstsCheck
static_assert(MatrixModels.size() == static_cast<std::size_t>(KvEnumCount<TMatrixSupported>()));
static_assert(MatrixConstsCheck::RowsInModelOrder());
static_assert(MatrixConstsCheck::LimitsUsable());
static_assert(MatrixConstsCheck::DisplayNamesUnique());
static_assert(MatrixConstsCheck::VendorsInBlocks());
// PureLink and Tern fields are two digits wide or a fixed pair of outputs.
static_assert(MatrixModels[PureLink_DS_1818M].Limit.maxInputs <= 99 && MatrixModels[BrellinCo_Tern].Limit.maxOutputs == 2);

// The row of a model; row 0 for a value outside the table.
constexpr const TMatrixModel& MatrixModel(TMatrixSupported model) {
  const int row = static_cast<int>(model);
  return row >= 0 && row < static_cast<int>(MatrixModels.size()) ? MatrixModels[static_cast<std::size_t>(row)]
                                                                  : MatrixModels[0];
}

QString MatrixDisplayName(TMatrixSupported model);
QString MatrixMemberName(TMatrixSupported model);

// A model given by its member name (any letter case) or by its number 0..14, as the
// simulator and the probe take it; none for anything else.
std::optional<TMatrixSupported> MatrixModelFromText(const QString& text);

// Indexed by TConnectionInfo: closed and closing show nothing.
inline constexpr std::array<std::string_view, 5> MatrixConnectionInfoTexts{"", "Connecting", "Waiting", "Ready", ""};
static_assert(MatrixConnectionInfoTexts.size() == ciClosing + 1);

QString MatrixConnectionInfoText(TConnectionInfo info);
