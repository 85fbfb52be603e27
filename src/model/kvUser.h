#pragma once
// TkvUser, TkvUserList: the operators who share the console, stored in "Users.xml" in
// the data folder. Each user has a name (also the folder of the user's show library) and
// an optional password. Passwords are kept only as libsodium password hashes; a plain
// value left by an older program is accepted and hashed when the list is next saved.
//
// The administrator is the user named "Administrator" in any letter case: always at
// position 0, never deleted, and the only one who manages users and logs.

#include <QString>
#include <functional>
#include <memory>

#include "kvList.h"
#include "kvShow.h"
#include "kvEvent.h"

inline const QString kUsersFileName = QStringLiteral("Users.xml");
inline const QString kAdministratorName = QStringLiteral("Administrator");
inline const QString kRecoveryModeName = QStringLiteral("RecoveryMode");
inline const QString kDefaultAdministratorPassword = QStringLiteral("Tamarind");

// The cost of new password hashes. Interactive limits suit the console's small PC; tests
// switch to the fastest limits (verifying reads the cost from the hash itself).
enum class TkvPasswordCost { Interactive, Fastest };
void KvSetPasswordCost(TkvPasswordCost cost);

// A libsodium password hash of the text; empty on failure.
QString KvHashPassword(const QString& plain);
// True when Stored is a password hash (as opposed to a plain value of an older program).
bool KvIsPasswordHash(const QString& stored);

class TkvUser : public TkvListItem {
 public:
  TkvUser() : TkvUser(QStringLiteral("User"), QString()) {}
  // Password is the plain password; empty means no password.
  TkvUser(const QString& name, const QString& password);
  ~TkvUser() override;

  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  bool HasPassword() const { return !fPassword.isEmpty() || !fLegacyPassword.isEmpty(); }
  // Letter case counts. A user without password accepts only the empty text.
  bool CheckPassword(const QString& typed) const;
  // Sets a new plain password (hashed at once); empty removes the password.
  void SetPassword(const QString& plain);
  // What "Users.xml" holds for the password: the hash, or empty.
  QString GetStoredPassword() const;
  // A plain value read from an old file, waiting to be hashed at the next save.
  bool HasLegacyPassword() const { return !fLegacyPassword.isEmpty(); }
  // The stored hash is weaker than new hashes are (a plain value of an old file is
  // hashed at the fastest cost when the list is saved, so that a start with many such
  // users is not held up); it is hashed again at the user's next log-on.
  bool PasswordNeedsRehash() const;

  TkvShowList* GetShows() const { return fShows.get(); }
  bool IsAdministrator() const;

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  mutable QString fPassword;        // hash or empty
  mutable QString fLegacyPassword;  // plain value from an old file, until the next save
  std::unique_ptr<TkvShowList> fShows;
};

// Outcome of the user-account operations; each refusal has its message.
enum class TkvUserResult { Done, NoSelection, EmptyName, NameExists, BadName, Administrator, WrongPassword };
QString KvUserResultText(TkvUserResult result);

class TkvUserList : public TkvListOf<TkvUser> {
 public:
  TkvUserList() : TkvListOf<TkvUser>(QStringLiteral("Users")) {}

  // The data folder, below which "Users.xml" and every user's library live.
  void SetDataPath(const QString& folder) { fDataPath = folder; }
  const QString& GetDataPath() const { return fDataPath; }

  // What went wrong with a user or show file (set aside, entries skipped): for the
  // program's log and the screen.
  using TNoticeHandler = std::function<void(const QString& text)>;
  void SetOnFileNotice(TNoticeHandler handler) { KvSetHandler(fOnFileNotice, std::move(handler), Q_FUNC_INFO); }

  // Loads "Users.xml" from the data folder and makes sure the administrator exists, at
  // position 0, with AdministratorPassword when it has to be created. A file that
  // cannot be read is renamed aside first, so that no entry is lost when the list is
  // saved again. Entries whose name cannot be a folder name are left out, each one
  // reported; the file that held them is kept aside as "Users.xml.skipped-<date>"
  // before the list is saved without them. User folders are made when a user is added
  // or becomes current, not for every entry read.
  void LoadAtStart(const QString& administratorPassword);
  bool Save();

  // Becoming current loads the user's show list.
  void SetItemIndex(int value) override;

  int IndexOf(const QString& name) const;
  int AdministratorIndex() const { return IndexOf(kAdministratorName); }
  // The logged-on user is the administrator.
  bool CurrentIsAdministrator() const;

  // A name a new user may take: not empty, not taken (any letter case), a folder name.
  TkvUserResult CheckNewName(const QString& name) const;
  // Adds a user (its folder is created), saves "Users.xml"; returns the index or -1.
  TkvUserResult AddUser(const QString& name, const QString& password, int* index = nullptr);
  // Logs a user on: the password is checked first, only then does the user become
  // current (a password hash of an older cost is renewed then).
  TkvUserResult LogOn(int index, const QString& typedPassword);
  // Recovery log-on on a console without keyboard: only with the administrator's
  // password; then "RecoveryMode" (created when missing, never with a password) is current.
  TkvUserResult LogOnRecoveryMode(const QString& administratorPassword);
  // Deletes every show of the user, its list file and (when empty) its folder, then the
  // user, and saves. The administrator cannot be deleted.
  TkvUserResult DeleteUser(int index);
  // Clears the user's password and saves. Not for the administrator.
  TkvUserResult DeletePassword(int index);

  QString UserFolder(const QString& name) const;

 private:
  bool DropUnsafeNames(const QString& fileName);
  void PlaceAdministratorFirst(const QString& administratorPassword, bool& changed);
  void Notice(const QString& text) const;
  void MakeUserFolder(const QString& name) const;

  QString fDataPath;
  TNoticeHandler fOnFileNotice;
};

// The user profile choices live only in their page; only English and the expert mode
// with live preset change exist. Choosing another one answers "Not available yet." and
// the choice goes back to the available one.
struct TkvProfileChoice {
  int Index;
  QString Message;  // empty when the choice was accepted
};
TkvProfileChoice KvChooseLanguage(int index);
TkvProfileChoice KvChooseMode(int index);
inline const QStringList kProfileLanguages{QStringLiteral("English"), QStringLiteral("Français"),
                                           QStringLiteral("Español"), QStringLiteral("Deutsch")};
inline const QStringList kProfileModes{QStringLiteral("Normal (with assistance)"), QStringLiteral("Expert"),
                                       QStringLiteral("Expert with live preset change")};
