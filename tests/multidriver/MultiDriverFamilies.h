#pragma once
// The family multi-drivers, for the typed tests of what every device group does.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "PavoMultiDriver.h"
#include "Tern2MultiDriver.h"
#include "TernMultiDriver.h"

using TMultiDriverFamilies = ::testing::Types<TTern2MultiDriver, TTernMultiDriver, TPavoMultiDriver>;

// Typed-test names: the family's name instead of a bare number.
struct TMultiDriverFamilyName {
  template <class TGroup>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<TGroup, TTern2MultiDriver>) return "Tern2";
    if constexpr (std::is_same_v<TGroup, TTernMultiDriver>) return "Tern";
    if constexpr (std::is_same_v<TGroup, TPavoMultiDriver>) return "Pavo";
    return "Unknown";
  }
};
