// The demo player in the application against the simulated console and units: started as
// `korva --demo` starts it, it logs on "Demo", opens the demo show and puts its presets on
// air one after the other, each for its duration; the console's Save pauses it and Cancel
// stops it. Started by the console's chord for a "Demo" that has a password, it refuses
// and the operator's session stays as it was.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "FormCreation.h"
#include "FormShowRoot.h"
#include "LogOn.h"
#include "Main.h"
#include "ShellTestSupport.h"
#include "ShowsE2EFixture.h"
#include "SimProcess.h"
#include "Status.h"
#include "TestSupport.h"
#include "kvCoreVars.h"
#include "kvDemoBot.h"
#include "kvDemoShow.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvProgramSettings.h"
#include "kvScreen.h"
#include "kvShowLibrary.h"
#include "kvTimer.h"
#include "kvUser.h"

namespace {

constexpr int kUnits = 4;
// Two seconds on air per preset: long enough to see the duration, short enough for a test.
constexpr int kDurationTenths = 20;
constexpr qint64 kDurationMs = kDurationTenths * 100;

class DemoPlayerE2E : public TShowsE2EFixture {
 protected:
  // The demo show's wall and router, simulated on this run's own loopback addresses.
  void StartWallAndRouter() {
    fSpec.DataFolder = fData.path();
    fSpec.FirstAddress = UniqueLoopbackAddress();
    fSpec.PresetDuration = kDurationTenths;
    // The router is there, but no preset depends on its being ready in time.
    fSpec.RoutedSources = 0;
    ASSERT_TRUE(fUnits.StartDevices({QStringLiteral("--wall"),
                                     QStringLiteral("%1:%2:10500:name=d").arg(kUnits).arg(fSpec.FirstAddress),
                                     QStringLiteral("--device"),
                                     QStringLiteral("matrix:tcp:%1:10500:model=%2:name=router")
                                         .arg(KvDemoRouterAddress(fSpec), fSpec.RouterModel)}))
        << fUnits.Error().toStdString();
    QString error;
    ASSERT_TRUE(KvWriteDemoShow(fSpec, &error)) << error.toStdString();
  }
  // The takes each unit received so far.
  QList<int> Takes() {
    QList<int> takes;
    for (int unit = 1; unit <= kUnits; ++unit)
      takes << int(fUnits.Command(QStringLiteral("received d%1").arg(unit)).count(QStringLiteral("1TK")));
    return takes;
  }
  static QList<int> Same(int takes) { return QList<int>(kUnits, takes); }
  // Logs the administrator on at the start and waits until the home page reported it.
  static std::vector<TUiScript::TStep> LogOnAdministrator(TKorvaForms& forms) {
    TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
    return {
        {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
         [coreVars] {
           TLogOn* logOn = VisiblePage<TLogOn>();
           logOn->UserList()->ClickItem(coreVars->GetUsers()->IndexOf(kAdministratorName));
           logOn->OkButton()->Click();
         }},
        TypeAndAccept(QStringLiteral("Please enter password :"), QStringLiteral("Tamarind")),
        {[&forms, coreVars] {
           return coreVars->GetCurrentUser() && !VisiblePage<TLogOn>() && forms.Main()->IsActivePage() &&
                  forms.Main()->Status->GetMessage().startsWith(QStringLiteral("User : "));
         },
         [] {}},
    };
  }
  // Cancel held, Fade to black pressed. Cancel stays down until ReleaseCancel: the
  // application reads whether it is held when it handles the Fade to black key.
  void PressChord() {
    fSim.Post(QStringLiteral("press kkSettingsCancel"));
    fSim.Post(QStringLiteral("tap kkTransitionFadeToBlack"));
  }
  void ReleaseCancel() { fSim.Post(QStringLiteral("release kkSettingsCancel")); }

