#pragma once
// TLogOn: the log-on dialog. It lists the users; OK logs the selected one on after its
// password (typed on the touch keyboard) was checked. "New User" adds a user when the
// console works; "Recovery Mode" is offered only when it does not, and asks for the
// administrator's password. Cancel closes only when someone is logged on.

#include "kvForm.h"

class TkvButton;
class TkvListBox;
class TEditUser;

class TLogOn : public TkvForm {
  Q_OBJECT
 public:
  explicit TLogOn(QWidget* parent = nullptr);

  // The editor used for new users (the application's TEditUser).
  void SetUserEditor(TEditUser* editor) { fUserEditor = editor; }

  TkvListBox* UserList() const { return fUsers; }
  TkvButton* OkButton() const { return fOk; }
  TkvButton* CancelButton() const { return fCancel; }
  TkvButton* NewUserButton() const { return fNewUser; }
  TkvButton* RecoveryButton() const { return fRecovery; }

 protected:
  void FormShow() override;
  bool CanCloseModal(int result) override;
  // The console's Up and Down move through the users (Enter is OK).
  void HandleKeyPressed(int key) override;

 private:
  void FillUsers();
  bool KeyboardWorks() const;
  bool LogOnSelected();
  void NewUser();
  void RecoveryMode();

  TkvListBox* fUsers;
  TkvButton* fOk;
  TkvButton* fCancel;
  TkvButton* fNewUser;
  TkvButton* fRecovery;
  TEditUser* fUserEditor = nullptr;
  QString fLastNewName = QStringLiteral("User");
};
