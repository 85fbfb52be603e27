#pragma once
// TkvLabelEditor: a label, the text, and a button that opens the on-screen keyboard to
// type a new text (the console has no PC keyboard).

#include <QWidget>
#include <functional>

#include "kvEvent.h"

class QLabel;
class QLineEdit;
class TkvButton;

class TkvLabelEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TkvLabelEditor(QWidget* parent = nullptr);

  void SetLabel(const QString& text);
  QString GetLabel() const;
  void SetText(const QString& text);
  QString GetText() const;
  // Typed texts are masked (passwords).
  void SetMasked(bool value);
  // Asks for a new text on the on-screen keyboard (TEditName by default).
  void Edit();
  void SetOnEdit(std::function<bool(const QString& prompt, QString& text, bool masked)> handler) {
    KvSetHandler(fOnEdit, std::move(handler), Q_FUNC_INFO);
  }
  void SetOnChange(std::function<void(TkvLabelEditor*)> handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }
  TkvButton* GetButton() const { return fButton; }

 private:
  QLabel* fLabel;
  QLineEdit* fEdit;
  TkvButton* fButton;
  bool fMasked = false;
  std::function<bool(const QString&, QString&, bool)> fOnEdit;
  std::function<void(TkvLabelEditor*)> fOnChange;
};
