/*
 * Turns a press on a digit button into a new clock offset by changing only that digit of the shown
 * time.
 */
#include "kvTimeDigits.h"

namespace {

int Mod(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

}  // namespace

TTimeOffset StepTimeDigit(int hour, int minute, const TTimeOffset& offset, TTimeDigit digit, bool up) {
  const int step = up ? 1 : -1;
  TTimeOffset result = offset;
  if (digit == tdHourTens || digit == tdHourUnits) {
    const int shown = Mod(hour + offset.Hour + 24, 24);
    int tens = shown / 10, units = shown % 10;
    if (digit == tdHourTens)
      tens = units > 3 ? Mod(tens + step, 2) : Mod(tens + step, 3);
    else
      units = tens == 2 ? Mod(units + step, 4) : Mod(units + step, 10);
    result.Hour = 10 * tens + units - hour;
  } else {
    const int shown = Mod(minute + offset.Minute + 60, 60);
    int tens = shown / 10, units = shown % 10;
    if (digit == tdMinuteTens)
      tens = Mod(tens + step, 6);
    else
      units = Mod(units + step, 10);
    result.Minute = 10 * tens + units - minute;
  }
  return result;
}
