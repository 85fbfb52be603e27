#pragma once
// TkvPendingForm: the place of a page that this version of the console does not have yet.
// It shows the page's title and "Not available yet."; Exit or Close returns.

#include "kvForm.h"

class TkvButton;

class TkvPendingForm : public TkvForm {
  Q_OBJECT
 public:
  TkvPendingForm(const QString& name, const QString& title, QWidget* parent = nullptr);
  TkvButton* CloseButton() const { return fClose; }

 private:
  TkvButton* fClose;
};

// Declares a page that is not available yet, under its own class name.
#define KV_PENDING_FORM(ClassName, Title)                                                                 \
  class ClassName : public TkvPendingForm {                                                               \
   public:                                                                                                \
    explicit ClassName(QWidget* parent = nullptr) : TkvPendingForm(QStringLiteral(#ClassName).mid(1), Title, parent) {} \
    QString PageName() const override { return QStringLiteral(#ClassName); }                             \
  };
