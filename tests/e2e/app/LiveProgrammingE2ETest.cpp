// Programming a layer live from the simulated console, in the application against a wall of
// simulated Tern2 units: the coder panel sliding in and out, a layer moved from one unit onto
// the next, a move that would put a fifth live layer on a unit, and the joystick moving the
// bound layer.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QRegularExpression>
#include <algorithm>

#include "FormCoder.h"
#include "ProgLayer.h"
#include "ShowInfoFrame.h"
#include "ShowsE2EFixture.h"
#include "TestSupport.h"
#include "kvLiveJoystick.h"
#include "kvPresetDeviceUse.h"
#include "kvScreenGeometry.h"
#include "kvTimer.h"

namespace {

// Counts the times a widget is hidden.
class THideCounter : public QObject {
 public:
  int Hides = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++Hides;
    return QObject::eventFilter(watched, event);
  }
};

// Where a layer goes in a test: on one unit (placement), a quarter of the unit's length in,
// a quarter of its size (an eighth across, so that layers of one unit do not overlap).
struct TLayerPlace {
  int Unit;
  int Slot = 0;  // 0..3 across the unit
};

// The horizontal positions a unit received for layers of its preview memory, in order.
QList<int> PreviewHPositions(const QString& received) {
  static const QRegularExpression kPosition(QStringLiteral(R"((\d+),(\d+),(\d+)pH)"));
  QList<int> positions;
  for (auto it = kPosition.globalMatch(received); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(1) == QLatin1String("1")) positions << match.captured(3).toInt() - 32768;
  }
  return positions;
}

std::string Join(const QList<int>& values) {
  QStringList texts;
  for (int value : values) texts << QString::number(value);
  return texts.join(QLatin1Char(' ')).toStdString();
}

class LiveProgrammingE2E : public TShowsE2EFixture {
 protected:
  // Writes the demo show for a wall of that many units, then places the layers of preset 2
  // ("Camera 2"): each element with its source, where the table says.
  void StartWall(int units, int liveSources, const std::vector<std::pair<int, TLayerPlace>>& layers) {
    TkvDemoShowSpec rig;
    rig.Units = units;
    rig.LiveSources = liveSources;
    StartDemoRig(fUnits, rig);
    if (HasFatalFailure()) return;
    TkvUserList users;
    users.SetDataPath(fData.path());
    users.LoadAtStart(kDefaultAdministratorPassword);
    users.SetItemIndex(users.IndexOf(kDemoUserName));
    TkvShowLibrary library{TkvShowLibraryContext()};
    library.SetUser(users.GetCurrent());
    ASSERT_EQ(library.OpenShow(library.GetShows()->IndexOf(kDemoShowName)), TkvShowResult::Done);
    TkvScreen* wall = library.GetOpenShow()->GetScreens()->GetItem(0);
    const TkvWall geometry = wall->GetScreenContent().Wall;
    ASSERT_EQ(geometry.Direction, astHorizontal);
    fStep = geometry.Step();
    fHeight = geometry.DeviceSize.height();
    ASSERT_GT(fStep, 0);
    for (int e = 0; e < int(layers.size()); ++e) {
      const auto& [source, place] = layers[e];
      TkvElement* element = wall->GetElements().GetItem(e);
      element->SetElementType(aetLayer);
      element->SetHSize(fStep / 8);
      element->SetVSize(fHeight / 8);
      element->SetHPos(place.Unit * fStep + fStep / 4 + place.Slot * (fStep / 8 + 8));
      element->SetVPos(fHeight / 4);
      wall->SetPresetElement(1, e, true);
      wall->SetPresetElementSource(1, e, source, stLive);
    }
    ASSERT_TRUE(library.GetOpenShow()->SaveShow());
    library.CloseShow();
  }

