/*
 * Builds the new-user page and runs the add-a-user sequence from its OK. NewUser, or BeginNewUser
 * for callers running their own loop, stores the list and the proposed name. OK reaches
 * CanCloseModal, which keeps the page open unless AddUser finds the name free, gets a password
 * typed twice alike and adds the user. fUsers is set only while a session runs, and fAddedIndex
 * records the new entry that NewUser hands back.
 */
#include "EditUser.h"

#include <QGridLayout>
#include <QLabel>

#include "kvButton.h"
#include "kvLabelEditor.h"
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
  // Tapping the name field opens text entry through the form's AskText.
  fName->SetOnEdit([this](const QString& prompt, QString& text, bool masked) { return AskText(prompt, text, masked); });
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
  // Repeats until both entries match; cancelling either one returns false, which keeps the editor
  // open rather than closing it.
  for (;;) {
    QString first, second;
    if (!AskText(QStringLiteral("Please input new user's password :"), first, true)) return false;
    if (!AskText(QStringLiteral("Please input new user's password again :"), second, true)) return false;
    if (first == second) {
      password = first;
      return true;
    }
    ShowMessage(QStringLiteral("Passwords do not match."), amtError, amcOk);
  }
}

void TEditUser::BeginNewUser(TkvUserList* users, const QString& name) {
  fUsers = users;
  // Reset so that an index from an earlier session is never reported.
  fAddedIndex = -1;
  fName->SetText(name);
  setEnabled(true);
  SetEnableEnter(true);
  SetEnableExit(true);
}

bool TEditUser::CanCloseModal(int result) {
  // Cancel always closes; only OK has to succeed in adding.
  if (result != mrOk) return true;
  return AddUser();
}

bool TEditUser::AddUser() {
  // Outside a session there is no list, so OK closes with nothing added.
  if (!fUsers) return true;
  const QString name = fName->GetText();
  const TkvUserResult check = fUsers->CheckNewName(name);
  if (check != TkvUserResult::Done) {
    ShowMessage(KvUserResultText(check), amtError, amcOk);
    return false;
  }
  QString password;
  if (!AskPassword(password)) return false;
  int index = -1;
  const TkvUserResult added = fUsers->AddUser(name, password, &index);
  if (added != TkvUserResult::Done) {
    // The folder or the file could not be written: say so and let the operator decide.
    ShowMessage(KvUserResultText(added), amtError, amcOk);
    return false;
  }
  fAddedIndex = index;
  return true;
}

bool TEditUser::NewUser(TkvUserList* users, QString& name, int* index) {
  if (!users) return false;
  BeginNewUser(users, name);
  // Both must hold, because OK alone does not show that an entry was added.
  const bool added = ShowModal() == mrOk && fAddedIndex >= 0;
  // The name goes back even on Cancel, so the next call can propose what was last typed.
  name = fName->GetText();
  if (added && index) *index = fAddedIndex;
  // Ends the session, so a later OK without BeginNewUser adds nothing.
  fUsers = nullptr;
  return added;
}
