#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "kvDeferredCalls.h"
#include "kvTimer.h"

// Calls run after their caller returns, in the order asked for, also those deferred by a
// deferred call; a call whose context is gone is skipped.
TEST(DeferredCalls, RunLaterInOrderAndSkipGoneContexts) {
  QObject first;
  auto second = std::make_unique<QObject>();
  std::vector<int> order;
  KvDeferCall(&first, [&] {
    order.push_back(1);
    KvDeferCall(&first, [&] { order.push_back(4); });
  });
  KvDeferCall(second.get(), [&] { order.push_back(99); });
  KvDeferCall(&first, [&] { order.push_back(2); });
  KvDeferCall(&first, [&] { order.push_back(3); });
  second.reset();
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 4; }, 2000));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// A call that waits in a nested loop does not hold up the calls after it, nor those deferred
// while it waits (a device answering while another one's handler shows a message box).
TEST(DeferredCalls, ANestedWaitRunsTheCallsBehindIt) {
  QObject context;
  std::vector<int> order;
  KvDeferCall(&context, [&] {
    order.push_back(1);
    QTimer::singleShot(30, &context, [&] { KvDeferCall(&context, [&] { order.push_back(3); }); });
    SleepAndProcess(200);
    order.push_back(4);
  });
  KvDeferCall(&context, [&] { order.push_back(2); });
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 4; }, 2000));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}