  // Opens the demo show, selects preset 2 and its first element, and binds the joystick to
  // the element's position (the layer frame in window mode); then runs the steps and closes
  // the page. Should a step never come, the page is closed so that the test fails.
  void RunInWindowMode(TKorvaForms& forms, const std::vector<TUiScript::TStep>& steps) {
    TShowRoot* page = LivePage(forms);
    auto all = OpenDemoShowSteps(forms, fSim, 1);
    all.push_back({[] { return true; }, [&] { fSim.Post(QStringLiteral("tap kkPreset2")); }});
    all.push_back({[&] {
                     TkvScreen* wall = OpenScreen(forms, 0);
                     return wall->GetPresets().GetItemIndex() == 1 &&
                            !wall->GetIMultiDriver()->CheckDevicesWaiting(false);
                   },
                   [&] { fSim.Post(QStringLiteral("tap kkElement1")); }});
    all.push_back({[page] { return page->Frame(lfProgLayer)->Displayed(); },
                   [&] { fSim.Post(QStringLiteral("tap kkSettingsEltPos")); }});
    all.push_back({[page] {
                     return page->LayerFrame()->Programmer().GetMode() == lpmWindow &&
                            page->Joystick().GetJoyStickKey() == kkSettingsEltPos;
                   },
                   [] {}});
    all.insert(all.end(), steps.begin(), steps.end());
    bool closed = false;
    all.push_back({[] { return true; },
                   [&] {
                     closed = true;
                     page->CloseModal(mrCancel);
                   }});
    TUiScript script(all);
    TkvTimer giveUp([page] { page->CloseModal(mrCancel); }, 55000);
    giveUp.SetEnabled(true);
    forms.StartUp();
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 60000))
        << "steps done: " << script.StepsDone() << " of " << all.size();
    ASSERT_TRUE(closed);
  }

  // What unit n (1..) received since its record was last cleared, polls left out.
  QString Received(int unit) {
    const QString answer = fUnits.Command(QStringLiteral("received d%1").arg(unit));
    QString bytes = answer.startsWith(QLatin1String("ok")) ? answer.mid(2).trimmed() : answer;
    // The units are polled with a bare "?" now and then; the rest is what the show sends.
    return bytes.remove(QLatin1Char('?'));
  }
  void ClearReceived(int units) {
    for (int unit = 1; unit <= units; ++unit) fUnits.Command(QStringLiteral("received d%1 clear").arg(unit));
  }
  // The unit's placement holds the element of preset 2 by the show's own rule.
  static bool Concerns(TkvScreen& wall, int placement, int element) {
    const TkvPreset* preset = wall.GetPresets().GetItem(1);
    return KvElementConcernsDevice(wall.GetScreenContent(), placement, *wall.GetElements().GetItem(element),
                                   preset->GetElementSrc(element));
  }

  TSimProcess fUnits;
  int fStep = 0;
  int fHeight = 0;
};

