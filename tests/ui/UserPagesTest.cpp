// The log-on dialog and the user editor, driven without a window script: the recording
// dialogs answer the password questions and keep the transcript of what was asked.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <ostream>

#include "EditUser.h"
#include "FakeConsoleTransport.h"
#include "KeyboardEvents.h"
#include "LogOn.h"
#include "RecordingConsoleOutput.h"
#include "RecordingDialogs.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvLabelEditor.h"
#include "kvListBox.h"
#include "kvUser.h"

namespace {

using TAnswers = std::vector<std::optional<QString>>;

// Expected transcript entries, in the form the recording dialogs write each question and message.
const QString kAskPassword = QStringLiteral("AskText: Please enter password : (masked)");
const QString kWrongPassword = QStringLiteral("Message: Wrong password !");
const QString kAskRecovery =
    QStringLiteral("AskText: Recovery mode: please enter the Administrator's password : (masked)");
const QString kAskNew = QStringLiteral("AskText: Please input new user's password : (masked)");
const QString kAskNewAgain = QStringLiteral("AskText: Please input new user's password again : (masked)");
const QString kMismatch = QStringLiteral("Message: Passwords do not match.");

// Core services over a console that is not plugged in, with "Bob" (password "Rosemary")
// and "Carl" (no password) next to the administrator.
class UserPagesTest : public ::testing::Test {
 protected:
  // Each test gets a temporary data folder, core services over a fake console that is not plugged
  // in, and the recording dialogs as the dialog service. The two users are added with ASSERT, so a
  // failure skips the test body.
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    const QByteArray ini = "[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fCoreVars = std::make_unique<TkvCoreVars>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr, false));
    fCoreVars->SetDialogs(&fDialogs);
    ASSERT_EQ(Users()->AddUser(QStringLiteral("Bob"), QStringLiteral("Rosemary")), TkvUserResult::Done);
    ASSERT_EQ(Users()->AddUser(QStringLiteral("Carl"), QString()), TkvUserResult::Done);
  }
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }

  TkvUserList* Users() const { return fCoreVars->GetUsers(); }
  // Empty when nobody is logged on.
  QString CurrentName() const { return Users()->GetCurrent() ? Users()->GetCurrent()->GetName() : QString(); }

  // fData is declared before fCoreVars and so is destroyed after it: the data folder outlives the
  // services that use it.
  QTemporaryDir fData;
  TRecordingDialogs fDialogs;
  std::unique_ptr<TkvCoreVars> fCoreVars;
};

// ---- Log-on: OK on the selected user --------------------------------------------------

struct TLogOnCase {
  // Also the test's name, through the generator lambda of the instantiation.
  const char* Name;
  QString LoggedOnBefore;  // empty: nobody
  QString Selected;        // empty: no selection
  // One entry per text question, in order; std::nullopt answers it as a cancel in these cases.
  TAnswers Typed;
  QStringList Transcript;
  QString LoggedOnAfter;
  bool DialogStays;
};
// Lets gtest show a case by its name instead of its bytes.
void PrintTo(const TLogOnCase& c, std::ostream* os) { *os << c.Name; }

class LogOnOk : public UserPagesTest, public ::testing::WithParamInterface<TLogOnCase> {};

TEST_P(LogOnOk, AsksThePasswordThroughTheDialogs) {
  const TLogOnCase& c = GetParam();
  // Only used with Carl, who has no password, so logging on with an empty one must succeed.
  if (!c.LoggedOnBefore.isEmpty()) ASSERT_EQ(Users()->LogOn(Users()->IndexOf(c.LoggedOnBefore), QString()), TkvUserResult::Done);
  TLogOn logOn;
  logOn.SetCoreVars(fCoreVars.get());
  logOn.show();  // fills the list, preselecting the current user
  // -1 clears the selection the page preselected on show.
  logOn.UserList()->SetItemIndex(c.Selected.isEmpty() ? -1 : Users()->IndexOf(c.Selected));
  fDialogs.AnswerTexts(c.Typed);

  logOn.CloseModal(mrOk);  // what OK and the console's Enter do

  EXPECT_EQ(fDialogs.Calls(), c.Transcript);
  EXPECT_EQ(CurrentName(), c.LoggedOnAfter);
  EXPECT_EQ(logOn.isVisible(), c.DialogStays);
  // Every queued answer must be consumed, so an extra or a missing question fails too.
  EXPECT_EQ(fDialogs.UnusedTextAnswers(), 0);
}

