// The live page's selection and the preview it keeps on the devices, against a recording
// wall of devices that remembers which element got which layer, without a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMap>

#include "../model/ModelTestSupport.h"
#include "FakeMultiDriver.h"
#include "RecordingConsoleOutput.h"
#include "ShowProgramming.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvShowSelection.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// A wall of devices side by side that keeps the layers the preview assignment gives:
// live elements on layers 1..4, the frame on layer 0, logos on 5..6, in the order given.
class TRecordingWall : public TFakeMultiDriver {
 public:
  // count is the number of devices the wall reports; a count of 0 gives a screen with no device.
  explicit TRecordingWall(int count) : fCount(count) {}
  int GetNbDevices() override { return fCount; }
  // Placement equals the index, so the devices stand in a row from left to right, with device 0 on
  // the left.
  int GetDevicePlacement(int deviceIndex) override { return deviceIndex; }
  // Returns the public Ready flag whatever is asked, so a test can make the wall ready or not
  // ready between calls.
  bool CheckDevicesReady(bool) override { return Ready; }
  int GetMaxVideoInputs() override { return 8; }
  // Clears every recorded layer, for all presets, so layers from an earlier assignment are not
  // read back after a reset.
  void SetDevicesResetPresetElementsAssignment(bool filtered, int preset) override {
    TFakeMultiDriver::SetDevicesResetPresetElementsAssignment(filtered, preset);
    fLayers.clear();
  }
  void SetDeviceAssignPresetElementsToLayers(int device, int mode, int preset, int kind, const TIntegerList& ids,
                                             const QStringList& tags, const TIntegerList& sources,
                                             const TIntegerList& inputs) override {
    TFakeMultiDriver::SetDeviceAssignPresetElementsToLayers(device, mode, preset, kind, ids, tags, sources, inputs);
    // Layers follow the kind of the list: live elements start at layer 1, a frame at 0 and any
    // other kind at 5, and the i-th id takes first + i. For example, live ids 1 and 2 get layers 1
    // and 2, and a logo id 3 gets layer 5.
    const int first = kind == stLive ? 1 : kind == stFrame ? 0 : 5;
    for (int i = 0; i < ids.Count(); ++i) fLayers[{device, preset, kind, ids.GetItem(i)}] = first + i;
  }
  int GetDevicePresetElementLayer(int device, int preset, int kind, int element) override {
    // An element that was never assigned on that device and preset answers -1.
    return fLayers.value({device, preset, kind, element}, -1);
  }
  // The device commands, without the questions asked of the wall.
  QStringList Commands() const {
    QStringList commands;
    for (const QString& call : Calls())
      if (!call.startsWith("Get") && !call.startsWith("Check")) commands << call;
    return commands;
  }
  // Matches the operation name followed by "(", so CommandsTo("SetDevicesPreset") finds only calls
  // to that exact name and not SetDevicesPresetDuration or other longer names.
  QStringList CommandsTo(const QString& operation) const {
    QStringList commands;
    for (const QString& call : Commands())
      if (call.startsWith(operation + "(")) commands << call;
    return commands;
  }

  bool Ready = true;

 private:
  int fCount;
  // Layer per (device, preset, kind, element), filled by the assignment override and read by
  // GetDevicePresetElementLayer.
  QMap<std::tuple<int, int, int, int>, int> fLayers;
};

