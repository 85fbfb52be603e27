/*
 * Builds the page for typing a name or a password: a prompt, a line edit fed by the on-screen
 * keyboard, and OK and Cancel buttons that end the modal loop with mrOk or mrCancel. Execute loads
 * the prompt, text and echo mode, runs the modal loop and copies the typed text back only on OK.
 * Ask reuses the shared page when it is not already showing, and otherwise builds a temporary one.
 */
#include "EditName.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "kvButton.h"
#include "kvOnScreenKeyboard.h"

namespace {
// A weak pointer, so it reads as null once that page is destroyed and the next page built takes
// its place.
QPointer<TEditName> gInstance;
}

TEditName::TEditName(QWidget* parent)
    : TkvForm(parent),
      fPrompt(new QLabel(this)),
      fEdit(new QLineEdit(this)),
      fKeyboard(new TkvOnScreenKeyboard(this)),
      fOk(new TkvButton(QStringLiteral("OK"), this)),
      fCancel(new TkvButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("EditName"));
  if (!gInstance) gInstance = this;
  fPrompt->setObjectName(QStringLiteral("Title"));
  fPrompt->setTextFormat(Qt::PlainText);
  fEdit->setObjectName(QStringLiteral("Text"));
  fEdit->setMaxLength(64);
  fKeyboard->setObjectName(QStringLiteral("Keyboard"));
  fKeyboard->SetTarget(fEdit);
  fOk->setObjectName(QStringLiteral("BtnOk"));
  fCancel->setObjectName(QStringLiteral("BtnCancel"));
  fOk->SetOnClickAddon([this](TkvButton*) { CloseModal(mrOk); });
  fCancel->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(20, 12, 20, 12);
  layout->setVerticalSpacing(8);
  layout->addWidget(fPrompt, 0, 0, 1, 4);
  layout->addWidget(fEdit, 1, 0, 1, 2);
  layout->addWidget(fOk, 1, 2);
  layout->addWidget(fCancel, 1, 3);
  layout->addWidget(fKeyboard, 2, 0, 1, 4);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  SetEnableEnter(true);
  SetEnableExit(true);
}

TEditName::~TEditName() = default;

TEditName* TEditName::Instance() { return gInstance; }

bool TEditName::Execute(const QString& prompt, QString& text, bool masked) {
  fPrompt->setText(prompt);
  fEdit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  fEdit->setText(text);
  // Each entry starts unshifted, whatever the last entry left.
  fKeyboard->SetShift(false);
  SetEnableEnter(true);
  SetEnableExit(true);
  setEnabled(true);
  const bool accepted = ShowModal() == mrOk;
  // On Cancel, Text keeps the caller's value.
  if (accepted) text = fEdit->text();
  fEdit->clear();  // a password does not stay in the page
  return accepted;
}

bool TEditName::Ask(const QString& prompt, QString& text, bool masked) {
  // A visible shared page is already in its modal loop, so a nested question gets a page of its
  // own on the stack.
  if (TEditName* editor = Instance(); editor && !editor->isVisible()) return editor->Execute(prompt, text, masked);
  TEditName editor;
  return editor.Execute(prompt, text, masked);
}
