/*
 * Holds a clamped integer that is shown on a label and mirrored by a slider. Coder events and
 * programmatic sets pass through SetValue, and every slider value change reaches OnTrackChange.
 * The userChanged and userChanging flags decide whether OnTrackChange logs and calls the
 * user-change handler, while the plain change handler runs on every change. fLastEventTime is
 * shared: it paces coder acceleration and throttles reports during a drag.
 */
#include "kvTunerCoder.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "KeyboardEvents.h"
#include "kvClock.h"

TkvTunerCoder::TkvTunerCoder(QWidget* parent)
    : TkvCustomControl(parent), fLabel(new QLabel(this)), fTrackBar(new QSlider(Qt::Horizontal, this)) {
  setFixedSize(200, 110);
  auto* layout = new QVBoxLayout(this);
  fLabel->setAlignment(Qt::AlignCenter);
  fLabel->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: bold;"));
  layout->addWidget(fLabel);
  layout->addWidget(fTrackBar);
  fTrackBar->setFocusPolicy(Qt::NoFocus);
  fTrackBar->setRange(fMini, fMaxi);
  connect(fTrackBar, &QSlider::valueChanged, this, [this] { OnTrackChange(); });
  connect(fTrackBar, &QSlider::sliderPressed, this, [this] { SliderPressed(); });
  connect(fTrackBar, &QSlider::sliderReleased, this, [this] { SliderReleased(); });
  UpdateDisplay();
}

qint64 TkvTunerCoder::Acceleration(qint64 range, qint64 dtMs) {
  if (range <= 0) return 1;
  const double dt = double(qMax<qint64>(1, dtMs));
  // For range 65535 the exponent is log10(65535)/3, about 1.61. A dt of 1 ms gives trunc(6553.5)+1
  // = 6554. A dt of 100 ms gives 100^1.61 ≈ 1626, so trunc(65535/16256)+1 = 5. A dt of 1000 ms
  // gives about 1000^1.61 ≈ 65535, so 0+1 = 1.
  const double k = std::trunc(double(range) / (10.0 * std::pow(dt, std::log10(double(range)) / 3.0)));
  return qint64(qBound(0.0, k, double(range))) + 1;
}

void TkvTunerCoder::SetMini(qint32 value) {
  fMini = value;
  fTrackBar->setRange(fMini, qMax(fMini, fMaxi));
  SetValue(fValue);
}

void TkvTunerCoder::SetMaxi(qint32 value) {
  fMaxi = value;
  fTrackBar->setRange(fMini, qMax(fMini, fMaxi));
  SetValue(fValue);
}

void TkvTunerCoder::SetStep(qint32 value) { fStep = value; }

void TkvTunerCoder::SetDisplayFactor(double value) {
  fDisplayFactor = value;
  UpdateDisplay();
}

void TkvTunerCoder::SetDisplayTime(bool value) {
  fDisplayTime = value;
  UpdateDisplay();
}

void TkvTunerCoder::SetValue(qint32 value) {
  // When Maxi is below Mini the value sticks at Mini instead of calling qBound with inverted
  // bounds.
  const qint32 bounded = fMaxi < fMini ? fMini : qBound(fMini, value, fMaxi);
  fValue = bounded;
  // An unchanged slider emits no valueChanged, so OnTrackChange would never clear the user flag;
  // it is cleared here so it cannot turn a later programmatic change into a reported one.
  if (fTrackBar->value() == bounded) userChanged = false;
  else fTrackBar->setValue(bounded);  // reports the change
  UpdateDisplay();
}

void TkvTunerCoder::SetUserValue(qint32 value) {
  userChanged = true;
  SetValue(value);
}

void TkvTunerCoder::CoderEvent(int delta) {
  userChanged = true;
  const qint64 now = KorvaClock::NowMs();
  const qint64 dt = qMax<qint64>(1, now - fLastEventTime);
  const qint64 range = qint64(fMaxi) - qint64(fMini);
  const qint64 k = Acceleration(range, dt);
  // 64-bit arithmetic, then back into the tuner's range: a fast coder never wraps.
  const qint64 wanted = qint64(fValue) + k * qint64(delta) * qint64(fStep);
  SetValue(qint32(qBound(qint64(fMini), wanted, qint64(qMax(fMini, fMaxi)))));
  // Stamped after the step so the next event's dt measures the gap between detents.
  fLastEventTime = now;
}

void TkvTunerCoder::OnKeyboardEvent(QObject*, const TKeyboardEvent& event) {
  if (event.EventType != evCoder || !isVisible()) return;
  const auto& coder = static_cast<const TKeyboardEventCoder&>(event);
  if (coder.CoderNumber == fCoderNumber) CoderEvent(coder.Delta);
}

void TkvTunerCoder::SliderPressed() { userChanging = true; }

void TkvTunerCoder::SliderReleased() {
  userChanging = false;
  userChanged = true;
  OnTrackChange();
}

void TkvTunerCoder::OnTrackChange() {
  fValue = fTrackBar->value();
  UpdateDisplay();
  const qint64 now = KorvaClock::NowMs();
  // During a drag, reports are spaced at least kDragReportMs apart; a release, a coder event or
  // SetUserValue sets userChanged and always reports.
  const bool report = userChanged || (userChanging && now - fLastEventTime >= kDragReportMs);
  if (report) {
    AddToLog(QStringLiteral("TrkChange"), QStringLiteral("kvTunerCoder"), QString::number(fValue));
    if (fOnUserChange) fOnUserChange(this);
    userChanged = false;
    if (userChanging) fLastEventTime = now;
  }
  if (fOnChange) fOnChange(this);
}

QString TkvTunerCoder::GetDisplayText() const {
  return fDisplayTime ? QString::asprintf("%2.1fs", double(fValue) / 10.0)
                      : QString::asprintf("%5.0f", double(fValue) * fDisplayFactor);
}

void TkvTunerCoder::UpdateDisplay() {
  if (fAutoRepaint) fLabel->setText(GetDisplayText().trimmed());
}
