/*
 * Holds the single stylesheet for all pages and applies it to pages. The constructor installs
 * ApplyToForm as the global theme hook, which TkvForm::FormActivate calls through KvApplyTheme
 * each time a page becomes active. The destructor clears that hook. The hook is one global, so the
 * last TTheme built is the one used, and destroying any TTheme leaves pages unthemed. The static
 * colour functions repeat the sheet's main values for code that paints by hand.
 */
#include "Theme.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Selectors name the toolkit classes (TkvForm, TkvButton, TkvListBox ...) and the object names
// Title, Hint and Client. List-box item buttons are picked by their listItem property. The sizes
// keep touch targets large.
const QString kStyleSheet = QStringLiteral(R"(
* { font-family: "DejaVu Sans", sans-serif; font-size: 20px; color: #F2F2F2; }
TkvForm, TkvForm > QWidget#Client { background-color: #14171C; }
QLabel { background: transparent; }
QLabel#Title { font-size: 28px; font-weight: bold; color: #FFFFFF; }
QLabel#Hint { color: #9AA4B2; }
QPushButton, TkvButton {
  min-height: 56px; padding: 4px 14px; border-radius: 8px;
  border: 2px solid #3A4250; background-color: #262C36; font-weight: bold;
}
QPushButton:pressed, TkvButton:pressed { background-color: #F0A020; color: #14171C; border-color: #F0A020; }
QPushButton:disabled, TkvButton:disabled { color: #59616E; border-color: #2A3038; background-color: #1B1F26; }
QPushButton:checked { background-color: #F0A020; color: #14171C; }
TkvFrmMenu { background-color: #0C0E12; border-bottom: 2px solid #F0A020; }
TkvFrmMenu TkvButton { border-radius: 0px; border: none; border-right: 2px solid #14171C; font-size: 24px; }
QLineEdit {
  min-height: 52px; padding: 0 12px; border-radius: 6px; border: 2px solid #F0A020;
  background-color: #0C0E12; font-size: 26px; selection-background-color: #F0A020;
}
QListWidget, TkvListBox QPushButton[listItem="true"] { font-size: 22px; }
TkvListBox QPushButton[listItem="true"] {
  text-align: left; border-radius: 0px; border: none; border-bottom: 1px solid #2A3038;
  background-color: #1B1F26; min-height: 52px;
}
TkvListBox QPushButton[listItem="true"]:checked { background-color: #F0A020; color: #14171C; }
QScrollBar:vertical { width: 48px; background: #0C0E12; }
QScrollBar::handle:vertical { min-height: 56px; background: #3A4250; border-radius: 6px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0px; }
QSlider::groove:horizontal { height: 12px; background: #3A4250; border-radius: 6px; }
QSlider::handle:horizontal { width: 44px; margin: -18px 0; background: #F0A020; border-radius: 10px; }
QCheckBox::indicator, QRadioButton::indicator { width: 40px; height: 40px; }
QTabBar::tab { min-height: 52px; min-width: 120px; padding: 0 16px; background: #1B1F26; border: 1px solid #2A3038; }
QTabBar::tab:selected { background: #F0A020; color: #14171C; }
QProgressBar { min-height: 16px; border: 2px solid #3A4250; border-radius: 6px; background-color: #0C0E12; text-align: center; }
QProgressBar::chunk { background-color: #F0A020; }
TkvMsgBox { background-color: #1E232B; border: 3px solid #F0A020; }
TkvOnScreenKeyboard QPushButton { min-height: 52px; min-width: 52px; padding: 0px; font-size: 22px; }
)");
}  // namespace

TTheme::TTheme(QWidget* parent) : TkvForm(parent) {
  setObjectName(QStringLiteral("Theme"));
  // Pages activated from now on take this sheet.
  KvSetApplyThemeHook(&TTheme::ApplyToForm);
}

TTheme::~TTheme() { KvSetApplyThemeHook(nullptr); }

const QString& TTheme::StyleSheet() { return kStyleSheet; }

void TTheme::ApplyToForm(QWidget* form) {
  // Comparing first avoids setting an identical sheet again, which would restyle the page on every
  // activation. A null form is ignored.
  if (form && form->styleSheet() != kStyleSheet) form->setStyleSheet(kStyleSheet);
}

void TTheme::ApplyToAllForms() {
  // Only top-level windows that are TkvForm pages get the sheet.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<TkvForm*>(window)) ApplyToForm(window);
}

// These match the sheet's #14171C, #F2F2F2 and #F0A020.
QColor TTheme::Background() { return QColor(0x14, 0x17, 0x1C); }
QColor TTheme::Text() { return QColor(0xF2, 0xF2, 0xF2); }
QColor TTheme::Accent() { return QColor(0xF0, 0xA0, 0x20); }

// Any type other than 1, 2 or 3 gets the information colour.
QColor TTheme::MessageColor(int msgType) {
  switch (msgType) {
    case 1: return QColor(0x7F, 0xC8, 0xFF);  // question
    case 2: return QColor(0xFF, 0xC8, 0x40);  // warning
    case 3: return QColor(0xFF, 0x60, 0x60);  // error
    default: return QColor(0xF2, 0xF2, 0xF2);  // information
  }
}
