// The live page's console feedback on a small show: two screens with devices (a Tern2
// wall of two units and a one-unit Tern2 screen), four without; lights, LCD and status
// line against a recording console.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "FakeMultiDriver.h"
#include "FakeSourceContext.h"
#include "RecordingConsoleOutput.h"
#include "ShowProgramming.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvLiveDisplay.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TWall : public TFakeMultiDriver {
 public:
  explicit TWall(int count) : fCount(count) {}
  int GetNbDevices() override { return fCount; }
  int GetDevicePlacement(int deviceIndex) override { return deviceIndex; }
  int GetMaxVideoInputs() override { return 8; }
  int GetMaxLayers(int kind) override { return kind == stLive ? MaxLive : 1; }
  int MaxLive = 4;

 private:
  int fCount;
};

QString Light(const TKeyLight& light) { return QString::asprintf("%04X/%04X", light.RedRythm, light.GreenRythm); }

class LiveDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    fContext.Sources = &fSources;
    EnableSourcesOnEveryScreen(fSources);
    for (int s = 0; s < 4; ++s) Source(s, stLive, s + 1);
    Source(10, stBlack, 0);
    Screen(0).SetSubstituteMultiDriver(&fWall);
    Screen(1).SetSubstituteMultiDriver(&fUnit);
    for (int i = 2; i < 6; ++i) Screen(i).SetSubstituteMultiDriver(&fEmpty[i]);
    for (int i = 0; i < 2; ++i) {
      Screen(i).fScreenInitialized = true;
      Screen(i).fStageSelected = true;
    }
    Screen(0).SetName("Main");
    fScreens.SetItemIndex(0);

    TkvSelectionLinks links;
    links.Screens = &fScreens;
    links.Sources = &fSources;
    links.Console = &fConsole;
    links.DisableProcessingTimer = &fDisableProcessingTimer;
    links.TakeRunning = [this](int screen) { return fTakeRunning[screen]; };
    links.StatusMessage = [this](const QString& text, int level) {
      fStatus << QStringLiteral("%1:%2").arg(level).arg(text);
    };
    fSelection = std::make_unique<TkvShowSelection>(links);
    fSelection->fInShow = true;

    TkvLiveDisplayLinks display;
    display.KeyHeld = [this](int key) { return fHeld.count(key) > 0; };
    display.TakeRunningByTBar = [this] { return fByTBar; };
    display.TBarState = [this] { return fTBarState; };
    display.TBarAvailable = [this] { return fTBarAvailable; };
    display.PlayerActive = [this] { return fPlayer; };
    display.SetBargraphActive = [this](bool active) { fBargraph = active; };
    display.SetRefreshClock = [this](bool enabled) { fClockOn = enabled; };
    display.UserName = [] { return QStringLiteral("Anna"); };
    display.ShowName = [] { return QStringLiteral("Gala"); };
    fDisplay = std::make_unique<TkvLiveDisplay>(*fSelection, display);
  }

  TkvScreen& Screen(int index) { return *fScreens.GetItem(index); }
  TkvPreset& Preset(int index, int screen = 0) { return *Screen(screen).GetPresets().GetItem(index); }
  TkvElement& Element(int index, int screen = 0) { return *Screen(screen).GetElements().GetItem(index); }
  TkvSource& Source(int index, TkvSourceType kind, int value) { return ProgramSource(fSources, index, kind, value); }
  // The element joins the preset with that source, as the programming pages do.
  void Use(int preset, int element, int source, int screen = 0) {
    UseInPreset(Screen(screen), fSources, preset, element, source);
  }
  // Preset 1 on air and preset 2 on preview, current, with layer 1 on both.
  void OnAirAndNext(int screen = 0) {
    Use(0, 0, 0, screen);
    Use(1, 0, 1, screen);
    Preset(0, screen).SetPresetStatus(apsActual);
    Preset(1, screen).SetPresetStatus(apsNext);
    Screen(screen).fActualPresetIndex = 0;
    Screen(screen).fPreviousPresetIndex = 0;
    Screen(screen).GetPresets().SetItemIndex(1);
    Screen(screen).GetElements().SetItemIndex(0);
    Screen(screen).UpdatePresetElementStatus(1);
  }
  QString Key(int key) const { return Light(fConsole.GetKeyLight(key)); }
  quint16 Section(int section) const { return fConsole.GetSectionLight(section).Rythm; }

  TkvSourceList fSources;
  TFakeSourceContext fContext;
  TkvScreenList fScreens;
  TWall fWall{2};
  TWall fUnit{1};
  TWall fEmpty[6] = {TWall(0), TWall(0), TWall(0), TWall(0), TWall(0), TWall(0)};
  TRecordingConsoleOutput fConsole;
  int fDisableProcessingTimer = 0;
  bool fTakeRunning[6] = {};
  bool fByTBar = false;
  TTBarState fTBarState = stTBar_wait_start;
  bool fTBarAvailable = false;
  bool fPlayer = false;
  bool fBargraph = false;
  bool fClockOn = false;
  std::set<int> fHeld;
  QStringList fStatus;
  std::unique_ptr<TkvShowSelection> fSelection;
  std::unique_ptr<TkvLiveDisplay> fDisplay;
};

