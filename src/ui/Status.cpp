/*
 * Draws the status strip and runs its colour fade and banner scroll. AddMessage changes the text
 * and, when the level changes, starts a fade from the current colours. OnTimerUpdate moves the
 * colours one step towards the level's pair and scrolls a banner two characters. Both ask for a
 * paint only when something changed. The gradient is rebuilt whenever its colours or the strip's
 * width change, and paintEvent just fills it and draws the first 100 characters.
 */
#include "Status.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
// One step of the fade: a tenth of the distance from where the fade started, landing on
// the target when less than a step remains.
int FadeChannel(int current, int from, int target) {
  // Example fading 0x10 to 0x50: the step is 64 / 10 = 6, so the channel runs 16, 22, ..., 76.
  // Then 4 remain, which is less than 6, and it lands on 80 on the eleventh tick. A distance under
  // 10 gives step 0 and jumps straight to the target.
  const int step = qAbs(target - from) / 10;
  const int remaining = target - current;
  if (step == 0 || qAbs(remaining) < step) return target;
  return current + (remaining > 0 ? step : -step);
}

QColor FadeColor(const QColor& current, const QColor& from, const QColor& target) {
  return QColor(FadeChannel(current.red(), from.red(), target.red()),
                FadeChannel(current.green(), from.green(), target.green()),
                FadeChannel(current.blue(), from.blue(), target.blue()));
}
}  // namespace

TStatus::TStatus(QWidget* parent) : TkvFrame(parent) {
  setObjectName(QStringLiteral("Status"));
  setFixedHeight(40);
  // The strip starts in the plain pair with no fade running.
  std::tie(fStartColor, fEndColor) = LevelColors(0);
  fFadeFromStart = fStartColor;
  fFadeFromEnd = fEndColor;
  // The strip fills its whole rectangle: nothing under it needs painting with it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  fFont = font();
  fFont.setPixelSize(20);
  fFont.setBold(true);
  RebuildGradient();
}

void TStatus::RebuildGradient() {
  // The gradient runs across the widget's own width, so it must be rebuilt after each resize.
  fGradient = QLinearGradient(rect().topLeft(), rect().topRight());
  fGradient.setColorAt(0, fStartColor);
  fGradient.setColorAt(1, fEndColor);
}

void TStatus::resizeEvent(QResizeEvent* event) {
  TkvFrame::resizeEvent(event);
  RebuildGradient();
}

std::pair<QColor, QColor> TStatus::LevelColors(int level) {
  switch (level) {
    case 1: return {QColor(0x10, 0x40, 0x20), QColor(0x20, 0x90, 0x40)};  // done, logged on
    case 2: return {QColor(0x50, 0x38, 0x00), QColor(0xC0, 0x80, 0x10)};  // attention
    case 3: return {QColor(0x50, 0x08, 0x08), QColor(0xC0, 0x20, 0x20)};  // fault
    default: return {QColor(0x10, 0x12, 0x16), QColor(0x30, 0x36, 0x40)};  // plain
  }
}

void TStatus::AddMessage(const QString& text, int level) {
  // Out-of-range levels are clamped to 0..3. Repeating the current level keeps a running fade
  // going. A new level restarts it from the present colours, so the step size follows the
  // remaining distance.
  level = qBound(0, level, kLevelCount - 1);
  if (level != fLevel) {
    fFadeFromStart = fStartColor;
    fFadeFromEnd = fEndColor;
    fLevel = level;
    fFading = true;
  }
  AddMessage(text);
}

void TStatus::AddMessage(const QString& text) {
  if (fDisplayMode == 1) {
    const QString framed = QStringLiteral("- %1 -").arg(text);
    // Example "Ready": the framed text "- Ready -" has 9 characters, so each side gets (100 - 9) /
    // 2 = 45 spaces. That appends 99 characters behind whatever is still scrolling.
    const QString padding(qMax(0, (kLineLength - int(framed.size())) / 2), QLatin1Char(' '));
    fLine += padding + framed + padding;
  } else {
    // In mode 0 an identical text is dropped without a repaint.
    if (text == fLine) return;
    fLine = text;
  }
  update();
}

QString TStatus::GetMessage() const { return fLine.left(kLineLength); }

void TStatus::OnTimerUpdate() {
  bool changed = false;
  if (fFading) {
    const auto [targetStart, targetEnd] = LevelColors(fLevel);
    const QColor start = FadeColor(fStartColor, fFadeFromStart, targetStart);
    const QColor end = FadeColor(fEndColor, fFadeFromEnd, targetEnd);
    if (start != fStartColor || end != fEndColor) {
      fStartColor = start;
      fEndColor = end;
      RebuildGradient();
      changed = true;
    }
    // The fade stays on until both colours sit exactly on their targets.
    fFading = start != targetStart || end != targetEnd;
  }
  if (fDisplayMode == 1 && fLine.size() > kLineLength) {
    // The banner only scrolls while more than one line's worth remains.
    fLine.remove(0, 2);
    changed = true;
  }
  if (changed) update();
}

void TStatus::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), fGradient);
  painter.setPen(QColor(0xF2, 0xF2, 0xF2));
  painter.setFont(fFont);
  painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, GetMessage());
}