  TSimProcess fUnits;
  TkvDemoShowSpec fSpec;
};

TEST_F(DemoPlayerE2E, PlaysThePresetsForTheirDurationsPausesWithSaveAndStopsWithCancel) {
  StartWallAndRouter();
  TKorvaForms forms(fSettings);
  TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
  TkvShowLibrary* library = forms.ShowLibrary();
  auto* showRoot = static_cast<TShowRoot*>(forms.Find(QStringLiteral("TShowRoot")));
  IkvBot* bot = coreVars->GetBot();
  const auto wall = [library]() -> TkvScreen* {
    TkvOpenShow* show = library->GetOpenShow();
    return show ? show->GetScreens()->GetItem(0) : nullptr;
  };
  // Each preset put on air, and when the take was seen complete.
  QList<int> onAir;
  QList<qint64> takeEnds;
  QElapsedTimer clock;
  clock.start();
  quint32 lastTakeEnded = 0;
  TkvTimer watch(
      [&] {
        TkvScreen* screen = wall();
        if (!screen || screen->fTimeLastTakeEnded == lastTakeEnded) return;
        lastTakeEnded = screen->fTimeLastTakeEnded;
        onAir << screen->fActualPresetIndex;
        takeEnds << clock.elapsed();
      },
      20);
  watch.SetEnabled(true);
  // Should something hang, the live page closes and the test fails instead of waiting.
  TkvTimer giveUp([showRoot] { showRoot->CloseModal(mrCancel); }, 90000);
  giveUp.SetEnabled(true);

  // The live page runs modal: the checks run as timed steps inside its loop (which ask the
  // units nothing: a question waits for its answer, and the steps would run inside it).
  qint64 pausedAt = 0, stoppedAt = 0;
  qsizetype takesBeforePause = 0, takesBeforeStop = 0;
  TUiScript script({
      // The demo show's four presets, then the first one again.
      {[&] { return onAir.size() >= 5; },
       [&] {
         EXPECT_TRUE(showRoot->isVisible());
         EXPECT_EQ(showRoot->GetStatus()->GetMessage(), QStringLiteral("Press \"Cancel\" to exit demo mode"));
         fSim.Post(QStringLiteral("tap kkSettingsSave"));
       }},
      // Save pauses: once the running take ended nothing more reaches the wall.
      {[&] { return bot->GetPause() && !showRoot->CheckTakeRunning(); },
       [&] {
         pausedAt = clock.elapsed();
         takesBeforePause = onAir.size();
       }},
      {[&] { return clock.elapsed() > pausedAt + 2 * kDurationMs + 1000; },
       [&] {
         EXPECT_EQ(onAir.size(), takesBeforePause);
         EXPECT_TRUE(bot->GetActivated());
         fSim.Post(QStringLiteral("tap kkSettingsSave"));
       }},
      // Save again goes on; Cancel stops the player and logs off.
      {[&] { return onAir.size() > takesBeforePause; }, [&] { fSim.Post(QStringLiteral("tap kkSettingsCancel")); }},
      {[&] { return !bot->GetActivated(); },
       [&] {
         takesBeforeStop = onAir.size();
         stoppedAt = clock.elapsed();
       }},
      // The home page asks for a user; nothing more reaches the wall.
      {[&] { return VisiblePage<TLogOn>() && clock.elapsed() > stoppedAt + kDurationMs + 2000; },
       [&] {
         EXPECT_EQ(coreVars->GetCurrentUser(), nullptr);
         EXPECT_FALSE(library->IsShowOpen());
         EXPECT_FALSE(showRoot->isVisible());
         EXPECT_EQ(onAir.size(), takesBeforeStop);
         // The operator logs on again (the dialog keeps asking until someone does).
         TLogOn* logOn = VisiblePage<TLogOn>();
         logOn->UserList()->ClickItem(coreVars->GetUsers()->IndexOf(kDemoUserName));
         logOn->OkButton()->Click();
       }},
  });
  forms.StartUp();
  forms.StartDemo();  // as korva --demo does once the start-up is over
  ASSERT_TRUE(bot->GetActivated());
  ASSERT_NE(coreVars->GetCurrentUser(), nullptr);
  EXPECT_EQ(coreVars->GetCurrentUser()->GetName(), kDemoUserName);
  ASSERT_TRUE(library->IsShowOpen());
  EXPECT_EQ(library->GetOpenShowItem()->GetName(), kDemoShowName);
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 85000)) << "steps done: " << script.StepsDone();

  EXPECT_EQ(onAir.mid(0, 5), (QList<int>{0, 1, 2, 3, 0}));
  for (int i = 1; i < 5 && i < takeEnds.size(); ++i) {
    // The next take starts the duration after the previous one completed, and lasts a
    // little (the units' answers and the player's 25 ms steps).
    const qint64 gap = takeEnds[i] - takeEnds[i - 1];
    EXPECT_GE(gap, kDurationMs) << "take " << i;
    EXPECT_LE(gap, kDurationMs + 4000) << "take " << i;
  }
  EXPECT_GE(takesBeforePause, 5);
  EXPECT_GT(takesBeforeStop, takesBeforePause);
  // Every unit took each preset once, and nothing else.
  EXPECT_EQ(Takes(), Same(int(onAir.size())));
}

