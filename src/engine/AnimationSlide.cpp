/*
 * Moves a panel between its hide and show points in steps the caller drives. SetTransition starts
 * a slide from a rest point, reverses one in place, or ends one at a rest point. Step ends the
 * slide once the duration has run, and otherwise moves each axis through StepAxis.
 */
#include "AnimationSlide.h"

#include <cmath>

namespace {
float Sign(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

TAnimationVector VectorOf(QPoint point) { return {float(point.x()), float(point.y())}; }
}  // namespace

TAnimationSlide::TAnimationSlide(QPoint show, QPoint hide, quint32 durationMs)
    : positionShow(show), positionHide(hide), currentPosition(VectorOf(hide)), duration(durationMs) {}

void TAnimationSlide::SetTransition(TAnimationSlideTransition t, qint64 now) {
  if (t == transition) return;
  const bool reversal =
      (t == astSlideIn && transition == astSlideOut) || (t == astSlideOut && transition == astSlideIn);
  if (reversal) {
    // The time already run becomes the time left.
    speed = {-speed.X, -speed.Y};
    // The elapsed time e becomes duration - e. A slide started at 1000 with duration 750 and
    // reversed at 1300 (e = 300) gets timeStart 850, so Elapsed reads 450 and 300 ms remain.
    timeStart = 2 * now - (timeStart + qint64(duration));
  } else if (t == astSlideIn || t == astSlideOut) {
    currentPosition = VectorOf(t == astSlideIn ? positionHide : positionShow);
    speed = {};
    timeStart = now;
  } else {
    currentPosition = VectorOf(transition == astSlideIn ? positionShow : positionHide);
    speed = {};
    acceleration = {};
  }
  transition = t;
}

TAnimationSlideTransition TAnimationSlide::Step(qint64 now, int intervalMs) {
  if (transition == astNone) return astNone;
  // The time is checked before any move, so a step at or past the duration puts the panel on the
  // rest point instead of moving it.
  if (now - timeStart >= qint64(duration)) {
    const TAnimationSlideTransition ended = transition;
    SetTransition(astNone, now);
    return ended;
  }
  const float interval = float(intervalMs);
  StepAxis(float(positionShow.x()), float(positionHide.x()), interval, acceleration.X, speed.X, currentPosition.X);
  StepAxis(float(positionShow.y()), float(positionHide.y()), interval, acceleration.Y, speed.Y, currentPosition.Y);
  return astNone;
}

void TAnimationSlide::StepAxis(float show, float hide, float intervalMs, float& accel, float& spd,
                               float& position) const {
  const float dist = std::fabs(show - hide);
  const float span = float(qMax<quint32>(duration, 1));
  // With duration 750, 300 px between the points and 25 ms steps, vmax is 15 px per step, brake is
  // 100 px and a is 1.5.
  const float vmax = intervalMs * 1.5f * dist / span;
  const float brake = dist / 3.0f;
  const float a = 3.0f * intervalMs * vmax / span;

  const bool slidingIn = transition == astSlideIn;
  const float target = slidingIn ? show : hide;
  const float origin = slidingIn ? hide : show;
  float remaining = target - position;
  // Past the target: no more pull towards it.
  if (Sign(remaining) != Sign(target - origin)) remaining = 0;

  const float r = std::fabs(remaining);
  // With more than two thirds of the way left the panel speeds up, through the middle third it
  // glides, and over the last third it accelerates against its motion.
  if (r > 2 * brake)
    accel = Sign(remaining) * a;
  else if (r >= brake)
    accel = 0;
  else
    accel = -Sign(remaining) * a;

  // A change that would take the speed past vmax + a is skipped, which caps the speed.
  if (std::fabs(spd + accel) <= vmax + a) spd += accel;
  position += spd;
}

QPoint TAnimationSlide::Position() const {
  return {int(std::lround(currentPosition.X)), int(std::lround(currentPosition.Y))};
}
