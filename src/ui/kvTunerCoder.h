#pragma once
// TkvTunerCoder: a value set with a console coder or by touch (a slider). The coder
// accelerates: a slowly turned coder moves one step per detent, a fast one up to a tenth
// of the range per detent. Every change the operator makes is reported (and logged);
// while the slider is dragged, at most once per 16 ms.

#include <QtGlobal>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class QLabel;
class QSlider;

class TkvTunerCoder : public TkvCustomControl, public TkvLoggedControl {
  Q_OBJECT
 public:
  static constexpr qint64 kDragReportMs = 16;

  explicit TkvTunerCoder(QWidget* parent = nullptr);

  // Detents per step for a coder event dt milliseconds after the previous one over the
  // range: trunc(range / (10 * dt ^ (log10(range) / 3))) + 1; 1 for an empty range.
  static qint64 Acceleration(qint64 range, qint64 dtMs);

  void SetMini(qint32 value);
  void SetMaxi(qint32 value);
  void SetStep(qint32 value);
  void SetDisplayFactor(double value);
  void SetDisplayTime(bool value);
  void SetCoderNumber(int value) { fCoderNumber = value; }
  qint32 GetMini() const { return fMini; }
  qint32 GetMaxi() const { return fMaxi; }
  qint32 GetStep() const { return fStep; }
  qint32 GetValue() const { return fValue; }
  int GetCoderNumber() const { return fCoderNumber; }
  QString GetDisplayText() const;

  // Programmatic: clamped; reports a change only when the value shown changes.
  void SetValue(qint32 value);
  // As if the operator set the value.
  void SetUserValue(qint32 value);
  // Delta detents from the console coder.
  void CoderEvent(int delta);
  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  void UpdateDisplay();

  void SetOnChange(std::function<void(TkvTunerCoder*)> handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnUserChange(std::function<void(TkvTunerCoder*)> handler) { KvSetHandler(fOnUserChange, std::move(handler), Q_FUNC_INFO); }

  // The slider pressed and released by the operator's finger.
  void SliderPressed();
  void SliderReleased();

 private:
  void OnTrackChange();

  qint32 fMini = 0;
  qint32 fMaxi = 65535;
  qint32 fStep = 1;
  qint32 fValue = 0;
  int fCoderNumber = 0;
  double fDisplayFactor = 1.0;
  bool fDisplayTime = false;
  bool fAutoRepaint = true;
  qint64 fLastEventTime = 0;
  bool userChanged = false;
  bool userChanging = false;
  QLabel* fLabel;
  QSlider* fTrackBar;
  std::function<void(TkvTunerCoder*)> fOnChange;
  std::function<void(TkvTunerCoder*)> fOnUserChange;
};