const QString kOff = Light(KvLight::Off);
const QString kUsable = Light(KvLight::Usable);
const QString kGreen = Light(KvLight::Green);
const QString kBoth = Light(KvLight::BothBlinking);
const QString kSelected = Light(KvLight::Selected);
const QString kRedBlinking = Light(KvLight::RedBlinking);
const QString kRed = Light(KvLight::Red);
const QString kError = Light(KvLight::Error);
const QString kMarked = Light(KvLight::Marked);
const QString kRunning = Light(KvLight::Running);

TEST_F(LiveDisplay, StandardModeLightsTheSelectionAndTheStatusLineNamesUserAndShow) {
  OnAirAndNext();
  Use(4, 2, 2);
  fDisplay->UpdateDisplay();

  // Screens: the current one selected, a screen with devices blinking, one without usable.
  EXPECT_EQ(Key(kkScreen1), kSelected);
  EXPECT_EQ(Key(kkScreen2), kBoth);
  EXPECT_EQ(Key(kkScreen3), kUsable);
  EXPECT_EQ(Key(kkScreenSelectMode), kUsable);
  // Presets: current selected, with elements blinking, empty usable; the first page shown.
  EXPECT_EQ(Key(kkPreset1 + 1), kSelected);
  EXPECT_EQ(Key(kkPreset1), kBoth);
  EXPECT_EQ(Key(kkPreset1 + 4), kBoth);
  EXPECT_EQ(Key(kkPreset1 + 2), kUsable);
  EXPECT_EQ(Key(kkPresetSet1), kSelected);
  EXPECT_EQ(Key(kkPresetSet2), kUsable);
  EXPECT_EQ(Key(kkPresetSave), kUsable);
  // A valid preview preset: actual blinks red, next is red, and so is the Take key.
  EXPECT_EQ(Key(kkPresetActual), kRedBlinking);
  EXPECT_EQ(Key(kkPresetNext), kRed);
  EXPECT_EQ(Key(kkTransitionTake), kRed);
  EXPECT_EQ(Key(kkTransitionScreen1), kRed);
  EXPECT_EQ(Key(kkTransitionScreen3), kOff);
  EXPECT_EQ(Key(kkTransitionSelectMode), kSelected);  // several stage screens at once
  // The current element is used and selected; its source selected, the others usable.
  EXPECT_EQ(Key(kkElement1), kSelected);
  EXPECT_EQ(Key(kkSource1 + 1), kSelected);
  EXPECT_EQ(Key(kkSource1 + 2), kUsable);
  EXPECT_EQ(Key(kkSource1 + 10), kUsable);  // black
  // Settings: the joystick keys for the layers, up and down; no arrows outside PIP or title.
  EXPECT_EQ(Key(kkSettingsEltPos), kUsable);
  EXPECT_EQ(Key(kkSettingsLogoPos), kOff);
  EXPECT_EQ(Key(kkSettingsUp), kUsable);
  EXPECT_EQ(Key(kkSettingsLeft), kOff);
  for (int section : {ksSETTINGS, ksSCREEN, ksPRESET, ksELEMENT, ksSOURCE, ksTRANSITION})
    EXPECT_EQ(Section(section), kSectionOn) << section;
  EXPECT_EQ(Section(ksSEQUENCE), kSectionOff);
  EXPECT_THAT(fStatus, ElementsAre("0:Anna - Gala"));
}

