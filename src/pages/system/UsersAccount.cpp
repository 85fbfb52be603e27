/*
 * Builds the Users Account page: a user list beside two buttons in a grid. The list is refilled
 * from the core services' users whenever the page shows. Both buttons go through
 * ConfirmedSelection, which checks that the list row still names the same user and refuses the
 * administrator. It also asks for confirmation before the user list is changed.
 */
#include "UsersAccount.h"

#include <QGridLayout>
#include <QShowEvent>

#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvForm.h"
#include "kvListBox.h"
#include "kvUser.h"

TUsersAccount::TUsersAccount(QWidget* parent)
    : TkvFrame(parent),
      UserList(new TkvListBox(this)),
      BtnDeleteUser(new TkvButton(QStringLiteral("Delete User"), this)),
      BtnDeletePassword(new TkvButton(QStringLiteral("Delete Password"), this)) {
  setObjectName(QStringLiteral("SystemUsersAccount"));
  resize(600, 480);
  UserList->setObjectName(QStringLiteral("UserList"));
  UserList->SetVisibleItemsCount(6);
  BtnDeleteUser->setObjectName(QStringLiteral("BtnDeleteUser"));
  BtnDeletePassword->setObjectName(QStringLiteral("BtnDeletePassword"));
  BtnDeleteUser->SetOnClickAddon([this](TkvButton*) { DeleteUser(); });
  BtnDeletePassword->SetOnClickAddon([this](TkvButton*) { DeletePassword(); });
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setHorizontalSpacing(20);
  layout->addWidget(UserList, 0, 0, 3, 1);
  layout->addWidget(BtnDeleteUser, 0, 1);
  layout->addWidget(BtnDeletePassword, 1, 1);
  // The list takes three fifths of the width; row 2 stretches, so the buttons stay at the top.
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  layout->setRowStretch(2, 1);
}

void TUsersAccount::FillUsers() {
  UserList->Clear();
  const TkvUserList* users = fCoreVars ? fCoreVars->GetUsers() : nullptr;
  // With no user list the box stays empty.
  if (!users) return;
  for (int i = 0; i < users->Count(); ++i) UserList->Add(users->GetItem(i)->GetName());
}

void TUsersAccount::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  FillUsers();
}

int TUsersAccount::Message(const QString& text, TkvMsgType type, TkvMsgCtrls ctrls) const {
  IkvDialogs* dialogs = fCoreVars ? fCoreVars->GetDialogs() : nullptr;
  // With no dialogs the result is mrNone, so the question in ConfirmedSelection is never answered
  // yes and nothing is deleted.
  return dialogs ? dialogs->ShowMessage(text, type, ctrls) : mrNone;
}

int TUsersAccount::ConfirmedSelection() {
  TkvUserList* users = fCoreVars ? fCoreVars->GetUsers() : nullptr;
  if (!users) return -1;
  const int index = UserList->GetItemIndex();
  const TkvUser* user = users->GetItem(index);
  // The list shows the users as they were when the page showed; a name that no longer
  // sits at that place is no selection.
  if (!user || user->GetName() != UserList->GetItem(index)) {
    Message(KvUserResultText(TkvUserResult::NoSelection), amtInformation, amcOk);
    return -1;
  }
  if (user->IsAdministrator()) {
    Message(KvUserResultText(TkvUserResult::Administrator), amtWarning, amcOk);
    return -1;
  }
  if (Message(QStringLiteral("Are you sure ?"), amtQuestion, amcYes | amcNo) != mrYes) return -1;
  return index;
}

void TUsersAccount::DeleteUser() {
  const int index = ConfirmedSelection();
  if (index < 0) return;
  // fCoreVars is set here, because ConfirmedSelection returns an index only after finding the user
  // list.
  IkvDialogs* dialogs = fCoreVars->GetDialogs();
  if (dialogs) dialogs->ShowSplash(QStringLiteral("One moment please..."));
  const TkvUserResult result = fCoreVars->GetUsers()->DeleteUser(index);
  if (dialogs) dialogs->CloseSplash();
  if (result != TkvUserResult::Done) Message(KvUserResultText(result), amtError, amcOk);
  // The list is refilled after every attempt, whether or not the deletion succeeded, so its rows
  // match the user list again.
  FillUsers();
}

void TUsersAccount::DeletePassword() {
  const int index = ConfirmedSelection();
  if (index < 0) return;
  const TkvUserResult result = fCoreVars->GetUsers()->DeletePassword(index);
  if (result != TkvUserResult::Done) Message(KvUserResultText(result), amtError, amcOk);
}