// The first coder turned (1..4) slides the panel in from the right edge; 750 ms after the
// last turn it slides out by itself; a turn while it slides out sends it back in.
TEST_F(LiveProgrammingE2E, TheCoderPanelSlidesInSlidesOutAndATurnReversesItsSlideOut) {
  StartWall(4, 4, {{1, {0}}});
  TKorvaForms forms(fSettings);
  auto* panel = static_cast<TFormCoder*>(forms.Find(QStringLiteral("TFormCoder")));
  THideCounter hides;
  panel->installEventFilter(&hides);
  const QPoint shown = panel->GetAnimationSlide().GetPositionShow();
  const QPoint hidden = panel->GetAnimationSlide().GetPositionHide();
  // The panel's places while it moves, from a sampler that runs inside the page's loop.
  QList<int> xs;
  TkvTimer sampler(
      [&] {
        if (panel->isVisible() && (xs.isEmpty() || xs.last() != panel->x())) xs << panel->x();
      },
      5);
  bool pageDisabledWhileShown = false, pageEnabledAfter = false, backInPlace = false;
  QElapsedTimer reversedAt;
  constexpr int kReverseFrom = 650;
  std::string state;
  int hidesBeforeReversal = -1;
  QList<int> slideInXs, slideOutXs;
  RunInWindowMode(
      forms, {
                 {[&] { return !panel->isVisible(); },
                  [&] {
                    sampler.SetEnabled(true);
                    fSim.Post(QStringLiteral("coder 1 1 start"));
                  }},
                 // In: from the right edge to its place, then at rest.
                 {[&] { return panel->isVisible() && panel->pos() == shown && !panel->GetAnimationSlide().Running(); },
                  [&] {
                    pageDisabledWhileShown = !LivePage(forms)->isEnabled();
                    slideInXs = xs;
                    xs.clear();
                  }},
                 // Left alone it slides out: a turn on its way reverses it before it is gone.
                 // Well on its way out (a turn at its very start would put it back at once).
                 {[&] { return panel->GetNextSlideTransition() == astSlideOut && panel->x() >= kReverseFrom; },
                  [&] {
                    hidesBeforeReversal = hides.Hides;
                    fSim.Post(QStringLiteral("coder 2 1"));
                  }},
                 {[&] {
                    if (!reversedAt.isValid()) reversedAt.start();
                    return !panel->isVisible() || (panel->pos() == shown && !panel->GetAnimationSlide().Running()) ||
                           reversedAt.elapsed() > 5000;
                  },
                  [&] {
                    backInPlace = panel->isVisible() && panel->pos() == shown;
                    slideOutXs = xs;
                    xs.clear();
                    state = QStringLiteral("visible %1 x %2 running %3 transition %4 active %5")
                                .arg(panel->isVisible())
                                .arg(panel->x())
                                .arg(panel->GetAnimationSlide().Running())
                                .arg(int(panel->GetNextSlideTransition()))
                                .arg(panel->IsActivePage())
                                .toStdString();
                  }},
                 // Then left alone for good, it goes.
                 {[&] { return !panel->isVisible(); }, [&] { pageEnabledAfter = LivePage(forms)->isEnabled(); }},
             });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(pageDisabledWhileShown);
  // Slid in from the edge through the places between (the step that found it in place
  // waited for its place).
  ASSERT_GE(slideInXs.size(), 3);
  EXPECT_LE(slideInXs.first(), hidden.x());
  EXPECT_GT(slideInXs.first(), (shown.x() + hidden.x()) / 2);
  // The reversal came while the panel was still on the display and had not reached the edge.
  EXPECT_TRUE(backInPlace) << state << " in: " << Join(slideInXs) << " out: " << Join(slideOutXs)
                           << " then: " << Join(xs);
  EXPECT_EQ(hides.Hides, hidesBeforeReversal + 1);  // only the final slide-out hid it
  // Out past the point of the turn, never to the edge.
  ASSERT_FALSE(slideOutXs.isEmpty());
  const int farthest = *std::max_element(slideOutXs.begin(), slideOutXs.end());
  EXPECT_GE(farthest, kReverseFrom);
  EXPECT_LT(farthest, hidden.x());
  EXPECT_TRUE(pageEnabledAfter);
}