TEST_F(LiveDisplay, ARefreshThatChangesNothingSendsNothing) {
  OnAirAndNext();
  fSelection->fShowFreeElements = true;
  Element(5).SetElementType(aetLayer);
  Screen(0).UpdatePresetElementStatus(1);
  fDisplay->UpdateDisplay();
  fConsole.ClearCalls();
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fConsole.CallsStartingWith("KeyLight"), IsEmpty());

  // Element 6 joins preset 8: it is no longer free, preset 8 is no longer empty.
  Use(7, 5, 2);
  fConsole.ClearCalls();
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fConsole.CallsStartingWith("KeyLight"),
              ElementsAre("KeyLight(kkPreset8, 0xAAAA, 0xAAAA)", "KeyLight(kkElement6, 0x0000, 0xAAAA)"));
}

struct TStatusKeysCase {
  const char* Name;
  TKorvaPresetStatus Status;
  bool Valid;
  bool TakeRunning;
  QString Actual, Next;
};
void PrintTo(const TStatusKeysCase& c, std::ostream* os) { *os << c.Name; }

class PresetStatusKeys : public LiveDisplay, public ::testing::WithParamInterface<TStatusKeysCase> {};

TEST_P(PresetStatusKeys, FollowTheCurrentPreset) {
  const TStatusKeysCase& c = GetParam();
  Use(3, 0, c.Valid ? 0 : 20);  // source 21 is no live input: the preset cannot be shown
  if (!c.Valid) Source(20, stLive, 99);
  Preset(3).SetPresetStatus(c.Status);
  Screen(0).GetPresets().SetItemIndex(3);
  fTakeRunning[0] = c.TakeRunning;
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkPresetActual), c.Actual);
  EXPECT_EQ(Key(kkPresetNext), c.Next);
}

INSTANTIATE_TEST_SUITE_P(Statuses, PresetStatusKeys,
                         ::testing::Values(TStatusKeysCase{"Undefined", apsUndefined, true, false, kRedBlinking,
                                                           kRedBlinking},
                                           TStatusKeysCase{"Actual", apsActual, true, false, kRed, kOff},
                                           TStatusKeysCase{"ActualInATake", apsActual, true, true, kRunning, kOff},
                                           TStatusKeysCase{"Next", apsNext, true, false, kRedBlinking, kRed},
                                           TStatusKeysCase{"NextInATake", apsNext, true, true, kRedBlinking, kRunning},
                                           TStatusKeysCase{"Invalid", apsUndefined, false, false, kRedBlinking, kOff},
                                           TStatusKeysCase{"InvalidNext", apsNext, false, false, kRedBlinking, kOff}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LiveDisplay, HeldElementKeyMarksThePresetsHoldingItAndHeldSaveShowsFreeElements) {
  OnAirAndNext();
  Use(7, 3, 2);
  Element(3).SetElementType(aetLayer);
  Element(4).SetElementType(aetLayer);
  Screen(0).UpdatePresetElementStatus(1);
  fHeld = {kkElement1 + 3};
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkPreset1 + 7), kMarked);
  EXPECT_EQ(Key(kkPreset1), kBoth);           // element 4 is not in preset 1
  EXPECT_EQ(Key(kkElement1 + 3), kSelected);  // the held key itself

  fHeld = {kkPresetSave};
  fSelection->fShowFreeElements = true;
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkPreset1 + 7), kBoth);
  EXPECT_EQ(Key(kkPresetSave), kUsable);    // it acts when pressed: no feedback
  EXPECT_EQ(Key(kkElement1 + 3), kUsable);  // used by preset 8
  EXPECT_EQ(Key(kkElement1 + 4), kGreen);   // used by no preset
}

TEST_F(LiveDisplay, AHeldKeyWhoseLightIsOffStaysOff) {
  OnAirAndNext();
  fHeld = {kkSettingsLogoPos, kkTransitionFadeToBlack};
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkSettingsLogoPos), kOff);
  EXPECT_EQ(Key(kkTransitionFadeToBlack), kOff);
}

