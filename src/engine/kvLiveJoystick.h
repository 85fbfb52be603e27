#pragma once
// TkvLiveJoystick: the console joystick on the live page. A settings key binds it to the
// position, size, mask position or mask size of the current PIP or layer, or to the
// position of the current logo; the programming frame then shows the matching adjustment.
// Every 75 ms the deflection of each axis moves the frame's coders as if the operator
// turned them (small deflections one step, larger ones more); the Z axis resizes keeping
// the proportions. The button steps through the preset's PIPs, logos and layers.
//
// Deflections are the console driver's signed deltas: the dead-zoned position minus the
// driver's centre for that axis, 0 at rest.

#include <array>
#include <functional>

#include "kvSelectionFrame.h"
#include "kvShowSelection.h"

// Adjustments of the PIP and layer frames that the joystick switches between.
enum TkvFrameAdjust : int { faTransition = 0, faWindow = 1, faMask = 2 };

struct TkvLiveJoystickLinks {
  // A show is shown, the page is in it and no wait holds its processing.
  std::function<bool()> Active;
  std::function<bool(int key)> KeyLightOn;
  // The driver's current delta of an axis (0 X, 1 Y, 2 Z), and its centre.
  std::function<int(int axis)> AxisDelta;
  std::function<int(int axis)> AxisCentre;
  // The coder panel's coders 1..4.
  std::function<qint32(int coder)> CoderValue;
  std::function<qint32(int coder)> CoderMini;
  std::function<qint32(int coder)> CoderMaxi;
  std::function<qint32(int coder)> CoderStep;
  std::function<void(int coder, qint32 value)> SetCoderByUser;
  // The adjustment the PIP or layer frame shows, and switching it.
  std::function<int()> FrameAdjust;
  std::function<void(int adjust)> SetFrameAdjust;
  // Shows the current element's frame.
  std::function<void()> ShowElementFrame;
  std::function<void()> Refresh;
};

class TkvLiveJoystick {
 public:
  static constexpr int kAxisCount = 3;
  static constexpr int kPipRangeMax = 255;

  TkvLiveJoystick(TkvShowSelection& selection, TkvLiveJoystickLinks links);
  TkvLiveJoystickLinks& Links() { return fLinks; }

  // Binds the joystick to a settings key (15..19), or unbinds it (0, 20). The frame's own
  // mode switch reports back here; that report is not acted on again.
  void SetJoyStickKey(int key);
  int GetJoyStickKey() const { return fSelection.fJoyStickKey; }

  // An axis event: the new dead-zoned position of the axis.
  void MessageJoyPosEvent(int axis, int position);
  // The increments read again from the driver (after a wait dropped the axis events).
  void RefreshJoyMovingIncrement();
  void ClearJoyMovingIncrement() { fIncrement = {}; }
  int GetIncrement(int axis) const { return axis >= 0 && axis < kAxisCount ? fIncrement[axis] : 0; }
  // The 75 ms step: the increments applied to the frame's coders.
  void Apply();
  // The button: the next PIP, logo or layer of the current preset becomes current.
  void MessageJoyBtnEvent(bool pressed);

 private:
  bool Bound() const;
  void ApplyPair(int coderX, int coderY, bool ownRange);
  void ApplySize(bool ownRange, qint32 zMini);
  qint32 Move(int coder, int delta, bool ownRange, qint32 mini) const;

  TkvShowSelection& fSelection;
  TkvLiveJoystickLinks fLinks;
  std::array<int, kAxisCount> fIncrement{};
  double fAspect = 1.0;
  int fSettingKey = 0;
};

// The element after `current` in the preset (element order, wrapping) that the joystick
// can move: a PIP, a logo or a layer; -1 when the preset has none.
int KvNextJoystickElement(const TkvScreen& screen, const TkvPreset& preset, int current);
