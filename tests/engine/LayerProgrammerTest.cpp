// Programming a layer live: the coder table of each mode, the validity rule, and what reaches
// a two-unit wall when a layer moves, is refused, is on air or is on no memory at all.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <tuple>

#include "FakeMultiDriver.h"
#include "FakeShowSources.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvLayerProgrammer.h"
#include "kvScreen.h"
#include "kvScreenGeometry.h"

namespace {

// Units at their own placement that remember which layer each element was given.
class TWallDevices : public TFakeMultiDriver {
 public:
  // Each unit reports its own index as its placement; the base call still runs so the query is
  // recorded among the calls.
  int GetDevicePlacement(int device) override {
    TFakeMultiDriver::GetDevicePlacement(device);
    return device;
  }
  // Answers from Layers, the layer last assigned to that (device, preset, element), or -1 when
  // none is recorded; tests seed Layers directly to stand for what a unit already holds.
  int GetDevicePresetElementLayer(int device, int preset, int kind, int element) override {
    TFakeMultiDriver::GetDevicePresetElementLayer(device, preset, kind, element);
    const auto found = Layers.find({device, preset, element});
    return found == Layers.end() ? -1 : found->second;
  }
  // Forgets the recorded layer, so later lookups for that element on that unit answer -1.
  void SetDeviceResetPresetElementAssignment(int device, int preset, int kind, int element) override {
    TFakeMultiDriver::SetDeviceResetPresetElementAssignment(device, preset, kind, element);
    Layers.erase({device, preset, element});
  }
  // Records layer i + 1 for the i-th id, so layers are numbered from 1 in list order: ids /0/1/2/
  // put elements 0, 1 and 2 on layers 1, 2 and 3.
  void SetDeviceAssignPresetElementsToLayers(int device, int mode, int preset, int kind, const TIntegerList& ids,
                                             const QStringList& tags, const TIntegerList& sources,
                                             const TIntegerList& inputs) override {
    TFakeMultiDriver::SetDeviceAssignPresetElementsToLayers(device, mode, preset, kind, ids, tags, sources, inputs);
    for (int i = 0; i < ids.Count(); ++i) Layers[{device, preset, ids.GetItem(i)}] = i + 1;
  }
  // Keyed by (device, preset, element); the value is the layer number on that unit.
  std::map<std::tuple<int, int, int>, int> Layers;
};

// One screen of type astTern2 on two units with four layers each, preset 0 on preview, and a
// counter of element saves shared by every test below.
class LayerProgrammerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fScreen.SetScreenType(astTern2);
    fScreen.SetSubstituteMultiDriver(&fDevices);
    fDevices.SetAnswer("GetNbDevices", 2);
    fDevices.SetAnswer("GetMaxLayers", 4);
    // Source i is live on input i + 1, so no two sources share an input unless a test changes one.
    for (int i = 0; i < TkvSourceList::kSourceCount; ++i) {
      TkvSource& source = *fShow.Sources.GetItem(i);
      source.SetSType(stLive);
      source.SetValue(i + 1);
    }
    // fUnit is the width of one unit, half the wall: a layer whose x is below fUnit lies on unit
    // 0, one from fUnit on lies on unit 1.
    fUnit = KvWallSize(fScreen.GetScreenContent().Wall).width() / 2;
    // Tests place 100-wide layers up to fUnit + 400, ending at fUnit + 500, and expect them to
    // stay on unit 1, which holds only while a unit is wider than 500.
    ASSERT_GT(fUnit, 500);
    // On preview the tests expect edits in memory 2 only; a preset on air (apsActual) is written
    // to memories 1 and 2.
    Preset().SetPresetStatus(apsNext);
    // One save per accepted edit, so a test can tell a kept change (a save) from a refused one
    // (none).
    fProg.SetOnSaveElement([this](TkvScreen&, int) { ++fSaves; });
  }
  TkvPreset& Preset() { return *fScreen.GetPresets().GetItem(0); }
  TkvElement& Element(int e) { return *fScreen.GetElements().GetItem(e); }
  // A 100 x 100 layer at x on the wall, fed by that source.
  void AddLayer(int element, int source, int x) {
    // Every property besides position and size is zeroed or set to a cut, so the load commands
    // carry fixed arguments that LoadSequence can match exactly.
    TkvElement& e = Element(element);
    e.SetHPos(x);
    e.SetVPos(10);
    e.SetHSize(100);
    e.SetVSize(100);
    e.SetTransitionIn(trCut);
    e.SetTransitionOut(trCut);
    e.SetTransitionDurationIn(0);
    e.SetTransitionDurationOut(0);
    e.SetMaskHPos(0);
    e.SetMaskVPos(0);
    e.SetBorderSizeH(0);
    e.SetBorderSizeV(0);
    e.SetBorderColor(0);
    e.SetBorderPosition(aebpTopLeft);
    // The source is set in the preset before the element joins preset 0.
    Preset().SetSourceNumber(element, source);
    fScreen.SetPresetElement(0, element, true);
  }
  // Clears the recorded calls after Edit and SetMode, so Sent holds only what the next change
  // produces.
  void EditWindow(int element) {
    fProg.Edit(&fScreen, 0, element);
    fProg.SetMode(lpmWindow);
    fDevices.ClearCalls();
  }
  // Only the commands that change the units: calls starting with Get or Check are queries and are
  // dropped.
  QStringList Sent() const {
    QStringList sent;
    for (const QString& call : fDevices.Calls())
      if (!call.startsWith(QLatin1String("Get")) && !call.startsWith(QLatin1String("Check"))) sent << call;
    return sent;
  }
  // The nine commands, in order, that load one layer into a memory: transition, position at (x,
  // 10), a 100 x 100 size, zeroed mask, border and alpha, then source and input.
  static QStringList LoadSequence(int memory, int layer, int x, int source) {
    const QString m = QString::number(memory), l = QString::number(layer);
    return {
        QStringLiteral("SetDevicesPresetLayerTransition(True, %1, %2, 0, 0, 0, 0)").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerPosition(True, %1, %2, (%3, 10))").arg(m, l).arg(x),
        QStringLiteral("SetDevicesPresetLayerSize(True, %1, %2, (100, 100))").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerMaskPosition(True, %1, %2, (0, 0))").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerMaskSize(True, %1, %2, (0, 0))").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerBorder(True, %1, %2, 0, (0, 0), 0, 0, 0)").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerAlpha(True, %1, %2, 0)").arg(m, l),
        QStringLiteral("SetDevicesPresetLayerSource(True, %1, %2, %3)").arg(m, l).arg(source),
        QStringLiteral("SetDevicesPresetLayerInput(True, %1, %2, 1, 0)").arg(m, l),
    };
  }

  // A fake clock, so the 100 ms refresh delay can be stepped to the millisecond.
  TkvScopedFakeClock fClock;
  TFakeShowSources fShow;
  TWallDevices fDevices;
  TkvScreen fScreen;
  TkvLayerProgrammer fProg;
  int fUnit = 0;
  int fSaves = 0;
};

