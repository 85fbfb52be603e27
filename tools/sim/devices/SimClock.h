#pragma once
// The simulators' clock: microseconds of the system's monotonic clock, the clock the
// console application and both simulators read, so times compare across the programs.

#include <time.h>

#include <QtGlobal>

inline qint64 MonotonicNowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
