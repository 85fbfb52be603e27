#pragma once
// TTimeSettings: the "Time" page of the system configuration. It shows the console's
// clock with the offset being edited; "+" and "-" step one digit of it, "Reset" clears
// the offset. The setup takes the offset only when the dialog closes with OK.

#include <QTime>
#include <functional>

#include "kvFrame.h"
#include "kvSetup.h"
#include "kvTimeDigits.h"

class QLabel;
class TkvButton;

class TTimeSettings : public TkvFrame {
  Q_OBJECT
 public:
  explicit TTimeSettings(QWidget* parent = nullptr);

  // The PC's time of day (tests give a fixed one).
  void SetTimeSource(std::function<QTime()> source) { fTimeSource = std::move(source); }
  // Reads the PC's time again and shows it with the offset.
  void Refresh();
  // "+" (up) or "-" of one digit.
  void StepDigit(TTimeDigit digit, bool up);
  void Reset();

  const TTimeOffset& GetOffset() const { return offset; }
  void SetOffset(const TTimeOffset& value);
  TkvButton* Button(TTimeDigit digit, bool up) const { return fButtons[digit][up ? 1 : 0]; }

  QLabel* LblTime;
  TkvButton* BtnResetTime;

 private:
  std::function<QTime()> fTimeSource = [] { return QTime::currentTime(); };
  QTime currentTime;
  TTimeOffset offset;
  TkvButton* fButtons[4][2] = {};  // [digit][down, up]
};
