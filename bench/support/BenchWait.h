#pragma once
// Waiting in a benchmark without spinning: the one-argument processEvents sleeps until
// something happens, where processEvents(WaitForMoreEvents, ms) never sleeps and would count
// the harness's spinning as the console's CPU.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

// Processes events until the condition holds; false after timeoutMs. A 50 ms timer wakes
// the wait so that the deadline is noticed on a silent link.
template <class Condition>
bool ProcessUntil(Condition condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  QTimer wake;
  wake.start(50);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
