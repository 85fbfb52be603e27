/*
 * Implements the joystick's name lookups and its axis and button updates. GetPosition applies the
 * dead zone, and SetAxisPosition compares dead-zoned readings, so a move inside the zone raises no
 * event.
 */
#include "KeyboardJoystick.h"

QString JoystickButtonStateName(TJoystickButtonState state) {
  return state == jbsPressed ? "jbsPressed" : "jbsReleased";
}

QString JoystickAxisName(int axis) {
  switch (axis) {
    case jaX: return "jaX";
    case jaY: return "jaY";
    case jaZ: return "jaZ";
  }
  return {};
}

void TJoystick::SetAxisPosition(int axis, int position) {
  if (!ValidAxis(axis)) return;
  const int before = GetPosition(axis);
  fPosition[axis] = position;
  if (GetPosition(axis) != before && fOnChange[axis]) fOnChange[axis](this);
}

// Raises the event on every report, even when the state repeats.
void TJoystick::SetButtonState(TJoystickButtonState state) {
  fButtonState = state;
  if (fOnChangeButton) fOnChangeButton(this);
}

// With centre 128 and half-width 7, raw 140 gives 133, raw 130 gives 128 and raw 120 gives 127.
int TJoystick::GetPosition(int axis) const {
  if (!ValidAxis(axis)) return 0;
  const int raw = fPosition[axis];
  const int centre = fCentral[axis];
  const int neutral = fNeutral[axis];
  if (raw > centre + neutral) return raw - neutral;
  if (raw < centre - neutral) return raw + neutral;
  return centre;
}