// Element 0 moves from x 10 on unit 0 to fUnit + 400 on unit 1, where elements 1 and 2 already
// are; unit 0 loses its layer and empties memory 2, and unit 1 is reassigned and reloaded with all
// three.
TEST_F(LayerProgrammerTest, ALayerMovedAcrossUnitsLeavesTheFirstAndIsLoadedOnTheSecondInDepthOrder) {
  AddLayer(0, 0, 10);
  AddLayer(1, 1, fUnit + 10);
  AddLayer(2, 2, fUnit + 200);
  // Before the move, element 0 is layer 1 of memory 2 on unit 0.
  fDevices.Layers[{0, 2, 0}] = 1;
  EditWindow(0);

  // In window mode coder 1 is the horizontal position.
  ASSERT_TRUE(fProg.SetCoderUserValue(1, fUnit + 400));

  // Back to front: the live depth list read from its end.
  QStringList expected{
      "SetDeviceResetPresetElementAssignment(0, 2, 1, 0)",
      "FilterDeviceByIndex(0)",
      "SetDevicesPresetEmpty(True, 2, 2)",
      "FilterDeviceByIndex(1)",
      QStringLiteral("SetDeviceAssignPresetElementsToLayers(1, 0, 2, 1, /0/1/2/, [%1, %2, %3], /0/1/2/, /0/0/0/)")
          .arg(Element(0).GetTag(), Element(1).GetTag(), Element(2).GetTag()),
      "FilterDeviceByIndex(1)",
      "SetDevicesPresetEmpty(True, 2, 2)",
  };
  // Element 0 becomes layer 1 at its new x, elements 1 and 2 layers 2 and 3; the units are then
  // told a take is available.
  expected << LoadSequence(2, 1, fUnit + 400, 0) << LoadSequence(2, 2, fUnit + 10, 1)
           << LoadSequence(2, 3, fUnit + 200, 2) << "SetDevicesWaiting(True, dwTakeAvailable)";
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(Element(0).GetHPos(), fUnit + 400);
  EXPECT_EQ(fSaves, 1);
}

