/*
 * A row of label, read-only text and Edit button. The button calls Edit, which asks for a new text
 * and stores it through SetText.
 */
#include "kvLabelEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "EditName.h"
#include "kvButton.h"

TkvLabelEditor::TkvLabelEditor(QWidget* parent)
    : QWidget(parent),
      fLabel(new QLabel(QStringLiteral("Name"), this)),
      fEdit(new QLineEdit(this)),
      fButton(new TkvButton(QStringLiteral("Edit"), this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fLabel->setMinimumWidth(140);
  // The text is read-only and takes no focus, so it changes only through the Edit button or
  // SetText.
  fEdit->setReadOnly(true);
  fEdit->setFocusPolicy(Qt::NoFocus);
  fButton->setObjectName(QStringLiteral("BtnEdit"));
  fButton->setMinimumWidth(120);
  layout->addWidget(fLabel);
  layout->addWidget(fEdit, 1);
  layout->addWidget(fButton);
  fButton->SetOnClickAddon([this](TkvButton*) { Edit(); });
}

void TkvLabelEditor::SetLabel(const QString& text) { fLabel->setText(text); }
QString TkvLabelEditor::GetLabel() const { return fLabel->text(); }
QString TkvLabelEditor::GetText() const { return fEdit->text(); }

void TkvLabelEditor::SetText(const QString& text) {
  fEdit->setText(text);
  // The change callback runs on every SetText, including calls from code and calls with unchanged
  // text, not only after an edit.
  if (fOnChange) fOnChange(this);
}

void TkvLabelEditor::SetMasked(bool value) {
  fMasked = value;
  fEdit->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

void TkvLabelEditor::Edit() {
  QString text = fEdit->text();
  const QString prompt = fLabel->text() + QStringLiteral(" :");
  // The prompt is the label plus " :". The text is edited on a copy and stored only when the
  // dialog returns true, so a cancel leaves the field as it was.
  const bool accepted = fOnEdit ? fOnEdit(prompt, text, fMasked) : TEditName::Ask(prompt, text, fMasked);
  if (accepted) SetText(text);
}
