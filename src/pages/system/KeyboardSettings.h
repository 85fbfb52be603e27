#pragma once
// TKeyboardSettings: the "Keyboard" page of the system configuration. The operator tests
// the console here: every key but Enter and Exit toggles its own light, the gauges follow
// the joystick and the T-bar. The brightness goes to the console at once and "Calibrate"
// makes the joystick's resting position its centre at once; the setup keeps both only
// when the dialog closes with OK.

#include "kvFrame.h"
#include "kvTypes.h"

class QWidget;
class TkvButton;
class TkvTunerCoder;

// A key-test light: the red and green rhythms of a key being tested.
inline constexpr quint16 kKeyTestRed = 0x2BC0;
inline constexpr quint16 kKeyTestGreen = 0x8B30;

class TKeyboardSettings : public TkvFrame {
  Q_OBJECT
 public:
  explicit TKeyboardSettings(QWidget* parent = nullptr);

  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  // "Calibrate".
  void Calibrate();

  // The bar length of a joystick gauge for a deviation: round(sqrt(|d|) x 11).
  static int JoystickBarLength(int deviation);
  // The bar height of the T-bar gauge of that height: round(position x (h - 2) / 1024).
  static int TBarBarHeight(int position, int height);

  TkvTunerCoder* coderKeyboardBrightness;
  TkvButton* BtnJoystickCalibrate;
  QWidget* pbGaugeJoyX;
  QWidget* pbGaugeJoyY;
  QWidget* pbGaugeJoyZ;
  QWidget* pbGaugeTBar;

  TJoystickVector fJoystickModPoint{0, 0, 0};
  int fTBarModValue = 0;
  TJoystickVector joystickNeutral;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void RepaintJoystickGauges();
};