// Screen 0, named Main, is driven by the two-device recording wall and marked initialised. Screens
// 1 to 5 each get a wall with no devices. All model links point at fields of the fixture, so tests
// read what the selection reported through the status, message and guard lists.
class ShowSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    fContext.Sources = &fSources;
    EnableSourcesOnEveryScreen(fSources);
    // Only screen 0 talks to the two-device wall, so every device command a test checks comes from
    // screen 0 unless the test reattaches another screen.
    Screen(0).SetSubstituteMultiDriver(&fWall);
    Screen(0).fScreenInitialized = true;
    Screen(0).SetName("Main");
    // Each other screen gets its own empty wall, so their commands do not mix into fWall's record.
    for (int i = 1; i < 6; ++i) Screen(i).SetSubstituteMultiDriver(&fEmpty[i]);
    fScreens.SetItemIndex(0);

    TkvSelectionLinks links;
    links.Screens = &fScreens;
    links.Sources = &fSources;
    links.Console = &fConsole;
    links.DisableProcessingTimer = &fDisableProcessingTimer;
    // Stands in for a blocking wait. It records the guard value on entry, then polls done every 25
    // ms of fake clock until timeoutMs has passed, with one last check at the end. With timeoutMs
    // 100 it polls at 0, 25, 50 and 75, advances to 100 and returns done().
    links.Wait = [this](const std::function<bool()>& done, int timeoutMs) {
      fWaitsSeenGuard << fDisableProcessingTimer;
      for (int waited = 0; waited < timeoutMs; waited += 25) {
        if (done()) return true;
        fClock.Advance(25);
      }
      return done();
    };
    links.TakeRunning = [this](int screen) { return fTakeRunning[screen]; };
    links.StatusMessage = [this](const QString& text, int) { fStatus << text; };
    links.Warn = [this](const QString& text) { fMessages << text; };
    // Records the question and answers fConfirm, which is false unless a test sets it, so
    // confirmations are refused by default.
    links.Confirm = [this](const QString& text) {
      fMessages << text;
      return fConfirm;
    };
    // Records the guard value at the moment the queued console events are flushed.
    links.FlushConsoleEvents = [this] { fFlushedWithGuard << fDisableProcessingTimer; };
    fSelection = std::make_unique<TkvShowSelection>(links);
    // Set directly on the selection before every test; the screen-properties test checks it is
    // still true afterwards.
    fSelection->fInShow = true;
  }

  TkvScreen& Screen(int index) { return *fScreens.GetItem(index); }
  TkvPreset& Preset(int index, int screen = 0) { return *Screen(screen).GetPresets().GetItem(index); }
  TkvElement& Element(int index, int screen = 0) { return *Screen(screen).GetElements().GetItem(index); }
  // Gives source index its type and value through the shared programming helper and returns it, so
  // a test can go on to set the matrix or signal type.
  TkvSource& Source(int index, TkvSourceType kind, int value) { return ProgramSource(fSources, index, kind, value); }
  // Puts the element in the preset with that source, as the programming pages do.
  void Use(int preset, int element, int source, int screen = 0) {
    UseInPreset(Screen(screen), fSources, preset, element, source);
  }
  // An element that shows on every device of the wall.
  void Flying(int element) { Element(element).SetExtendFlying(true); }

  // Fake clock that Wait advances in 25 ms steps, so waits end at once in tests.
  TkvScopedFakeClock fClock;
  TkvSourceList fSources;
  TFakeSourceContext fContext;
  TkvScreenList fScreens;
  TRecordingWall fWall{2};
  TRecordingWall fEmpty[6] = {TRecordingWall(0), TRecordingWall(0), TRecordingWall(0),
                              TRecordingWall(0), TRecordingWall(0), TRecordingWall(0)};
  TRecordingConsoleOutput fConsole;
  // Guard counter the selection raises around waits; the Wait and Flush links record its value
  // when they are called.
  int fDisableProcessingTimer = 0;
  // One take-running flag per screen, read through the TakeRunning link.
  bool fTakeRunning[6] = {};
  bool fConfirm = false;
  QStringList fStatus;
  QStringList fMessages;
  QList<int> fWaitsSeenGuard;
  QList<int> fFlushedWithGuard;
  std::unique_ptr<TkvShowSelection> fSelection;
};

// --- preview -------------------------------------------------------------------------------

TEST_F(ShowSelection, PreviewAssignsFramesThenLiveThenLogosBottomUpOnEveryDevice) {
  // Frame source 0 with value 3, live sources 1 and 2 with values 1 and 2, and logo source 3 with
  // value 1; elements 0 to 3 are used with the source of the same index.
  Source(0, stFrame, 3);
  Source(1, stLive, 1);
  Source(2, stLive, 2);
  Source(3, stLogo, 1);
  for (int e : {0, 1, 2, 3}) Flying(e);
  Use(0, 1, 1);
  Use(0, 2, 2);
  Use(0, 0, 0);
  Use(0, 3, 3);
  // The depth lists name the top element first.
  Preset(0).GetLiveElementDepth().Clear();
  Preset(0).GetLiveElementDepth().Add(2);
  Preset(0).GetLiveElementDepth().Add(1);

  fSelection->SelectPreset(0, true);

  const QString tags1 = Element(1).GetTag(), tags2 = Element(2).GetTag();
  // Per device: the frame list first, then the live list, then the logo list. Device 0's three
  // lines come before device 1's.
  EXPECT_THAT(
      fWall.CommandsTo("SetDeviceAssignPresetElementsToLayers"),
      ElementsAre(
          QString("SetDeviceAssignPresetElementsToLayers(0, 0, 2, 2, /0/, [%1], /0/, /3/)").arg(Element(0).GetTag()),
          QString("SetDeviceAssignPresetElementsToLayers(0, 0, 2, 1, /1/2/, [%1, %2], /1/2/, /1/2/)").arg(tags1, tags2),
          QString("SetDeviceAssignPresetElementsToLayers(0, 0, 2, 3, /3/, [%1], /3/, /1/)").arg(Element(3).GetTag()),
          QString("SetDeviceAssignPresetElementsToLayers(1, 0, 2, 2, /0/, [%1], /0/, /3/)").arg(Element(0).GetTag()),
          QString("SetDeviceAssignPresetElementsToLayers(1, 0, 2, 1, /1/2/, [%1, %2], /1/2/, /1/2/)").arg(tags1, tags2),
          QString("SetDeviceAssignPresetElementsToLayers(1, 0, 2, 3, /3/, [%1], /3/, /1/)").arg(Element(3).GetTag())));
  // Layers load in element order, each on the layer its device gave it.
  EXPECT_THAT(
      fWall.CommandsTo("SetDevicesPresetLayerInput"),
      ElementsAre("SetDevicesPresetLayerInput(True, 2, 0, 2, 3)", "SetDevicesPresetLayerInput(True, 2, 0, 2, 3)",
                  "SetDevicesPresetLayerInput(True, 2, 1, 1, 1)", "SetDevicesPresetLayerInput(True, 2, 1, 1, 1)",
                  "SetDevicesPresetLayerInput(True, 2, 2, 1, 2)", "SetDevicesPresetLayerInput(True, 2, 2, 1, 2)",
                  "SetDevicesPresetLayerInput(True, 2, 5, 3, 1)", "SetDevicesPresetLayerInput(True, 2, 5, 3, 1)"));
  // The reset must come before the first assignment, because the wall clears its layers on reset
  // and an assignment made first would be lost.
  const QStringList commands = fWall.Commands();
  EXPECT_LT(commands.indexOf("SetDevicesResetPresetElementsAssignment(False, 2)"),
            commands.indexOf(fWall.CommandsTo("SetDeviceAssignPresetElementsToLayers").first()));
  EXPECT_LT(commands.indexOf("SetDevicesPresetEmpty(False, 2, 2)"),
            commands.indexOf(fWall.CommandsTo("SetDevicesPresetLayerTransition").first()));
  // The keyers follow the layers, the duration comes last.
  EXPECT_LT(commands.lastIndexOf(fWall.CommandsTo("SetDevicesPresetLayerInput").last()),
            commands.indexOf(fWall.CommandsTo("SetDevicesPresetKeyingEnable").first()));
  EXPECT_LT(commands.lastIndexOf(fWall.CommandsTo("SetDevicesPresetKeyingEnable").last()),
            commands.indexOf(fWall.CommandsTo("SetDevicesPresetDuration").first()));
}