TEST_F(LiveDisplay, TakeAndTBarKeysBeforeDuringAndAfterATake) {
  OnAirAndNext();
  fTBarAvailable = true;
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkTransitionTake), kRed);
  EXPECT_EQ(Key(kkTransitionTakeTBar), kRed);
  EXPECT_TRUE(fBargraph);
  EXPECT_EQ(Key(kkTransitionTakeBack), kOff);  // the previous preset is the one on air

  // A take by T-bar: the bar moves, both keys run.
  fTakeRunning[0] = true;
  fByTBar = true;
  fTBarState = stTBar_moving_in_active_area;
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkTransitionTake), kRunning);
  EXPECT_EQ(Key(kkTransitionTakeTBar), kRunning);
  EXPECT_EQ(Key(kkPresetNext), kRunning);

  // Over: preset 2 on air, the bar at the other end, nothing left to take.
  fTakeRunning[0] = false;
  fByTBar = false;
  fTBarState = stTBar_wait_start;
  fTBarAvailable = false;
  Preset(0).SetPresetStatus(apsUndefined);
  Preset(1).SetPresetStatus(apsActual);
  Screen(0).fPreviousPresetIndex = 0;
  Screen(0).fActualPresetIndex = 1;
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkTransitionTake), kOff);
  EXPECT_EQ(Key(kkTransitionTakeTBar), kOff);
  EXPECT_FALSE(fBargraph);
  EXPECT_EQ(Key(kkTransitionTakeBack), kUsable);
  EXPECT_EQ(Key(kkTransitionStepBack), kUsable);
  EXPECT_EQ(Key(kkPresetActual), kRed);
  EXPECT_EQ(Key(kkTransitionScreen1), kSelected);
}

TEST_F(LiveDisplay, TheTBarKeyKeepsItsLightWhileTheBarMoves) {
  OnAirAndNext();
  fTBarAvailable = true;
  fDisplay->UpdateDisplay();
  fTBarState = stTBar_moving_in_start_neutral;
  fTBarAvailable = false;
  fConsole.ClearCalls();
  fDisplay->UpdateLCDDisplay();
  EXPECT_EQ(Key(kkTransitionTakeTBar), kRed);
  EXPECT_THAT(fConsole.CallsStartingWith("KeyLight"), IsEmpty());
}

TEST_F(LiveDisplay, CopyModesOfferOnlyDestinationsAndTheExitKey) {
  OnAirAndNext();
  Use(5, 1, 2);
  Screen(0).GetPresets().SetItemIndex(1);
  fSelection->SetEditMode(emCopyPreset);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Section(ksPRESET), kSectionChoice);
  EXPECT_EQ(Key(kkPreset1), kOff);  // the preset on air
  EXPECT_EQ(Key(kkPreset1 + 1), kSelected);
  EXPECT_EQ(Key(kkPreset1 + 5), kBoth);
  EXPECT_EQ(Key(kkPreset1 + 6), kUsable);
  EXPECT_EQ(Key(kkScreen2), kUsable);  // same family and mode, with devices
  EXPECT_EQ(Key(kkScreen3), kOff);
  EXPECT_EQ(Key(kkScreenSelectMode), kOff);
  EXPECT_EQ(Key(kkTransitionTake), kOff);
  EXPECT_EQ(Section(ksTRANSITION), kSectionOff);
  EXPECT_EQ(Key(kkSettingsExit), kUsable);
  EXPECT_EQ(Key(kkSettingsUp), kOff);
  EXPECT_EQ(Key(kkElement1), kOff);
  EXPECT_EQ(Key(kkSource1), kOff);
  EXPECT_THAT(fStatus, ElementsAre("0:Please select a Preset"));
}

TEST_F(LiveDisplay, MultiScreenPresetsFollowTheFirstSelectedScreen) {
  OnAirAndNext(0);
  OnAirAndNext(1);
  Use(6, 0, 1, 1);  // non-empty on the second screen only
  Screen(0).SetSelected(true);
  Screen(1).SetSelected(true);
  fSelection->SetEditMode(emMultiScreen);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkScreenSelectMode), kSelected);
  EXPECT_EQ(Key(kkScreen1), kSelected);
  EXPECT_EQ(Key(kkScreen2), kSelected);
  EXPECT_EQ(Key(kkPreset1 + 1), kSelected);
  EXPECT_EQ(Key(kkPreset1 + 6), kBoth);
  EXPECT_EQ(Key(kkPreset1 + 7), kUsable);
  EXPECT_EQ(Key(kkPresetSave), kOff);
  EXPECT_EQ(Key(kkPresetNext), kRed);
  EXPECT_EQ(Key(kkTransitionTake), kRed);
  EXPECT_EQ(Key(kkSettingsLeft), kUsable);
  EXPECT_EQ(Key(kkElement1), kOff);

  // The preset cannot be shown on one of the selected screens: no next, no take.
  Source(1, stLive, 99);
  Source(5, stLive, 2);
  Use(1, 0, 5, 1);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkPresetActual), kRedBlinking);
  EXPECT_EQ(Key(kkPresetNext), kOff);
}