// A wrong entry brings the message and a new question; a cancel ends the attempt, leaving whoever
// was logged on before and keeping the dialog open.
INSTANTIATE_TEST_SUITE_P(
    Table, LogOnOk,
    ::testing::Values(
        TLogOnCase{"UserWithoutPasswordIsLoggedOnAtOnce", {}, "Carl", {}, {}, "Carl", false},
        TLogOnCase{"RightPassword", {}, "Bob", {"Rosemary"}, {kAskPassword}, "Bob", false},
        TLogOnCase{"LetterCaseCountsAndTheEntryIsAskedAgain", {}, "Bob", {"rosemary", "Rosemary"},
                   {kAskPassword, kWrongPassword, kAskPassword}, "Bob", false},
        TLogOnCase{"CancelledEntryKeepsTheDialogAndThePreviousUser", "Carl", "Bob", {std::nullopt},
                   {kAskPassword}, "Carl", true},
        TLogOnCase{"WrongThenCancelledLogsNobodyOn", {}, "Bob", {"Thyme", std::nullopt},
                   {kAskPassword, kWrongPassword, kAskPassword}, {}, true},
        TLogOnCase{"NoSelectionIsRefused", {}, {}, {}, {"Message: Please select a user."}, {}, true}),
    [](const ::testing::TestParamInfo<TLogOnCase>& info) { return std::string(info.param.Name); });

// The console alone reaches a user: Up and Down move through the list, Enter is OK.
TEST_F(UserPagesTest, ConsoleKeysChooseTheUserAndLogOn) {
  TRecordingConsoleOutput output;
  fCoreVars->SetConsoleOutput(&output);
  TLogOn logOn;
  logOn.SetCoreVars(fCoreVars.get());
  logOn.show();
  // Each press returns the selection it left, so every step is checked.
  const auto press = [&](int key) {
    TKeyboardEventKey event;
    event.KeyNumber = key;
    event.KeyState = ksPressed;
    logOn.OnKeyboardEvent(nullptr, event);
    return logOn.UserList()->GetItemIndex();
  };
  // The list opens with nobody selected, as nobody is logged on, and OK is not forced on until a
  // user is chosen.
  ASSERT_EQ(logOn.UserList()->GetItemIndex(), -1);
  EXPECT_FALSE(logOn.OkButton()->GetForceEnabled());
  EXPECT_EQ(press(kkSettingsUp), 0) << "from no selection to the first user";
  EXPECT_TRUE(logOn.OkButton()->GetForceEnabled());
  EXPECT_EQ(press(kkSettingsDown), 1);
  EXPECT_EQ(press(kkSettingsDown), 2);
  // There are three users, the administrator and the two added ones; Down at the last index stays
  // there, and Enter then logs on Carl, who needs no password.
  EXPECT_EQ(press(kkSettingsDown), 2) << "stops at the last user";
  press(kkSettingsEnter);
  EXPECT_EQ(CurrentName(), QStringLiteral("Carl"));
  EXPECT_FALSE(logOn.isVisible());
  // Unhooked before the local output is destroyed, so the core services keep no pointer to it.
  fCoreVars->SetConsoleOutput(nullptr);
}