TEST_F(ShowSelection, LayerLoadSendsTheNineSettersInOrderOnTheFilteredDevice) {
  // Element 7 gets a value in every group of settings, so each of the nine setters carries values
  // that can be checked.
  Source(4, stLive, 3);
  Element(7).SetTransitionIn(trFading);
  Element(7).SetTransitionDurationIn(12);
  Element(7).SetTransitionOut(trCut);
  Element(7).SetTransitionDurationOut(4);
  Element(7).SetHPos(10);
  Element(7).SetVPos(20);
  Element(7).SetHSize(300);
  Element(7).SetVSize(200);
  Element(7).SetTransparency(40);
  Element(7).SetMaskHPos(1);
  Element(7).SetMaskVPos(2);
  Element(7).SetMaskHSize(3);
  Element(7).SetMaskVSize(4);
  Element(7).SetBorderType(boSmooth);
  Element(7).SetBorderSizeH(5);
  Element(7).SetBorderSizeV(6);
  Element(7).SetBorderAlpha(7);
  Element(7).SetBorderColor(8);
  Element(7).SetBorderPosition(aebpBottomRight);
  Use(0, 7, 4);
  // With HPos 10 the element lies only on the left device, so its setters are preceded by a filter
  // on device 0.
  Element(7).SetHPos(10);  // placed on the left device only
  // Drops the calls made while programming, so only those of the selection are counted.
  fWall.ClearCalls();

  fSelection->SelectPreset(0, true);

  const QStringList commands = fWall.Commands();
  const int start = commands.indexOf("SetDevicesPresetLayerTransition(True, 2, 1, 2, 12, 0, 4)");
  // Needs an entry before the transition line, so the filter command can be read at start - 1.
  ASSERT_GE(start, 1);
  EXPECT_EQ(commands[start - 1], "FilterDeviceByIndex(0)");
  // The order the selection must send: transition with in duration 12 and out duration 4, position
  // (10, 20), size (300, 200), mask position and size, border, alpha 40, source index 4, and last
  // the input with live value 3.
  EXPECT_EQ(
      commands.mid(start, 9),
      (QStringList{
          "SetDevicesPresetLayerTransition(True, 2, 1, 2, 12, 0, 4)",
          "SetDevicesPresetLayerPosition(True, 2, 1, (10, 20))", "SetDevicesPresetLayerSize(True, 2, 1, (300, 200))",
          "SetDevicesPresetLayerMaskPosition(True, 2, 1, (1, 2))", "SetDevicesPresetLayerMaskSize(True, 2, 1, (3, 4))",
          "SetDevicesPresetLayerBorder(True, 2, 1, 2, (5, 6), 7, 8, 2)", "SetDevicesPresetLayerAlpha(True, 2, 1, 40)",
          "SetDevicesPresetLayerSource(True, 2, 1, 4)", "SetDevicesPresetLayerInput(True, 2, 1, 1, 3)"}));
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetLayerInput"), 1) << "the right device does not show the layer";
}

// nextIn is the fade-in of the element in the preview preset, actualOut the fade-out of the
// element in the actual preset, and expected the preview duration the wall must receive.
struct TDurationCase {
  const char* name;
  int nextIn;
  int actualOut;
  bool actualOnAir;
  int expected;
};
void PrintTo(const TDurationCase& c, std::ostream* os) { *os << c.name; }

class PreviewDuration : public ShowSelection, public ::testing::WithParamInterface<TDurationCase> {};

