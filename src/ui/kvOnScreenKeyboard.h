#pragma once
// TkvOnScreenKeyboard: the keyboard of the touch screen (the console has no PC keyboard).
// Keys are large enough for a gloved finger; Shift is a lock, so a capital needs one
// touch on Shift, not two at once. Keys are not logged: what is typed may be a password.

#include <QWidget>

class QLineEdit;
class QPushButton;

class TkvOnScreenKeyboard : public QWidget {
  Q_OBJECT
 public:
  explicit TkvOnScreenKeyboard(QWidget* parent = nullptr);

  void SetTarget(QLineEdit* target) { fTarget = target; }
  bool GetShift() const;
  void SetShift(bool value);
  // The key typing that character (letters by their capital: "Key_A"), or null.
  QPushButton* KeyFor(QChar character) const;

 private:
  void Type(const QString& text);
  void Relabel();

  QLineEdit* fTarget = nullptr;
  QPushButton* fShift;
};
