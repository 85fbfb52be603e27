// Users: the administrator at start, log-on, account operations, password storage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FullDisk.h"
#include "kvUser.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& fileName, const QByteArray& text) {
  QFile file(fileName);
  // ASSERT_TRUE leaves only this helper on failure; the test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// Builds a users file in the stored layout: entries Item0, Item1 and on, each with a Name and a
// Password. Each password is written exactly as given, which is how plain passwords of old files
// are made.
QByteArray UsersFile(std::initializer_list<std::pair<const char*, const char*>> users) {
  QByteArray text = "<?xml version=\"1.0\"?><Korva><Users>";
  int i = 0;
  for (const auto& [name, password] : users) {
    const QByteArray item = "Item" + QByteArray::number(i++);
    text += "<" + item + "><Name>" + name + "</Name><Password>" + password + "</Password></" + item + ">";
  }
  return text + "</Users></Korva>";
}

class UsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    ASSERT_TRUE(fData.isValid());
    // The list is given the data folder, but nothing is loaded until each test calls LoadAtStart.
    fList.SetDataPath(fData.path());
  }
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }

  QString UsersXml() const { return QDir(fData.path()).filePath(kUsersFileName); }
  void Reload() {
    // Clear then LoadAtStart rereads Users.xml, so checks after Reload see only what was saved.
    fList.Clear();
    fList.LoadAtStart(kDefaultAdministratorPassword);
  }

  QTemporaryDir fData;
  TkvUserList fList;
};

TEST_F(UsersTest, FirstStartCreatesTheAdministratorWithAHashedPassword) {
  // With no users file, the administrator is created with the password given here. The file holds
  // an argon2 hash instead of the text, and the check is case-sensitive.
  fList.LoadAtStart(QStringLiteral("Saffron"));
  ASSERT_EQ(fList.Count(), 1);
  EXPECT_EQ(fList.GetItem(0)->GetName(), kAdministratorName);
  EXPECT_TRUE(fList.GetItem(0)->CheckPassword(QStringLiteral("Saffron")));
  EXPECT_FALSE(fList.GetItem(0)->CheckPassword(QStringLiteral("saffron")));
  EXPECT_EQ(fList.GetItemIndex(), -1) << "nobody is logged on after start";
  const QByteArray file = ReadAll(UsersXml());
  EXPECT_TRUE(file.contains("$argon2"));
  EXPECT_FALSE(file.contains("Saffron"));
  EXPECT_TRUE(QDir(fData.path()).exists(kAdministratorName)) << "the user's library folder";
}

TEST_F(UsersTest, AdministratorInOtherLetterCaseIsKeptAndMovedToTheFront) {
  // The administrator is found in any letter case, keeps its spelling and moves to index 0 ahead
  // of Anna; Reload shows the file was saved in that order.
  WriteAll(UsersXml(), UsersFile({{"Anna", ""}, {"ADMINISTRATOR", ""}}));
  fList.LoadAtStart(kDefaultAdministratorPassword);
  ASSERT_EQ(fList.Count(), 2);
  EXPECT_EQ(fList.GetItem(0)->GetName(), QStringLiteral("ADMINISTRATOR"));
  EXPECT_TRUE(fList.GetItem(0)->IsAdministrator());
  EXPECT_EQ(fList.GetItem(1)->GetName(), QStringLiteral("Anna"));
  Reload();
  EXPECT_EQ(fList.GetItem(0)->GetName(), QStringLiteral("ADMINISTRATOR")) << "the file was rewritten";
}

