#include "EditUser.h"

#include <QGridLayout>
#include <QLabel>

#include "EditName.h"
#include "kvButton.h"
#include "kvLabelEditor.h"
#include "kvMsgBox.h"
#include "kvUser.h"

TEditUser::TEditUser(QWidget* parent)
    : TkvForm(parent),
      fName(new TkvLabelEditor(this)),
      fOk(new TkvButton(QStringLiteral("OK"), this)),
      fCancel(new TkvButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("EditUser"));
  auto* title = new QLabel(QStringLiteral("New user"), this);
  title->setObjectName(QStringLiteral("Title"));
  fName->setObjectName(QStringLiteral("UserName"));
  fName->SetLabel(QStringLiteral("Name"));
  fOk->setObjectName(QStringLiteral("BtnOk"));
  fCancel->setObjectName(QStringLiteral("BtnCancel"));
  fOk->SetOnClickAddon([this](TkvButton*) { CloseModal(mrOk); });
  fCancel->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(40, 30, 40, 30);
  layout->addWidget(title, 0, 0, 1, 3);
  layout->addWidget(fName, 1, 0, 1, 3);
  layout->setRowStretch(2, 1);
  layout->addWidget(fOk, 3, 1);
  layout->addWidget(fCancel, 3, 2);
  layout->setColumnStretch(0, 1);
  SetEnableEnter(true);
  SetEnableExit(true);
}

bool TEditUser::AskPassword(QString& password) {
  for (;;) {
    QString first, second;
    if (!TEditName::Ask(QStringLiteral("Please input new user's password :"), first, true)) return false;
    if (!TEditName::Ask(QStringLiteral("Please input new user's password again :"), second, true)) return false;
    if (first == second) {
      password = first;
      return true;
    }
    TkvMsgBox::Message(QStringLiteral("Passwords do not match."), amtError, amcOk);
  }
}

bool TEditUser::NewUser(TkvUserList* users, QString& name, int* index) {
  if (!users) return false;
  fName->SetText(name);
  for (;;) {
    setEnabled(true);
    SetEnableEnter(true);
    SetEnableExit(true);
    if (ShowModal() != mrOk) return false;
    name = fName->GetText();
    const TkvUserResult check = users->CheckNewName(name);
    if (check != TkvUserResult::Done) {
      TkvMsgBox::Message(KvUserResultText(check), amtError, amcOk);
      continue;
    }
    QString password;
    if (!AskPassword(password)) continue;
    return users->AddUser(name, password, index) == TkvUserResult::Done;
  }
}
