#include "JoystickIncrement.h"

#include <cmath>

qint32 JoystickIncrement(qint32 value, qint32 delta, qint32 min, qint32 max, qint32 step) {
  if (delta == 0) return value;
  if (max < min) return min;
  const double a = std::fabs(double(delta));
  const double range = double(qint64(max) - qint64(min));
  // Bounded before the conversion: a full deflection on a wide range must not overflow.
  const double steps = std::trunc(std::sqrt(range) * a / 1024.0 * std::exp((a - 32.0) / 32.0)) + 1.0;
  const double move = (delta > 0 ? 1.0 : -1.0) * double(step) * steps;
  const double wanted = double(value) + move;
  return qint32(qBound(double(min), wanted, double(max)));
}
