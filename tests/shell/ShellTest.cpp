// The program's pages in order, the home page without a console, and the delayed close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "FakeConsoleTransport.h"
#include "FormCreation.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "LogCapture.h"
#include "LogOn.h"
#include "Main.h"
#include "RecordingDialogs.h"
#include "ShellTestSupport.h"
#include "Status.h"
#include "SystemConfig.h"
#include "TestSupport.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvPendingForm.h"
#include "kvProgramSettings.h"
#include "kvTimer.h"
#include "kvUser.h"

namespace {

// Fixture that gives each test fresh fakes: a network with a fixed local address, fake displays,
// and settings built from text that point the data path at a temporary folder. The scoped-service
// members install the fakes for the fixture's lifetime. They are declared after the fakes they
// refer to, so the fakes are built first and destroyed last.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fastest password cost keeps user setup quick, and TearDown restores the interactive
    // cost.
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    // Clears any closing flag left by an earlier test, because closing ends waits at once.
    KorvaSetClosing(false);
    fNetwork.LocalIP = QStringLiteral("10.1.1.1");
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fSettings = TkvProgramSettings::FromText(ini, fData.path());
  }
  void TearDown() override {
    // A program end (QCoreApplication::exit) leaves every later loop returning at once;
    // one short run of the main loop clears that for the next test.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    KorvaSetClosing(false);
    KvSetPasswordCost(TkvPasswordCost::Interactive);
  }

  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TkvProgramSettings fSettings;
  TFakeConsoleTransport* fConsole = nullptr;  // a console that is not plugged in
};

TEST_F(ShellTest, PagesAreCreatedInTheirOrderAroundOneDispatcher) {
  TKorvaForms forms(fSettings, FakeConsoleFactory(&fConsole, false));
  // Pages are created in TKorvaForms::CreationOrder, all are registered with the one dispatcher,
  // and the main form comes first.
  EXPECT_EQ(forms.CreatedNames(), TKorvaForms::CreationOrder());
  ASSERT_NE(KvDispatch(), nullptr);
  EXPECT_EQ(KvDispatch(), forms.Main()->GetDispatch());
  EXPECT_EQ(int(KvDispatch()->GetForms().size()), int(TKorvaForms::CreationOrder().size()));
  EXPECT_EQ(KvDispatch()->GetForms().front(), forms.Main());
  // TMatrixList is created as a TkvPendingForm that still has a child label named Title.
  auto* pending = qobject_cast<TkvPendingForm*>(forms.Find(QStringLiteral("TMatrixList")));
  ASSERT_NE(pending, nullptr);
  EXPECT_NE(pending->findChild<QLabel*>(QStringLiteral("Title")), nullptr);
  EXPECT_NE(qobject_cast<TSystemConfig*>(forms.Find(QStringLiteral("TSystemConfig"))), nullptr);
  EXPECT_NE(qobject_cast<TShowMainMenu*>(forms.Find(QStringLiteral("TShowMainMenu"))), nullptr);
  EXPECT_NE(qobject_cast<TShowSelect*>(forms.Find(QStringLiteral("TShowSelect"))), nullptr);
}

TEST_F(ShellTest, TimeToCloseEndsTheProgramOnTheFirstTickAfterTheDelay) {
  TkvScopedFakeClock clock(50000);
  TKorvaForms forms(fSettings, FakeConsoleFactory(&fConsole, false));
  // Timers are stopped so that only the test's explicit ticks drive the close check.
  forms.Main()->GetDispatch()->SetTimersEnabled(false);
  forms.Main()->CloseAfter(5000);
  // The clock starts at 50000 with a 5000 ms delay. The tick at 54999 must not close, the tick at
  // 55000 must, and the close deadline is then no longer pending.
  clock.Advance(4999);
  forms.Main()->OnInternalTimerUpdate(nullptr, 25);
  EXPECT_FALSE(KorvaIsClosing());
  clock.Advance(1);
  forms.Main()->OnInternalTimerUpdate(nullptr, 25);
  EXPECT_TRUE(KorvaIsClosing());
  EXPECT_FALSE(forms.Main()->TimeToClose.Pending());
}