// Unit 1 already holds four live layers, the GetMaxLayers answer, so element 0 arriving there
// would be a fifth.
TEST_F(LayerProgrammerTest, AFifthLiveLayerOnAUnitIsRefusedAndTheCoderJumpsBack) {
  AddLayer(0, 0, 10);
  for (int e = 1; e <= 4; ++e) AddLayer(e, e, fUnit + 100 * e);
  EditWindow(0);
  bool codersShown = false;
  // Hooked after EditWindow, so only the refusal can set the flag, not the edit setup.
  fProg.SetOnCodersChanged([&] { codersShown = true; });

  EXPECT_FALSE(fProg.SetCoderUserValue(1, fUnit + 600));

  // The coder shows the element's old position again, not the refused value.
  EXPECT_EQ(fProg.GetCoders()[0].Value, 10);
  EXPECT_TRUE(codersShown);
  EXPECT_EQ(Element(0).GetHPos(), 10);
  EXPECT_EQ(Sent(), QStringList());
  EXPECT_EQ(fSaves, 0);
  // Within its own unit it still moves.
  EXPECT_TRUE(fProg.SetCoderUserValue(1, 20));
}

// With three units, the move to a position on full unit 1 is refused, yet the element lands at 2 *
// fUnit, the start of unit 2, where there is room; the call still returns false.
TEST_F(LayerProgrammerTest, AMoveRefusedTowardsAFullUnitGoesOnToTheNextUnitWithRoom) {
  fDevices.SetAnswer("GetNbDevices", 3);
  // fUnit is recomputed because the unit count changed after SetUp.
  fUnit = KvWallSize(fScreen.GetScreenContent().Wall).width() / 3;
  AddLayer(0, 0, 10);
  for (int e = 1; e <= 4; ++e) AddLayer(e, e, fUnit + 100 * e);
  EditWindow(0);

  EXPECT_FALSE(fProg.SetCoderUserValue(1, fUnit + 600));

  EXPECT_EQ(Element(0).GetHPos(), 2 * fUnit);
  EXPECT_EQ(fProg.GetCoders()[0].Value, 2 * fUnit);
}

// On air, one size change reaches memory 1 as layer 3 and memory 2 as layer 2, the layers seeded
// below; coder 4 is the vertical size, so 100 x 150.
TEST_F(LayerProgrammerTest, ThePresetOnAirIsWrittenToBothMemories) {
  Preset().SetPresetStatus(apsActual);
  AddLayer(0, 0, 10);
  fDevices.Layers[{0, 1, 0}] = 3;
  fDevices.Layers[{0, 2, 0}] = 2;
  EditWindow(0);

  ASSERT_TRUE(fProg.SetCoderUserValue(4, 150));

  EXPECT_EQ(Sent(), (QStringList{"FilterDeviceByIndex(0)", "SetDevicesPresetLayerSize(True, 1, 3, (100, 150))",
                                 "FilterDeviceByIndex(0)", "SetDevicesPresetLayerSize(True, 2, 2, (100, 150))"}));
}

