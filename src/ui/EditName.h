#pragma once
// TEditName: types a name or a password on the touch screen's keyboard. Console Enter
// accepts, Exit cancels; a password is shown masked.

#include "kvForm.h"

class QLabel;
class QLineEdit;
class TkvButton;
class TkvOnScreenKeyboard;

class TEditName : public TkvForm {
  Q_OBJECT
 public:
  explicit TEditName(QWidget* parent = nullptr);
  ~TEditName() override;

  // Shows Prompt and Text; true (with the typed text) when accepted.
  bool Execute(const QString& prompt, QString& text, bool masked);
  // Through the application's name editor (a fresh one when there is none).
  static bool Ask(const QString& prompt, QString& text, bool masked);
  static TEditName* Instance();

  QLineEdit* Edit() const { return fEdit; }
  TkvOnScreenKeyboard* Keyboard() const { return fKeyboard; }
  TkvButton* OkButton() const { return fOk; }
  TkvButton* CancelButton() const { return fCancel; }
  QLabel* Prompt() const { return fPrompt; }

 private:
  QLabel* fPrompt;
  QLineEdit* fEdit;
  TkvOnScreenKeyboard* fKeyboard;
  TkvButton* fOk;
  TkvButton* fCancel;
};
