#include "kvClock.h"

#include <QElapsedTimer>

qint64 TkvSteadyClock::NowMs() const {
  // The monotonic reference of QElapsedTimer counts from system start on Linux.
  QElapsedTimer timer;
  timer.start();
  return timer.msecsSinceReference();
}

namespace {
TkvSteadyClock gSteadyClock;
IkvClock* gClock = &gSteadyClock;
}  // namespace

namespace KorvaClock {
IkvClock& Instance() { return *gClock; }
void Install(IkvClock* clock) { gClock = clock ? clock : &gSteadyClock; }
}  // namespace KorvaClock
