/*
 * Tests StepTimeDigit, which changes one shown digit of a clock by adjusting an hour/minute offset
 * rather than the time itself. Each case gives the real time, the current offset, the digit, the
 * direction and the expected offset. Every result must also stay within ±23 hours and ±59 minutes.
 * Shown renders the displayed time for failure messages.
 */
#include <gtest/gtest.h>

#include <QString>

#include "kvTimeDigits.h"

namespace {

struct TDigitCase {
  const char* Name;
  int Hour, Minute;
  TTimeOffset Offset;
  TTimeDigit Digit;
  bool Up;
  TTimeOffset Expected;
};
void PrintTo(const TDigitCase& c, std::ostream* os) { *os << c.Name; }

struct TTimeDigits : ::testing::TestWithParam<TDigitCase> {};

// The shown time is (h + offset hour) mod 24 : (m + offset minute) mod 60, without carry.
QString Shown(int hour, int minute, const TTimeOffset& offset) {
  // The second modulo makes negative sums positive: hour 3 with offset -5 gives -2 % 24 = -2, then
  // +24 = 22, and 22 % 24 = 22.
  return QString::asprintf("%.2d:%.2d", ((hour + offset.Hour) % 24 + 24) % 24, ((minute + offset.Minute) % 60 + 60) % 60);
}

TEST_P(TTimeDigits, StepsOneDigitAndKeepsTheOffsetInRange) {
  const TDigitCase& c = GetParam();
  const TTimeOffset result = StepTimeDigit(c.Hour, c.Minute, c.Offset, c.Digit, c.Up);
  EXPECT_EQ(result.Hour, c.Expected.Hour) << Shown(c.Hour, c.Minute, result).toStdString();
  EXPECT_EQ(result.Minute, c.Expected.Minute) << Shown(c.Hour, c.Minute, result).toStdString();
  EXPECT_LE(std::abs(result.Hour), 23);
  EXPECT_LE(std::abs(result.Minute), 59);
}

// Worked cases: 22:00 with offset 3 shows 01, and units "+" makes it 02, so the offset is 2 - 22 =
// -20. 10:58 with offset 1 shows 10:59, and units "+" gives 10:50 with the hour unchanged, so the
// offset is -8.
INSTANTIATE_TEST_SUITE_P(
    TimePage, TTimeDigits,
    ::testing::Values(
        // 15:20 shows 05:20 after hour tens "+": with units 5 the tens step through 0 and 1.
        TDigitCase{"HourTensWrapsOverTwoWhenUnitsAboveThree", 15, 20, {0, 0}, tdHourTens, true, {-10, 0}},
        TDigitCase{"HourTensStepsThroughThreeWhenUnitsLow", 12, 0, {0, 0}, tdHourTens, true, {10, 0}},
        TDigitCase{"HourTensDownFromZero", 3, 0, {0, 0}, tdHourTens, false, {20, 0}},
        // Shown 23: units "+" gives 20.
        TDigitCase{"HourUnitsWrapWithinTwenties", 23, 0, {0, 0}, tdHourUnits, true, {-3, 0}},
        TDigitCase{"HourUnitsThroughNine", 9, 0, {0, 0}, tdHourUnits, true, {-9, 0}},
        TDigitCase{"HourWorksOnTheShownHour", 22, 0, {3, 0}, tdHourUnits, true, {-20, 0}},
        // Shown 59: minute tens "+" gives 09.
        TDigitCase{"MinuteTensWrapToZero", 10, 59, {0, 0}, tdMinuteTens, true, {0, -50}},
        TDigitCase{"MinuteUnitsDownWrap", 10, 40, {0, 0}, tdMinuteUnits, false, {0, 9}},
        TDigitCase{"MinuteNoCarryIntoHour", 10, 58, {0, 1}, tdMinuteUnits, true, {0, -8}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
