/*
 * Lays out and shows the message box. Configure sets the text, colour and buttons and sizes the
 * box around them. ShowDialog runs the box modally, while ShowSplash and CloseSplash show it
 * modelessly, disabling the window below and later enabling it again. TkvDialogs wraps these calls
 * and keeps one splash box for reuse.
 */
#include "kvMsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "EditName.h"
#include "Theme.h"
#include "kvButton.h"
#include "kvDispatch.h"

namespace {
constexpr int kLabelLeft = 40;
constexpr int kLabelTop = 30;
constexpr int kPanelGap = 30;
constexpr int kMargin = 40;
}  // namespace

TkvMsgBox::TkvMsgBox(QWidget* parent)
    : TkvForm(parent),
      fLabel(new QLabel(this)),
      fButtonPanel(new QWidget(this)),
      fFirstButton(new TkvButton(QStringLiteral("Ok"), fButtonPanel)),
      fSecondButton(new TkvButton(QStringLiteral("Cancel"), fButtonPanel)),
      fProgress(new QProgressBar(fButtonPanel)) {
  setObjectName(QStringLiteral("kvMsgBox"));
  SetIsPopup(true);
  fLabel->setObjectName(QStringLiteral("Caption"));
  fLabel->setTextFormat(Qt::PlainText);
  fLabel->setWordWrap(false);
  fFirstButton->setObjectName(QStringLiteral("Btn0"));
  fSecondButton->setObjectName(QStringLiteral("Btn1"));
  fFirstButton->SetOnClickAddon([this](TkvButton*) { CloseModal(mrOk); });
  fSecondButton->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });
  fProgress->setTextVisible(false);
}

void TkvMsgBox::Configure(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls) {
  fCaption = caption;
  fMsgType = msgType;
  fCtrls = ctrls;
  KvApplyTheme(this);

  // Windows line breaks become plain newlines. With word wrap off, the label's size then follows
  // its longest line and its line count.
  fLabel->setText(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  fLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;").arg(TTheme::MessageColor(msgType).name()));
  fLabel->adjustSize();
  fLabel->move(kLabelLeft, kLabelTop);

  // Later members win the shared button: Ok over Yes, Cancel over No.
  bool first = false, second = false;
  if (ctrls & amcYes) fFirstButton->setText(QStringLiteral("Yes")), first = true;
  if (ctrls & amcNo) fSecondButton->setText(QStringLiteral("No")), second = true;
  if (ctrls & amcOk) fFirstButton->setText(QStringLiteral("Ok")), first = true;
  if (ctrls & amcCancel) fSecondButton->setText(QStringLiteral("Cancel")), second = true;
  fFirstButton->setVisible(first);
  fSecondButton->setVisible(second);
  SetEnableEnter(first);
  SetEnableExit(second);

  // Visible buttons are packed from the left at the pitch, with n counting them. Two buttons give
  // a panel 220 + 180 = 400 wide; one gives 180.
  int n = 0, panelWidth = 0;
  for (TkvButton* button : {fFirstButton, fSecondButton}) {
    // isVisibleTo reads the flag set just above, even before the box itself is shown.
    if (!button->isVisibleTo(this)) continue;
    button->setGeometry(kButtonPitch * n++, 0, kButtonWidth, kButtonHeight);
    panelWidth = button->geometry().right() + 1;
  }
  int panelHeight = n > 0 ? kButtonHeight : 0;
  const bool progress = ctrls & amcProgress;
  fProgress->setVisible(progress);
  if (progress) {
    // The bar sits 10 px below the buttons, or at the top when there are none, and is as wide as
    // the label.
    fProgress->setGeometry(0, panelHeight + (n > 0 ? 10 : 0), fLabel->width(), 24);
    panelWidth = qMax(panelWidth, fLabel->width());
    panelHeight = fProgress->geometry().bottom() + 1;
  }
  fButtonPanel->resize(panelWidth, panelHeight);

  const int labelWidth = fLabel->width();
  const int wider = qMax(labelWidth, panelWidth);
  const int panelTop = kLabelTop + fLabel->height() + kPanelGap;
  // The label and the panel are each centred on the wider of the two, inside 40 px margins on both
  // sides.
  fLabel->move(kMargin + (wider - labelWidth) / 2, kLabelTop);
  fButtonPanel->move(kMargin + (wider - panelWidth) / 2, panelTop);
  resize(wider + 2 * kMargin, kLabelTop + fLabel->height() + 120);
}

int TkvMsgBox::FilterModalResult(int result) {
  if (fCtrls & (amcYes | amcNo)) {
    if (result == mrOk) return mrYes;
    if (result == mrCancel) return mrNo;
  }
  return result;
}

int TkvMsgBox::ShowDialog(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls) {
  Configure(caption, msgType, ctrls);
  setEnabled(true);
  return ShowModal();
}

void TkvMsgBox::ShowSplash(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls) {
  Configure(caption, msgType, ctrls);
  setEnabled(true);
  QWidget* owner = QApplication::activeWindow();
  if (!owner) owner = dynamic_cast<QWidget*>(KvDispatch() ? KvDispatch()->GetActivePage() : nullptr);
  // The owner is the active window, or else the dispatcher's active page. The box is never
  // recorded as its own owner.
  fSplashOwner = owner != this ? owner : nullptr;
  // fDisabledOwner records that this splash disabled the owner, so CloseSplash enables only a
  // window it disabled itself.
  fDisabledOwner = fSplashOwner && fSplashOwner->isEnabled();
  if (fDisabledOwner) fSplashOwner->setEnabled(false);
  show();
  raise();
  // repaint paints at once instead of scheduling a paint, so the splash is drawn before control
  // returns to the caller.
  repaint();
}

void TkvMsgBox::CloseSplash() {
  if (fSplashOwner && fDisabledOwner) fSplashOwner->setEnabled(true);
  hide();
  if (fSplashOwner) {
    fSplashOwner->raise();
    fSplashOwner->activateWindow();
  }
  // The owner state is cleared, so a later CloseSplash without a ShowSplash touches no window.
  fSplashOwner = nullptr;
  fDisabledOwner = false;
}

int TkvMsgBox::Message(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls) {
  TkvMsgBox box;
  box.SetCoreVars(KvDispatch() ? KvDispatch()->GetCoreVars() : nullptr);
  return box.ShowDialog(caption, msgType, ctrls);
}

int TkvDialogs::ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls ctrls) {
  return TkvMsgBox::Message(caption, type, ctrls);
}

bool TkvDialogs::AskText(const QString& prompt, QString& text, bool masked) {
  return TEditName::Ask(prompt, text, masked);
}

void TkvDialogs::ShowSplash(const QString& caption) {
  // The splash box is made on first use and then reused. It is held by a QPointer, so if it is
  // deleted elsewhere, the next call makes a new one.
  if (!fSplash) fSplash = new TkvMsgBox;
  fSplash->ShowSplash(caption);
}

void TkvDialogs::CloseSplash() {
  if (fSplash) fSplash->CloseSplash();
}

void TkvDialogs::ApplyThemeToAllForms() { TTheme::ApplyToAllForms(); }