// A layer turned off its unit onto the next one: the unit it leaves has its preview memory
// emptied; the unit it comes onto is loaded again whole, its layers assigned back to front.
TEST_F(LiveProgrammingE2E, ALayerMovedOntoTheNextUnitLeavesOneUnitAndIsLoadedOnTheOther) {
  // Element 1 (Camera 2) on the first unit; elements 2 and 3 (Cameras 3 and 4) on the second.
  StartWall(4, 4, {{1, {0}}, {2, {1, 1}}, {3, {1, 2}}});
  TKorvaForms forms(fSettings);
  TkvScreen* wall = nullptr;
  int hBefore = 0;
  QList<int> depth;
  bool onFirstBefore = false, onSecondBefore = false;
  RunInWindowMode(forms, {
                             {[] { return true; },
                              [&] {
                                wall = OpenScreen(forms, 0);
                                const TkvElement* element = wall->GetElements().GetItem(0);
                                hBefore = element->GetHPos();
                                onFirstBefore = Concerns(*wall, 0, 0);
                                onSecondBefore = Concerns(*wall, 1, 0);
                                const TIntegerList& list = wall->GetPresets().GetItem(1)->GetLiveElementDepth();
                                for (int i = 0; i < list.Count(); ++i) depth << list.GetItem(i);
                                ClearReceived(4);
                                fSim.Post(QStringLiteral("coder 1 1 start"));
                              }},
                             {[&] { return VisiblePage<TFormCoder>() != nullptr; },
                              [&] {
                                // The first turn the panel takes moves by exactly its detents.
                                fSim.Post(QStringLiteral("coder 1 %1").arg(fStep));
                              }},
                             // Moved, and the units have what was sent for it.
                             {[&] {
                                return wall->GetElements().GetItem(0)->GetHPos() != hBefore &&
                                       PreviewHPositions(Received(2)).size() >= 3;
                              },
                              [] {}},
                         });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(onFirstBefore && !onSecondBefore);
  auto* panel = static_cast<TFormCoder*>(forms.Find(QStringLiteral("TFormCoder")));
  ASSERT_EQ(wall->GetElements().GetItem(0)->GetHPos(), hBefore + fStep) << "coder " << panel->GetCoderValue(1);
  EXPECT_FALSE(Concerns(*wall, 0, 0));
  EXPECT_TRUE(Concerns(*wall, 1, 0));
  const QString first = Received(1), second = Received(2);
  // The first unit: the layer's source and input taken off in its preview memory, nothing
  // else loaded there.
  static const QRegularExpression kEmptied(QStringLiteral(R"((?<!\d)1,(\d+),0IS1,\1,0IN)"));
  EXPECT_TRUE(kEmptied.match(first).hasMatch()) << first.toStdString();
  EXPECT_TRUE(PreviewHPositions(first).isEmpty()) << first.toStdString();
  // The second unit: its three layers loaded, back to front. The layers lie left to right in
  // element order, so the order of their positions names them.
  const QList<int> loaded = PreviewHPositions(second);
  ASSERT_EQ(loaded.size(), 3) << second.toStdString();
  QList<int> sorted = loaded;
  std::sort(sorted.begin(), sorted.end());
  QList<int> order;
  for (int position : loaded) order << int(sorted.indexOf(position));
  ASSERT_EQ(depth.size(), 3);
  const QList<int> backToFront{depth[2], depth[1], depth[0]};
  EXPECT_EQ(order, backToFront) << second.toStdString();
  for (int unit : {3, 4}) EXPECT_TRUE(Received(unit).isEmpty()) << unit << ": " << Received(unit).toStdString();
}

// A move that would put a fifth live layer on a unit is refused: the coder jumps back, the
// layer stays where it was and no unit hears of it; the next turn works as usual.
TEST_F(LiveProgrammingE2E, AMoveThatPutsAFifthLiveLayerOnAUnitIsRefused) {
  // Element 1 (Camera 2) on the second unit; four live layers on the first.
  StartWall(4, 6, {{1, {1}}, {0, {0, 0}}, {2, {0, 1}}, {3, {0, 2}}, {4, {0, 3}}});
  TKorvaForms forms(fSettings);
  auto* panel = static_cast<TFormCoder*>(forms.Find(QStringLiteral("TFormCoder")));
  TkvScreen* wall = nullptr;
  int hBefore = 0, vBefore = 0;
  RunInWindowMode(forms, {
                             {[] { return true; },
                              [&] {
                                wall = OpenScreen(forms, 0);
                                hBefore = wall->GetElements().GetItem(0)->GetHPos();
                                vBefore = wall->GetElements().GetItem(0)->GetVPos();
                                ClearReceived(4);
                                fSim.Post(QStringLiteral("coder 1 1 start"));
                              }},
                             {[&] { return VisiblePage<TFormCoder>() != nullptr; },
                              [&] {
                                // Onto the first unit, then a turn of another coder: once it is
                                // applied, the refused one was handled before it.
                                fSim.Post(QStringLiteral("coder 1 %1").arg(-fStep));
                                fSim.Post(QStringLiteral("coder 2 1"));
                              }},
                             {[&] {
                                return wall->GetElements().GetItem(0)->GetVPos() == vBefore + 1 &&
                                       Received(2).contains(QStringLiteral("pV"));
                              },
                              [] {}},
                         });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(wall->GetElements().GetItem(0)->GetHPos(), hBefore);
  EXPECT_EQ(panel->GetCoderValue(1), hBefore);
  EXPECT_EQ(panel->GetCoderValue(2), vBefore + 1);
  EXPECT_TRUE(Concerns(*wall, 1, 0));
  EXPECT_FALSE(Concerns(*wall, 0, 0));
  // Only the second turn reached a unit: the one that holds the layer.
  for (int unit : {1, 3, 4}) EXPECT_TRUE(Received(unit).isEmpty()) << unit << ": " << Received(unit).toStdString();
  const QString second = Received(2);
  EXPECT_TRUE(PreviewHPositions(second).isEmpty()) << second.toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("pV"))) << second.toStdString();
}

