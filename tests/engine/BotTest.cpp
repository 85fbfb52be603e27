// The demo player stepped by the 25 ms tick on the fake clock, over six screens on
// recording device groups. A small stand-in for the live page turns the keys the player
// hands over into what the page does with them (screens selected, preset on preview, a
// take that lasts half a second), so the tests see which presets go on air and when.

#include <gmock/gmock.h>

#include <QStringList>

#include "FakeMultiDriver.h"
#include "FakeShowSources.h"
#include "KeyboardConsts.h"
#include "kvBot.h"
#include "kvClock.h"
#include "kvScreen.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr qint64 kTakeLengthMs = 500;
constexpr int kBlack = 0;    // a source every screen can show
constexpr int kNoInput = 1;  // a live source on an input the devices do not have

struct TTake {
  int Preset;
  qint64 At;  // ms after the activation
  friend bool operator==(const TTake&, const TTake&) = default;
  friend void PrintTo(const TTake& take, std::ostream* os) { *os << "preset " << take.Preset << " at " << take.At; }
};

class BotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < TkvSourceList::kSourceCount; ++i) fShow.Sources.GetItem(i)->SetSType(stBlack);
    fShow.Sources.GetItem(kNoInput)->SetSType(stLive);
    fShow.Sources.GetItem(kNoInput)->SetValue(7);
    for (int i = 0; i < TkvScreenList::kScreenCount; ++i) {
      fScreens.GetItem(i)->SetSubstituteMultiDriver(&fDevices[i]);
      fDevices[i].SetAnswer("GetNbDevices", 0);
      fDevices[i].SetAnswer("GetMaxVideoInputs", 4);
    }
    fBot.SetLinks(Links());
  }
  TkvBotLinks Links() {
    TkvBotLinks links;
    links.OpenDemoShow = [this] {
      fEvents << QStringLiteral("open");
      return fOpen;
    };
    links.LogOff = [this] { fEvents << QStringLiteral("log off"); };
    links.Screens = [this] { return &fScreens; };
    links.StandardEditMode = [this] { return !fMultiScreen; };
    links.IsTakeReady = [this](int) { return KorvaClock::NowMs() >= fTakeEnds; };
    links.Key = [this](int key, bool pressed) { PageKey(key, pressed); };
    return links;
  }
  // What the live page does with the keys the player hands it.
  void PageKey(int key, bool pressed) {
    fKeys << KeyboardKeyName(key) + (pressed ? QStringLiteral(" down") : QStringLiteral(" up"));
    TkvScreen* first = fScreens.GetFirstItemSelected();
    if (key == kkScreenSelectMode && !pressed) {
      fMultiScreen = !fMultiScreen;
    } else if (key >= kkScreen1 && key < kkScreen1 + 6 && !pressed && fMultiScreen) {
      TkvScreen* screen = fScreens.GetItem(key - kkScreen1);
      screen->SetSelected(!screen->GetSelected());
    } else if (key >= kkPresetSet1 && key < kkPresetSet1 + 3 && !pressed) {
      fOffset = (key - kkPresetSet1) * TkvBot::kPresetsPerPage;
    } else if (key >= kkPreset1 && key < kkPreset1 + 30 && !pressed && first) {
      for (int i = 0; i < fScreens.Count(); ++i)
        if (fScreens.GetItem(i)->GetSelected())
          fScreens.GetItem(i)->GetPresets().SetItemIndex(fOffset + key - kkPreset1);
    } else if (key == kkTransitionTake && pressed && first) {
      fTakes.push_back({first->GetPresets().GetItemIndex(), KorvaClock::NowMs() - fStart});
      fTakeEnds = KorvaClock::NowMs() + kTakeLengthMs;
    }
  }
  // A screen with devices, initialised.
  void Wall(int screen, int devices = 1) {
    fDevices[screen].SetAnswer("GetNbDevices", devices);
    fScreens.GetItem(screen)->fScreenInitialized = true;
  }
  // The preset shows that source on the screen, for that many tenths of a second.
  void Preset(int screen, int preset, int source, quint32 duration = 0) {
    TkvPreset& item = *fScreens.GetItem(screen)->GetPresets().GetItem(preset);
    item.SetElementInPreset(0, true);
    item.SetSourceNumber(0, source);
    item.SetDuration(duration);
  }
  void Activate() {
    fStart = KorvaClock::NowMs();
    fBot.SetActivated(true);
  }
  void Run(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 25) {
      fClock.Advance(25);
      fBot.OnTimerUpdate();
    }
  }
  QList<int> TakenPresets() const {
    QList<int> presets;
    for (const TTake& take : fTakes) presets << take.Preset;
    return presets;
  }

  TkvScopedFakeClock fClock{(qint64(1) << 32) - 3000};  // the 32-bit tick wraps during the run
  TFakeShowSources fShow;
  std::array<TFakeMultiDriver, TkvScreenList::kScreenCount> fDevices;
  TkvScreenList fScreens;
  TkvBot fBot;
  TkvBotOpen fOpen = TkvBotOpen::Opened;
  bool fMultiScreen = false;
  int fOffset = 0;
  qint64 fTakeEnds = 0;
  qint64 fStart = 0;
  std::vector<TTake> fTakes;
  QStringList fKeys;
  QStringList fEvents;
};

