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

// A modal dialog opened from the timer's own tick (the log-on dialog from the page's tick)
// keeps getting that timer's ticks while it is shown.
TEST(Timer, HandlerThatOpensAModalDialogKeepsTicking) {
  int calls = 0;
  int ticksWhileShown = -1;
  TkvTimer timer(nullptr, 20);
  timer.SetHandler([&] {
    if (++calls > 1) return;
    QDialog dialog;
    QTimer::singleShot(250, &dialog, &QDialog::accept);
    dialog.exec();
    ticksWhileShown = calls - 1;
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return ticksWhileShown >= 0; }, 3000));
  EXPECT_GE(ticksWhileShown, 5);
  // Once the dialog is gone the timer goes on as before.
  const int after = calls;
  ASSERT_TRUE(WaitUntil([&] { return calls >= after + 3; }, 3000));
}

// A handler may destroy its own timer, also after a nested wait restarted it.
TEST(Timer, HandlerMayDestroyItsTimer) {
  for (const bool nestFirst : {false, true}) {
    auto* timer = new TkvTimer(nullptr, 10);
    bool destroyed = false;
    bool nested = false;
    timer->SetHandler([&, timer] {
      if (nested) return;
      if (nestFirst) {
        nested = true;
        SleepAndProcess(40);
        nested = false;
      }
      if (destroyed) return;
      destroyed = true;
      delete timer;
    });
    timer->SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return destroyed; }, 3000)) << nestFirst;
    SleepAndProcess(60);  // nothing runs on the deleted timer
  }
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