// With apsUndefined the element still moves and is saved, but no unit hears of it.
TEST_F(LayerProgrammerTest, APresetNeitherOnAirNorOnPreviewIsSavedAndNothingIsSent) {
  Preset().SetPresetStatus(apsUndefined);
  AddLayer(0, 0, 10);
  EditWindow(0);

  ASSERT_TRUE(fProg.SetCoderUserValue(1, fUnit + 10));

  EXPECT_EQ(Sent(), QStringList());
  EXPECT_EQ(Element(0).GetHPos(), fUnit + 10);
  EXPECT_EQ(fSaves, 1);
}

TEST_F(LayerProgrammerTest, AnElementOutsideThePresetIsSavedAndNothingIsSent) {
  AddLayer(0, 0, 10);
  // Taking element 0 out of preset 0 after AddLayer makes the edit local only.
  fScreen.SetPresetElement(0, 0, false);
  EditWindow(0);

  ASSERT_TRUE(fProg.SetCoderUserValue(1, fUnit + 10));

  EXPECT_EQ(Sent(), QStringList());
  EXPECT_EQ(fSaves, 1);
}

TEST_F(LayerProgrammerTest, AValueTheDevicesCannotTakePutsCoderAndElementBack) {
  AddLayer(0, 0, 10);
  fDevices.Layers[{0, 2, 0}] = 1;
  EditWindow(0);
  // Makes the position command fail, as if the units rejected the value.
  fDevices.SetRangeError("SetDevicesPresetLayerPosition");

  // Coder 2 is the vertical position; on failure both the element and the coder go back to 10 and
  // nothing is saved.
  EXPECT_FALSE(fProg.SetCoderUserValue(2, 40));

  EXPECT_EQ(Element(0).GetVPos(), 10);
  EXPECT_EQ(fProg.GetCoders()[1].Value, 10);
  EXPECT_EQ(fSaves, 0);
}

// In lpmMore coder 1 is transparency; only unit 0 holds element 0 (layer 4 of memory 2), so unit 1
// gets neither filter nor alpha.
TEST_F(LayerProgrammerTest, TransparencyGoesOnlyToUnitsHoldingALayerForTheElement) {
  AddLayer(0, 0, 10);
  fDevices.Layers[{0, 2, 0}] = 4;
  fProg.Edit(&fScreen, 0, 0);
  fProg.SetMode(lpmMore);
  fDevices.ClearCalls();

  ASSERT_TRUE(fProg.SetCoderUserValue(1, 200));

  EXPECT_EQ(Sent(), (QStringList{"FilterDeviceByIndex(0)", "SetDevicesPresetLayerAlpha(True, 2, 4, 200)"}));
}

// Extending element 0 loads it on unit 1 only, since unit 0 already holds it; the page refresh
// follows once, 100 ms after the save.
TEST_F(LayerProgrammerTest, ExtendingTheElementLoadsTheNewUnitAndRefreshesThePage100msLater) {
  AddLayer(0, 0, 10);
  fDevices.Layers[{0, 2, 0}] = 1;
  EditWindow(0);
  int refreshes = 0;
  fProg.SetOnRefreshDisplay([&] { ++refreshes; });

  ASSERT_TRUE(fProg.SetExtendFlying(true));
  const int afterSave = refreshes;

  EXPECT_FALSE(Sent().contains("FilterDeviceByIndex(0)"));
  EXPECT_TRUE(Sent().contains("FilterDeviceByIndex(1)"));
  EXPECT_EQ(fDevices.CountCalls("SetDevicesPresetLayerSource"), 1);
  // 99 ms is one short of the delay, so no refresh yet.
  fClock.Advance(99);
  fProg.OnTimerUpdate();
  EXPECT_EQ(refreshes, afterSave);
  fClock.Advance(1);
  // A second update at the same time must not repeat the refresh, so it fires once.
  fProg.OnTimerUpdate();
  fProg.OnTimerUpdate();
  EXPECT_EQ(refreshes, afterSave + 1);
}

