// Takes of the demo show from the simulated console, in the application against simulated
// Tern2 units: a T-bar movement that completes the take or comes back and cancels it, Take
// back and Step back after two takes, and the screens that take with the simple machine (a
// one-unit mixer, a soft-edge pair).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "LogCommander.h"
#include "ShowsE2EFixture.h"
#include "TestSupport.h"
#include "kvTimer.h"

namespace {

class TakeE2E : public TShowsE2EFixture {
 protected:
  // Opens the demo show, runs the steps on its live page, then closes the page. Should a step
  // never come, the page is closed so that the test fails instead of waiting in its modal loop.
  void RunOnLivePage(TKorvaForms& forms, int screens, const std::vector<TUiScript::TStep>& steps) {
    auto all = OpenDemoShowSteps(forms, fSim, screens);
    all.insert(all.end(), steps.begin(), steps.end());
    bool closed = false;
    all.push_back({[] { return true; },
                   [&] {
                     closed = true;
                     LivePage(forms)->CloseModal(mrCancel);
                   }});
    TUiScript script(all);
    TkvTimer giveUp([&] { LivePage(forms)->CloseModal(mrCancel); }, 55000);
    giveUp.SetEnabled(true);
    forms.StartUp();
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 60000))
        << "steps done: " << script.StepsDone() << " of " << all.size();
    ASSERT_TRUE(closed);
  }

  // What unit n (1..) received since its record was last cleared.
  QString Received(int unit) { return fUnits.Command(QStringLiteral("received d%1").arg(unit)); }
  void ClearReceived(int units) {
    for (int unit = 1; unit <= units; ++unit) fUnits.Command(QStringLiteral("received d%1 clear").arg(unit));
  }
  // The T-bar positions a unit received, in order ("266NT" each; the commands follow each
  // other without separators).
  QStringList TBarCommands(int unit) {
    static const QRegularExpression kTBar(QStringLiteral(R"((?<![\d,])(\d+NT))"));
    QStringList commands;
    for (auto it = kTBar.globalMatch(Received(unit)); it.hasNext();) commands << it.next().captured(1);
    return commands;
  }
  // Every unit received these T-bar positions, and no other.
  bool AllReceivedTBar(int units, const QStringList& positions) {
    for (int unit = 1; unit <= units; ++unit)
      if (TBarCommands(unit) != positions) return false;
    return true;
  }
  // Every preset status of the screen, as one text.
  static QString PresetStatuses(TkvScreen& screen) {
    QString text;
    for (int p = 0; p < TkvPresetList::kPresetCount; ++p)
      text += QString::number(int(screen.GetPresets().GetItem(p)->GetPresetStatus()));
    return text;
  }
  // The live page's log ("ShowRoot"): every log unit writes its records to a file, read back.
  QString ShowLog(TKorvaForms& forms) {
    TLogCommander* commander = forms.Main()->GetCoreVars()->GetLogCommander();
    commander->DumpAllUnit(QStringLiteral("end to end"));
    QString text;
    for (const TLogFile& file : commander->GetLogFiles()) {
      QFile log(file.path);
      if (QFileInfo(file.path).fileName().startsWith(QStringLiteral("Log_ShowRoot")) && log.open(QIODevice::ReadOnly))
        text += QString::fromUtf8(log.readAll());
    }
    return text;
  }

  TSimProcess fUnits;
};

// --- T-bar ---------------------------------------------------------------------------------------

// A step of a case: a raw console position 0..1024, or this: preset 3 goes on the preview.
constexpr int kPreset3 = -1;

struct TTBarCase {
  const char* Name;
  std::vector<int> Steps;  // from the bar at rest at 0 and preset 2 on the preview
  QStringList Sent;        // what each unit receives for each step (nothing for a preset key)
  int Actual;              // the preset on air at the end; -1 none
  int StartEnd;            // the end the next movement starts from
};

void PrintTo(const TTBarCase& tbar, std::ostream* out) { *out << tbar.Name; }

class TakeByTBarE2E : public TakeE2E, public ::testing::WithParamInterface<TTBarCase> {};

