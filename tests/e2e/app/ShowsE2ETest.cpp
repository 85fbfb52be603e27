// The show pages in the application against the simulated console and units: a show
// created by typing its name on the touch keyboard, the demo show opened from the show
// selection with the console's Enter key, whose four Tern2 units (and its matrix router,
// when it has one) then connect, one of its presets put on air with the console's keys, and
// a show that lost a screen folder opened after the operator read what was missing.

#include <gtest/gtest.h>

#include <QDir>

#include "ShowsE2EFixture.h"
#include "MatrixConsts.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "TestSupport.h"
#include "kvTimer.h"

namespace {

using ShowsE2E = TShowsE2EFixture;

// With KORVA_SCREENSHOTS naming a folder, the pages are pictured there as the test passes
// through them (the README's pictures of the show pages come from here).
void Picture(QWidget* page, const QString& name) {
  const QString folder = qEnvironmentVariable("KORVA_SCREENSHOTS");
  if (folder.isEmpty() || !page) return;
  QDir().mkpath(folder);
  page->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST_F(ShowsE2E, ANewShowTypedOnTheTouchKeyboardHasEveryFile) {
  TKorvaForms forms(fSettings);
  auto steps = LogOnAndOpenShows(forms, kAdministratorName);
  steps.insert(steps.begin() + 1, TypeAndAccept(QStringLiteral("Please enter password :"), QStringLiteral("Tamarind")));
  bool liveShown = false;
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] { VisiblePage<TShowMainMenu>()->CreateButton()->Click(); }});
  // The editor proposes "Show"; the operator erases it and types the name.
  steps.push_back({[] {
                     auto* editor = VisiblePage<TEditName>();
                     return editor && editor->isEnabled() &&
                            editor->Prompt()->text() == QStringLiteral("Please enter new show name :");
                   },
                   [] {
                     auto* editor = VisiblePage<TEditName>();
                     EXPECT_EQ(editor->Edit()->text(), QStringLiteral("Show"));
                     editor->Edit()->clear();
                     TypeOnScreen(editor, QStringLiteral("Expo"));
                     Picture(editor, QStringLiteral("shows-new-name"));
                     editor->OkButton()->Click();
                   }});
  steps.push_back({[&forms] { return forms.Find(QStringLiteral("TShowRoot"))->isVisible(); },
                   [&] {
                     liveShown = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  TUiScript script(steps);
  forms.StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 30000)) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(liveShown);
  TkvShowLibrary* library = forms.ShowLibrary();
  ASSERT_TRUE(library->IsShowOpen());
  EXPECT_EQ(library->GetOpenShowItem()->GetName(), QStringLiteral("Expo"));
  const QDir show(fData.filePath(QStringLiteral("Administrator/Expo")));
  for (const char* file : {"Matrices.xml", "Sources.xml", "Screens.xml"}) EXPECT_TRUE(show.exists(file)) << file;
  for (int n = 0; n < 6; ++n)
    for (const char* file : {"Devices.xml", "Presets.xml", "Elements.xml", "Inputs.xml", "Outputs.xml", "Tallys.xml"})
      EXPECT_TRUE(show.exists(QStringLiteral("Screen%1/%2").arg(n).arg(file))) << n << file;
  // The show's logs go to its own folder.
  EXPECT_EQ(forms.Main()->GetCoreVars()->GetLogCommander()->GetFolderSpec(),
            QStringLiteral("Administrator/Expo/Logs/"));
}

