// The show menu and the show selection, offscreen: names typed on the touch keyboard
// (recording dialogs answer), the list moved by the console's Up, Down and Enter keys,
// and the questions asked before anything is deleted or overwritten.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "FakeConsoleTransport.h"
#include "KeyboardEvents.h"
#include "RecordingConsoleOutput.h"
#include "RecordingDialogs.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "TestSupport.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvListBox.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {

// The splash the recording dialogs log while a show is loaded. It is always followed by
// CloseSplash in the expected calls.
const QString kOneMoment = QStringLiteral("Splash: One moment please...");

class ShowPages : public ::testing::Test {
 protected:
  // The fastest password cost keeps user creation quick. Settings come from an ini text that
  // points the data path at a temporary folder. User Anna is added with no password and logged on,
  // and the library belongs to her. The library's USB key is a second temporary folder. The menu
  // and the selection share the core vars and the library, and the menu opens the selection
  // itself.
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fCoreVars = std::make_unique<TkvCoreVars>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr, false));
    fCoreVars->SetDialogs(&fDialogs);
    fCoreVars->SetConsoleOutput(&fOutput);
    TkvUserList* users = fCoreVars->GetUsers();
    int anna = -1;
    ASSERT_EQ(users->AddUser(QStringLiteral("Anna"), QString(), &anna), TkvUserResult::Done);
    ASSERT_EQ(users->LogOn(anna, QString()), TkvUserResult::Done);
    TkvShowLibraryContext context;
    context.UsbKey = TkvUsbKey(fKey.path(), false);
    fLibrary = std::make_unique<TkvShowLibrary>(context);
    fLibrary->SetUser(fCoreVars->GetCurrentUser());
    fMenu.SetCoreVars(fCoreVars.get());
    fSelect.SetCoreVars(fCoreVars.get());
    fMenu.SetLibrary(fLibrary.get());
    fMenu.SetSelection(&fSelect);
    fSelect.SetLibrary(fLibrary.get());
    fMenu.setEnabled(true);
  }
  // The library is released before the password cost goes back to interactive for later tests.
  void TearDown() override {
    fLibrary.reset();
    KvSetPasswordCost(TkvPasswordCost::Interactive);
  }

  // Creates each show by name and then closes the open one, so every test starts with no show
  // open.
  void MakeShows(const QStringList& names) {
    for (const QString& name : names) ASSERT_EQ(fLibrary->NewShow(name), TkvShowResult::Done);
    fLibrary->CloseShow();
  }
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < fLibrary->GetShows()->Count(); ++i) names << fLibrary->GetShows()->GetItem(i)->GetName();
    return names;
  }
  // Sends only the press. The selection page acts on a press without waiting for the release.
  void Press(TkvForm& page, int key) {
    TKeyboardEventKey press;
    press.KeyNumber = key;
    press.KeyState = ksPressed;
    page.OnKeyboardEvent(nullptr, press);
  }
  // Runs the selection in that form; Act runs once it is shown.
  bool Select(TShowSelectForm form, std::function<void()> act) {
    // The zero-delay timer runs once Execute has entered its loop and shown the page. Act then
    // runs, and Close ends the selection unless act already did, so Execute always returns.
    QTimer::singleShot(0, &fSelect, [this, act] {
      act();
      if (fSelect.isVisible()) fSelect.CloseButton()->Click();
    });
    return fSelect.Execute(form);
  }

  QTemporaryDir fData;
  QTemporaryDir fKey;
  TRecordingDialogs fDialogs;
  TRecordingConsoleOutput fOutput;
  std::unique_ptr<TkvCoreVars> fCoreVars;
  std::unique_ptr<TkvShowLibrary> fLibrary;
  TShowMainMenu fMenu;
  TShowSelect fSelect;
};

TEST_F(ShowPages, CreateAsksUntilTheNameIsAcceptedThenOpensTheShow) {
  MakeShows({QStringLiteral("Expo")});
  int opened = 0;
  fMenu.SetOnShowOpened([&] { ++opened; });
  fMenu.show();
  // The answers are tried in order. "expo" matches the existing "Expo" despite its case. "a/b" is
  // a bad name. An empty answer asks for a name. "Gala" is taken.
  fDialogs.AnswerTexts({QStringLiteral("expo"), QStringLiteral("a/b"), QString(), QStringLiteral("Gala")});
  fMenu.CreateButton()->Click();
  const QString ask = QStringLiteral("AskText: Please enter new show name :");
  EXPECT_EQ(fDialogs.Calls(), (QStringList{ask, "Message: A show with the same name already exists.", ask,
                                           "Message: " + KvUserResultText(TkvUserResult::BadName), ask,
                                           "Message: Please input a name.", ask, kOneMoment, "CloseSplash"}));
  ASSERT_TRUE(fLibrary->IsShowOpen());
  EXPECT_EQ(fLibrary->GetOpenShowItem()->GetName(), QStringLiteral("Gala"));
  EXPECT_FALSE(fMenu.isVisible());
  // The open callback is not run inside Click, so the test waits up to 1000 ms for it.
  EXPECT_TRUE(WaitUntil([&] { return opened == 1; }, 1000)) << "the live page follows the menu";
}

