/*
 * Builds the Time page: a large clock label, a "+" button above and a "-" button below each of the
 * four digits, and Reset. Every button ends in SetOffset, which stores the new offset and redraws
 * the label from a fresh reading of the time source. The label therefore shows the PC time plus
 * the working offset.
 */
#include "TimeSettings.h"

#include <QLabel>

#include "kvButton.h"
#include "kvCoreVars.h"

namespace {
struct TDigitButtons {
  TTimeDigit Digit;
  const char* Up;
  const char* Down;
  int Left;
};
constexpr TDigitButtons kDigits[] = {
    {tdHourTens, "BtnIncDHour", "BtnDecDHour", 60},
    {tdHourUnits, "BtnIncUHour", "BtnDecUHour", 150},
    {tdMinuteTens, "BtnIncDMin", "BtnDecDMin", 290},
    {tdMinuteUnits, "BtnIncUMin", "BtnDecUMin", 380},
};
}  // namespace

TTimeSettings::TTimeSettings(QWidget* parent)
    : TkvFrame(parent), LblTime(new QLabel(QStringLiteral("00:00:00"), this)),
      BtnResetTime(new TkvButton(QStringLiteral("Reset"), this)) {
  setObjectName(QStringLiteral("TimeSettings"));
  resize(600, 480);
  LblTime->setObjectName(QStringLiteral("LblTime"));
  LblTime->setGeometry(40, 150, 520, 80);
  LblTime->setAlignment(Qt::AlignCenter);
  QFont font = LblTime->font();
  font.setPointSize(40);
  LblTime->setFont(font);
  for (const TDigitButtons& d : kDigits) {
    auto* up = new TkvButton(QStringLiteral("+"), this);
    up->setObjectName(QString::fromLatin1(d.Up));
    up->setGeometry(d.Left, 60, 70, 70);
    // The digit is captured by value, so each button steps its own digit after the loop has ended.
    up->SetOnClickAddon([this, digit = d.Digit](TkvButton*) { StepDigit(digit, true); });
    auto* down = new TkvButton(QStringLiteral("-"), this);
    down->setObjectName(QString::fromLatin1(d.Down));
    down->setGeometry(d.Left, 250, 70, 70);
    down->SetOnClickAddon([this, digit = d.Digit](TkvButton*) { StepDigit(digit, false); });
    // Index 0 is "-" and index 1 is "+", matching Button(digit, up).
    fButtons[d.Digit][0] = down;
    fButtons[d.Digit][1] = up;
  }
  BtnResetTime->setObjectName(QStringLiteral("BtnResetTime"));
  BtnResetTime->setGeometry(460, 370, 120, 60);
  BtnResetTime->SetOnClickAddon([this](TkvButton*) { Reset(); });
}

void TTimeSettings::Refresh() {
  // Reading the source here rather than once is what lets OnInternalTimerUpdate make the clock
  // run.
  currentTime = fTimeSource();
  LblTime->setText(TkvCoreVars::FormatKorvaTime(currentTime, offset.Hour, offset.Minute));
}

void TTimeSettings::StepDigit(TTimeDigit digit, bool up) {
  // The digits step on the time the operator sees now.
  currentTime = fTimeSource();
  SetOffset(StepTimeDigit(currentTime.hour(), currentTime.minute(), offset, digit, up));
}

// A default-constructed TTimeOffset replaces the working offset; the setup is untouched until OK.
void TTimeSettings::Reset() { SetOffset(TTimeOffset{}); }

void TTimeSettings::SetOffset(const TTimeOffset& value) {
  offset = value;
  Refresh();
}
