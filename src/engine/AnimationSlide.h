#pragma once
// TAnimationSlide: the motion of a panel that slides between a hidden and a shown rest
// position. It speeds up over the first third of the way, glides over the second and brakes
// over the last; the slide lasts a fixed time, after which the panel sits exactly at its
// rest position. A slide reversed halfway takes as long back as it had run. Times are the
// program clock's 64-bit milliseconds, given by the caller, so the motion is stepped on any
// clock.

#include <QPoint>
#include <QtGlobal>

enum TAnimationMode : int { amFix = 0, amSlide = 1 };
enum TAnimationSlideTransition : int { astNone = 0, astSlideIn = 1, astSlideOut = 2 };

struct TAnimationVector {
  float X = 0;
  float Y = 0;
};

class TAnimationSlide {
 public:
  static constexpr quint32 kDefaultDurationMs = 750;

  TAnimationSlide(QPoint positionShow, QPoint positionHide, quint32 durationMs = kDefaultDurationMs);

  // Starts, reverses or ends a slide at `now` (nothing when t is the current transition).
  // Ending places the panel exactly at the rest position of the slide that ran.
  void SetTransition(TAnimationSlideTransition t, qint64 now);
  // One step of a running slide, `intervalMs` after the previous one. Returns the
  // transition that ended at this step (astNone when the slide goes on or none runs).
  TAnimationSlideTransition Step(qint64 now, int intervalMs);

  TAnimationSlideTransition GetTransition() const { return transition; }
  bool Running() const { return transition != astNone; }
  // The panel's place: the current position rounded to whole pixels.
  QPoint Position() const;
  TAnimationVector GetSpeed() const { return speed; }
  // Milliseconds the running slide counts as done (it ends at `duration`).
  qint64 Elapsed(qint64 now) const { return now - timeStart; }
  quint32 GetDuration() const { return duration; }
  QPoint GetPositionShow() const { return positionShow; }
  QPoint GetPositionHide() const { return positionHide; }

 private:
  // The motion along one axis for one step; `show` and `hide` are that axis's rest positions.
  void StepAxis(float show, float hide, float intervalMs, float& accel, float& spd, float& position) const;

  QPoint positionShow;
  QPoint positionHide;
  TAnimationSlideTransition transition = astNone;
  TAnimationVector acceleration;
  TAnimationVector speed;
  TAnimationVector currentPosition;
  quint32 duration;
  qint64 timeStart = 0;
};