// Preset 0 holds element 1, which fades in, and is selected for preview. Preset 1 holds element 2,
// which fades out, and is marked actual. fActualPresetIndex points at preset 1 only when
// actualOnAir is set.
TEST_P(PreviewDuration, IsTheLongerOfTheNextInAndTheActualOut) {
  const TDurationCase& c = GetParam();
  Source(1, stLive, 1);
  Source(2, stLive, 2);
  Element(1).SetTransitionIn(trFading);
  Element(1).SetTransitionDurationIn(c.nextIn);
  Element(2).SetTransitionOut(trFading);
  Element(2).SetTransitionDurationOut(c.actualOut);
  Use(0, 1, 1);
  Use(1, 2, 2);
  Preset(1).SetPresetStatus(apsActual);
  Screen(0).fActualPresetIndex = c.actualOnAir ? 1 : -1;

  fSelection->SelectPreset(0, true);

  EXPECT_EQ(fWall.CommandsTo("SetDevicesPresetDuration").last(),
            QString("SetDevicesPresetDuration(False, 2, %1)").arg(c.expected));
}

// 30 in against 10 out gives 30. 10 in against 25 out gives 25. With nothing on air, the out time
// of 25 is ignored and the result is 10.
const TDurationCase kDurationCases[] = {
    {"NextInLonger", 30, 10, true, 30},
    {"ActualOutLonger", 10, 25, true, 25},
    {"NothingOnAir", 10, 25, false, 10},
};
INSTANTIATE_TEST_SUITE_P(Table, PreviewDuration, ::testing::ValuesIn(kDurationCases), TCaseName());

// While a take runs on screen 0, selecting a preset sends no preset settings and no layer
// assignment to its devices.
TEST_F(ShowSelection, NothingIsSentToAScreenInATake) {
  Source(1, stLive, 1);
  Use(0, 1, 1);
  fTakeRunning[0] = true;
  fSelection->SelectPreset(0, true);
  EXPECT_THAT(fWall.CommandsTo("SetDevicesPreset"), IsEmpty());
  EXPECT_THAT(fWall.CommandsTo("SetDeviceAssignPresetElementsToLayers"), IsEmpty());
}

TEST_F(ShowSelection, ARefusedValueStopsThePreviewLoadAndIsShown) {
  Source(1, stLive, 1);
  Source(2, stLive, 2);
  Flying(1);
  Flying(2);
  Use(0, 1, 1);
  Use(0, 2, 2);
  // The wall refuses the first alpha setter, which comes before the source setter in each layer
  // load.
  fWall.SetRangeError("SetDevicesPresetLayerAlpha");

  EXPECT_NO_THROW(fSelection->SelectPreset(0, true));

  // A single alpha call although both elements show on both devices: the load stops at the first
  // refusal and never reaches the source or the duration.
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetLayerAlpha"), 1);
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetLayerSource"), 0);
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetDuration"), 0);
  ASSERT_FALSE(fStatus.isEmpty());
  // The status names the screen and the one-based preset, here index 0 as Preset1, followed by the
  // error.
  EXPECT_TRUE(fStatus.last().startsWith("Main : Preset1 : ")) << fStatus.last().toStdString();
}

// A live source through a matrix router: the router is switched for the preview only when
// the input it feeds is not showing something else on air.
struct TMatrixCase {
  const char* name;
  // An onAir value of -1 means nothing is on program on that input; otherwise it holds a source
  // index.
  int onAir;  // source on program on the matrix's one input, -1 none
  int expectedSwitches;
};
void PrintTo(const TMatrixCase& c, std::ostream* os) { *os << c.name; }

class PreviewMatrix : public ShowSelection, public ::testing::WithParamInterface<TMatrixCase> {};

// Sources 5 and 6 both come through matrix 1. Screen 0's input 0 takes matrix 1's output 3, and
// both sources have that input's signal type. Element 1 uses source 5 in the preview preset.
TEST_P(PreviewMatrix, SwitchesTheRouterOnlyWhenTheInputIsFreeOnAir) {
  const TMatrixCase& c = GetParam();
  fContext.Matrices[1] = "Router";
  TkvSource& source = Source(5, stLive, 4);
  source.SetMatrixId(1);
  Source(6, stLive, 2).SetMatrixId(1);
  TkvInput& input = *Screen(0).GetInputs().GetItem(0);
  input.SetMatrixId(1);
  input.SetMatrixOuput(3);
  input.actualSourceIndex = c.onAir;
  for (int s : {5, 6}) fSources.GetItem(s)->SetSignalType(input.ConvertToSourceSignalType(astTern2));
  int switches = 0;
  // Counts each router switch and reports success with 0.
  Screen(0).SetOnSwitchMatrix([&](int, int, int) -> std::optional<int> {
    ++switches;
    return 0;
  });
  Screen(0).SetOnMatrixReady([](int) { return true; });
  Use(0, 1, 5);

  fSelection->SelectPreset(0, true);

  EXPECT_EQ(switches, c.expectedSwitches);
}

