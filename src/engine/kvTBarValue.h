#pragma once
// The T-bar value the devices get from the raw console position. The console reports
// 0..1024; a movement counts from the end it started at (0 or 1024), and the first and
// last 60 raw units are dead zones, so the bar resting near an end never starts or
// completes a take by jitter.

inline constexpr int kTBarEnd = 1024;
inline constexpr int kTBarDeadZone = 60;

// A raw position outside 0..1024 counts as the nearest end.
constexpr int KvTBarClampPosition(int position) { return position < 0 ? 0 : position > kTBarEnd ? kTBarEnd : position; }

// (a - 60) x 1024 / 904 rounded to the nearest (ties to even), clamped to 0..1024, where
// a is the distance travelled from the start end.
constexpr int KvTBarValue(int position, int startValue) {
  const int p = KvTBarClampPosition(position);
  const int travelled = startValue == 0 ? p : kTBarEnd - p;
  const int numerator = (travelled - kTBarDeadZone) * kTBarEnd;
  const int denominator = kTBarEnd - 2 * kTBarDeadZone;
  if (numerator <= 0) return 0;
  int value = numerator / denominator;
  const int twiceRest = 2 * (numerator % denominator);
  if (twiceRest > denominator || (twiceRest == denominator && value % 2 == 1)) ++value;
  return value > kTBarEnd ? kTBarEnd : value;
}

static_assert(KvTBarValue(60, 0) == 0 && KvTBarValue(61, 0) == 1 && KvTBarValue(964, 0) == 1024);
static_assert(KvTBarValue(1024, 1024) == 0 && KvTBarValue(0, 1024) == 1024 && KvTBarValue(2000, 0) == 1024);