TEST_F(BotTest, SelectsEveryReadyScreenThroughTheMultiScreenMode) {
  Wall(1);
  Wall(3, 2);
  Activate();
  Run(25);
  EXPECT_EQ(fBot.GetState(), bsDemoSelectScreens);
  Run(25);
  EXPECT_THAT(fKeys, ElementsAre("kkScreenSelectMode up", "kkScreen2 up", "kkTransitionScreen2 up", "kkScreen4 up",
                                 "kkTransitionScreen4 up"));
  EXPECT_EQ(fBot.GetState(), bsDemoWaitTakeReady);
}

TEST_F(BotTest, WaitsWhileAScreenWithDevicesIsNotInitialised) {
  Wall(0);
  fDevices[2].SetAnswer("GetNbDevices", 1);  // connecting still
  Activate();
  Run(5000);
  EXPECT_EQ(fBot.GetState(), bsDemoWaitScreensReady);
  EXPECT_THAT(fKeys, IsEmpty());
  fScreens.GetItem(2)->fScreenInitialized = true;
  Run(25);
  EXPECT_EQ(fBot.GetState(), bsDemoSelectScreens);
}

TEST_F(BotTest, AShowWithoutDevicesIsNeverPlayed) {
  Activate();
  Run(2000);
  EXPECT_EQ(fBot.GetState(), bsDemoWaitScreensReady);
}

// Each preset stays on air for its own duration, counted from its completed take; the
// first one is taken at once.
TEST_F(BotTest, TakesEachPresetForItsDurationAfterTheTakeCompleted) {
  Wall(0);
  Preset(0, 0, kBlack, 20);  // 2 s
  Preset(0, 1, kBlack, 35);  // 3.5 s
  Preset(0, 2, kBlack, 0);   // straight on
  Activate();
  Run(12000);
  ASSERT_GE(fTakes.size(), 5u);
  // Ticks: screens ready, selected, take ready, preset chosen, take.
  EXPECT_EQ(fTakes[0], (TTake{0, 125}));
  const qint64 durations[] = {2000, 3500, 0, 2000};
  for (int i = 1; i < 5; ++i) {
    const qint64 takeDone = fTakes[i - 1].At + kTakeLengthMs;
    // The take is seen complete on the next tick, the next preset chosen on the one after.
    EXPECT_GE(fTakes[i].At, takeDone + durations[i - 1]) << i;
    EXPECT_LE(fTakes[i].At, takeDone + durations[i - 1] + 75) << i;
  }
  EXPECT_THAT(TakenPresets().mid(0, 5), ElementsAre(0, 1, 2, 0, 1));
}

// The longest duration of the preset among the selected screens counts.
TEST_F(BotTest, TheLongestDurationOnTheSelectedScreensCounts) {
  Wall(0);
  Wall(1);
  Preset(0, 5, kBlack, 10);
  Preset(1, 5, kBlack, 40);
  Preset(0, 6, kBlack, 0);
  Preset(1, 6, kBlack, 0);
  Activate();
  Run(200);
  ASSERT_EQ(fTakes.size(), 1u);
  EXPECT_EQ(fTakes[0].Preset, 5);
  EXPECT_EQ(fBot.GetTimeBeforeNextPreset(), 4000);
  Run(kTakeLengthMs + 3900);
  EXPECT_EQ(fTakes.size(), 1u);
  Run(200);
  ASSERT_EQ(fTakes.size(), 2u);
  EXPECT_EQ(fTakes[1].Preset, 6);
}

// A preset that one selected screen cannot show is skipped; after preset 89 comes 0, and
// the page keys follow the preset's page.
TEST_F(BotTest, SkipsPresetsInvalidOnASelectedScreenAndWraps) {
  Wall(0);
  Wall(4);
  for (int preset : {3, 40, 88}) {
    Preset(0, preset, kBlack);
    Preset(4, preset, kBlack);
  }
  Preset(0, 60, kBlack);  // nothing there on the other screen
  Preset(0, 89, kBlack);
  Preset(4, 89, kNoInput);  // no such input on the other screen's devices
  Activate();
  Run(8000);
  ASSERT_GE(fTakes.size(), 5u);
  EXPECT_THAT(TakenPresets().mid(0, 5), ElementsAre(3, 40, 88, 3, 40));
  EXPECT_TRUE(fKeys.contains("kkPresetSet3 up"));
  EXPECT_TRUE(fKeys.contains("kkPreset29 up"));  // 88 = page 3, key 29
  EXPECT_TRUE(fKeys.contains("kkPresetSet2 up"));
  EXPECT_TRUE(fKeys.contains("kkPreset11 up"));  // 40 = page 2, key 11
}