// Cancel is refused while nobody is logged on; once Carl is, it closes the dialog, and neither
// path asks anything.
TEST_F(UserPagesTest, CancelClosesTheLogOnOnlyWhenSomeoneIsLoggedOn) {
  TLogOn logOn;
  logOn.SetCoreVars(fCoreVars.get());
  logOn.show();
  logOn.CloseModal(mrCancel);
  EXPECT_TRUE(logOn.isVisible());
  ASSERT_EQ(Users()->LogOn(Users()->IndexOf(QStringLiteral("Carl")), QString()), TkvUserResult::Done);
  logOn.CloseModal(mrCancel);
  EXPECT_FALSE(logOn.isVisible());
  EXPECT_TRUE(fDialogs.Calls().isEmpty());
}

// ---- Log-on: recovery mode on a console that does not answer --------------------------

struct TRecoveryCase {
  const char* Name;
  TAnswers Typed;
  QStringList Transcript;
  bool LoggedOn;
};
void PrintTo(const TRecoveryCase& c, std::ostream* os) { *os << c.Name; }

class LogOnRecovery : public UserPagesTest, public ::testing::WithParamInterface<TRecoveryCase> {};

TEST_P(LogOnRecovery, NeedsTheAdministratorsPassword) {
  const TRecoveryCase& c = GetParam();
  TLogOn logOn;
  logOn.SetCoreVars(fCoreVars.get());
  logOn.show();
  logOn.setEnabled(true);
  // The fake console factory gives a console that does not answer, which is when recovery is
  // offered and adding a user is not.
  ASSERT_TRUE(logOn.RecoveryButton()->isVisibleTo(&logOn)) << "offered without a working console";
  ASSERT_FALSE(logOn.NewUserButton()->isVisibleTo(&logOn));
  fDialogs.AnswerTexts(c.Typed);

  logOn.RecoveryButton()->Click();

  EXPECT_EQ(fDialogs.Calls(), c.Transcript);
  // A successful recovery logs on the user named kRecoveryModeName and closes the dialog.
  EXPECT_EQ(CurrentName(), c.LoggedOn ? kRecoveryModeName : QString());
  EXPECT_EQ(logOn.isVisible(), !c.LoggedOn);
}

// Only the administrator's password opens recovery; Bob's own password is treated as wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, LogOnRecovery,
    ::testing::Values(TRecoveryCase{"AdministratorsPassword", {"Tamarind"}, {kAskRecovery}, true},
                      TRecoveryCase{"WrongThenRight", {"tamarind", "Tamarind"}, {kAskRecovery, kWrongPassword, kAskRecovery}, true},
                      TRecoveryCase{"AnotherUsersPasswordIsWrong", {"Rosemary", std::nullopt},
                                    {kAskRecovery, kWrongPassword, kAskRecovery}, false},
                      TRecoveryCase{"Cancelled", {std::nullopt}, {kAskRecovery}, false}),
    [](const ::testing::TestParamInfo<TRecoveryCase>& info) { return std::string(info.param.Name); });

// ---- The user editor ---------------------------------------------------------------------

struct TNewUserCase {
  const char* Name;
  QString Typed;  // the name in the editor when OK is touched
  TAnswers Passwords;
  QStringList Transcript;
  bool Added;
  QString Password;  // the added user's
};
void PrintTo(const TNewUserCase& c, std::ostream* os) { *os << c.Name; }

class NewUser : public UserPagesTest, public ::testing::WithParamInterface<TNewUserCase> {};

