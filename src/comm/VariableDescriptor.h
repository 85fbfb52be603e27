#pragma once
// Rows of the device protocol tables. Each family keeps its table as a constexpr array of
// one of these row types; the drivers create their variables from the rows, in table order,
// and the row number is the variable index used everywhere.
//
// Header-only and constexpr throughout, so that the tables can be checked at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// One row of a first-generation table (Tern, Pavo). Array elements never travel on the wire:
// the device applies a command to the element that its own index variable selects.
struct TVarDescriptor {
  std::string_view Name;
  int32_t ArraySize = 1;    // number of elements; 1 for a scalar
  int32_t ArrayIndex = -1;  // -1 for a scalar, otherwise the row of the index variable
  uint16_t Min = 0;
  uint16_t Max = 0;
  uint16_t Default = 0;
  std::string_view Request;  // appended to a value to set the variable, sent alone to query it
  std::string_view Answer;   // prefix of the device's report line; empty never matches

  constexpr bool IsArray() const { return ArrayIndex >= 0; }
};

// The dimensions of a second-generation array variable, outermost first; empty for a scalar.
class TVariableDimensions {
 public:
  static constexpr std::size_t kMaxCount = 4;

  constexpr TVariableDimensions() = default;
  constexpr TVariableDimensions(std::initializer_list<uint16_t> sizes) {
    for (uint16_t size : sizes) {
      if (fCount < kMaxCount) fSizes[fCount] = size;
      ++fCount;  // an overlong list is caught by IsWellFormed()
    }
  }

  constexpr std::size_t Count() const { return fCount; }
  constexpr bool IsScalar() const { return fCount == 0; }
  constexpr uint16_t operator[](std::size_t k) const { return k < kMaxCount ? fSizes[k] : 0; }

  // Number of elements: the product of the sizes, 1 for a scalar.
  constexpr std::size_t ElementCount() const {
    std::size_t count = 1;
    for (std::size_t k = 0; k < fCount && k < kMaxCount; ++k) count *= fSizes[k];
    return count;
  }

  // At most kMaxCount dimensions, none of them empty.
  constexpr bool IsWellFormed() const {
    if (fCount > kMaxCount) return false;
    for (std::size_t k = 0; k < fCount; ++k)
      if (fSizes[k] == 0) return false;
    return true;
  }

  constexpr const uint16_t* begin() const { return fSizes.data(); }
  constexpr const uint16_t* end() const { return fSizes.data() + (fCount < kMaxCount ? fCount : kMaxCount); }

 private:
  std::array<uint16_t, kMaxCount> fSizes{};
  std::size_t fCount = 0;
};

// One row of a second-generation table (Tern2). The element indices travel on the wire:
// "2,1,13iK" sets element (2, 1) of the variable whose request code is "iK".
struct TDeviceVariableDescriptor {
  std::string_view Name;
  uint16_t Min = 0;
  uint16_t Max = 0;
  uint16_t Default = 0;  // also the initial value of every element
  TVariableDimensions Dimensions;
  std::string_view Request;
  std::string_view Answer;
};

// Checks shared by the tables' static_asserts (and usable by the drivers' tests).
namespace VariableTableChecks {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool HasDigit(std::string_view text) {
  for (char c : text)
    if (IsDigit(c)) return true;
  return false;
}

template <class TRow, std::size_t N>
constexpr bool NamesUnique(const std::array<TRow, N>& rows) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (rows[i].Name == rows[j].Name) return false;
  return true;
}

template <class TRow, std::size_t N>
constexpr bool RangesHoldDefaults(const std::array<TRow, N>& rows) {
  for (const TRow& row : rows)
    if (!(row.Min <= row.Default && row.Default <= row.Max)) return false;
  return true;
}

template <class TRow, std::size_t N>
constexpr bool NoDigitInAnswers(const std::array<TRow, N>& rows) {
  for (const TRow& row : rows)
    if (HasDigit(row.Answer)) return false;
  return true;
}

template <std::size_t N>
constexpr bool RowNumbersArePositions(const std::array<int, N>& rowNumbers) {
  for (std::size_t i = 0; i < N; ++i)
    if (rowNumbers[i] != static_cast<int>(i)) return false;
  return true;
}

// A command stream is split into values and codes: a request code must not start with what
// a value is made of (digits, and commas between second-generation indices).
template <class TRow, std::size_t N>
constexpr bool RequestCodesStartClean(const std::array<TRow, N>& rows) {
  for (const TRow& row : rows)
    if (row.Request.empty() || IsDigit(row.Request.front()) || row.Request.front() == ',') return false;
  return true;
}

// No request code begins another one, so a device reads an unterminated stream unambiguously.
template <class TRow, std::size_t N>
constexpr bool RequestCodesPrefixFree(const std::array<TRow, N>& rows) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j)
      if (i != j && rows[j].Request.substr(0, rows[i].Request.size()) == rows[i].Request) return false;
  return true;
}

// First generation: every array names a scalar index variable of the same table. (A single-
// element array with an index variable is allowed: only index 0 addresses its element.)
template <std::size_t N>
constexpr bool IndexVariablesValid(const std::array<TVarDescriptor, N>& rows) {
  for (const TVarDescriptor& row : rows) {
    if (row.ArraySize < 1) return false;
    if (row.ArraySize > 1 && row.ArrayIndex < 0) return false;
    if (row.ArrayIndex < -1 || row.ArrayIndex >= static_cast<int32_t>(N)) return false;
    if (row.ArrayIndex >= 0 && rows[static_cast<std::size_t>(row.ArrayIndex)].IsArray()) return false;
  }
  return true;
}

template <std::size_t N>
constexpr bool DimensionsWellFormed(const std::array<TDeviceVariableDescriptor, N>& rows) {
  for (const TDeviceVariableDescriptor& row : rows)
    if (!row.Dimensions.IsWellFormed()) return false;
  return true;
}

}  // namespace VariableTableChecks

// The families' display texts are constant lists indexed by a device value (a format code, a
// connection state). A value outside the list shows nothing rather than reading past it.
template <std::size_t N>
constexpr std::string_view DisplayText(const std::array<std::string_view, N>& texts, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? texts[static_cast<std::size_t>(index)]
                                                           : std::string_view();
}
