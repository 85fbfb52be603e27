#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "TestSupport.h"
#include "kvClock.h"
#include "kvTimer.h"

TEST(Deadline, ExpiresOnlyWhenPendingAndDue) {
  TkvScopedFakeClock clock(0xFFFFFF00LL);  // just below the 32-bit wrap of the tick view
  TkvDeadline deadline;
  EXPECT_FALSE(deadline.Expired());
  deadline.Start(500);
  clock.Advance(499);
  EXPECT_FALSE(deadline.Expired());
  clock.Advance(1);
  EXPECT_TRUE(deadline.Expired());
  deadline.Cancel();
  EXPECT_FALSE(deadline.Expired());
}

// A 25 ms handler keeps firing while another handler waits in SleepAndProcess.
TEST(Timer, KeepsFiringWhileAnotherHandlerSleeps) {
  int fastTicks = 0;
  int ticksSeenBySleeper = -1;
  TkvTimer fast([&] { ++fastTicks; }, 25);
  TkvTimer sleeper(nullptr, 10);
  sleeper.SetHandler([&] {
    sleeper.SetEnabled(false);
    const int before = fastTicks;
    SleepAndProcess(300);
    ticksSeenBySleeper = fastTicks - before;
  });
  fast.SetEnabled(true);
  sleeper.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return ticksSeenBySleeper >= 0; }, 3000));
  EXPECT_GE(ticksSeenBySleeper, 5);
}

// ... and while a modal loop runs.
TEST(Timer, KeepsFiringInsideModalDialog) {
  int ticks = 0;
  TkvTimer fast([&] { ++ticks; }, 25);
  fast.SetEnabled(true);
  QDialog dialog;
  QTimer::singleShot(300, &dialog, &QDialog::accept);
  dialog.exec();
  EXPECT_GE(ticks, 5);
}

// A handler that nests a wait is re-entered by its own timer, at most one call pending.
TEST(Timer, HandlerReentersThroughNestedLoop) {
  int depth = 0;
  int maxDepth = 0;
  int calls = 0;
  TkvTimer timer(nullptr, 20);
  timer.SetHandler([&] {
    ++calls;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (depth == 1) SleepAndProcess(150);
    --depth;
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return calls >= 4 && depth == 0; }, 3000));
  EXPECT_GE(maxDepth, 2);
}

// Beginning to close ends every wait, the outer one too, long before its time.
TEST(Timer, ClosingEndsNestedWaits) {
  bool innerReturned = false;
  bool outerReturned = false;
  bool fullTimePassed = false;
  QTimer fullTime;
  fullTime.setSingleShot(true);
  QObject::connect(&fullTime, &QTimer::timeout, [&] { fullTimePassed = true; });
  fullTime.start(4000);
  TkvTimer closer([&] { KorvaSetClosing(true); }, 50);
  TkvTimer inner(nullptr, 10);
  inner.SetHandler([&] {
    inner.SetEnabled(false);
    closer.SetEnabled(true);
    SleepAndProcess(5000);
    innerReturned = true;
  });
  inner.SetEnabled(true);
  SleepAndProcess(5000);
  outerReturned = true;
  closer.SetEnabled(false);
  KorvaSetClosing(false);
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(outerReturned);
  EXPECT_FALSE(fullTimePassed);
  SleepAndProcess(1);  // waits work again once the closing is called off
}