TEST_F(UsersTest, UnreadableFileIsKeptAsideBeforeTheNewListIsSaved) {
  // A truncated file leaves only the administrator, and the old bytes, still holding Anna, go to a
  // Users.xml.bad-* file.
  WriteAll(UsersXml(), "<?xml version=\"1.0\"?><Korva><Users><Item0><Name>Anna");
  fList.LoadAtStart(kDefaultAdministratorPassword);
  ASSERT_EQ(fList.Count(), 1);
  const QStringList aside = QDir(fData.path()).entryList({QStringLiteral("Users.xml.bad-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(ReadAll(QDir(fData.path()).filePath(aside.first())).contains("Anna"));
}

// A skipped entry is never lost: the file that holds it is kept before the list is
// saved without it, and each one is reported.
TEST_F(UsersTest, EntriesThatCannotBeFolderNamesAreSkippedButKeptAside) {
  const QByteArray original = UsersFile({{"Administrator", ""}, {"../etc", ""}, {"Anna", ""}, {"a/b", ""}});
  WriteAll(UsersXml(), original);
  QStringList notices;
  fList.SetOnFileNotice([&](const QString& text) { notices << text; });
  fList.LoadAtStart(kDefaultAdministratorPassword);
  // Names containing a path separator are dropped, so Administrator and Anna remain. The file is
  // copied byte for byte to one Users.xml.skipped-* file, and three notices are given; the first
  // two name the dropped entries in file order.
  ASSERT_EQ(fList.Count(), 2);
  EXPECT_EQ(fList.GetItem(1)->GetName(), QStringLiteral("Anna"));
  const QStringList kept = QDir(fData.path()).entryList({QStringLiteral("Users.xml.skipped-*")}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(ReadAll(QDir(fData.path()).filePath(kept.first())), original);
  ASSERT_EQ(notices.size(), 3);
  EXPECT_TRUE(notices[0].contains("../etc"));
  EXPECT_TRUE(notices[1].contains("a/b"));
  EXPECT_FALSE(ReadAll(UsersXml()).contains("../etc")) << "rewritten once the entries are safe";
  // The rewritten file has nothing to skip, so Reload makes no second copy.
  Reload();
  EXPECT_EQ(QDir(fData.path()).entryList({QStringLiteral("Users.xml.skipped-*")}, QDir::Files).size(), 1);
}

// Re-hashing old plain passwords at start-up on a full disk once emptied the file.
TEST_F(UsersTest, AFullDiskAtStartLeavesUsersXmlWhole) {
  const QByteArray original = UsersFile({{"Administrator", "Tamarind"}, {"Anna", "secret"}, {"Bob", ""}});
  WriteAll(UsersXml(), original);
  {
    // TFullDisk holds for this block only, so LoadAtStart runs with no space to write.
    TFullDisk full;
    fList.LoadAtStart(kDefaultAdministratorPassword);
  }
  EXPECT_EQ(ReadAll(UsersXml()), original);
  // No temporary or hidden file is left beside Users.xml, and the users still load with their
  // passwords checked in memory.
  EXPECT_EQ(QDir(fData.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kUsersFileName});
  ASSERT_EQ(fList.Count(), 3);
  EXPECT_TRUE(fList.GetItem(1)->CheckPassword(QStringLiteral("secret")));
}

TEST_F(UsersTest, UsersXmlThatIsALinkIsNeverWrittenThrough) {
  QTemporaryDir elsewhere;
  const QString outside = QDir(elsewhere.path()).filePath("passwd");
  WriteAll(outside, UsersFile({{"Administrator", "Tamarind"}, {"Anna", "secret"}}));
  const QByteArray before = ReadAll(outside);
  // Users.xml becomes a symbolic link to a file in another folder.
  ASSERT_TRUE(QFile::link(outside, UsersXml()));
  fList.LoadAtStart(kDefaultAdministratorPassword);
  // Save refuses to write through the link. AddUser still reports Done, while the target keeps its
  // bytes and the link stays a link.
  EXPECT_FALSE(fList.Save());
  EXPECT_EQ(fList.AddUser(QStringLiteral("Carl"), QString()), TkvUserResult::Done);
  EXPECT_EQ(ReadAll(outside), before);
  EXPECT_TRUE(QFileInfo(UsersXml()).isSymLink());
}

TEST_F(UsersTest, AHugeOrSpecialUsersFileIsSetAsideNotRead) {
  // A named pipe takes the place of Users.xml. Its copy set aside is listed with QDir::System
  // because it is not a regular file.
  ASSERT_EQ(mkfifo(QFile::encodeName(UsersXml()).constData(), 0600), 0);
  fList.LoadAtStart(kDefaultAdministratorPassword);  // must not wait for a writer
  ASSERT_EQ(fList.Count(), 1);
  EXPECT_EQ(QDir(fData.path()).entryList({QStringLiteral("Users.xml.bad-*")}, QDir::System).size(), 1);
}

// Reading an entry makes no folder; a user gets one when added or used.
TEST_F(UsersTest, UserFoldersAreMadeWhenUsedNotWhenRead) {
  WriteAll(UsersXml(), UsersFile({{"Administrator", ""}, {"Anna", ""}, {"Bob", ""}}));
  fList.LoadAtStart(kDefaultAdministratorPassword);
  // Loading entries makes no folders. Logging on Anna and adding Carl do, while Bob, never used,
  // still has none.
  EXPECT_FALSE(QDir(fData.path()).exists("Anna"));
  EXPECT_FALSE(QDir(fData.path()).exists("Bob"));
  ASSERT_EQ(fList.LogOn(1, QString()), TkvUserResult::Done);
  EXPECT_TRUE(QDir(fData.path()).exists("Anna"));
  EXPECT_EQ(fList.AddUser(QStringLiteral("Carl"), QString()), TkvUserResult::Done);
  EXPECT_TRUE(QDir(fData.path()).exists("Carl"));
  EXPECT_FALSE(QDir(fData.path()).exists("Bob"));
}

// Plain passwords of an old file are hashed cheaply at start (hundreds of users must not
// hold the start up) and at the full cost at that user's next log-on.
TEST_F(UsersTest, PlainPasswordsGetTheFullCostAtTheNextLogOn) {
  WriteAll(UsersXml(), UsersFile({{"Administrator", "Tamarind"}, {"Anna", "secret"}}));
  // The interactive cost is set so the cheaper start-up hashes count as needing a rehash.
  KvSetPasswordCost(TkvPasswordCost::Interactive);
  fList.LoadAtStart(kDefaultAdministratorPassword);
  EXPECT_TRUE(fList.GetItem(1)->PasswordNeedsRehash());
  const QByteArray provisional = ReadAll(UsersXml());
  EXPECT_FALSE(provisional.contains("secret"));
  ASSERT_EQ(fList.LogOn(1, QStringLiteral("secret")), TkvUserResult::Done);
  EXPECT_FALSE(fList.GetItem(1)->PasswordNeedsRehash());
  EXPECT_TRUE(fList.GetItem(0)->PasswordNeedsRehash()) << "only the user who logged on";
  // The log-on rehash is saved at once, so the file changes and the new hash survives Reload.
  EXPECT_NE(ReadAll(UsersXml()), provisional);
  Reload();
  EXPECT_TRUE(fList.GetItem(1)->CheckPassword(QStringLiteral("secret")));
}

// A broken show list is kept aside, reported, and never replaced by the next save.
TEST_F(UsersTest, ABrokenShowListIsSetAsideAndReported) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  int anna = -1;
  fList.AddUser(QStringLiteral("Anna"), QString(), &anna);
  const QString showsXml = QDir(fList.UserFolder(QStringLiteral("Anna"))).filePath(kShowsFileName);
  // Item1 is cut off inside its Name, so the file cannot be read.
  const QByteArray truncated =
      "<?xml version=\"1.0\"?><Korva><Shows><Item0><Name>Expo</Name></Item0><Item1><Name>Gala</Na";
  WriteAll(showsXml, truncated);
  QStringList notices;
  fList.SetOnFileNotice([&](const QString& text) { notices << text; });
  ASSERT_EQ(fList.LogOn(anna, QString()), TkvUserResult::Done);
  TkvShowList* shows = fList.GetCurrent()->GetShows();
  // Anna still logs on, with an empty show list and one notice naming the Shows.xml.bad-* copy.
  EXPECT_EQ(shows->Count(), 0);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices.first().contains("Shows.xml.bad-"));
  // Saving the empty list writes Shows.xml and leaves the copy aside with the truncated bytes.
  ASSERT_TRUE(shows->Save());
  const QStringList aside =
      QDir(fList.UserFolder(QStringLiteral("Anna"))).entryList({QStringLiteral("Shows.xml.bad-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(ReadAll(QDir(fList.UserFolder(QStringLiteral("Anna"))).filePath(aside.first())), truncated);
}

TEST_F(UsersTest, PlainPasswordOfAnOldFileIsAcceptedThenStoredAsHash) {
  WriteAll(UsersXml(), UsersFile({{"Administrator", "Tamarind"}, {"Anna", "secret"}}));
  fList.LoadAtStart(kDefaultAdministratorPassword);
  // Plain passwords are accepted and then stored as hashes. Neither text remains in the file, and
  // after Reload Anna no longer has a legacy password.
  EXPECT_TRUE(fList.GetItem(1)->CheckPassword(QStringLiteral("secret")));
  const QByteArray file = ReadAll(UsersXml());
  EXPECT_FALSE(file.contains("secret"));
  EXPECT_FALSE(file.contains("Tamarind"));
  Reload();
  EXPECT_FALSE(fList.GetItem(1)->HasLegacyPassword());
  EXPECT_TRUE(fList.GetItem(1)->CheckPassword(QStringLiteral("secret")));
  EXPECT_FALSE(fList.GetItem(1)->CheckPassword(QStringLiteral("Secret")));
}

TEST_F(UsersTest, LogOnChecksThePasswordBeforeTheUserBecomesCurrent) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  int anna = -1, bob = -1;
  ASSERT_EQ(fList.AddUser(QStringLiteral("Anna"), QStringLiteral("pw"), &anna), TkvUserResult::Done);
  ASSERT_EQ(fList.AddUser(QStringLiteral("Bob"), QString(), &bob), TkvUserResult::Done);

  // A wrong password, here differing only in letter case, leaves nobody current.
  EXPECT_EQ(fList.LogOn(anna, QStringLiteral("PW")), TkvUserResult::WrongPassword);
  EXPECT_EQ(fList.GetItemIndex(), -1);
  EXPECT_EQ(fList.LogOn(anna, QStringLiteral("pw")), TkvUserResult::Done);
  EXPECT_EQ(fList.GetItemIndex(), anna);
  EXPECT_EQ(fList.LogOn(bob, QString()), TkvUserResult::Done) << "no password: no prompt needed";
  // Index 7 lies past the three users and gives NoSelection, so Bob is still current.
  EXPECT_EQ(fList.LogOn(7, QString()), TkvUserResult::NoSelection);
  EXPECT_FALSE(fList.CurrentIsAdministrator());
  // Index 0 is the administrator that LoadAtStart created with kDefaultAdministratorPassword, so
  // this log-on passes only if the literal equals that constant.
  EXPECT_EQ(fList.LogOn(0, QStringLiteral("Tamarind")), TkvUserResult::Done);
  EXPECT_TRUE(fList.CurrentIsAdministrator());
}

TEST_F(UsersTest, BecomingCurrentLoadsTheUsersShowList) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  int anna = -1;
  fList.AddUser(QStringLiteral("Anna"), QString(), &anna);
  // Anna's Shows.xml is written after she is added and before she logs on, so it is the log-on
  // that reads it.
  WriteAll(QDir(fList.UserFolder(QStringLiteral("Anna"))).filePath(kShowsFileName),
           "<?xml version=\"1.0\"?><Korva><Shows><Item0><Name>Expo</Name><FileType>SHOW_KV800</FileType>"
           "<FileVersion>13</FileVersion></Item0></Shows></Korva>");
  ASSERT_EQ(fList.LogOn(anna, QString()), TkvUserResult::Done);
  TkvShowList* shows = fList.GetCurrent()->GetShows();
  ASSERT_EQ(shows->Count(), 1);
  // IndexOf finds Expo from a name in other letter case, and the entry's file type and version are
  // taken as compatible.
  EXPECT_EQ(shows->IndexOf(QStringLiteral("EXPO")), 0);
  EXPECT_TRUE(shows->GetItem(0)->IsCompatible());
}

TEST_F(UsersTest, NewUserNamesAreChecked) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  fList.AddUser(QStringLiteral("Anna"), QString());
  // Refused names: empty names, names already taken in any letter case (the administrator's too),
  // and names that cannot be folder names, such as "..", a backslash or CON.
  const struct {
    const char* name;
    TkvUserResult result;
  } cases[] = {
      {"", TkvUserResult::EmptyName},       {"anna", TkvUserResult::NameExists},
      {"administrator", TkvUserResult::NameExists}, {"..", TkvUserResult::BadName},
      {"a\\b", TkvUserResult::BadName},    {"CON", TkvUserResult::BadName},
      {"Bob", TkvUserResult::Done},
  };
  for (const auto& c : cases) EXPECT_EQ(fList.CheckNewName(QString::fromUtf8(c.name)), c.result) << c.name;
  EXPECT_EQ(KvUserResultText(TkvUserResult::NameExists), QStringLiteral("A user with the same name already exists."));
}

TEST_F(UsersTest, DeletionRules) {
  // The administrator is stored in lower case and is still protected. Anna's password removal is
  // saved, as Reload shows.
  WriteAll(UsersXml(), UsersFile({{"administrator", ""}, {"Anna", "x"}}));
  fList.LoadAtStart(kDefaultAdministratorPassword);
  EXPECT_EQ(fList.DeleteUser(0), TkvUserResult::Administrator) << "any letter case is protected";
  EXPECT_EQ(fList.DeletePassword(0), TkvUserResult::Administrator);
  EXPECT_EQ(KvUserResultText(TkvUserResult::Administrator), QStringLiteral("Administrator cannot be deleted."));
  EXPECT_EQ(fList.DeleteUser(-1), TkvUserResult::NoSelection);
  EXPECT_EQ(fList.DeletePassword(5), TkvUserResult::NoSelection);

  EXPECT_EQ(fList.DeletePassword(1), TkvUserResult::Done);
  EXPECT_FALSE(fList.GetItem(1)->HasPassword());
  Reload();
  EXPECT_FALSE(fList.GetItem(1)->HasPassword()) << "saved";
}

TEST_F(UsersTest, DeletingAUserDeletesItsShowsAndItsFolder) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  int anna = -1;
  fList.AddUser(QStringLiteral("Anna"), QString(), &anna);
  const QDir folder(fList.UserFolder(QStringLiteral("Anna")));
  TkvShowList shows;
  shows.SetFilePathName(folder.filePath(kShowsFileName));
  // A show is saved to Anna's list and a file is written in the show's own folder, so deletion
  // must remove nested content.
  shows.Add(std::make_unique<TkvShow>(QStringLiteral("Expo"), kShowFileVersion, kShowFileType));
  ASSERT_TRUE(shows.Save());
  WriteAll(QDir(folder.filePath(QStringLiteral("Expo"))).filePath(QStringLiteral("Sources.xml")), "x");

  EXPECT_EQ(fList.DeleteUser(anna), TkvUserResult::Done);
  // The whole folder goes with the user, and Reload shows the user gone from the saved file.
  EXPECT_FALSE(folder.exists());
  EXPECT_EQ(fList.Count(), 1);
  Reload();
  EXPECT_EQ(fList.IndexOf(QStringLiteral("Anna")), -1);
}

TEST_F(UsersTest, RecoveryModeNeedsTheAdministratorsPasswordAndNeverKeepsOne) {
  fList.LoadAtStart(kDefaultAdministratorPassword);
  int recovery = -1;
  // The recovery user is given a password of its own.
  fList.AddUser(kRecoveryModeName, QStringLiteral("set-by-someone"), &recovery);

  // Recovery log-on is checked against the administrator's password. Afterwards the recovery user
  // has no password and no administrator rights.
  EXPECT_EQ(fList.LogOnRecoveryMode(QStringLiteral("guess")), TkvUserResult::WrongPassword);
  EXPECT_EQ(fList.GetItemIndex(), -1);
  EXPECT_EQ(fList.LogOnRecoveryMode(kDefaultAdministratorPassword), TkvUserResult::Done);
  EXPECT_EQ(fList.GetItemIndex(), recovery);
  EXPECT_FALSE(fList.GetCurrent()->HasPassword());
  EXPECT_FALSE(fList.CurrentIsAdministrator());
}

TEST(UserProfile, OnlyTheAvailableChoicesAreKept) {
  // Language 0 is accepted silently, while 2 falls back to index 0 with a message. Mode 0 is not
  // available and falls back to the expert mode with a message, while mode 2 is accepted without
  // one.
  EXPECT_EQ(KvChooseLanguage(0).Message, QString());
  EXPECT_EQ(KvChooseLanguage(2).Index, 0);
  EXPECT_EQ(KvChooseLanguage(2).Message, QStringLiteral("Not available yet."));
  EXPECT_EQ(kProfileModes.at(KvChooseMode(0).Index), QStringLiteral("Expert with live preset change"));
  EXPECT_EQ(KvChooseMode(0).Message, QStringLiteral("Not available yet."));
  EXPECT_EQ(KvChooseMode(2).Message, QString());
}

}  // namespace