// A free input (-1) is switched once. Source 5 already on air needs no switch, and source 6 on air
// blocks the switch.
const TMatrixCase kMatrixCases[] = {
    {"InputFree", -1, 1},
    {"SameSourceAlreadyOnAir", 5, 0},
    {"OtherSourceOnAir", 6, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, PreviewMatrix, ::testing::ValuesIn(kMatrixCases), TCaseName());

// --- selection -----------------------------------------------------------------------------

TEST_F(ShowSelection, SelectingAScreenPutsItsPresetBackOnPreviewAndNamesThePresetNumber) {
  // Preset index 4 holds a live element and is made the screen's selected preset before the screen
  // is selected.
  Source(1, stLive, 1);
  Use(4, 1, 1);
  Screen(0).GetPresets().SetItemIndex(4);

  fSelection->SelectScreen(0);

  // Preset index 4 is named Preset5, and selecting the screen sends its preview once and marks the
  // preset next.
  EXPECT_EQ(fStatus.last(), "Main : Preset5");
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetDuration"), 1);
  EXPECT_EQ(Preset(4).GetPresetStatus(), apsNext);
}

// Three status texts in turn: a screen with no devices, a screen not yet initialised, and a screen
// with no preset selected (index -1).
TEST_F(ShowSelection, ScreenStatusTexts) {
  Screen(1).SetName("Side");
  fSelection->SelectScreen(1);
  EXPECT_EQ(fStatus.last(), "Side : No device in Screen (use \"Screen Setup\")");
  Screen(0).fScreenInitialized = false;
  fSelection->SelectScreen(0);
  EXPECT_EQ(fStatus.last(), "No device connection");
  Screen(0).fScreenInitialized = true;
  Screen(0).GetPresets().SetItemIndex(-1);
  fSelection->SelectScreen(0);
  EXPECT_EQ(fStatus.last(), "Main : Please select a Preset");
}

// Preset 2 leaves the preview and goes back to undefined. Preset 3 is actual and keeps that status
// when preset 40 is selected. Index 40 falls in the page that starts at 30.
TEST_F(ShowSelection, APresetLeavingThePreviewFallsBackUnlessOnAir) {
  fSelection->SelectPreset(2, true);
  Preset(3).SetPresetStatus(apsActual);
  fSelection->SelectPreset(3, true);
  EXPECT_EQ(Preset(2).GetPresetStatus(), apsUndefined);
  fSelection->SelectPreset(40, true);
  EXPECT_EQ(Preset(3).GetPresetStatus(), apsActual);
  EXPECT_EQ(Preset(40).GetPresetStatus(), apsNext);
  EXPECT_EQ(Screen(0).fCurrentPresetOffset, 30);
}

// Selecting 1 and then 2 keeps both, as the starting mode allows several stage screens. After the
// mode switch all are cleared, and selecting 3 after 1 leaves only 3.
TEST_F(ShowSelection, StageScreensToggleAloneOrTogether) {
  fSelection->SelectStageScreen(1);
  fSelection->SelectStageScreen(2);
  EXPECT_TRUE(Screen(1).fStageSelected && Screen(2).fStageSelected);
  fSelection->SwitchStageScreenMode();  // single: every stage selection cleared
  EXPECT_FALSE(Screen(1).fStageSelected || Screen(2).fStageSelected);
  fSelection->SelectStageScreen(1);
  fSelection->SelectStageScreen(3);
  EXPECT_FALSE(Screen(1).fStageSelected);
  EXPECT_TRUE(Screen(3).fStageSelected);
}

// Element 3 is not yet in preset 0. Selecting it and then source 1 adds it with that source and,
// as the only layer, stretches it over the whole wall.
TEST_F(ShowSelection, ALayerAloneInItsPresetFillsTheWall) {
  Source(1, stLive, 1);
  Element(3).SetHPos(100);
  Element(3).SetHSize(50);
  fSelection->SelectPreset(0, true);

  fSelection->SelectElement(3, true, false);
  fSelection->SelectSource(1, true);

  const QSize wall = KvWallSize(Screen(0).GetScreenContent().Wall);
  ASSERT_GT(wall.width(), 0);
  EXPECT_EQ(QRect(Element(3).GetHPos(), Element(3).GetVPos(), Element(3).GetHSize(), Element(3).GetVSize()),
            QRect(QPoint(0, 0), wall));
  EXPECT_TRUE(Preset(0).GetElementInPreset(3));
  EXPECT_EQ(Preset(0).GetSourceNumber(3), 1);
  // A second layer keeps its own geometry.
  Element(4).SetHSize(50);
  fSelection->SelectElement(4, true, false);
  EXPECT_EQ(Element(4).GetHSize(), 50);
}

// --- refusals ------------------------------------------------------------------------------

struct TRefusalCase {
  // arrange builds the situation through the fixture, act is the operator's key, and message is
  // the text that must be the last warning or question.
  const char* name;
  std::function<void(ShowSelection&)> arrange;
  std::function<void(TkvShowSelection&)> act;
  const char* message;
};
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.name; }

// Exposes the fixture's helpers and the selection to the table's lambdas, which receive the
// fixture as ShowSelection and cast it back.
class Refusal : public ShowSelection, public ::testing::WithParamInterface<TRefusalCase> {
 public:
  using ShowSelection::Element;
  using ShowSelection::Preset;
  using ShowSelection::Source;
  using ShowSelection::Use;
  TkvShowSelection& Selection() { return *fSelection; }
  // Marks the selected element as shown, which the second-press cases set before pressing again.
  void FrameShown() { fSelection->fProgElementVisible = true; }
};

