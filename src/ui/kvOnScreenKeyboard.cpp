/*
 * Builds a grid of character keys from four rows, plus a bottom row of Shift, Space, Clear and
 * Backspace. None of these keys takes focus, so the target line edit keeps it. Keys write into the
 * QLineEdit set with SetTarget and do nothing without one. Letter keys type lower case unless
 * Shift is checked, and Relabel shows the current case on their faces.
 */
#include "kvOnScreenKeyboard.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char* const kRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM_.@"};

QString KeyName(QChar character) {
  // Letters and digits are named by their capital, so 'a' gives Key_A. Other characters are named
  // by their code point, so KeyFor finds the same key for either case.
  if (character.isLetterOrNumber()) return QStringLiteral("Key_") + character.toUpper();
  return QStringLiteral("Key_%1").arg(character.unicode());
}
}  // namespace

TkvOnScreenKeyboard::TkvOnScreenKeyboard(QWidget* parent) : QWidget(parent), fShift(new QPushButton(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  int row = 0;
  for (const char* keys : kRows) {
    int column = 0;
    for (const char* c = keys; *c; ++c, ++column) {
      const QChar character = QLatin1Char(*c);
      auto* key = new QPushButton(QString(character), this);
      key->setObjectName(KeyName(character));
      key->setFocusPolicy(Qt::NoFocus);
      // The character property holds the capital form, and both Relabel and the click handler read
      // it; the button text only shows the current case.
      key->setProperty("character", QString(character));
      connect(key, &QPushButton::clicked, this, [this, key] {
        const QString character = key->property("character").toString();
        Type(character.at(0).isLetter() && !GetShift() ? character.toLower() : character);
      });
      grid->addWidget(key, row, column);
    }
    ++row;
  }
  fShift->setObjectName(QStringLiteral("Shift"));
  fShift->setText(QStringLiteral("Shift"));
  fShift->setCheckable(true);
  fShift->setFocusPolicy(Qt::NoFocus);
  connect(fShift, &QPushButton::toggled, this, [this] { Relabel(); });
  auto* space = new QPushButton(QStringLiteral("Space"), this);
  space->setObjectName(QStringLiteral("Space"));
  space->setFocusPolicy(Qt::NoFocus);
  connect(space, &QPushButton::clicked, this, [this] { Type(QStringLiteral(" ")); });
  auto* backspace = new QPushButton(QStringLiteral("\u232B"), this);
  backspace->setObjectName(QStringLiteral("Backspace"));
  backspace->setFocusPolicy(Qt::NoFocus);
  connect(backspace, &QPushButton::clicked, this, [this] {
    if (fTarget) fTarget->backspace();
  });
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  clear->setObjectName(QStringLiteral("Clear"));
  clear->setFocusPolicy(Qt::NoFocus);
  connect(clear, &QPushButton::clicked, this, [this] {
    if (fTarget) fTarget->clear();
  });
  // The bottom row spans the ten columns: Shift takes 0–1, Space 2–6, Clear 7 and Backspace 8–9.
  grid->addWidget(fShift, row, 0, 1, 2);
  grid->addWidget(space, row, 2, 1, 5);
  grid->addWidget(clear, row, 7, 1, 1);
  grid->addWidget(backspace, row, 8, 1, 2);
  // Called once here so the keys start in lower case, because Shift starts unchecked.
  Relabel();
}

bool TkvOnScreenKeyboard::GetShift() const { return fShift->isChecked(); }
void TkvOnScreenKeyboard::SetShift(bool value) { fShift->setChecked(value); }

QPushButton* TkvOnScreenKeyboard::KeyFor(QChar character) const {
  if (character == QLatin1Char(' ')) return findChild<QPushButton*>(QStringLiteral("Space"));
  return findChild<QPushButton*>(KeyName(character));
}

void TkvOnScreenKeyboard::Type(const QString& text) {
  if (fTarget) fTarget->insert(text);
}

void TkvOnScreenKeyboard::Relabel() {
  for (QPushButton* key : findChildren<QPushButton*>()) {
    const QString character = key->property("character").toString();
    // Only keys whose character is a letter change. Shift, Space, Clear and Backspace have no
    // character property, and digits are not letters, so all of these keep their text.
    if (!character.isEmpty() && character.at(0).isLetter()) key->setText(GetShift() ? character : character.toLower());
  }
}
