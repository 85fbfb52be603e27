#pragma once
// The joystick moves a value by steps: a small deflection by one step, a larger one by a
// number of steps that grows exponentially with the deflection and with the square root of
// the value's range.

#include <QtGlobal>

// `delta` is the driver's signed axis delta (the dead-zoned position minus the driver's
// centre, 0 at rest). Returns value + sign(delta) * step * n, clamped to min..max, with
// n = trunc(sqrt(max - min) * |delta| / 1024 * e^((|delta| - 32) / 32)) + 1; the value
// unchanged when delta is 0. An empty or inverted range gives min.
qint32 JoystickIncrement(qint32 value, qint32 delta, qint32 min, qint32 max, qint32 step);