// With a bottom-right shadow of 8 x 6, each position range runs from minus the layer size (-100)
// to the wall size plus the border; the size coders reach 2048 x 1200 or the wall, whichever is
// larger.
TEST_F(LayerProgrammerTest, WindowModePositionLimitsGrowByTheBorderOfALiveSource) {
  AddLayer(0, 0, 10);
  Element(0).SetBorderType(boShadow);
  Element(0).SetBorderPosition(aebpBottomRight);
  Element(0).SetBorderSizeH(8);
  Element(0).SetBorderSizeV(6);
  EditWindow(0);
  const QSize wall = KvWallSize(fScreen.GetScreenContent().Wall);
  const TkvCoderTable& c = fProg.GetCoders();
  EXPECT_EQ(c[0].Mini, -100);
  EXPECT_EQ(c[0].Maxi, wall.width() + 8);
  EXPECT_EQ(c[1].Mini, -100);
  EXPECT_EQ(c[1].Maxi, wall.height() + 6);
  EXPECT_EQ(c[2].Maxi, std::max(2048, wall.width()));
  EXPECT_EQ(c[3].Maxi, std::max(1200, wall.height()));
}

// On a four-part grid, index 0 aligns the left or top edge and 4 the right or bottom edge; index 1
// centres the 100-wide layer on the first quarter line, wall.width() / 4 - 50; index 5 is refused.
TEST_F(LayerProgrammerTest, GridPositionsZeroAndNAlignTheEdges) {
  AddLayer(0, 0, 10);
  fProg.Edit(&fScreen, 0, 0);
  const QSize wall = KvWallSize(fScreen.GetScreenContent().Wall);
  ASSERT_TRUE(fProg.SnapPosition(1, 4, 0));
  EXPECT_EQ(Element(0).GetHPos(), wall.width() - 100);
  EXPECT_EQ(Element(0).GetVPos(), 0);
  ASSERT_TRUE(fProg.SnapPosition(1, 1, 4));
  EXPECT_EQ(Element(0).GetHPos(), wall.width() / 4 - 50);
  EXPECT_EQ(Element(0).GetVPos(), wall.height() - 100);
  // Snapping switches the programmer to window mode and updates the coders with the new position.
  EXPECT_EQ(fProg.GetMode(), lpmWindow);
  EXPECT_EQ(fProg.GetCoders()[1].Value, wall.height() - 100);
  EXPECT_FALSE(fProg.SnapPosition(1, 5, 0));
}

TEST_F(LayerProgrammerTest, ASlideThatCrossesOntoTheNextUnitLoadsIt) {
  // Sliding in from the right, the layer passes over the second unit on its way.
  AddLayer(0, 0, 10);
  fDevices.Layers[{0, 2, 0}] = 1;
  fProg.Edit(&fScreen, 0, 0);
  fDevices.ClearCalls();

  // The slide is sent as transition 4 on layer 1 of memory 2; unit 1 receives exactly one layer
  // assignment, as the slide path crosses it.
  ASSERT_TRUE(fProg.SetTransitionIn(trSlideRightToLeft));

  EXPECT_TRUE(Sent().contains("SetDevicesPresetLayerTransition(True, 2, 1, 4, 0, 0, 0)"));
  EXPECT_EQ(fDevices.CountCalls("SetDeviceAssignPresetElementsToLayers"), 1);
  EXPECT_TRUE(fDevices.CallsTo("SetDeviceAssignPresetElementsToLayers")
                  .first()
                  .startsWith("SetDeviceAssignPresetElementsToLayers(1, "));
}