// The console's position becomes the take's value (dead zones of 60 at both ends, stretched to
// 0..1024), which each unit gets as its own T-bar position 0..1000, counted from the end the
// unit's bar rests at. The far end completes the take; the start end before it cancels the take
// and leaves the show as it was.
TEST_P(TakeByTBarE2E, EachUnitFollowsTheBarAndTheFarEndCompletesTheTake) {
  constexpr int kUnits = 4;
  const TTBarCase& tbar = GetParam();
  StartDemoRig(fUnits, TkvDemoShowSpec{});
  TKorvaForms forms(fSettings);
  TkvScreen* wall = nullptr;
  QByteArray presetsBefore;
  QString statusesBefore;
  const QString presetsFile = fData.filePath(QStringLiteral("Demo/Demo/Screen0/Presets.xml"));
  const auto previewReady = [&](int preset) {
    return wall->GetPresets().GetItemIndex() == preset && !wall->GetIMultiDriver()->CheckDevicesWaiting(false) &&
           LivePage(forms)->TakeEngine().CheckTBarAvailable();
  };
  const auto act = [&](size_t k) {
    if (tbar.Steps[k] == kPreset3)
      fSim.Post(QStringLiteral("tap kkPreset3"));
    else
      fSim.Post(QStringLiteral("tbar %1").arg(tbar.Steps[k]));
  };
  std::vector<TUiScript::TStep> steps;
  steps.push_back({[] { return true; },
                   [&] {
                     wall = OpenScreen(forms, 0);
                     fSim.Post(QStringLiteral("tap kkTransitionScreen1"));
                     fSim.Post(QStringLiteral("tap kkPreset2"));
                   }});
  // Once the preview is loaded the bar leaves its end.
  steps.push_back({[&] { return wall->fStageSelected && previewReady(1); },
                   [&] {
                     QFile file(presetsFile);
                     if (file.open(QIODevice::ReadOnly)) presetsBefore = file.readAll();
                     statusesBefore = PresetStatuses(*wall);
                     ClearReceived(kUnits);
                     act(0);
                   }});
  QStringList sent;  // the positions each unit has received so far
  for (size_t k = 0; k < tbar.Steps.size(); ++k) {
    const bool last = k + 1 == tbar.Steps.size();
    if (tbar.Steps[k] != kPreset3) sent << tbar.Sent[qsizetype(k)];
    steps.push_back(
        {[&, k, sent] { return tbar.Steps[k] == kPreset3 ? previewReady(2) : AllReceivedTBar(kUnits, sent); },
         [&, k, last] {
           if (!last) act(k + 1);
         }});
  }
  steps.push_back({[&] { return !LivePage(forms)->CheckTakeRunning(); }, [] {}});
  RunOnLivePage(forms, 1, steps);

  for (int unit = 1; unit <= kUnits; ++unit) {
    EXPECT_EQ(TBarCommands(unit).join(u' ').toStdString(), sent.join(u' ').toStdString())
        << "unit " << unit << ": " << Received(unit).toStdString();
    EXPECT_FALSE(Received(unit).contains(QStringLiteral("1TK"))) << "a T-bar take fires no device take";
  }
  const TkvTakeEngine& engine = LivePage(forms)->TakeEngine();
  EXPECT_FALSE(engine.CheckTakeByTBar());
  EXPECT_EQ(engine.GetTBarState(), stTBar_wait_start);
  EXPECT_EQ(engine.GetTBarStartValue(), tbar.StartEnd);
  EXPECT_EQ(wall->fActualPresetIndex, tbar.Actual);
  if (tbar.Actual >= 0) {
    EXPECT_EQ(wall->GetPresets().GetItem(tbar.Actual)->GetPresetStatus(), apsActual);
  } else {
    EXPECT_EQ(wall->fPreviousPresetIndex, -1);
    EXPECT_EQ(PresetStatuses(*wall), statusesBefore);
    QFile file(presetsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), presetsBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Movements, TakeByTBarE2E,
    ::testing::Values(
        TTBarCase{"ToTheFarEnd", {300, 700, 1024}, {"266NT", "708NT", "1000NT"}, 1, 1024},
        TTBarCase{"BackToTheStart", {300, 700, 0}, {"266NT", "708NT", "0NT"}, -1, 0},
        // The second take starts from the far end: the units count down from their 1000.
        TTBarCase{"ThereAndBack", {300, 1024, kPreset3, 600, 0}, {"266NT", "1000NT", "", "598NT", "0NT"}, 2, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Take back and Step back -----------------------------------------------------------------

// After presets 2 then 3 went on air, Take back puts preset 2 on air again (each unit takes a
// third time) and Step back then puts preset 3 on the preview only.
TEST_F(TakeE2E, TakeBackReturnsThePreviousPresetOnAirAndStepBackOnlyToThePreview) {
  constexpr int kUnits = 4;
  StartDemoRig(fUnits, TkvDemoShowSpec{});
  TKorvaForms forms(fSettings);
  TkvScreen* wall = nullptr;
  const auto idle = [&] { return !LivePage(forms)->CheckTakeRunning(); };
  const auto previewLoaded = [&](int preset) {
    return wall->GetPresets().GetItemIndex() == preset && !wall->GetIMultiDriver()->CheckDevicesWaiting(false);
  };
  int actualAfterTakeBack = -2, previousAfterTakeBack = -2, previewAfterTakeBack = -2;
  std::vector<TUiScript::TStep> steps;
  steps.push_back({[] { return true; },
                   [&] {
                     wall = OpenScreen(forms, 0);
                     ClearReceived(kUnits);
                     fSim.Post(QStringLiteral("tap kkTransitionScreen1"));
                     fSim.Post(QStringLiteral("tap kkPreset2"));
                   }});
  steps.push_back({[&] { return wall->fStageSelected && previewLoaded(1); },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionTake")); }});
  steps.push_back(
      {[&] { return wall->fActualPresetIndex == 1 && idle(); }, [&] { fSim.Post(QStringLiteral("tap kkPreset3")); }});
  steps.push_back({[&] { return previewLoaded(2); }, [&] { fSim.Post(QStringLiteral("tap kkTransitionTake")); }});
  steps.push_back({[&] { return wall->fActualPresetIndex == 2 && idle(); },
                   [&] {
                     EXPECT_EQ(wall->fPreviousPresetIndex, 1);
                     fSim.Post(QStringLiteral("tap kkTransitionTakeBack"));
                   }});
  steps.push_back({[&] { return wall->fActualPresetIndex == 1 && idle(); },
                   [&] {
                     actualAfterTakeBack = wall->fActualPresetIndex;
                     previousAfterTakeBack = wall->fPreviousPresetIndex;
                     previewAfterTakeBack = wall->GetPresets().GetItemIndex();
                     fSim.Post(QStringLiteral("tap kkTransitionStepBack"));
                   }});
  steps.push_back({[&] { return previewLoaded(2); }, [] {}});
  RunOnLivePage(forms, 1, steps);

  EXPECT_EQ(actualAfterTakeBack, 1);
  EXPECT_EQ(previousAfterTakeBack, 2) << "a second Take back would return to preset 3";
  EXPECT_EQ(previewAfterTakeBack, 1);
  // Step back: preset 3 waits on the preview, preset 2 stays on air.
  EXPECT_EQ(wall->fActualPresetIndex, 1);
  EXPECT_EQ(wall->GetPresets().GetItem(1)->GetPresetStatus(), apsActual);
  EXPECT_EQ(wall->GetPresets().GetItem(2)->GetPresetStatus(), apsNext);
  for (int unit = 1; unit <= kUnits; ++unit)
    EXPECT_EQ(Received(unit).count(QStringLiteral("1TK")), 3) << "unit " << unit << ": three takes, none by Step back";
}

// --- the simple machine ---------------------------------------------------------------------

struct TSimpleCase {
  const char* Name;
  int Units;
  TKorvaScreenMode Mode;
};

void PrintTo(const TSimpleCase& simple, std::ostream* out) { *out << simple.Name; }

class SimpleTakeE2E : public TakeE2E, public ::testing::WithParamInterface<TSimpleCase> {};

// A mixer of one unit and a soft-edge screen (of two units here) take with the simple machine:
// every unit takes once, and the show log follows the simple machine's states.
TEST_P(SimpleTakeE2E, TheTakeKeyRunsTheSimpleMachine) {
  TkvDemoShowSpec rig;
  rig.Units = GetParam().Units;
  rig.Mode = GetParam().Mode;
  StartDemoRig(fUnits, rig);
  TKorvaForms forms(fSettings);
  TkvScreen* screen = nullptr;
  QString log;
  std::vector<TUiScript::TStep> steps;
  steps.push_back({[] { return true; },
                   [&] {
                     screen = OpenScreen(forms, 0);
                     ClearReceived(rig.Units);
                     fSim.Post(QStringLiteral("tap kkTransitionScreen1"));
                     fSim.Post(QStringLiteral("tap kkPreset2"));
                   }});
  steps.push_back({[&] {
                     return screen->fStageSelected && screen->GetPresets().GetItemIndex() == 1 &&
                            !screen->GetIMultiDriver()->CheckDevicesWaiting(false);
                   },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionTake")); }});
  steps.push_back({[&] { return screen->fActualPresetIndex == 1 && !LivePage(forms)->CheckTakeRunning(); },
                   [&] { log = ShowLog(forms); }});
  RunOnLivePage(forms, 1, steps);

  for (int unit = 1; unit <= rig.Units; ++unit)
    EXPECT_EQ(Received(unit).count(QStringLiteral("1TK")), 1) << "unit " << unit;
  EXPECT_TRUE(log.contains(QStringLiteral("Tern2SimpleTake"))) << log.right(3000).toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Tern2MultiTake")));
  for (const char* state : {"stTake_SwitchMatrixForPreset", "stSubTake_WaitTakeReady", "stSubTake_WaitTakeStart",
                            "stSubTake_WaitTakeEnd", "stTake_Next", "stTake_End"})
    EXPECT_TRUE(log.contains(QLatin1String(state))) << state;
}

INSTANTIATE_TEST_SUITE_P(Screens, SimpleTakeE2E,
                         ::testing::Values(TSimpleCase{"OneUnitMixer", 1, asmMixer},
                                           TSimpleCase{"SoftEdgePair", 2, asmSEB}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
