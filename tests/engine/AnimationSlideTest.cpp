// The sliding panel's motion, stepped tick by tick as the 25 ms timer does.
#include <gtest/gtest.h>

#include "AnimationSlide.h"

namespace {

// Each step advances the clock by 25 ms; the slide lasts 750 ms, so it ends at tick 30.
constexpr int kTick = 25;
const QPoint kShow(600, 0);
const QPoint kHide(800, 0);

class AnimationSlideTest : public ::testing::Test {
 protected:
  // Steps one tick; returns the transition that ended at it.
  TAnimationSlideTransition Tick() {
    // The clock moves first, so Step sees the time at the end of this tick.
    fNow += kTick;
    return fSlide.Step(fNow, kTick);
  }
  void Ticks(int count) {
    // An ASSERT failure here returns only from Ticks, so the caller goes on running.
    for (int i = 0; i < count; ++i) ASSERT_EQ(Tick(), astNone) << "ended early, at tick " << i + 1;
  }

  qint64 fNow = 5'000'000'000;  // past any 32-bit tick count
  TAnimationSlide fSlide{kShow, kHide};
};

TEST_F(AnimationSlideTest, SlideInSpeedsUpGlidesBrakesAndRestsExactlyAtTheShownPlace) {
  EXPECT_EQ(fSlide.Position(), kHide);
  // The slide starts from the hidden place at the current time.
  fSlide.SetTransition(astSlideIn, fNow);
  // Tick number -> left edge: one more pixel per tick up to the top speed (10, and one
  // acceleration step above it), a glide through the middle third, braking in the last.
  const struct {
    int Tick;
    int X;
  } expected[] = {{1, 799},  {2, 797},  {3, 794},  {10, 745}, {11, 734}, {12, 723},
                  {17, 668}, {18, 657}, {19, 647}, {25, 608}, {28, 602}, {29, 602}};
  int tick = 0;
  int previousX = kHide.x();
  for (const auto& e : expected) {
    while (tick < e.Tick) {
      ASSERT_EQ(Tick(), astNone);
      ++tick;
      EXPECT_LE(fSlide.Position().x(), previousX) << "the panel moves only one way";
      EXPECT_LE(std::abs(fSlide.GetSpeed().X), 11.0f);
      previousX = fSlide.Position().x();
    }
    EXPECT_EQ(fSlide.Position(), QPoint(e.X, 0)) << "tick " << e.Tick;
  }
  // Tick 30 is 30 × 25 = 750 ms after the start.
  EXPECT_EQ(Tick(), astSlideIn) << "750 ms after the start the slide ends";
  EXPECT_EQ(fSlide.Position(), kShow);
  EXPECT_FALSE(fSlide.Running());
  EXPECT_EQ(Tick(), astNone) << "at rest nothing moves";
  EXPECT_EQ(fSlide.Position(), kShow);
}

TEST_F(AnimationSlideTest, SlideOutMirrorsTheSlideIn) {
  fSlide.SetTransition(astSlideOut, fNow);
  EXPECT_EQ(fSlide.Position(), kShow) << "a slide-out starts from the shown place";
  // Ten ticks out reach 655, where ten ticks in reached 745, both 55 pixels from the start.
  Ticks(10);
  EXPECT_EQ(fSlide.Position(), QPoint(655, 0));
  Ticks(19);
  EXPECT_EQ(fSlide.Position(), QPoint(798, 0));
  EXPECT_EQ(Tick(), astSlideOut);
  EXPECT_EQ(fSlide.Position(), kHide);
}

TEST_F(AnimationSlideTest, ASlideOutReversedAfter300MsRunsBackIn300Ms) {
  fSlide.SetTransition(astSlideOut, fNow);
  // Twelve ticks are 300 ms, with 450 ms of the slide left.
  Ticks(12);
  EXPECT_EQ(fSlide.Position(), QPoint(677, 0));
  fSlide.SetTransition(astSlideIn, fNow);
  EXPECT_EQ(fSlide.GetTransition(), astSlideIn);
  // The 300 ms run out becomes 300 ms left, shown as 750 - 300 = 450 elapsed.
  EXPECT_EQ(fSlide.Elapsed(fNow), 450) << "the time run becomes the time left";
  EXPECT_FLOAT_EQ(fSlide.GetSpeed().X, -11.0f) << "the panel turns back at the speed it had";
  Ticks(1);
  // The first tick back moves by the speed kept at the reversal: 677 - 11 = 666.
  EXPECT_EQ(fSlide.Position(), QPoint(666, 0));
  Ticks(10);
  EXPECT_LT(fSlide.Position().x(), 666);
  EXPECT_GT(fSlide.Position().x(), kShow.x());
  // 11 ticks are 275 ms, so the twelfth, at 300 ms, ends the slide-in.
  EXPECT_EQ(Tick(), astSlideIn) << "300 ms after the reversal";
  EXPECT_EQ(fSlide.Position(), kShow);
}

TEST_F(AnimationSlideTest, RepeatedRequestsChangeNothingAndEndingAtRestIsHarmless) {
  // A request for no transition leaves the panel resting where it was.
  fSlide.SetTransition(astNone, fNow);
  EXPECT_EQ(fSlide.Position(), kHide);
  fSlide.SetTransition(astSlideIn, fNow);
  Ticks(4);
  const QPoint before = fSlide.Position();
  fSlide.SetTransition(astSlideIn, fNow);
  EXPECT_EQ(fSlide.Position(), before) << "a second slide-in does not restart the slide";
  // Elapsed still counts from the first slide-in, four ticks or 100 ms.
  EXPECT_EQ(fSlide.Elapsed(fNow), 4 * kTick);
}

}  // namespace