// The mode changes report the joystick keys listed, in order; once the source is a logo, asking
// for mask mode falls back to transition, and the title counts elements from 1.
TEST_F(LayerProgrammerTest, TheModePointsTheJoystickAndFallsBackForALogo) {
  AddLayer(0, 0, 10);
  QList<int> keys;
  fProg.SetOnJoystickKey([&](int key) { keys << key; });
  fProg.Edit(&fScreen, 0, 0);
  for (int mode : {lpmWindow, lpmMask, lpmBorder, lpmMore}) fProg.SetMode(mode);
  EXPECT_EQ(keys, (QList<int>{0, 15, 17, 0, 0}));

  fShow.Sources.GetItem(0)->SetSType(stLogo);
  fProg.SetMode(lpmMask);
  EXPECT_EQ(fProg.GetMode(), lpmTransition);
  EXPECT_EQ(fProg.GetTitle(), QStringLiteral("Element #1"));
}

// A ratio keeps the 640 width and derives the height, 640 * 9 / 16 = 360; a grid block is a
// quarter of the wall in each direction.
TEST_F(LayerProgrammerTest, SizeRatiosKeepTheWidth) {
  AddLayer(0, 0, 10);
  Element(0).SetHSize(640);
  fProg.Edit(&fScreen, 0, 0);
  ASSERT_TRUE(fProg.SnapSize(lsr16x9, 1));
  EXPECT_EQ(Element(0).GetHSize(), 640);
  EXPECT_EQ(Element(0).GetVSize(), 360);
  const QSize wall = KvWallSize(fScreen.GetScreenContent().Wall);
  ASSERT_TRUE(fProg.SnapSize(lsrGridBlock, 1));
  EXPECT_EQ(Element(0).GetHSize(), wall.width() / 4);
  EXPECT_EQ(Element(0).GetVSize(), wall.height() / 4);
  EXPECT_EQ(fProg.GetCoders()[2].Value, wall.width() / 4);
}

// --- the validity rule --------------------------------------------------------------------------

struct TValidityCase {
  // One edit of element 0, which starts at x 10 on unit 0, and whether
  // CheckCurrentPresetElementNewStateValid accepts it.
  const char* Name;
  int LayersOnSecondUnit;  // other live layers there, sources 10, 11, ...
  bool SecondUnitUsesOurInput;
  TkvSourceKeyingType OurKeying;
  TkvSourceKeyingType TheirKeying;  // of the first layer on the second unit
  TkvSourceType OurType;
  TTransitionType TransitionIn;
  bool MoveToSecondUnit;
  bool Valid;
};
void PrintTo(const TValidityCase& c, std::ostream* os) { *os << c.Name; }

// Reuses the two-unit fixture, so fUnit and the live sources set in SetUp hold here too.
class LayerValidityTest : public LayerProgrammerTest, public ::testing::WithParamInterface<TValidityCase> {};

TEST_P(LayerValidityTest, NewState) {
  const TValidityCase& c = GetParam();
  TkvSource& ours = *fShow.Sources.GetItem(0);
  ours.SetSType(c.OurType);
  ours.SetKeyingType(c.OurKeying);
  AddLayer(0, 0, 10);
  // Other layers sit on unit 1 at fUnit + 10 + 100 * i, fed by sources 10, 11 and on.
  for (int i = 0; i < c.LayersOnSecondUnit; ++i) AddLayer(1 + i, 10 + i, fUnit + 10 + 100 * i);
  // Only the first layer on unit 1, source 10, gets the other keying or shares our input.
  if (c.LayersOnSecondUnit > 0) fShow.Sources.GetItem(10)->SetKeyingType(c.TheirKeying);
  if (c.SecondUnitUsesOurInput) fShow.Sources.GetItem(10)->SetValue(ours.GetValue());
  // Old and new states are copies of element 0 that differ only in the transition in and, when
  // asked, a position inside unit 1.
  TkvElement oldState, newState;
  oldState.Assign(Element(0));
  newState.Assign(Element(0));
  newState.SetTransitionIn(c.TransitionIn);
  if (c.MoveToSecondUnit) newState.SetHPos(fUnit + 600);
  fProg.Edit(&fScreen, 0, 0);
  EXPECT_EQ(fProg.CheckCurrentPresetElementNewStateValid(oldState, newState, 0, &ours), c.Valid);
}