// Sources 1 to 4 are live, frame, logo and black. The state of preset 0 is taken just before the
// act, so the check covers only the refused key.
TEST_P(Refusal, TellsTheOperatorAndChangesNothing) {
  Source(1, stLive, 1);
  Source(2, stFrame, 1);
  Source(3, stLogo, 1);
  Source(4, stBlack, 0);
  fSelection->SelectPreset(0, true);
  // The cast holds because every test of this suite runs on a Refusal fixture.
  GetParam().arrange(static_cast<Refusal&>(*this));
  const QString before = Preset(0).GetElementInPresetString() + Preset(0).GetSourceNumberString();
  fMessages.clear();
  GetParam().act(*fSelection);
  ASSERT_FALSE(fMessages.isEmpty());
  EXPECT_EQ(fMessages.last(), GetParam().message);
  // The removal question is left out of the unchanged-preset check.
  if (QString(GetParam().message) != "Remove this element ?") {
    EXPECT_EQ(Preset(0).GetElementInPresetString() + Preset(0).GetSourceNumberString(), before);
  }
}

const TRefusalCase kRefusals[] = {
    {"NewElementInActualPreset",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       r.Preset(0).SetPresetStatus(apsActual);
     },
     [](TkvShowSelection& s) { s.SelectElement(5, true, false); },
     "Not available in an ACTUAL PRESET\r\nPlease first SAVE TO a NEXT PRESET"},
    {"RemovalFromActualPreset",
     [](ShowSelection& t) {
       // Element 5 is added, selected and shown while the preset is still next, and only then is
       // the preset made actual, so the second press meets the actual status.
       auto& r = static_cast<Refusal&>(t);
       r.Use(0, 5, 1);
       r.Selection().SelectElement(5, true, false);
       r.FrameShown();
       r.Preset(0).SetPresetStatus(apsActual);
     },
     [](TkvShowSelection& s) { s.SelectElement(5, true, true); },
     "Impossible to remove this element in an ACTUAL PRESET\r\nAvailable only in a NEXT PRESET"},
    {"BackgroundRemovedBeforeOthers",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       // Element 0 is a background using source 1 beside element 5, so removing the background
       // first is refused.
       r.Element(0).SetElementType(aetBackground);
       r.Use(0, 0, 1);
       r.Use(0, 5, 1);
       r.Selection().SelectElement(0, true, false);
       r.FrameShown();
     },
     [](TkvShowSelection& s) { s.SelectElement(0, true, true); },
     "Impossible to remove this element\r\nPlease remove other elements first"},
    {"FrameOnBackgroundOfActualPreset",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       r.Element(0).SetElementType(aetBackground);
       r.Use(0, 0, 1);
       r.Selection().SelectElement(0, true, false);
       r.Preset(0).SetPresetStatus(apsActual);
     },
     [](TkvShowSelection& s) { s.SelectSource(2, true); },
     "Not available in an ACTUAL PRESET\r\nPlease first SAVE TO a NEXT PRESET"},
    {"FrameWithLogos",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       // Element 9 is a logo using the logo source, so a frame source on element 5 is refused.
       r.Element(9).SetElementType(aetLogo);
       r.Use(0, 9, 3);
       r.Use(0, 5, 1);
       r.Selection().SelectElement(5, true, false);
     },
     [](TkvShowSelection& s) { s.SelectSource(2, true); },
     "Impossible to have a LOGO and a FRAME\r\nin the same PRESET"},
    {"BlackUnderLogos",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       r.Element(9).SetElementType(aetLogo);
       r.Use(0, 9, 3);
       r.Use(0, 5, 1);
       r.Selection().SelectElement(5, true, false);
     },
     [](TkvShowSelection& s) { s.SelectSource(4, true); }, "Impossible to have a LOGO on a BLACK Background"},
    {"SecondPressAsksForRemoval",
     [](ShowSelection& t) {
       auto& r = static_cast<Refusal&>(t);
       r.Use(0, 5, 1);
       r.Selection().SelectElement(5, true, false);
       r.FrameShown();
     },
     [](TkvShowSelection& s) { s.SelectElement(5, true, true); }, "Remove this element ?"},
};
INSTANTIATE_TEST_SUITE_P(Table, Refusal, ::testing::ValuesIn(kRefusals), TCaseName());