TEST_P(NewUser, ChecksTheNameThenAsksThePasswordTwice) {
  const TNewUserCase& c = GetParam();
  TEditUser editor;
  editor.SetCoreVars(fCoreVars.get());
  editor.BeginNewUser(Users(), QStringLiteral("User"));
  editor.show();
  // The case's name replaces whatever the editor shows before OK is clicked.
  editor.NameEditor()->SetText(c.Typed);
  fDialogs.AnswerTexts(c.Passwords);
  // Counted before OK, so exactly one addition, or none, can be checked.
  const int before = Users()->Count();

  editor.OkButton()->Click();

  EXPECT_EQ(fDialogs.Calls(), c.Transcript);
  EXPECT_EQ(fDialogs.UnusedTextAnswers(), 0);
  EXPECT_EQ(editor.isVisible(), !c.Added) << "the editor stays open until a user was added";
  // ASSERT, so the checks on the added user never run against a wrong count.
  ASSERT_EQ(Users()->Count(), before + (c.Added ? 1 : 0));
  if (!c.Added) {
    EXPECT_EQ(editor.GetAddedIndex(), -1);
    return;
  }
  // The new user is appended: its index equals the old count.
  ASSERT_EQ(editor.GetAddedIndex(), before);
  const TkvUser* added = Users()->GetItem(editor.GetAddedIndex());
  EXPECT_EQ(added->GetName(), c.Typed);
  EXPECT_EQ(added->HasPassword(), !c.Password.isEmpty());
  if (!c.Password.isEmpty()) EXPECT_TRUE(added->CheckPassword(c.Password));
  EXPECT_TRUE(QDir(fData.path()).exists(c.Typed)) << "the user's folder";
  // A fresh list loaded from the data folder must find the new user, proving it was written to
  // disk.
  TkvUserList reloaded;
  reloaded.SetDataPath(fData.path());
  reloaded.LoadAtStart(QStringLiteral("Tamarind"));
  EXPECT_GE(reloaded.IndexOf(c.Typed), 0) << "Users.xml saved";
}

// The name is checked before any password is asked. An empty name, a name taken in any letter case
// (bob against Bob) or one not usable as a folder name each brings one message and no question.
// Two different entries bring the mismatch message and both questions again, and a cancel at
// either question leaves the editor open with nobody added.
INSTANTIATE_TEST_SUITE_P(
    Table, NewUser,
    ::testing::Values(
        TNewUserCase{"MatchingPasswords", "Dana", {"Sage", "Sage"}, {kAskNew, kAskNewAgain}, true, "Sage"},
        TNewUserCase{"EmptyPasswordIsAllowed", "Dana", {"", ""}, {kAskNew, kAskNewAgain}, true, ""},
        TNewUserCase{"MismatchAsksBothAgain", "Dana", {"Sage", "sage", "Dill", "Dill"},
                     {kAskNew, kAskNewAgain, kMismatch, kAskNew, kAskNewAgain}, true, "Dill"},
        TNewUserCase{"CancelledFirstEntryGoesBackToTheEditor", "Dana", {std::nullopt}, {kAskNew}, false, ""},
        TNewUserCase{"CancelledSecondEntryGoesBackToTheEditor", "Dana", {"Sage", std::nullopt},
                     {kAskNew, kAskNewAgain}, false, ""},
        TNewUserCase{"EmptyName", "", {}, {"Message: Please input a name."}, false, ""},
        TNewUserCase{"NameTakenInOtherLetterCase", "bob", {}, {"Message: A user with the same name already exists."},
                     false, ""},
        TNewUserCase{"NameThatCannotBeAFolder", "../Bob", {},
                     {"Message: This name cannot be used.\r\nAvoid / \\ : * ? \" < > | and a dot or blank at either end."},
                     false, ""}),
    [](const ::testing::TestParamInfo<TNewUserCase>& info) { return std::string(info.param.Name); });

TEST_F(UserPagesTest, TheNameIsTypedThroughTheDialogsToo) {
  TEditUser editor;
  editor.SetCoreVars(fCoreVars.get());
  editor.BeginNewUser(Users(), QStringLiteral("User"));
  // The name field asks through the dialogs too: an answer replaces the text and a cancel leaves
  // it.
  fDialogs.AnswerTexts({QStringLiteral("Erin")});
  editor.NameEditor()->Edit();
  EXPECT_EQ(fDialogs.Calls(), QStringList{QStringLiteral("AskText: Name :")});
  EXPECT_EQ(editor.NameEditor()->GetText(), QStringLiteral("Erin"));
  fDialogs.AnswerTexts({std::nullopt});
  editor.NameEditor()->Edit();
  EXPECT_EQ(editor.NameEditor()->GetText(), QStringLiteral("Erin")) << "a cancelled entry changes nothing";
}

}  // namespace