// A unit takes four live layers but not a fifth, and a full unit only matters if the element
// enters it; a unit cannot use one input twice or hold two keyed layers; a frame may fade but not
// slide, while a live source may slide.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerValidityTest,
    ::testing::Values(
        TValidityCase{"FourthLiveLayerFits", 3, false, sktNone, sktNone, stLive, trCut, true, true},
        TValidityCase{"FifthLiveLayerRefused", 4, false, sktNone, sktNone, stLive, trCut, true, false},
        TValidityCase{"FullUnitNotEnteredIsNoMatter", 4, false, sktNone, sktNone, stLive, trCut, false, true},
        TValidityCase{"InputAlreadyUsedThere", 1, true, sktNone, sktNone, stLive, trCut, true, false},
        TValidityCase{"SecondKeyerRefused", 1, false, sktLuma, sktChroma, stLive, trCut, true, false},
        TValidityCase{"KeyedNextToUnkeyed", 1, false, sktLuma, sktNone, stLive, trCut, true, true},
        TValidityCase{"UnkeyedNextToKeyed", 1, false, sktNone, sktLuma, stLive, trCut, true, true},
        TValidityCase{"FrameMayFade", 0, false, sktNone, sktNone, stFrame, trFading, false, true},
        TValidityCase{"FrameMayNotSlide", 0, false, sktNone, sktNone, stFrame, trSlideLeftToRight, false, false},
        TValidityCase{"LiveMaySlide", 0, false, sktNone, sktNone, stLive, trSlideLeftToRight, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- the coder table ----------------------------------------------------------------------------

struct TCoderCase {
  // The expected coder table for one mode and source type; Arrange sets the element's fields
  // before the table is built.
  const char* Name;
  TLayerProgMode Mode;
  TkvSourceType SourceType;
  std::function<void(TkvElement&)> Arrange;
  // Per coder: visible, caption, step ("-" for a hidden coder whose caption does not matter).
  std::array<const char*, 4> Captions;
  std::array<qint32, 4> Steps;
};
void PrintTo(const TCoderCase& c, std::ostream* os) { *os << c.Name; }

class LayerCoderTableTest : public ::testing::TestWithParam<TCoderCase> {};

TEST_P(LayerCoderTableTest, CaptionsVisibilityAndSteps) {
  const TCoderCase& c = GetParam();
  TkvElement element;
  element.SetElementType(aetLayer);
  c.Arrange(element);
  // Built from the mode, the element and the filter for the source type alone, with no screen or
  // units.
  const TkvCoderTable table = KvLayerCoderTable(c.Mode, element, KvLayerCtrlFilter(c.SourceType));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    // A "-" caption marks a hidden coder; its caption and step are then not checked.
    const bool visible = QString::fromLatin1(c.Captions[i]) != QLatin1String("-");
    EXPECT_EQ(table[i].Visible, visible);
    if (visible) EXPECT_EQ(table[i].Caption, QString::fromLatin1(c.Captions[i]));
    if (visible) EXPECT_EQ(table[i].Step, c.Steps[i]);
  }
}

// A time coder shows only for a timed transition, a logo's window keeps just the position, border
// colour shows only for an edge border and a frame's border is all hidden; mask steps follow the
// layer and mask sizes, and zero sizes step by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCoderTableTest,
    ::testing::Values(
        TCoderCase{"TransitionCutInFadeOut",
                   lpmTransition,
                   stLive,
                   [](TkvElement& e) {
                     e.SetTransitionIn(trCleanCut);
                     e.SetTransitionOut(trFading);
                   },
                   {"-", "-", "Time Out", "-"},
                   {1, 1, 1, 1}},
        TCoderCase{"TransitionBothTimed",
                   lpmTransition,
                   stFrame,
                   [](TkvElement& e) {
                     e.SetTransitionIn(trFading);
                     e.SetTransitionOut(trSlideBottomToUp);
                   },
                   {"-", "Time In", "Time Out", "-"},
                   {1, 1, 1, 1}},
        TCoderCase{
            "WindowLive", lpmWindow, stLive, [](TkvElement&) {}, {"HPos", "VPos", "HSize", "VSize"}, {1, 1, 1, 1}},
        TCoderCase{
            "WindowLogoMovesOnly", lpmWindow, stLogo, [](TkvElement&) {}, {"HPos", "VPos", "-", "-"}, {1, 1, 1, 1}},
        TCoderCase{"MaskOfNoSizeStepsByOne",
                   lpmMask,
                   stLive,
                   [](TkvElement& e) {
                     e.SetHSize(0);
                     e.SetVSize(0);
                     e.SetMaskHSize(0);
                     e.SetMaskVSize(0);
                   },
                   {"Mask HPos", "Mask VPos", "Mask HSize", "Mask VSize"},
                   {1, 1, 1, 1}},
        TCoderCase{"MaskSteps",
                   lpmMask,
                   stLive,
                   [](TkvElement& e) {
                     e.SetHSize(1920);
                     e.SetVSize(1080);
                     e.SetMaskHSize(32768);
                     e.SetMaskVSize(6000);
                   },
                   {"Mask HPos", "Mask VPos", "Mask HSize", "Mask VSize"},
                   {34, 10 * 60, 34, 60}},
        // 65535 x 65535 overflows 32 bits; the step stays within the coder's range.
        TCoderCase{"MaskStepOfOnePixelLayer",
                   lpmMask,
                   stLive,
                   [](TkvElement& e) {
                     e.SetHSize(1);
                     e.SetVSize(3);
                     e.SetMaskHSize(1);
                     e.SetMaskVSize(65535);
                   },
                   {"Mask HPos", "Mask VPos", "Mask HSize", "Mask VSize"},
                   {65535, 21845, 65535, 21845}},
        TCoderCase{"BorderSmoothHasNoColor",
                   lpmBorder,
                   stLive,
                   [](TkvElement& e) { e.SetBorderType(boSmooth); },
                   {"HSize", "VSize", "Transparency", "-"},
                   {1, 1, 1, 1}},
        TCoderCase{"BorderEdgeHasColor",
                   lpmBorder,
                   stLive,
                   [](TkvElement& e) { e.SetBorderType(boEdge); },
                   {"HSize", "VSize", "Transparency", "Color"},
                   {1, 1, 1, 1}},
        TCoderCase{"BorderOfAFrameIsHidden",
                   lpmBorder,
                   stFrame,
                   [](TkvElement& e) { e.SetBorderType(boEdge); },
                   {"-", "-", "-", "-"},
                   {1, 1, 1, 1}},
        TCoderCase{
            "MoreOfAFrame", lpmMore, stFrame, [](TkvElement&) {}, {"Transparency", "-", "-", "-"}, {1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

// For one source type, the mode each requested mode turns into.
struct TFallbackCase {
  const char* Name;
  TkvSourceType SourceType;
  std::array<TLayerProgMode, kLayerProgModeCount> Modes;  // what each requested mode becomes
};
void PrintTo(const TFallbackCase& c, std::ostream* os) { *os << c.Name; }
class LayerModeFallbackTest : public ::testing::TestWithParam<TFallbackCase> {};

TEST_P(LayerModeFallbackTest, ModesTheSourceCannotUseFallBackToTransition) {
  // Modes are passed by their enum value, so Modes follows the order of TLayerProgMode.
  for (int m = 0; m < kLayerProgModeCount; ++m)
    EXPECT_EQ(KvLayerModeForSource(TLayerProgMode(m), GetParam().SourceType), GetParam().Modes[m]) << m;
}

// A live source keeps every mode; a frame keeps only transition and more; a logo keeps transition,
// window and more.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerModeFallbackTest,
    ::testing::Values(TFallbackCase{"Live", stLive, {lpmTransition, lpmWindow, lpmMask, lpmBorder, lpmMore}},
                      TFallbackCase{
                          "Frame", stFrame, {lpmTransition, lpmTransition, lpmTransition, lpmTransition, lpmMore}},
                      TFallbackCase{"Logo", stLogo, {lpmTransition, lpmWindow, lpmTransition, lpmTransition, lpmMore}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