TEST_F(ShowPages, ConsoleKeysMoveThroughTheListAndEnterOpens) {
  MakeShows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  QList<int> seen;
  const bool opened = Select(TShowSelectForm::UseOrModify, [&] {
    // From the first row, Down moves to rows 1 and 2. The third Down stays on 2, the last row of
    // three, and Up returns to 1. Enter then opens B.
    for (int key : {kkSettingsDown, kkSettingsDown, kkSettingsDown, kkSettingsUp}) {
      Press(fSelect, key);
      seen << fSelect.List()->GetItemIndex();
    }
    Press(fSelect, kkSettingsEnter);
  });
  // The list starts on its first row.
  EXPECT_EQ(seen, (QList<int>{1, 2, 2, 1})) << "Down stops at the end";
  EXPECT_TRUE(opened);
  ASSERT_TRUE(fLibrary->IsShowOpen());
  EXPECT_EQ(fLibrary->GetOpenShowItem()->GetName(), QStringLiteral("B"));
  // Opening asks no question: only the splash is shown and closed.
  EXPECT_EQ(fDialogs.Calls(), (QStringList{kOneMoment, "CloseSplash"}));
  EXPECT_TRUE(fOutput.CheckKeyLightOn(kkSettingsUp));
  EXPECT_TRUE(fOutput.CheckKeyLightOn(kkSettingsDown));
}

TEST_F(ShowPages, WithoutSelectionEveryButtonAsksForOne) {
  MakeShows({QStringLiteral("A")});
  Select(TShowSelectForm::UseOrModify, [&] {
    // With the index at -1, all four buttons answer with the same message and the list is
    // unchanged.
    fSelect.List()->SetItemIndex(-1);
    for (TkvButton* button :
         {fSelect.OpenButton(), fSelect.DeleteButton(), fSelect.RenameButton(), fSelect.CopyButton()})
      button->Click();
  });
  EXPECT_EQ(fDialogs.Messages(), QStringList(4, QStringLiteral("Please select a show.")));
  EXPECT_EQ(Names(), QStringList{QStringLiteral("A")});
}

TEST_F(ShowPages, DeleteRenameAndCopyAskFirst) {
  MakeShows({QStringLiteral("A"), QStringLiteral("B")});
  // The first delete of B is answered no and the second yes. Rename then turns A into A2, and Copy
  // makes A3 from it, leaving A2 and A3.
  fDialogs.AnswerMessages({mrNo, mrYes});
  fDialogs.AnswerTexts({QStringLiteral("A2"), QStringLiteral("A3")});
  Select(TShowSelectForm::UseOrModify, [&] {
    fSelect.List()->SetItemIndex(1);
    fSelect.DeleteButton()->Click();  // no
    fSelect.DeleteButton()->Click();  // yes
    fSelect.List()->SetItemIndex(0);
    fSelect.RenameButton()->Click();
    fSelect.CopyButton()->Click();
  });
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("A2"), QStringLiteral("A3")}));
  EXPECT_EQ(fDialogs.Calls(), (QStringList{"Message: Are you sure ?", "Message: Are you sure ?", "AskText: Show name :",
                                           "AskText: Please enter the name of the new show :"}));
  EXPECT_FALSE(fLibrary->IsShowOpen());
}

TEST_F(ShowPages, AnIncompatibleShowIsRefusedAndTheSelectionStays) {
  MakeShows({QStringLiteral("A")});
  QFile list(QDir(fLibrary->GetLibraryFolder()).filePath(kShowsFileName));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  QByteArray text = list.readAll();
  list.close();
  // The version in the library's show list is lowered from 13 to 12, and the list is loaded again.
  text.replace("<FileVersion>13</FileVersion>", "<FileVersion>12</FileVersion>");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
  list.write(text);
  list.close();
  ASSERT_TRUE(fLibrary->GetShows()->Load());
  bool stayed = false;
  const bool opened = Select(TShowSelectForm::UseOrModify, [&] {
    fSelect.List()->SetItemIndex(0);
    fSelect.OpenButton()->Click();
    stayed = fSelect.isVisible();
  });
  // Opening is refused with the firmware message. The selection stays on screen, and Execute
  // returns false.
  EXPECT_FALSE(opened);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(fDialogs.Messages(),
            QStringList{QStringLiteral("This show cannot be loaded.\r\n(Not compatible with current firmware)")});
}

