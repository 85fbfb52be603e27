/*
 * Builds a placeholder page: a centred title and hint between two stretches, with a fixed-width
 * Close button at the bottom right that closes the form with mrCancel.
 */
#include "kvPendingForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kvButton.h"

TkvPendingForm::TkvPendingForm(const QString& name, const QString& title, QWidget* parent)
    : TkvForm(parent), fClose(new TkvButton(QStringLiteral("Close"), this)) {
  // The object name is the page name; KV_PENDING_FORM passes its class name without the first
  // letter, so a class TFoo gets the name Foo.
  setObjectName(name);
  auto* caption = new QLabel(title, this);
  caption->setObjectName(QStringLiteral("Title"));
  caption->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QStringLiteral("Not available yet."), this);
  text->setObjectName(QStringLiteral("Hint"));
  text->setAlignment(Qt::AlignCenter);
  fClose->setObjectName(QStringLiteral("BtnClose"));
  fClose->setFixedWidth(180);
  fClose->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(caption);
  layout->addWidget(text);
  layout->addStretch(1);
  layout->addWidget(fClose, 0, Qt::AlignRight);
  SetEnableExit(true);
}