// Two elements in preset 0, and element 5 is selected and shown, so the next press on it asks for
// removal.
TEST_F(ShowSelection, SecondPressMarksTheKeyAndRemovesOnlyOnConfirmation) {
  Source(1, stLive, 1);
  Use(0, 5, 1);
  Use(0, 6, 1);
  fSelection->SelectPreset(0, true);
  fSelection->SelectElement(5, true, false);
  fSelection->fProgElementVisible = true;
  fConsole.ClearCalls();

  // fConfirm is still false, so the answer is no. The key of element 5 (kkElement6) is lit with
  // one value and then set back, and the element stays.
  fSelection->SelectElement(5, true, true);  // answered no
  EXPECT_THAT(fConsole.Calls(),
              ElementsAre("KeyLight(kkElement6, 0xEAEA, 0xEAEA)", "KeyLight(kkElement6, 0xFFFF, 0xFFFF)"));
  EXPECT_TRUE(Preset(0).GetElementInPreset(5));

  fConfirm = true;
  fWall.ClearCalls();
  fSelection->SelectElement(5, true, true);
  EXPECT_FALSE(Preset(0).GetElementInPreset(5));
  // Once element 5 is removed, element 6 is the preset's first element and becomes selected.
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 6) << "the preset's first element is selected";
  EXPECT_EQ(fWall.CountCalls("SetDevicesPresetDuration"), 1) << "the preview follows";
}

// --- waits and initialisation --------------------------------------------------------------

TEST_F(ShowSelection, WaitForScreenDropsTheKeysOfTheWait) {
  // The devices answer waiting twice and then not, so the wait ends on the third poll.
  fWall.SetAnswerSequence("CheckDevicesWaiting", {true, true, false});
  fSelection->WaitForScreen(0);
  ASSERT_FALSE(fWaitsSeenGuard.isEmpty());
  EXPECT_GT(fWaitsSeenGuard.first(), 0) << "keys arriving during the wait are ignored";
  // The flush happens once, with the guard still at 1, before the guard drops back to 0.
  EXPECT_THAT(fFlushedWithGuard, ElementsAre(1)) << "the piled-up events are flushed before the guard drops";
  EXPECT_EQ(fDisableProcessingTimer, 0);
}

TEST_F(ShowSelection, ReadyScreensAreInitialisedOnceWithTheGuardRaised) {
  // Screen 0 starts uninitialised and the wall not ready, so the first call must leave it alone.
  Screen(0).fScreenInitialized = false;
  fWall.Ready = false;
  fSelection->InitReadyScreens();
  EXPECT_FALSE(Screen(0).fScreenInitialized);

  fWall.Ready = true;
  fSelection->InitReadyScreens();
  EXPECT_TRUE(Screen(0).fScreenInitialized);
  // Every wait ran with the guard raised.
  EXPECT_THAT(fWaitsSeenGuard, Not(Contains(0)));
  EXPECT_EQ(fDisableProcessingTimer, 0);
  EXPECT_EQ(fStatus.first(), "Initialization of Screen : 1");
  EXPECT_EQ(fStatus.last(), "All devices connected and initialized");

  // A third call must not check the versions again once the screen is initialised.
  const int versionChecks = fWall.CountCalls("CheckDevicesVersion");
  fSelection->InitReadyScreens();
  EXPECT_EQ(fWall.CountCalls("CheckDevicesVersion"), versionChecks) << "an initialised screen is left alone";
}

// --- copies --------------------------------------------------------------------------------

TEST_F(ShowSelection, APresetCopiedFromAnotherScreenBringsItsElementsAndLosesDisabledSources) {
  // Screen 1 shares the wall, so the copy's target screen has devices.
  Screen(1).SetSubstituteMultiDriver(&fWall);
  Source(1, stLive, 1);
  Source(2, stLive, 2);
  // Source 2 is disabled on screen 1, so the element that uses it arrives there without a source
  // (-1).
  fSources.GetItem(2)->SetScreenEnabled(1, false);
  Use(7, 3, 1);
  Use(7, 4, 2);
  Element(4).SetHPos(321);
  fScreens.SetItemIndex(0);
  Screen(0).GetPresets().SetItemIndex(7);
  // The copy source is read from the current screen 0 and its preset 7; the destination is chosen
  // after switching to screen 1.
  fSelection->StartPresetCopy();

  fScreens.SetItemIndex(1);
  fSelection->CopyToPreset(2);

  const TkvPreset& copy = *Screen(1).GetPresets().GetItem(2);
  EXPECT_TRUE(copy.GetElementInPreset(3));
  EXPECT_TRUE(copy.GetElementInPreset(4));
  EXPECT_EQ(copy.GetSourceNumber(3), 1);
  EXPECT_EQ(copy.GetSourceNumber(4), -1) << "source 3 is not offered on the second screen";
  EXPECT_EQ(Element(4, 1).GetHPos(), 321);
}

}  // namespace

namespace {

// The destination box is simulated without a window: AskDestination records its text and the edit
// mode, then runs fDestinationKey at once, as a key pressed while the box is open. Preset 0 holds
// element 3 with source 1 and HPos 77, and is selected.
class CopyBox : public ShowSelection {
 protected:
  void SetUp() override {
    ShowSelection::SetUp();
    fSelection->Links().AskDestination = [this](const QString& text) {
      fBoxes << text;
      fModeInBox = fSelection->GetEditMode();
      if (fDestinationKey) fDestinationKey();
    };
    fSelection->Links().CloseDestination = [this] { ++fClosed; };
    Source(1, stLive, 1);
    Use(0, 3, 1);
    Element(3).SetHPos(77);
    fSelection->SelectPreset(0, true);
  }