TEST_F(ShowPages, ExportAnsweredNoStopsAndImportWithoutKeyIsRefused) {
  MakeShows({QStringLiteral("A")});
  // The first export writes A's folder to the key with no question, since A is not on the key yet.
  Select(TShowSelectForm::Export, [&] {
    fSelect.List()->SetItemIndex(0);
    Press(fSelect, kkSettingsEnter);
  });
  const QString onKey = QDir(fKey.path()).filePath(kUsbShowsFolder + QStringLiteral("/A/Screens.xml"));
  ASSERT_TRUE(QFile::exists(onKey));
  // Only Screens.xml is removed; A's folder remains on the key, so the next export asks before
  // overwriting.
  ASSERT_TRUE(QFile::remove(onKey));
  fDialogs.ClearCalls();
  fDialogs.AnswerMessages({mrNo});
  Select(TShowSelectForm::Export, [&] {
    fSelect.List()->SetItemIndex(0);
    fSelect.ExportButton()->Click();
  });
  EXPECT_EQ(fDialogs.Calls(), QStringList{QStringLiteral("Message: This Show already exist. Overwrite ?")});
  EXPECT_FALSE(QFile::exists(onKey)) << "nothing written after no";

  // The import list is the key's; the key then goes away.
  QStringList listed;
  // The import list is read from the key, which now holds A.
  Select(TShowSelectForm::Import, [&] {
    for (int i = 0; i < fSelect.List()->GetCount(); ++i) listed << fSelect.List()->GetItem(i);
  });
  EXPECT_EQ(listed, QStringList{QStringLiteral("A")});
  TkvShowLibraryContext context;
  // A library whose key folder does not exist.
  context.UsbKey = TkvUsbKey(QDir(fKey.path()).filePath(QStringLiteral("gone")), false);
  TkvShowLibrary noKey(context);
  fMenu.SetLibrary(&noKey);
  fDialogs.ClearCalls();
  // The menu reports the missing key and does not open the selection.
  fMenu.ImportButton()->Click();
  EXPECT_EQ(fDialogs.Calls(), QStringList{QStringLiteral("Message: No USB key found.")});
  EXPECT_FALSE(fSelect.isVisible());
}

TEST_F(ShowPages, ImportOverAShowAsksThenReplacesItAndCloses) {
  MakeShows({QStringLiteral("A")});
  Select(TShowSelectForm::Export, [&] { Press(fSelect, kkSettingsEnter); });
  // The show is exported, then opened, changed and saved. The library copy now differs from the
  // copy on the key.
  ASSERT_TRUE(fLibrary->OpenShow(0) == TkvShowResult::Done);
  fLibrary->GetOpenShow()->GetScreens()->GetItem(2)->SetName(QStringLiteral("Changed here"));
  ASSERT_TRUE(fLibrary->GetOpenShow()->SaveShow());
  fDialogs.ClearCalls();
  // The first Import is answered no and leaves the selection open. Enter repeats the question, and
  // the yes imports and closes it.
  fDialogs.AnswerMessages({mrNo, mrYes});
  bool closedAfterNo = true;
  Select(TShowSelectForm::Import, [&] {
    fSelect.ImportButton()->Click();  // no: nothing happens
    closedAfterNo = !fSelect.isVisible();
    Press(fSelect, kkSettingsEnter);  // yes
  });
  EXPECT_FALSE(closedAfterNo);
  EXPECT_FALSE(fSelect.isVisible());
  EXPECT_EQ(fDialogs.Calls(),
            (QStringList{"Message: This Show already exist. Overwrite ?",
                         "Message: This Show already exist. Overwrite ?", kOneMoment, "CloseSplash"}));
  // The import closes the open show. Reopened, screen 2 has the name from the key again, "Screen
  // 3", not the saved change.
  EXPECT_FALSE(fLibrary->IsShowOpen()) << "imported over the open show";
  ASSERT_EQ(fLibrary->OpenShow(0), TkvShowResult::Done);
  EXPECT_EQ(fLibrary->GetOpenShow()->GetScreens()->GetItem(2)->GetName(), QStringLiteral("Screen 3"));
}

}  // namespace