TEST_F(ShellTest, WithoutConsoleOnlySystemIsUsableAndRecoveryNeedsTheAdministrator) {
  TKorvaForms forms(fSettings, FakeConsoleFactory(&fConsole, false));
  TMain* main = forms.Main();
  QString fatal;
  QString wrong;
  bool recoveryOffered = false, newUserOffered = true;
  // The script handles dialogs in order: the missing-keyboard fatal message, the log-on page, then
  // a wrong recovery password followed by the right one. The two passwords differ only in letter
  // case, so the first must be refused.
  TUiScript script({
      AnswerMessage(QStringLiteral("Fatal Error: No keyboard communication"), true, &fatal),
      {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
       [&] {
         TLogOn* logOn = VisiblePage<TLogOn>();
         recoveryOffered = logOn->RecoveryButton()->isVisible();
         newUserOffered = logOn->NewUserButton()->isVisible();
         logOn->CancelButton()->Click();  // nobody logged on: the dialog stays
         logOn->RecoveryButton()->Click();
       }},
      TypeAndAccept(QStringLiteral("Recovery mode: please enter the Administrator's password :"), QStringLiteral("tamarind")),
      AnswerMessage(QStringLiteral("Wrong password !"), true, &wrong),
      TypeAndAccept(QStringLiteral("Recovery mode: please enter the Administrator's password :"), QStringLiteral("Tamarind")),
  });
  forms.StartUp();
  EXPECT_TRUE(fatal.startsWith(QStringLiteral("Fatal Error: No keyboard communication"))) << fatal.toStdString();
  // Without a console the first two menu buttons are disabled and only the third stays enabled.
  EXPECT_FALSE(main->Menu->Btn0->isEnabledTo(main));
  EXPECT_FALSE(main->Menu->Btn1->isEnabledTo(main));
  EXPECT_TRUE(main->Menu->Btn2->isEnabledTo(main));
  // Waits up to 15 s for the script to finish and for a user to be logged on, who must be the
  // recovery-mode user.
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && main->GetDispatch()->GetCoreVars()->GetCurrentUser(); }, 15000))
      << "steps done: " << script.StepsDone();
  EXPECT_TRUE(recoveryOffered);
  EXPECT_FALSE(newUserOffered);
  EXPECT_EQ(wrong, QStringLiteral("Wrong password !"));
  EXPECT_EQ(main->GetDispatch()->GetCoreVars()->GetCurrentUser()->GetName(), kRecoveryModeName);
  EXPECT_TRUE(WaitUntil([&] { return main->Status->GetMessage() == QStringLiteral("User : RecoveryMode"); }, 2000));
}

TEST_F(ShellTest, StartUpWiresEveryPageWithoutTakingAnotherPartysEvent) {
  TLogCapture capture;
  TRecordingDialogs dialogs;
  TKorvaForms forms(fSettings, FakeConsoleFactory(&fConsole, false));
  forms.Main()->GetDispatch()->SetTimersEnabled(false);  // no tick opens the log-on
  // Messages go to the recording dialogs, so the fatal message can be read back instead of being
  // shown.
  forms.Main()->GetDispatch()->GetCoreVars()->SetDialogs(&dialogs);
  forms.StartUp();
  EXPECT_TRUE(dialogs.Messages().value(0).startsWith(QStringLiteral("Fatal Error: No keyboard communication")));
  EXPECT_EQ(forms.Main()->GetDispatch()->GetActivePage(), forms.Main());
  // HandlerOverwrites must be empty, meaning no page's wiring replaced a handler already set by
  // another. The list is printed on failure.
  EXPECT_TRUE(HandlerOverwrites().isEmpty()) << HandlerOverwrites().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
