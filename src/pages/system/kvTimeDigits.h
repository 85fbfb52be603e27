#pragma once
// The digit buttons of the "Time" page: each steps one digit of the shown console time,
// wrapping within that digit's range, and changes the clock offset to match. The hour
// digits work on the hour alone (no carry from the minutes), so the offset hour stays
// within -23..23 and the offset minute within -59..59.

#include "kvSetup.h"

enum TTimeDigit { tdHourTens, tdHourUnits, tdMinuteTens, tdMinuteUnits };

// hour, minute: the PC's time of day; up: the "+" button, else "-".
TTimeOffset StepTimeDigit(int hour, int minute, const TTimeOffset& offset, TTimeDigit digit, bool up);