// The chord from the home page, with a "Demo" that has a password: refused, with a
// message; the administrator stays logged on and no show opens.
TEST_F(DemoPlayerE2E, AChordForADemoUserWithAPasswordIsRefused) {
  StartWallAndRouter();
  {
    TkvUserList users;
    users.SetDataPath(fData.path());
    users.LoadAtStart(kDefaultAdministratorPassword);
    const int demo = users.IndexOf(QStringLiteral("demo"));
    ASSERT_GE(demo, 0);
    users.GetItem(demo)->SetPassword(QStringLiteral("secret"));
    ASSERT_TRUE(users.Save());
  }
  TKorvaForms forms(fSettings);
  TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
  bool chordSent = false;
  auto steps = LogOnAdministrator(forms);
  steps.push_back({[] { return true; },
                   [&] {
                     PressChord();
                     chordSent = true;
                   }});
  TUiScript script(steps);
  forms.StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 30000)) << "steps done: " << script.StepsDone();
  ASSERT_TRUE(chordSent);
  const QString refusal = QStringLiteral("Demo mode refused : user \"Demo\" has a password");
  ASSERT_TRUE(WaitUntil([&] { return forms.Main()->Status->GetMessage().contains(refusal); }, 10000))
      << forms.Main()->Status->GetMessage().toStdString();
  ReleaseCancel();
  EXPECT_FALSE(coreVars->GetBot()->GetActivated());
  ASSERT_NE(coreVars->GetCurrentUser(), nullptr);
  EXPECT_EQ(coreVars->GetCurrentUser()->GetName(), kAdministratorName);
  EXPECT_FALSE(forms.ShowLibrary()->IsShowOpen());
  EXPECT_EQ(Takes(), Same(0));
}

// The chord from the home page while the administrator is logged on: "Demo" takes over,
// the demo show opens on the live page and the wall takes its first preset; Cancel stops it.
TEST_F(DemoPlayerE2E, TheChordStartsThePlayerFromTheHomePage) {
  StartWallAndRouter();
  TKorvaForms forms(fSettings);
  TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
  auto* showRoot = static_cast<TShowRoot*>(forms.Find(QStringLiteral("TShowRoot")));
  TkvTimer giveUp([showRoot] { showRoot->CloseModal(mrCancel); }, 60000);
  giveUp.SetEnabled(true);
  bool demoOnAir = false;
  auto steps = LogOnAdministrator(forms);
  steps.push_back({[] { return true; }, [&] { PressChord(); }});
  steps.push_back({[&] {
                     TkvOpenShow* show = forms.ShowLibrary()->GetOpenShow();
                     return showRoot->isVisible() && show && show->GetScreens()->GetItem(0)->fActualPresetIndex == 0 &&
                            show->GetScreens()->GetItem(0)->fTimeLastTakeEnded != 0;
                   },
                   [&] {
                     demoOnAir = true;
                     EXPECT_TRUE(coreVars->GetBot()->GetActivated());
                     EXPECT_EQ(coreVars->GetCurrentUser()->GetName(), kDemoUserName);
                     ReleaseCancel();
                     fSim.Post(QStringLiteral("tap kkSettingsCancel"));
                   }});
  steps.push_back({[&] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
                   [&] {
                     EXPECT_FALSE(coreVars->GetBot()->GetActivated());
                     EXPECT_EQ(coreVars->GetCurrentUser(), nullptr);
                     TLogOn* logOn = VisiblePage<TLogOn>();
                     logOn->UserList()->ClickItem(coreVars->GetUsers()->IndexOf(kDemoUserName));
                     logOn->OkButton()->Click();
                   }});
  TUiScript script(steps);
  forms.StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 60000)) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(demoOnAir);
  EXPECT_EQ(Takes(), Same(1));
}

}  // namespace
