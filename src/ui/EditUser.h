#pragma once
// TEditUser: the user editor of the log-on dialog. The name is typed on the touch
// keyboard; on OK it must be free and usable as a folder name, then the password is typed
// twice (a mismatch asks again). Cancelling a password entry goes back to the editor.

#include "kvForm.h"

class TkvButton;
class TkvLabelEditor;
class TkvUserList;

class TEditUser : public TkvForm {
  Q_OBJECT
 public:
  explicit TEditUser(QWidget* parent = nullptr);

  // Adds a user to the list (folder created, "Users.xml" saved); Name is the proposal in
  // and the last name entered out. True with the new user's index when one was added.
  bool NewUser(TkvUserList* users, QString& name, int* index);

  // The steps of NewUser without its modal loop: Begin proposes the name; the editor's OK
  // then checks it, asks for the password and adds the user (the editor closes only then).
  void BeginNewUser(TkvUserList* users, const QString& name);
  // The index of the user added since BeginNewUser, -1 while none.
  int GetAddedIndex() const { return fAddedIndex; }

  TkvLabelEditor* NameEditor() const { return fName; }
  TkvButton* OkButton() const { return fOk; }
  TkvButton* CancelButton() const { return fCancel; }

 protected:
  bool CanCloseModal(int result) override;

 private:
  bool AskPassword(QString& password);
  bool AddUser();

  TkvLabelEditor* fName;
  TkvButton* fOk;
  TkvButton* fCancel;
  TkvUserList* fUsers = nullptr;
  int fAddedIndex = -1;
};
