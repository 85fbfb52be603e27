// The coder-driven tuner: acceleration, clamping, change reporting.
#include <gtest/gtest.h>

#include "KeyboardEvents.h"
#include "kvClock.h"
#include "kvTunerCoder.h"

namespace {

// Expected step per detent for a range and the time since the previous detent. At dt 1 the step is
// range / 10 + 1 (255 gives 26, 65535 gives 6554). It falls from 2 to 1 between dt 56 and 57, and
// it never drops below 1, even for ranges of 0 or below. The last row uses twice the largest
// 32-bit value, held in qint64.
TEST(TunerAcceleration, Table) {
  const struct {
    qint64 range, dt, k;
  } cases[] = {
      {255, 1, 26},  {255, 56, 2},      {255, 57, 1},  {255, 1000, 1}, {65535, 1, 6554},
      {65535, 0, 6554} /* dt is at least 1 */, {0, 1, 1}, {-10, 1, 1}, {1, 1, 1}, {10, 1, 2},
      {std::numeric_limits<qint32>::max() * qint64(2), 1, std::numeric_limits<qint32>::max() * qint64(2) / 10 + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TkvTunerCoder::Acceleration(c.range, c.dt), c.k) << c.range << " @" << c.dt;
}

class TunerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fTuner.SetOnUserChange([this](TkvTunerCoder* t) { fUserChanges.push_back(t->GetValue()); });
    fTuner.SetContainersHierarchy(QStringLiteral("\\SystemConfig\\Brightness"));
    fTuner.SetOnAddToLog([this](const QString& event, const QString& text) { fLog << event + QLatin1Char('|') + text; });
  }
  // The fake clock starts at 100000, so the first detent is far from any earlier one.
  TkvScopedFakeClock fClock{100000};
  TkvTunerCoder fTuner;
  std::vector<int> fUserChanges;
  QStringList fLog;
};

TEST_F(TunerTest, FastDetentsOnAWideRangeAccelerate) {
  // The first detent moves the value by 1; the next, one tick later, moves it by 6554, the table's
  // value for range 65535 at dt 1, giving 6555.
  fTuner.CoderEvent(1);
  fClock.Advance(1);
  fTuner.CoderEvent(1);
  EXPECT_EQ(fTuner.GetValue(), 6554 + 1) << "the first detent comes long after the last";
  EXPECT_EQ(fUserChanges, (std::vector<int>{1, 6555}));
  EXPECT_EQ(fLog.last(), QStringLiteral("TrkChange|kvTunerCoder : \\SystemConfig\\Brightness -> 6555"));
}

TEST_F(TunerTest, ValuesStayInTheRangeWhateverTheCoderDoes) {
  fTuner.SetMini(-100);
  fTuner.SetMaxi(100);
  // A step far larger than the range, and deltas of ±30000, must still end at the bounds.
  fTuner.SetStep(1000000);
  fTuner.CoderEvent(30000);
  EXPECT_EQ(fTuner.GetValue(), 100);
  fTuner.CoderEvent(-30000);
  EXPECT_EQ(fTuner.GetValue(), -100);

  fTuner.SetMini(7);
  fTuner.SetMaxi(7);
  fTuner.CoderEvent(5);
  EXPECT_EQ(fTuner.GetValue(), 7) << "an empty range stays put";
}

TEST_F(TunerTest, ProgrammaticChangesAreNotTheUsers) {
  // SetValue never reports a user change; SetUserValue reports only when the value changes, and a
  // later SetValue must not report again.
  fTuner.SetValue(40);
  EXPECT_TRUE(fUserChanges.empty());
  fTuner.SetUserValue(40);
  EXPECT_TRUE(fUserChanges.empty()) << "the value shown did not change";
  fTuner.SetUserValue(41);
  EXPECT_EQ(fUserChanges, std::vector<int>{41});
  fTuner.SetValue(42);
  EXPECT_EQ(fUserChanges.size(), 1u) << "a stale user mark was cleared";
}

// The value 11 comes 5 after 10 and is not reported; 12 comes 20 later and is; the release reports
// the last value again.
TEST_F(TunerTest, DraggingReportsAtMostEvery16Ms) {
  fTuner.SliderPressed();
  fTuner.SetValue(10);
  fClock.Advance(5);
  fTuner.SetValue(11);
  fClock.Advance(20);
  fTuner.SetValue(12);
  fTuner.SliderReleased();
  EXPECT_EQ(fUserChanges, (std::vector<int>{10, 12, 12}));
}

TEST_F(TunerTest, CoderEventsReachOnlyTheTunerOfThatCoder) {
  fTuner.SetCoderNumber(2);
  fTuner.show();
  TKeyboardEventCoder event;
  event.CoderNumber = 3;
  event.Delta = 4;
  fTuner.OnKeyboardEvent(nullptr, event);
  EXPECT_EQ(fTuner.GetValue(), 0);
  event.CoderNumber = 2;
  fTuner.OnKeyboardEvent(nullptr, event);
  EXPECT_EQ(fTuner.GetValue(), 4);
}

TEST_F(TunerTest, LabelShowsTimeOrScaledValue) {
  fTuner.SetValue(25);
  EXPECT_EQ(fTuner.GetDisplayText(), QStringLiteral("   25"));
  fTuner.SetDisplayFactor(2.0);
  EXPECT_EQ(fTuner.GetDisplayText(), QStringLiteral("   50"));
  fTuner.SetDisplayTime(true);
  EXPECT_EQ(fTuner.GetDisplayText(), QStringLiteral("2.5s"));
}

}  // namespace
