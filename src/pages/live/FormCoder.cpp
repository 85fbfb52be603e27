/*
 * Builds the coder panel, a fixed-width column holding one caption label and one tuner per coder,
 * and drives its slide in and out. Callers name coders 1 to kCoderCount, and each accessor uses
 * slot index - 1, ignoring or returning 0 for other numbers. An operator turn on a tuner reaches
 * tunerCoderUserChange, which passes the coder number to fOnCoderUserChange. The internal timer
 * advances a running slide and starts a slide-out once no coder event has come for idleDuration;
 * SlideEnded then settles the position and hides the panel after a slide-out. Showing the panel
 * holds the active page disabled, and a non-spontaneous hide releases it.
 */
#include "FormCoder.h"

#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ConsoleOutput.h"
#include "KeyboardEvents.h"
#include "kvClock.h"
#include "kvDispatch.h"
#include "kvRuntimeLinks.h"
#include "kvTunerCoder.h"

namespace {
constexpr TKeyLight kLightOff{0x0000, 0x0000};
constexpr int kCaptionHeight = 20;
// Each coder gets an equal share of the display height, less its caption; a height of 480, for
// instance, would give 480 / 4 - 20 = 100 pixels per tuner.
constexpr int kTunerHeight = kDisplayHeight / TFormCoder::kCoderCount - kCaptionHeight;
constexpr qint32 kDefaultMaxi = 255;

// The panel rests against the right edge of the main window, which fills the display.
const QPoint kPositionShow(kDisplayWidth - TFormCoder::kPanelWidth, 0);
// Just past the right edge, so the panel is entirely off the display; the slide moves between this
// point and kPositionShow.
const QPoint kPositionHide(kDisplayWidth, 0);
}  // namespace

TFormCoder::TFormCoder(QWidget* parent)
    : TkvForm(parent), animationSlide(kPositionShow, kPositionHide, TAnimationSlide::kDefaultDurationMs) {
  setObjectName(QStringLiteral("FormCoder"));
  setFixedSize(kPanelWidth, kDisplayHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kCoderCount; ++i) {
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblCoder%1").arg(i + 1));
    caption->setAlignment(Qt::AlignCenter);
    caption->setFixedSize(kPanelWidth, kCaptionHeight);
    auto* tuner = new TkvTunerCoder(this);
    tuner->setObjectName(QStringLiteral("tunerCoder%1").arg(i + 1));
    tuner->setFixedSize(kPanelWidth, kTunerHeight);
    tuner->SetCoderNumber(i + 1);
    tuner->SetMaxi(kDefaultMaxi);
    // Every tuner reports operator turns to the same handler, which finds the coder number by
    // comparing pointers.
    tuner->SetOnUserChange([this](TkvTunerCoder* sender) { tunerCoderUserChange(sender); });
    layout->addWidget(caption);
    layout->addWidget(tuner);
    captionList[i] = caption;
    coderList[i] = tuner;
  }
  // The stretch keeps the rows packed at the top when some coders are hidden.
  layout->addStretch();
  // The panel starts wherever the slide places it, so construction and later slide steps use the
  // same position.
  move(animationSlide.Position());
}

void TFormCoder::SetCoderProperties(int index, const QString& caption, bool displayTime, qint32 mini, qint32 maxi,
                                    qint32 step, qint32 value) {
  if (!ValidIndex(index)) return;
  captionList[index - 1]->setText(caption);
  TkvTunerCoder* tuner = coderList[index - 1];
  tuner->SetDisplayTime(displayTime);
  tuner->SetMini(mini);
  tuner->SetMaxi(maxi);
  tuner->SetStep(step);
  tuner->SetValue(value);
}

void TFormCoder::SetCoderMini(int index, qint32 value) {
  if (ValidIndex(index)) coderList[index - 1]->SetMini(value);
}

void TFormCoder::SetCoderMaxi(int index, qint32 value) {
  if (ValidIndex(index)) coderList[index - 1]->SetMaxi(value);
}

void TFormCoder::SetCoderStep(int index, qint32 value) {
  if (ValidIndex(index)) coderList[index - 1]->SetStep(value);
}

qint32 TFormCoder::GetCoderMini(int index) const { return ValidIndex(index) ? coderList[index - 1]->GetMini() : 0; }
qint32 TFormCoder::GetCoderMaxi(int index) const { return ValidIndex(index) ? coderList[index - 1]->GetMaxi() : 0; }
qint32 TFormCoder::GetCoderStep(int index) const { return ValidIndex(index) ? coderList[index - 1]->GetStep() : 0; }
qint32 TFormCoder::GetCoderValue(int index) const { return ValidIndex(index) ? coderList[index - 1]->GetValue() : 0; }

QString TFormCoder::GetCoderCaption(int index) const {
  return ValidIndex(index) ? captionList[index - 1]->text() : QString();
}

void TFormCoder::SetCoderValue(int index, qint32 value, bool byUser) {
  if (!ValidIndex(index)) return;
  TkvTunerCoder* tuner = coderList[index - 1];
  // Out-of-range values are dropped, not clamped: with a range of 0..255, a value of 300 changes
  // nothing.
  if (value < tuner->GetMini() || value > tuner->GetMaxi()) return;
  if (byUser)
    tuner->SetUserValue(value);
  else
    tuner->SetValue(value);
}