  QStringList fBoxes;
  TEditMode fModeInBox = emStandard;
  std::function<void()> fDestinationKey;
  int fClosed = 0;
};

// Pressing preset 9 in the box copies preset 0 there, closes the box once, returns to standard
// mode and selects preset 9 as next.
TEST_F(CopyBox, APresetKeyInTheBoxCopiesSelectsAndClosesIt) {
  fDestinationKey = [this] { fSelection->CopyDestinationPreset(9); };

  fSelection->CopyPresetTo();

  EXPECT_THAT(fBoxes, ElementsAre("Press destination Preset."));
  EXPECT_EQ(fModeInBox, emCopyPreset);
  EXPECT_EQ(fClosed, 1);
  EXPECT_EQ(fSelection->GetEditMode(), emStandard);
  EXPECT_TRUE(Preset(9).GetElementInPreset(3));
  EXPECT_EQ(Screen(0).GetPresets().GetItemIndex(), 9);
  EXPECT_EQ(Preset(9).GetPresetStatus(), apsNext);
}

// Preset 4 is on air, so pressing it as destination selects it but leaves its contents unchanged.
TEST_F(CopyBox, ThePresetOnAirIsSelectedButNeverOverwritten) {
  Screen(0).fActualPresetIndex = 4;
  Preset(4).SetPresetStatus(apsActual);
  fDestinationKey = [this] { fSelection->CopyDestinationPreset(4); };

  fSelection->CopyPresetTo();

  EXPECT_FALSE(Preset(4).GetElementInPreset(3));
  EXPECT_EQ(Screen(0).GetPresets().GetItemIndex(), 4);
}

// Element 8 is a logo, so pressing it while copying element 3 is ignored and the box stays open.
// Element 5 is used in presets 2 and 6, so the copy asks first; fConfirm lets it go ahead.
TEST_F(CopyBox, AnElementGoesOnlyOntoOneOfItsTypeAndAsksBeforeOverwritingAUsedOne) {
  Element(8).SetElementType(aetLogo);
  Use(2, 5, 1);
  Use(6, 5, 1);
  fSelection->SelectElement(3, true, false);
  fDestinationKey = [this] {
    fSelection->CopyDestinationElement(8);  // another type: the box stays
    fSelection->CopyDestinationElement(5);
  };
  fConfirm = true;

  fSelection->CopyElementTo();

  EXPECT_THAT(fBoxes, ElementsAre("Press destination Element."));
  EXPECT_THAT(fMessages, Contains("Overwrite Element6 used in 2 presets ?"));
  EXPECT_EQ(fClosed, 1);
  EXPECT_EQ(Element(5).GetHPos(), 77);
  EXPECT_NE(Element(8).GetHPos(), 77);
}

}  // namespace

namespace {

// Preset 2 is on air. After the properties dialog returns true, the screen is saved, preset 2 is
// selected again as next, the actual index is cleared, and a take is requested for screen 0.
TEST_F(ShowSelection, AfterTheScreenPropertiesThePresetOnAirIsTakenAgain) {
  Source(1, stLive, 1);
  Use(2, 1, 1);
  Preset(2).SetPresetStatus(apsActual);
  Screen(0).fActualPresetIndex = 2;
  QList<int> saved, taken;
  fSelection->Links().ShowScreenProperties = [](int) { return true; };
  fSelection->Links().SaveScreen = [&](int screen) { saved << screen; };
  fSelection->Links().DoTakeWhenReady = [&](int screen) { taken << screen; };

  fSelection->ScreenPropertiesMenu();

  EXPECT_THAT(fWall.CommandsTo("SetDevicesPresetSimplified"),
              ElementsAre("SetDevicesPresetSimplified(False, 1)", "SetDevicesPresetSimplified(False, 2)"));
  EXPECT_THAT(saved, ElementsAre(0));
  EXPECT_EQ(Screen(0).GetPresets().GetItemIndex(), 2);
  EXPECT_EQ(Preset(2).GetPresetStatus(), apsNext);
  EXPECT_EQ(Screen(0).fActualPresetIndex, -1);
  EXPECT_THAT(taken, ElementsAre(0));
  EXPECT_TRUE(fSelection->fInShow);
}

}  // namespace

namespace {

// Preset 0 is on air with element 5 on source 1; choosing source 1 again must keep it actual and
// send nothing to the devices.
TEST_F(ShowSelection, TheSameSourceAgainOnThePresetOnAirChangesNothing) {
  Source(1, stLive, 1);
  Use(0, 5, 1);
  fSelection->SelectPreset(0, true);
  fSelection->SelectElement(5, true, false);
  Preset(0).SetPresetStatus(apsActual);
  Screen(0).fActualPresetIndex = 0;
  fWall.ClearCalls();

  fSelection->SelectElement(5, true, false);
  fSelection->SelectSource(1, true);

  EXPECT_EQ(Preset(0).GetPresetStatus(), apsActual);
  EXPECT_THAT(fWall.CommandsTo("SetDevicesPresetDuration"), IsEmpty());
  EXPECT_THAT(fWall.CommandsTo("SetDeviceAssignPresetElementsToLayers"), IsEmpty());
}

}  // namespace