TEST_F(LiveDisplay, StatusTextsAskForWhatIsMissing) {
  fScreens.SetItemIndex(-1);
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fStatus, ElementsAre("0:Gala : Please select a Screen"));
  EXPECT_EQ(Section(ksSCREEN), kSectionChoice);
  EXPECT_EQ(Key(kkScreen4), kUsable);

  fStatus.clear();
  fScreens.SetItemIndex(2);
  Screen(2).SetName("Side");
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fStatus, ElementsAre("0:Side : No device in Screen (use \"Screen Setup\")"));
  EXPECT_EQ(Section(ksPRESET), kSectionOff);

  fStatus.clear();
  fScreens.SetItemIndex(0);
  Screen(0).fScreenInitialized = false;
  Screen(0).GetPresets().SetItemIndex(-1);
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fStatus, ElementsAre("0:No device connection", "0:Main : Please select a Preset"));
  EXPECT_EQ(Section(ksPRESET), kSectionChoice);
}

TEST_F(LiveDisplay, AnElementInErrorBlinksAndItsMessageIsAWarning) {
  OnAirAndNext();
  Element(2).SetElementType(aetPip);  // not a layer on this family: an error in the preset
  Use(1, 2, 2);
  Screen(0).UpdatePresetElementStatus(1);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkElement1 + 2), kError);
  EXPECT_EQ(fStatus.filter(QStringLiteral("2:")).size(), 1);
}

TEST_F(LiveDisplay, LiveSourcesAreOfferedOnlyWhileTheUnitsHaveRoom) {
  OnAirAndNext();
  Element(1).SetElementType(aetLayer);
  Element(1).SetExtendFlying(true);
  Element(0).SetExtendFlying(true);
  Use(1, 1, 2);
  Screen(0).GetElements().SetItemIndex(1);
  fWall.MaxLive = 2;
  fDisplay->UpdateDisplay();
  // Element 2 holds a live source: a change to another live source keeps the count.
  EXPECT_EQ(Key(kkSource1 + 3), kUsable);
  // Source 2 feeds element 1 already on the same input: refused, yet offered since the
  // element's own source is live.
  Use(1, 1, 10);  // now black
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkSource1 + 3), kUsable);  // one live layer of two used
  Use(1, 2, 3);
  Element(2).SetElementType(aetLayer);
  Element(2).SetExtendFlying(true);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkSource1 + 3), kOff);  // both live layers used
  EXPECT_EQ(Key(kkSource1 + 10), kSelected);
}

// First family: a background takes black, live and frames until PIPs come (then black and
// live); titles and PIPs live sources only; logos logo sources only. Second family: a
// background takes live sources without a router.
TEST_F(LiveDisplay, SourceKeysFollowTheElementTypeOnTheOlderFamilies) {
  Screen(0).SetScreenType(astTern);
  Source(11, stFrame, 1);
  Source(12, stLogo, 1);
  const auto offered = [&] {
    fDisplay->UpdateDisplay();
    QString keys;
    for (int source : {2, 10, 11, 12}) keys += Key(kkSource1 + source) == kOff ? u'-' : u'x';
    return keys;
  };
  Use(1, 0, 0);  // the background, live
  Screen(0).GetPresets().SetItemIndex(1);
  Screen(0).GetElements().SetItemIndex(0);
  EXPECT_EQ(offered(), "xxx-");  // live, black, frame; no logo
  Use(1, 13, 1);                 // a PIP joins
  EXPECT_EQ(offered(), "xx--");
  Screen(0).GetElements().SetItemIndex(13);
  EXPECT_EQ(offered(), "x---");
  Use(1, 23, 12);
  Screen(0).GetElements().SetItemIndex(23);
  EXPECT_EQ(offered(), "---x");

  Screen(0).SetScreenType(astPavo);
  Use(1, 0, 0);
  Screen(0).GetPresets().SetItemIndex(1);
  Screen(0).GetElements().SetItemIndex(0);
  fSources.GetItem(3)->SetMatrixId(1);
  EXPECT_EQ(offered(), "x---");
  EXPECT_EQ(Key(kkSource1 + 3), kOff);  // through a router
}