void TFormCoder::SetCoderVisible(int index, bool visible) {
  if (!ValidIndex(index)) return;
  if (IkvConsoleOutput* output = ConsoleOutput())
    output->SetKeyLight(kkSettingsSet1 + index - 1, visible ? kCoderLight : kLightOff, false);
  captionList[index - 1]->setVisible(visible);
  coderList[index - 1]->setVisible(visible);
}

// isHidden reads the tuner's own flag, so the answer holds even while the whole panel is slid out
// or hidden.
bool TFormCoder::GetCoderVisible(int index) const { return ValidIndex(index) && !coderList[index - 1]->isHidden(); }

void TFormCoder::tunerCoderUserChange(TkvTunerCoder* sender) {
  // An unknown sender, or an empty handler, reports nothing.
  for (int i = 0; i < kCoderCount; ++i)
    if (coderList[i] == sender && fOnCoderUserChange) fOnCoderUserChange(i + 1);
}

void TFormCoder::setAnimationSlideTransition(TAnimationSlideTransition t) {
  const TAnimationSlideTransition previous = animationSlide.GetTransition();
  // Asking for the transition already in progress changes nothing and does not refresh lastEvent.
  if (t == previous) return;
  const qint64 now = KorvaClock::NowMs();
  // Only a slide-in from rest on a hidden panel first places it off-screen and shows it; reversing
  // a running slide-out skips this, because the panel is already visible.
  if (t == astSlideIn && previous == astNone && isHidden()) {
    move(kPositionHide);
    show();
  }
  animationSlide.SetTransition(t, now);
  // Ending with astNone settles the panel at once, as if the slide that was running had finished.
  if (t == astNone) SlideEnded(previous);
  // Every change of transition restarts the idle countdown.
  lastEvent = now;
}

void TFormCoder::SlideEnded(TAnimationSlideTransition ended) {
  move(animationSlide.Position());
  RepaintTuners();
  // Hiding after a slide-out runs hideEvent, which gives the page underneath its touch back.
  if (ended == astSlideOut && isVisible()) hide();
}

void TFormCoder::RepaintTuners() {
  for (TkvTunerCoder* tuner : coderList) tuner->update();
}

// Without a live page nothing holds the idle slide-out back.
bool TFormCoder::LiveProcessingDisabled() const { return fLiveShowPage && fLiveShowPage->GetDisableProcessingTimer(); }

void TFormCoder::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  // Only events for coders 1 to 4 on the active page count as activity; the base class still gets
  // every event.
  if (event.EventType == evCoder && IsActivePage() &&
      ValidIndex(static_cast<const TKeyboardEventCoder&>(event).CoderNumber)) {
    lastEvent = KorvaClock::NowMs();
    if (animationSlide.GetTransition() == astSlideOut) setAnimationSlideTransition(astSlideIn);
  }
  TkvForm::OnKeyboardEvent(sender, event);
}

void TFormCoder::OnInternalTimerUpdate(QObject* sender, int interval) {
  // The base timer work may destroy the panel, which the QPointer detects before any member is
  // touched.
  QPointer<TFormCoder> self(this);
  TkvForm::OnInternalTimerUpdate(sender, interval);
  if (!self) return;
  const qint64 now = KorvaClock::NowMs();
  // No new slide starts while one runs. For example, with lastEvent at 1000 and now at 1760, 760 >
  // 750 and the panel slides out.
  if (IsActivePage() && isVisible() && !LiveProcessingDisabled() && !animationSlide.Running() &&
      now - lastEvent > idleDuration)
    setAnimationSlideTransition(astSlideOut);
  if (!animationSlide.Running()) return;
  // Step gives the transition that has just finished, or astNone while the slide is still going.
  const TAnimationSlideTransition ended = animationSlide.Step(now, interval);
  if (ended != astNone) {
    SlideEnded(ended);
    // After a finished slide-in, the panel waits the full idle time before sliding out.
    lastEvent = now;
    return;
  }
  move(animationSlide.Position());
  RepaintTuners();
}

void TFormCoder::FormActivate() {
  TkvForm::FormActivate();
  // The base places a page at the display's corner; the panel stays where its slide put it.
  move(animationSlide.Position());
}

void TFormCoder::FormShow() {
  // Cleared first, so each early return leaves no page held.
  parentPage = nullptr;
  parentEnable = false;
  TkvDispatch* dispatch = KvDispatch();
  auto* page = dispatch ? dynamic_cast<TkvForm*>(dispatch->GetActivePage()) : nullptr;
  // No page is held when nothing is active or when the panel is itself the active page.
  if (!page || page == this) return;
  parentPage = page;
  parentEnable = page->isEnabled();
  // A page that was already disabled is not held, so releasing it later cannot enable it.
  if (parentEnable) page->SetHeldDisabled(true);
}

void TFormCoder::hideEvent(QHideEvent* event) {
  TkvForm::hideEvent(event);
  // Hides from the window system keep the hold; only programmatic hides release it.
  if (event->spontaneous()) return;
  // The QPointer is null if the held page was destroyed meanwhile.
  if (parentPage && parentEnable) parentPage->SetHeldDisabled(false);
  parentPage = nullptr;
  parentEnable = false;
}