TEST_F(BotTest, StaysChoosingWhileNoPresetIsValidOnEverySelectedScreen) {
  Wall(0);
  Wall(1);
  Preset(0, 7, kBlack);
  Preset(1, 8, kBlack);
  Activate();
  Run(3000);
  EXPECT_EQ(fBot.GetState(), bsDemoSelectNextPreset);
  EXPECT_TRUE(fTakes.empty());
  EXPECT_EQ(fScreens.CheckPresetValidOnSelected(7), false);
  Preset(1, 7, kBlack);
  Run(100);
  ASSERT_EQ(fTakes.size(), 1u);
  EXPECT_EQ(fTakes[0].Preset, 7);
}

TEST_F(BotTest, NextPresetStartsAfterTheCurrentOneOfTheFirstSelectedScreen) {
  Wall(2);
  for (int preset : {0, 10, 89}) Preset(2, preset, kBlack);
  fScreens.GetItem(2)->SetSelected(true);
  struct TCase {
    int Current;
    int Next;
  };
  for (const TCase& c : {TCase{-1, 0}, TCase{0, 10}, TCase{10, 89}, TCase{89, 0}, TCase{50, 89}}) {
    fScreens.GetItem(2)->GetPresets().SetItemIndex(c.Current);
    EXPECT_EQ(TkvBot::FindNextPreset(fScreens), c.Next) << "after " << c.Current;
  }
  // Only preset 10: from 10 itself, once round.
  TFakeMultiDriver loneDevices;
  loneDevices.SetAnswer("GetMaxVideoInputs", 4);
  TkvScreenList lone;
  lone.GetItem(0)->SetSubstituteMultiDriver(&loneDevices);
  lone.GetItem(0)->SetSelected(true);
  lone.GetItem(0)->GetPresets().GetItem(10)->SetElementInPreset(0, true);
  lone.GetItem(0)->GetPresets().GetItem(10)->SetSourceNumber(0, kBlack);
  lone.GetItem(0)->GetPresets().SetItemIndex(10);
  EXPECT_EQ(TkvBot::FindNextPreset(lone), 10);
  lone.GetItem(0)->SetSelected(false);
  EXPECT_EQ(TkvBot::FindNextPreset(lone), -1);
}

TEST_F(BotTest, PauseFreezesThePlayerInItsState) {
  Wall(0);
  Preset(0, 0, kBlack, 10);
  Preset(0, 1, kBlack, 10);
  Activate();
  Run(200);
  ASSERT_EQ(fTakes.size(), 1u);
  fBot.SetPaused(true);
  const QStringList keysBefore = fKeys;
  Run(10000);
  EXPECT_EQ(fTakes.size(), 1u);
  EXPECT_EQ(fKeys, keysBefore);
  fBot.SetPaused(false);
  // The take is seen complete only now: the preset's second counts from here.
  Run(900);
  EXPECT_EQ(fTakes.size(), 1u);
  Run(200);
  ASSERT_EQ(fTakes.size(), 2u);
  EXPECT_EQ(fTakes[1].Preset, 1);
}

TEST_F(BotTest, ActivationAndDeactivation) {
  Wall(0);
  Preset(0, 0, kBlack);
  // Refused: nothing changes, nobody is logged off.
  fOpen = TkvBotOpen::Refused;
  fBot.SetActivated(true);
  EXPECT_FALSE(fBot.GetActivated());
  EXPECT_THAT(fEvents, ElementsAre("open"));
  // The demo user came on but its show did not open: nobody stays logged on.
  fEvents.clear();
  fOpen = TkvBotOpen::Failed;
  fBot.SetActivated(true);
  EXPECT_FALSE(fBot.GetActivated());
  EXPECT_THAT(fEvents, ElementsAre("open", "log off"));
  Run(500);
  EXPECT_THAT(fKeys, IsEmpty());
  // Opened: from the first state, not paused; a second activation changes nothing.
  fEvents.clear();
  fOpen = TkvBotOpen::Opened;
  fBot.SetPaused(true);
  fBot.SetActivated(true);
  fBot.SetActivated(true);
  EXPECT_TRUE(fBot.GetActivated());
  EXPECT_FALSE(fBot.GetPaused());
  EXPECT_EQ(fBot.GetState(), bsDemoWaitScreensReady);
  EXPECT_THAT(fEvents, ElementsAre("open"));
  Run(200);
  EXPECT_EQ(fTakes.size(), 1u);
  // Stopped: logged off, no further key.
  fBot.SetActivated(false);
  EXPECT_THAT(fEvents, ElementsAre("open", "log off"));
  const QStringList keysBefore = fKeys;
  Run(5000);
  EXPECT_EQ(fKeys, keysBefore);
}

}  // namespace
