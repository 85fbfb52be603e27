#pragma once
// TUsersAccount: the "Users Account" page of the system configuration (the administrator's
// only). It lists the users; "Delete User" removes a user with the whole show library,
// "Delete Password" lets a user log on without password. The administrator keeps both.

#include "kvDialogs.h"
#include "kvFrame.h"

class TkvButton;
class TkvListBox;

class TUsersAccount : public TkvFrame {
  Q_OBJECT
 public:
  explicit TUsersAccount(QWidget* parent = nullptr);

  // Lists the users again (each time the page shows).
  void FillUsers();
  // "Delete User" and "Delete Password".
  void DeleteUser();
  void DeletePassword();

  TkvListBox* UserList;
  TkvButton* BtnDeleteUser;
  TkvButton* BtnDeletePassword;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The selected user's index when it may lose its account or password, after "Are you
  // sure ?"; -1 (the refusal shown) otherwise.
  int ConfirmedSelection();
  int Message(const QString& text, TkvMsgType type, TkvMsgCtrls ctrls) const;
};