TEST_F(ShowsE2E, TheDemoShowOpensFromTheConsoleAndItsUnitsConnect) {
  TSimProcess units;
  // A wall of four consecutive addresses of this test run's own (x.y.z.2 .. x.y.z.5).
  StartDemoRig(units, TkvDemoShowSpec{});
  const QString first = fRig.FirstAddress;
  const QString third = first.left(first.lastIndexOf(u'.') + 1) + QStringLiteral("4");

  TKorvaForms forms(fSettings);
  TkvShowLibrary* library = forms.ShowLibrary();
  const auto wallReady = [library] {
    TkvOpenShow* show = library->GetOpenShow();
    if (!show) return false;
    TkvMultiDriver* devices = show->GetScreens()->GetItem(0)->GetIMultiDriver();
    return devices->GetNbDevices() == 4 && devices->CheckDevicesReady(false);
  };
  auto steps = LogOnAndOpenShows(forms, kDemoUserName);
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] { VisiblePage<TShowMainMenu>()->UseButton()->Click(); }});
  // The selection starts on its first row; the console's Enter opens it.
  steps.push_back({[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
                   [&] { fSim.Post(QStringLiteral("tap kkSettingsEnter")); }});
  bool readyWhileLive = false;
  steps.push_back({[&] { return forms.Find(QStringLiteral("TShowRoot"))->isVisible() && wallReady(); },
                   [&] {
                     readyWhileLive = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  TUiScript script(steps);
  forms.StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 40000)) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(readyWhileLive);
  ASSERT_TRUE(library->IsShowOpen());
  EXPECT_EQ(library->GetOpenShowItem()->GetName(), kDemoShowName);
  TkvScreen* wall = library->GetOpenShow()->GetScreens()->GetItem(0);
  EXPECT_EQ(wall->GetPresets().GetItem(0)->GetName(), QStringLiteral("Camera 1"));
  EXPECT_EQ(forms.Main()->GetCoreVars()->GetCurrentShow(), library->GetOpenShowItem());
  EXPECT_FALSE(forms.Main()->GetCoreVars()->CheckIPAddressAvailable(third, QString()))
      << "the open show's unit addresses are taken";
}

// The wall's four units and the show's router, on addresses of their own, all connect once
// the show opens; the router's address counts as taken like the units'.
TEST_F(ShowsE2E, TheWallAndItsRouterConnectWhenTheShowOpens) {
  TSimProcess devices;
  const QString first = UniqueLoopbackAddress();
  const QString router = UniqueLoopbackAddress();
  ASSERT_TRUE(devices.StartDevices({QStringLiteral("--wall"), QStringLiteral("4:%1:10500:name=d").arg(first),
                                    QStringLiteral("--device"),
                                    QStringLiteral("matrix:tcp:%1:10500:model=%2:name=r")
                                        .arg(router, MatrixMemberName(Extron_Matrix_Switcher_1616))}))
      << devices.Error().toStdString();
  TkvDemoShowSpec rig;
  rig.DataFolder = fData.path();
  rig.FirstAddress = first;
  rig.RouterAddress = router;
  rig.RouterModel = MatrixMemberName(Extron_Matrix_Switcher_1616);
  QString error;
  ASSERT_TRUE(KvWriteDemoShow(rig, &error)) << error.toStdString();

  TKorvaForms forms(fSettings);
  TkvShowLibrary* library = forms.ShowLibrary();
  const auto allReady = [library] {
    TkvOpenShow* show = library->GetOpenShow();
    if (!show) return false;
    TkvMultiDriver* units = show->GetScreens()->GetItem(0)->GetIMultiDriver();
    return units->GetNbDevices() == 4 && units->CheckDevicesReady(false) && show->IsMatrixReady(kDemoRouterId);
  };
  auto steps = LogOnAndOpenShows(forms, kDemoUserName);
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] {
                     Picture(VisiblePage<TShowMainMenu>(), QStringLiteral("shows-menu"));
                     VisiblePage<TShowMainMenu>()->UseButton()->Click();
                   }});
  steps.push_back({[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
                   [&] {
                     Picture(VisiblePage<TShowSelect>(), QStringLiteral("shows-select"));
                     fSim.Post(QStringLiteral("tap kkSettingsEnter"));
                   }});
  bool readyWhileLive = false;
  steps.push_back({[&] { return forms.Find(QStringLiteral("TShowRoot"))->isVisible() && allReady(); },
                   [&] {
                     Picture(forms.Find(QStringLiteral("TShowRoot")), QStringLiteral("shows-live"));
                     readyWhileLive = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  Run(forms, steps, 45000);
  EXPECT_TRUE(readyWhileLive);
  TkvOpenShow* show = library->GetOpenShow();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->GetMatrixName(kDemoRouterId), kDemoRouterName);
  EXPECT_TRUE(devices.Command(QStringLiteral("state r")).contains(QStringLiteral(" peers=1 ")))
      << devices.Command(QStringLiteral("state r")).toStdString();
  for (int unit = 1; unit <= 4; ++unit)
    EXPECT_TRUE(devices.Command(QStringLiteral("state d%1").arg(unit)).contains(QStringLiteral(" peers=1 ")))
        << devices.Command(QStringLiteral("state d%1").arg(unit)).toStdString();
  EXPECT_FALSE(forms.Main()->GetCoreVars()->CheckIPAddressAvailable(router, QString()))
      << "the open show's router address is taken";
}

// A show whose "Screen3" folder is gone: the operator reads that files were missing, then
// the show is open with that screen's creation content and the other screens as saved.
TEST_F(ShowsE2E, AShowMissingAScreenFolderOpensWithDefaultsAfterTheMessage) {
  TkvDemoShowSpec rig;
  rig.DataFolder = fData.path();
  rig.FirstAddress = UniqueLoopbackAddress();
  QString error;
  ASSERT_TRUE(KvWriteDemoShow(rig, &error)) << error.toStdString();
  const QDir show(fData.filePath(kDemoUserName + QLatin1Char('/') + kDemoShowName));
  ASSERT_TRUE(QDir(show.filePath(QStringLiteral("Screen3"))).removeRecursively());

  TKorvaForms forms(fSettings);
  TkvShowLibrary* library = forms.ShowLibrary();
  auto steps = LogOnAndOpenShows(forms, kDemoUserName);
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] { VisiblePage<TShowMainMenu>()->UseButton()->Click(); }});
  steps.push_back({[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
                   [] { VisiblePage<TShowSelect>()->OpenButton()->Click(); }});
  QString message;
  steps.push_back(AnswerMessage(QStringLiteral("Some files were missing while loading the show."), true, &message));
  bool liveShown = false;
  steps.push_back({[&] { return forms.Find(QStringLiteral("TShowRoot"))->isVisible(); },
                   [&] {
                     liveShown = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  TUiScript script(steps);
  forms.StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 30000)) << "steps done: " << script.StepsDone();
  EXPECT_EQ(message, KvShowResultText(TkvShowResult::FilesMissing));
  EXPECT_TRUE(liveShown);
  ASSERT_TRUE(library->IsShowOpen());
  TkvScreenList* screens = library->GetOpenShow()->GetScreens();
  ASSERT_EQ(screens->Count(), 6);
  EXPECT_EQ(screens->GetItem(0)->GetName(), QStringLiteral("Main wall"));
  EXPECT_EQ(screens->GetItem(0)->GetIMultiDriver()->GetNbDevices(), 4);
  EXPECT_EQ(screens->GetItem(3)->GetIMultiDriver()->GetNbDevices(), 0);
  EXPECT_EQ(screens->GetItem(3)->GetPresets().GetItem(0)->GetElementInPresetString(),
            TkvPresetList().GetItem(0)->GetElementInPresetString());
}

// The demo show on air from the console alone: a preset key puts preset 2 on the wall's
// preview, the Take key makes each unit take it once, after it reported take-available,
// and the preset becomes the one on air when the units end the take.
TEST_F(ShowsE2E, ThePresetOfTheDemoShowGoesOnAirWithTheTakeKey) {
  TSimProcess units;
  StartDemoRig(units, TkvDemoShowSpec{});

  TKorvaForms forms(fSettings);
  TkvShowLibrary* library = forms.ShowLibrary();
  const auto wall = [library]() -> TkvScreen* {
    TkvOpenShow* show = library->GetOpenShow();
    return show ? show->GetScreens()->GetItem(0) : nullptr;
  };
  const auto received = [&units](int unit) { return units.Command(QStringLiteral("received d%1").arg(unit)); };
  auto steps = LogOnAndOpenShows(forms, kDemoUserName);
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] { VisiblePage<TShowMainMenu>()->UseButton()->Click(); }});
  steps.push_back({[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
                   [&] { fSim.Post(QStringLiteral("tap kkSettingsEnter")); }});
  // The screen initialises by itself once its units are ready.
  steps.push_back(
      {[&] { return wall() && wall()->fScreenInitialized && forms.Find(QStringLiteral("TShowRoot"))->isVisible(); },
       [&] {
         for (int unit = 1; unit <= 4; ++unit) units.Command(QStringLiteral("received d%1 clear").arg(unit));
         fSim.Post(QStringLiteral("tap kkPreset2"));
       }});
  // The wall takes part in the next take once its stage key is pressed.
  steps.push_back({[&] { return wall()->GetPresets().GetItemIndex() == 1; },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionScreen1")); }});
  steps.push_back({[&] { return wall()->fStageSelected; }, [&] { fSim.Post(QStringLiteral("tap kkTransitionTake")); }});
  bool onAir = false;
  steps.push_back({[&] { return wall()->fActualPresetIndex == 1; },
                   [&] {
                     onAir = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  Run(forms, steps, 50000);
  EXPECT_TRUE(onAir);
  for (int unit = 1; unit <= 4; ++unit) {
    const QString bytes = received(unit);
    EXPECT_EQ(bytes.count(QStringLiteral("1TK")), 1) << "unit " << unit << ": " << bytes.toStdString();
  }
}

}  // namespace
