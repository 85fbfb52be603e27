// The application in this process against the simulated console: start-up traffic, the
// log-on dialog opening by itself, logging on by typing on the touch keyboard, the clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "SimProcess.h"
#include "TestSupport.h"
#include "FormCreation.h"
#include "KeyboardDriverHard.h"
#include "LogOn.h"
#include "Main.h"
#include "ShellTestSupport.h"
#include "ShowsE2EFixture.h"
#include "Status.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvMsgBox.h"
#include "kvProgramSettings.h"
#include "kvUser.h"

namespace {

// The show pages' fixture: the pages against korva-sim's console, with a data folder of the
// test's own and a fake network and displays.
class HomePageTest : public TShowsE2EFixture {};

TEST_F(HomePageTest, StartUpLogOnAndTheConsoleClock) {
  TKorvaForms forms(fSettings);
  TMain* main = forms.Main();
  TkvCoreVars* coreVars = main->GetDispatch()->GetCoreVars();
  bool logOnOpenedByItself = false;
  TUiScript script({
      {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
       [&] {
         logOnOpenedByItself = true;
         TLogOn* logOn = VisiblePage<TLogOn>();
         EXPECT_TRUE(logOn->NewUserButton()->isVisible());
         EXPECT_FALSE(logOn->RecoveryButton()->isVisible());
         logOn->UserList()->ClickItem(0);
         logOn->OkButton()->Click();
       }},
      TypeAndAccept(QStringLiteral("Please enter password :"), QStringLiteral("Tamarind")),
  });
  QElapsedTimer started;
  started.start();
  forms.StartUp();
  const qint64 initMs = started.elapsed();
  ASSERT_TRUE(coreVars->GetKeyboard()->GetInitialized());
  EXPECT_TRUE(main->Menu->Btn0->isEnabledTo(main));
  EXPECT_TRUE(main->Menu->Btn1->isEnabledTo(main));

  // What Init and InitDisplays left on the console (the commands travel one at a time).
  const auto eventually = [&](const QString& command, const QString& key, const QString& expected) {
    QString line;
    const bool seen = WaitUntil([&] {
      line = fSim.Command(command);
      return TSimProcess::Field(line, key) == expected;
    }, 10000);
    EXPECT_TRUE(seen) << command.toStdString() << ": " << line.toStdString();
  };
  eventually(QStringLiteral("light kkSettingsHelp"), QStringLiteral("green"), QStringLiteral("AAAA"));
  for (int section = 0; section < 7; ++section)
    eventually(QStringLiteral("section %1").arg(section), QStringLiteral("rythm"), QStringLiteral("FFFF"));
  eventually(QStringLiteral("lcd 1"), QStringLiteral("bargraph"), QStringLiteral("2"));
  eventually(QStringLiteral("lcd 0"), QStringLiteral("stored"),
             QStringLiteral("1:560,2:560,3:560,4:560,5:560,6:560,7:560,8:560,9:560"));  // 140 x 32 pixels each
  eventually(QStringLiteral("lcd 0"), QStringLiteral("bitmap"), QStringLiteral("1"));

  ASSERT_TRUE(WaitUntil([&] { return script.Done() && coreVars->GetCurrentUser(); }, 15000))
      << "steps done: " << script.StepsDone();
  EXPECT_TRUE(logOnOpenedByItself);
  EXPECT_EQ(coreVars->GetCurrentUser()->GetName(), kAdministratorName);
  EXPECT_TRUE(WaitUntil([&] { return main->Status->GetMessage() == QStringLiteral("User : Administrator"); }, 3000));

  // The clock on the settings LCD, row 0, centred on its 140-pixel line, once per second.
  const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  QString first;
  ASSERT_TRUE(WaitUntil([&] {
    const QString lcd = fSim.Command(QStringLiteral("lcd 0"));
    first = TSimProcess::Field(lcd, QStringLiteral("text"));
    return clock.match(first).hasMatch() && TSimProcess::Field(lcd, QStringLiteral("cursor")) == QStringLiteral("42,0");
  }, 5000)) << first.toStdString();
  QString next;
  EXPECT_TRUE(WaitUntil([&] {
    next = TSimProcess::Field(fSim.Command(QStringLiteral("lcd 0")), QStringLiteral("text"));
    return clock.match(next).hasMatch() && next != first;
  }, 2500)) << "the clock did not move: " << next.toStdString();
  std::printf("[ measure ] start-up with the console: %lld ms (of which %d ms are the console reset's fixed waits)\n",
              static_cast<long long>(initMs), TKeyboardDriverHard::kResetPulseMs + TKeyboardDriverHard::kResetSettleMs);
}

// A console key that opens a message box: the box's loop runs inside the handling of
// that key, and the link must go on reading, acknowledging and delivering keys, so that
// the console's own Enter closes the box again. The log-on dialog's loop holds the test
// until somebody logs on, so the checks run as steps inside it and the last steps log on.
TEST_F(HomePageTest, AConsoleKeyOpensABoxAndTheConsoleKeysStillReachIt) {
  TKorvaForms forms(fSettings);
  TkvCoreVars* coreVars = forms.Main()->GetDispatch()->GetCoreVars();
  QString boxCaption;
  bool backOnLogOnWithNothingUnacknowledged = false;
  TUiScript script({
      {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
       [&] {
         // Nobody selected: Enter on the console asks for a user.
         fSim.Post(QStringLiteral("tap kkSettingsEnter"));
       }},
      {[] { return VisiblePage<TkvMsgBox>() != nullptr; },
       [&] {
         boxCaption = VisiblePage<TkvMsgBox>()->GetCaption();
         // Inside the box's loop: key lights keep being acknowledged, keys keep arriving.
         fSim.Post(QStringLiteral("tap kkSettingsEnter"));
       }},
      {[&] {
         return VisiblePage<TkvMsgBox>() == nullptr && VisiblePage<TLogOn>() != nullptr &&
                coreVars->GetKeyboard()->GetQueueCount() == 0;
       },
       [&] {
         backOnLogOnWithNothingUnacknowledged = true;
         TLogOn* logOn = VisiblePage<TLogOn>();
         logOn->UserList()->ClickItem(0);
         logOn->OkButton()->Click();
       }},
      TypeAndAccept(QStringLiteral("Please enter password :"), QStringLiteral("Tamarind")),
  });
  forms.StartUp();
  ASSERT_TRUE(coreVars->GetKeyboard()->GetInitialized());
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 15000)) << "steps done: " << script.StepsDone();
  const QStringList answers = fSim.TakePostedAnswers();
  ASSERT_EQ(answers.size(), 2);
  for (const QString& answer : answers) EXPECT_TRUE(answer.startsWith(QLatin1String("ok tap"))) << answer.toStdString();
  EXPECT_EQ(boxCaption, QStringLiteral("Please select a user."));
  EXPECT_TRUE(backOnLogOnWithNothingUnacknowledged);
  EXPECT_NE(coreVars->GetCurrentUser(), nullptr);
}

}  // namespace