// A small deflection of the joystick moves the bound layer one pixel every 75 ms; at rest
// the layer stays and nothing goes to the units.
TEST_F(LiveProgrammingE2E, ASmallJoystickDeflectionMovesTheLayerOneStepPer75Ms) {
  StartWall(4, 4, {{1, {0}}});
  TKorvaForms forms(fSettings);
  TShowRoot* page = LivePage(forms);
  TkvScreen* wall = nullptr;
  int hBefore = 0, hRest = 0;
  constexpr int kSteps = 6;
  // When the layer reached each new position, from a sampler inside the page's loop.
  QElapsedTimer clock;
  QList<qint64> stepTimes;
  int lastSeen = 0;
  TkvTimer sampler(
      [&] {
        if (!wall) return;
        const int h = wall->GetElements().GetItem(0)->GetHPos();
        if (h != lastSeen) {
          lastSeen = h;
          stepTimes << clock.elapsed();
        }
      },
      2);
  QString moving, resting;
  qint64 restStart = 0;
  RunInWindowMode(forms, {
                             {[] { return true; },
                              [&] {
                                wall = OpenScreen(forms, 0);
                                hBefore = lastSeen = wall->GetElements().GetItem(0)->GetHPos();
                                ClearReceived(4);
                                clock.start();
                                sampler.SetEnabled(true);
                                // Dead zone 7 around 128: 145 is a deflection of +10.
                                fSim.Post(QStringLiteral("joystick x 145"));
                              }},
                             {[&] { return wall->GetElements().GetItem(0)->GetHPos() >= hBefore + kSteps; },
                              [&] { fSim.Post(QStringLiteral("joystick x 128")); }},
                             {[&] {
                                return page->Joystick().GetIncrement(0) == 0 &&
                                       PreviewHPositions(Received(1)).size() ==
                                           wall->GetElements().GetItem(0)->GetHPos() - hBefore;
                              },
                              [&] {
                                moving = Received(1);
                                hRest = wall->GetElements().GetItem(0)->GetHPos();
                                ClearReceived(4);
                                restStart = clock.elapsed();
                              }},
                             // At rest for ten periods.
                             {[&] { return clock.elapsed() - restStart > 750; }, [&] { resting = Received(1); }},
                         });
  ASSERT_FALSE(HasFatalFailure());
  // Every step one pixel to the right, each sent to the preview memory of the unit.
  const QList<int> sent = PreviewHPositions(moving);
  ASSERT_GE(sent.size(), kSteps) << moving.toStdString();
  for (int k = 0; k < sent.size(); ++k) EXPECT_EQ(sent[k], hBefore + 1 + k) << k;
  EXPECT_EQ(sent.last(), hRest);
  // No faster than one step per period (the timer may come a little early, never twice).
  ASSERT_GE(stepTimes.size(), kSteps);
  EXPECT_GE(stepTimes[kSteps - 1] - stepTimes[0], (kSteps - 1) * 75 * 8 / 10);
  // At rest: the layer stays, and the units hear nothing.
  EXPECT_EQ(wall->GetElements().GetItem(0)->GetHPos(), hRest);
  EXPECT_TRUE(resting.isEmpty()) << resting.toStdString();
}

}  // namespace
