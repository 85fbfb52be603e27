#pragma once
// TJoystick: three axes with a dead zone around a calibrated centre, and a button.
// Outside the dead zone the scale is shifted by its half-width towards the centre, so the
// reading stays continuous: centre C, half-width N, raw P gives P - N above C + N,
// P + N below C - N, and C in between.

#include <QString>
#include <array>
#include <functional>

#include "kvTypes.h"
#include "kvEvent.h"

enum TJoystickButtonState { jbsReleased = 0, jbsPressed = 1 };
enum TJoystickAxis { jaX = 0, jaY = 1, jaZ = 2 };
inline constexpr int kJoystickAxisCount = 3;

// "jbsReleased", "jbsPressed"; "jaX", "jaY", "jaZ" (empty for another value).
QString JoystickButtonStateName(TJoystickButtonState state);
QString JoystickAxisName(int axis);

// TJoystickVector (x, y, z; the centre 128 by default) is the show model's.

class TJoystick {
 public:
  using TOnChange = std::function<void(TJoystick* sender)>;
  static constexpr int kDefaultNeutral = 7;
  static constexpr int kDefaultCentral = 128;

  // 0 X, 1 Y, 2 Z; other axes are ignored. Raises the axis event when the dead-zoned
  // position changes.
  void SetAxisPosition(int axis, int position);
  void SetButtonState(TJoystickButtonState state);

  int GetPositionX() const { return GetPosition(jaX); }
  int GetPositionY() const { return GetPosition(jaY); }
  int GetPositionZ() const { return GetPosition(jaZ); }
  // The dead-zoned position of an axis; 0 for an invalid axis.
  int GetPosition(int axis) const;
  int GetRawPosition(int axis) const { return ValidAxis(axis) ? fPosition[axis] : 0; }
  TJoystickButtonState GetButtonState() const { return fButtonState; }

  // Takes the current raw positions as the centres.
  void CalibrateNow() { fCentral = fPosition; }
  TJoystickVector GetCentral() const { return {fCentral[jaX], fCentral[jaY], fCentral[jaZ]}; }
  void SetCentral(const TJoystickVector& central) { fCentral = {central.x, central.y, central.z}; }
  TJoystickVector GetNeutral() const { return {fNeutral[jaX], fNeutral[jaY], fNeutral[jaZ]}; }
  void SetNeutral(const TJoystickVector& neutral) { fNeutral = {neutral.x, neutral.y, neutral.z}; }

  void SetOnChangeX(TOnChange handler) { KvSetHandler(fOnChange[jaX], std::move(handler), Q_FUNC_INFO); }
  void SetOnChangeY(TOnChange handler) { KvSetHandler(fOnChange[jaY], std::move(handler), Q_FUNC_INFO); }
  void SetOnChangeZ(TOnChange handler) { KvSetHandler(fOnChange[jaZ], std::move(handler), Q_FUNC_INFO); }
  void SetOnChangeButton(TOnChange handler) { KvSetHandler(fOnChangeButton, std::move(handler), Q_FUNC_INFO); }

  static bool ValidAxis(int axis) { return axis >= 0 && axis < kJoystickAxisCount; }

 private:
  std::array<int, kJoystickAxisCount> fPosition{kDefaultCentral, kDefaultCentral, kDefaultCentral};
  TJoystickButtonState fButtonState = jbsReleased;
  std::array<int, kJoystickAxisCount> fNeutral{kDefaultNeutral, kDefaultNeutral, kDefaultNeutral};
  std::array<int, kJoystickAxisCount> fCentral{kDefaultCentral, kDefaultCentral, kDefaultCentral};
  std::array<TOnChange, kJoystickAxisCount> fOnChange;
  TOnChange fOnChangeButton;
};
