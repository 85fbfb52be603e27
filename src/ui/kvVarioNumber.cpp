/*
 * Shows a bounded integer on a centred label, with arrow buttons added on either side. Every
 * change, from a setter or an arrow, goes through SetValue, which clamps, redraws and calls the
 * handler only if the value moved.
 */
#include "kvVarioNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TkvVarioNumber::TkvVarioNumber(QWidget* parent) : QWidget(parent), fLabel(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fLabel->setAlignment(Qt::AlignCenter);
  fLabel->setMinimumWidth(80);
  layout->addWidget(fLabel);
  SetValue(0);
}

void TkvVarioNumber::SetMin(int value) {
  fMin = value;
  SetValue(fValue);
}

void TkvVarioNumber::SetMax(int value) {
  fMax = value;
  SetValue(fValue);
}

void TkvVarioNumber::SetValue(int value) {
  const int bounded = fMax < fMin ? fMin : qBound(fMin, value, fMax);
  const bool changed = bounded != fValue;
  fValue = bounded;
  fLabel->setText(QString::asprintf("%d", fValue));
  if (changed && fOnChange) fOnChange(this);
}

QPushButton* TkvVarioNumber::AddArrow(const QString& caption, int increment) {
  auto* arrow = new QPushButton(caption, this);
  arrow->setFocusPolicy(Qt::NoFocus);
  arrow->setProperty("tag", increment);
  arrow->setMinimumWidth(56);
  connect(arrow, &QPushButton::clicked, this, [this, arrow] {
    // Summing in 64 bits and clamping to the int range keeps a large increment from overflowing
    // before SetValue clamps to [Min, Max].
    SetValue(int(qBound(qint64(INT_MIN), qint64(fValue) + arrow->property("tag").toInt(), qint64(INT_MAX))));
  });
  auto* box = static_cast<QHBoxLayout*>(layout());
  // Arrows with negative increments go to the left of the number, all others to the right.
  if (increment < 0) box->insertWidget(0, arrow);
  else box->addWidget(arrow);
  return arrow;
}