// A source behind a router reaches the wall through the wall's inputs that the router
// feeds: once the preset uses as many of the router's sources as the router has inputs
// toward the wall, its other sources are not offered, except to the element that holds
// the router's only source there (it may swap it).
TEST_F(LiveDisplay, RoutedSourcesNeedAFreeInputFromTheirRouter) {
  Source(4, stLive, 1).SetMatrixId(1);
  Source(5, stLive, 2).SetMatrixId(1);
  Source(6, stLive, 1).SetMatrixId(2);  // another router, with no input toward the wall
  OnAirAndNext();
  for (int e : {0, 1}) {
    Element(e).SetElementType(aetLayer);
    Element(e).SetExtendFlying(true);
  }
  TkvInput& fed = *Screen(0).GetInputs().GetItem(4);
  fed.SetMatrixId(1);
  fed.SetMatrixOuput(1);
  const auto offered = [&] {
    fDisplay->UpdateDisplay();
    QString keys;
    for (int source : {4, 5, 6}) keys += Key(kkSource1 + source) == kOff ? u'-' : u'x';
    return keys;
  };
  // No routed source in the preset yet: the router's one input is free.
  EXPECT_EQ(offered(), "xx-");
  // Layer 2 takes a routed source: the router has no input left for layer 1.
  Use(1, 1, 4);
  EXPECT_EQ(offered(), "---");
  // Layer 2 itself may change to the router's other source.
  Screen(0).GetElements().SetItemIndex(1);
  fDisplay->UpdateDisplay();
  EXPECT_EQ(Key(kkSource1 + 4), kSelected);
  EXPECT_EQ(Key(kkSource1 + 5), kUsable);
  // A second input fed by the router leaves room for layer 1 again.
  Screen(0).GetElements().SetItemIndex(0);
  TkvInput& second = *Screen(0).GetInputs().GetItem(5);
  second.SetMatrixId(1);
  second.SetMatrixOuput(2);
  EXPECT_EQ(offered(), "xx-");
}

TEST_F(LiveDisplay, SettingsLcdShowsTheBindingAndTheBoundValues) {
  OnAirAndNext();
  fDisplay->UpdateDisplay();
  EXPECT_EQ(fConsole.GetLcdBitmap(clSettings), 1);
  EXPECT_TRUE(fClockOn);

  Element(0).SetHSize(640);
  Element(0).SetVSize(-12);
  fSelection->fJoyStickKey = kkSettingsEltSize;
  fConsole.ClearCalls();
  fDisplay->UpdateDisplay();
  EXPECT_FALSE(fClockOn);
  EXPECT_THAT(fConsole.CallsStartingWith("Display"),
              ElementsAre("DisplayBitmap(clSettings, 3)", "DisplayString(clSettings, (17, 24), \"H:640   V:-12  \")"));
  EXPECT_EQ(Key(kkSettingsEltSize), kSelected);
}

TEST_F(LiveDisplay, NothingIsSentOutsideTheShowOrDuringAWait) {
  OnAirAndNext();
  fDisableProcessingTimer = 1;
  fDisplay->UpdateDisplay();
  fDisableProcessingTimer = 0;
  fSelection->fInShow = false;
  fDisplay->UpdateDisplay();
  EXPECT_THAT(fConsole.Calls(), IsEmpty());
  EXPECT_THAT(fStatus, IsEmpty());
}

TEST_F(LiveDisplay, ThePlayerOnlyShowsHowToLeaveIt) {
  OnAirAndNext();
  fPlayer = true;
  fDisplay->UpdateLCDDisplay();
  EXPECT_THAT(fConsole.Calls(), IsEmpty());
  EXPECT_THAT(fStatus, ElementsAre("0:Press \"Cancel\" to exit demo mode"));
}

}  // namespace
