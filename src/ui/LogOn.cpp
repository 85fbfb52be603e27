/*
 * Builds the log-on page: a list of user names with OK, Cancel, New User and Recovery Mode
 * buttons, and the console up and down keys moving the selection. FormShow fills the list from the
 * core's user list. It shows New User only when the hardware keyboard driver is initialized and
 * Recovery Mode only when it is not. Closing runs through CanCloseModal. OK logs on the selected
 * user, asking for the password until it matches or the entry is cancelled. Cancel closes only
 * while someone is already logged on.
 */
#include "LogOn.h"

#include <QGridLayout>
#include <QLabel>

#include "EditUser.h"
#include "KeyboardDriverHard.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvListBox.h"
#include "kvUser.h"

TLogOn::TLogOn(QWidget* parent)
    : TkvForm(parent),
      fUsers(new TkvListBox(this)),
      fOk(new TkvButton(QStringLiteral("OK"), this)),
      fCancel(new TkvButton(QStringLiteral("Cancel"), this)),
      fNewUser(new TkvButton(QStringLiteral("New User"), this)),
      fRecovery(new TkvButton(QStringLiteral("Recovery Mode"), this)) {
  setObjectName(QStringLiteral("LogOn"));
  SetHelpPageURL(QStringLiteral("Help_51.html"));
  auto* title = new QLabel(QStringLiteral("Log on"), this);
  title->setObjectName(QStringLiteral("Title"));
  auto* hint = new QLabel(QStringLiteral("Choose your name, then OK."), this);
  hint->setObjectName(QStringLiteral("Hint"));
  fUsers->setObjectName(QStringLiteral("UserList"));
  fUsers->SetVisibleItemsCount(6);
  fOk->setObjectName(QStringLiteral("BtnOk"));
  fCancel->setObjectName(QStringLiteral("BtnCancel"));
  fNewUser->setObjectName(QStringLiteral("BtnNewUser"));
  fRecovery->setObjectName(QStringLiteral("BtnRecovery"));
  fOk->SetOnClickAddon([this](TkvButton*) { CloseModal(mrOk); });
  fCancel->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });
  fNewUser->SetOnClickAddon([this](TkvButton*) { NewUser(); });
  fRecovery->SetOnClickAddon([this](TkvButton*) { RecoveryMode(); });
  // OK follows the selection: it is force-enabled only while the index is zero or more.
  fUsers->SetOnItemIndexChange([this](TkvListBox*, int) { fOk->SetForceEnabled(fUsers->GetItemIndex() >= 0); });

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(40, 24, 40, 24);
  layout->setHorizontalSpacing(24);
  layout->addWidget(title, 0, 0);
  layout->addWidget(hint, 1, 0);
  layout->addWidget(fUsers, 2, 0, 5, 1);
  layout->addWidget(fOk, 2, 1);
  layout->addWidget(fCancel, 3, 1);
  layout->addWidget(fNewUser, 4, 1);
  layout->addWidget(fRecovery, 5, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(6, 1);
  SetEnableEnter(true);
  SetEnableExit(true);
  SetEnableUp(true);
  SetEnableDown(true);
}

void TLogOn::HandleKeyPressed(int key) {
  if (key == kkSettingsUp)
    fUsers->MoveItemIndex(-1);
  else if (key == kkSettingsDown)
    fUsers->MoveItemIndex(+1);
}

bool TLogOn::KeyboardWorks() const {
  // Any missing link in the chain counts as a keyboard that does not work.
  return fCoreVars && fCoreVars->GetKeyboard() && fCoreVars->GetKeyboard()->GetInitialized();
}

void TLogOn::FillUsers() {
  fUsers->Clear();
  TkvUserList* users = fCoreVars ? fCoreVars->GetUsers() : nullptr;
  if (!users) return;
  for (int i = 0; i < users->Count(); ++i) fUsers->Add(users->GetItem(i)->GetName());
  // Starts on the user list's own item index.
  fUsers->SetItemIndex(users->GetItemIndex());
  fOk->SetForceEnabled(fUsers->GetItemIndex() >= 0);
}

void TLogOn::FormShow() {
  FillUsers();
  fNewUser->setVisible(KeyboardWorks());
  fRecovery->setVisible(!KeyboardWorks());
}

bool TLogOn::CanCloseModal(int result) {
  TkvUserList* users = fCoreVars ? fCoreVars->GetUsers() : nullptr;
  // Without a user list there is nobody to log on, so any result closes.
  if (!users) return true;
  if (result == mrOk) return LogOnSelected();
  // Cancel only closes when someone is logged on.
  return users->GetCurrent() != nullptr;
}

bool TLogOn::LogOnSelected() {
  TkvUserList* users = fCoreVars->GetUsers();
  const int index = fUsers->GetItemIndex();
  TkvUser* user = users->GetItem(index);
  // When no user comes back for the selected index, the page stays open with a notice.
  if (!user) {
    ShowMessage(KvUserResultText(TkvUserResult::NoSelection), amtInformation, amcOk);
    return false;
  }
  // A user without a password is logged on at once; a failed log-on keeps the page open.
  if (!user->HasPassword()) return users->LogOn(index, QString()) == TkvUserResult::Done;
  for (;;) {
    QString password;
    // Cancelling the password entry keeps the log-on page open instead of closing it.
    if (!AskText(QStringLiteral("Please enter password :"), password, true)) return false;
    if (users->LogOn(index, password) == TkvUserResult::Done) return true;
    ShowMessage(KvUserResultText(TkvUserResult::WrongPassword), amtError, amcOk);
  }
}

void TLogOn::NewUser() {
  // Creating a user needs typing, so it is refused without a working keyboard or without an
  // attached editor.
  if (!fUserEditor || !fCoreVars || !KeyboardWorks()) return;
  int index = -1;
  // fLastNewName carries the last typed name from one attempt to the next as the proposal.
  if (fUserEditor->NewUser(fCoreVars->GetUsers(), fLastNewName, &index)) {
    FillUsers();
    // The refill rebuilds the list, so the new user is selected by the index the editor returned.
    fUsers->SetItemIndex(index);
    fOk->SetForceEnabled(true);
  }
}

void TLogOn::RecoveryMode() {
  // Offered only when the keyboard does not work, the case in which New User is hidden.
  if (!fCoreVars || KeyboardWorks()) return;
  TkvUserList* users = fCoreVars->GetUsers();
  for (;;) {
    QString password;
    if (!AskText(QStringLiteral("Recovery mode: please enter the Administrator's password :"), password, true)) return;
    // Only a successful recovery log-on leaves the loop; a cancelled entry returns with the page
    // still open.
    if (users->LogOnRecoveryMode(password) == TkvUserResult::Done) break;
    ShowMessage(KvUserResultText(TkvUserResult::WrongPassword), amtError, amcOk);
  }
  // Refills the list to reflect the recovery log-on before the page closes with OK.
  FillUsers();
  CloseModal(mrOk);
}
