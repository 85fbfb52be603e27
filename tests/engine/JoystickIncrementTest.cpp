// The joystick's step count: one step for a small deflection, exponentially more further out.
#include <gtest/gtest.h>

#include <ostream>

#include "JoystickIncrement.h"

namespace {

// One row of the table: the arguments passed to JoystickIncrement, the value it must return, and a
// Name that labels the generated test and its printout.
struct TIncrementCase {
  const char* Name;
  qint32 Value, Delta, Min, Max, Step;
  qint32 Result;
};
// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const TIncrementCase& c, std::ostream* os) { *os << c.Name; }

class JoystickIncrementTable : public ::testing::TestWithParam<TIncrementCase> {};

TEST_P(JoystickIncrementTable, MovesByTheStepsOfTheDeflection) {
  const TIncrementCase& c = GetParam();
  EXPECT_EQ(JoystickIncrement(c.Value, c.Delta, c.Min, c.Max, c.Step), c.Result);
}

// The rows pin the curve: at rest the value stays, even outside the range; a deflection of 64
// moves three steps (100 to 103), and with Step 4 the same deflection moves 12 (to 112); results
// clamp to Min and Max; INT32 extremes do not wrap; an inverted range yields Min.
INSTANTIATE_TEST_SUITE_P(
    Deflections, JoystickIncrementTable,
    ::testing::Values(
        TIncrementCase{"AtRest", 100, 0, 0, 255, 1, 100},
        TIncrementCase{"AtRestOutOfRangeStays", 300, 0, 0, 255, 1, 300},
        TIncrementCase{"Delta1", 100, 1, 0, 255, 1, 101}, TIncrementCase{"Delta32", 100, 32, 0, 255, 1, 101},
        TIncrementCase{"Delta64", 100, 64, 0, 255, 1, 103}, TIncrementCase{"Delta100", 100, 100, 0, 255, 1, 114},
        TIncrementCase{"Delta121", 100, 121, 0, 255, 1, 131},
        TIncrementCase{"NegativeDelta64", 100, -64, 0, 255, 1, 97},
        TIncrementCase{"StepMultiplies", 100, 64, 0, 255, 4, 112},
        TIncrementCase{"ClampedAtMax", 250, 121, 0, 255, 1, 255}, TIncrementCase{"ClampedAtMin", 5, -121, 0, 255, 1, 0},
        TIncrementCase{"WideRangeGrowsWithItsRoot", 0, 64, 0, 65535, 1, 44},
        TIncrementCase{"FullDeflectionOnTheWidestRange", 0, 127, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX},
        TIncrementCase{"HugeStepDoesNotWrap", 0, -1, -10, 10, INT32_MAX, -10},
        TIncrementCase{"EmptyRange", 7, 5, 7, 7, 1, 7}, TIncrementCase{"InvertedRangeGivesMin", 7, 5, 9, 3, 1, 9}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
