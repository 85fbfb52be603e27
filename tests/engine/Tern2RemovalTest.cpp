// Which program layers a multi take takes out first, and the scaler count.

#include <gmock/gmock.h>

#include "TakeEngineFixture.h"

using ::testing::ElementsAre;

namespace {

// Program: element 0 with live source 0 on layer 1 of device 0 (a two-device mixer).
class Tern2Removal : public TakeEngineFixture {
 public:
  // Every removal case starts from this state. Input 0 is given -1 as its last value here; only
  // the MatrixSwitchBeforeEmptyPreview row replaces it (with 3), and that alone yields the Matrix
  // Switch reason.
  void SetUp() override {
    TakeEngineFixture::SetUp();
    Wall(0, 2, asmMixer);
    Use(0, kProgram, 0, 0);
    Input(0, 0, 0, -1);
    fFakes[0].Place(0, 1, 0, 1);
  }
  // The preview memory puts that element on the program element's layer.
  void PreviewOnLayer(int element) { fFakes[0].Place(0, 2, element, 1); }
  // In these cases an element counts as background when it is sized 100000 by 100000 and listed in
  // the preset's live element depth. The background rows call this for the program preset, and
  // also for the next preset when the element should stay.
  void Background(int preset, int element) {
    TkvElement& item = *Screen(0).GetElements().GetItem(element);
    item.SetHSize(100000);
    item.SetVSize(100000);
    Screen(0).GetPresets().GetItem(preset)->GetLiveElementDepth().Add(element);
  }
  // Sets luma keying on a source. The keyer rows key both the on-air and the incoming source, so
  // one device keyer would be wanted by two different sources.
  void Keyed(int source) { fSources.GetItem(source)->SetKeyingType(sktLuma); }
  // Builds a fresh Tern2 take over screen 0 on every call and asks it about index 0, so each call
  // sees the setup made so far. forCheck selects the variant tested in
  // EmptyPreviewLayerIsNoSequencingReasonByItself.
  QString Reason(bool forCheck = false) {
    TkvTern2Take take(Screen(0), fRecord, fTBar, true, nullptr);
    return take.RemovalReason(0, forCheck);
  }

  // Shared by every take Reason builds; nothing resets them between calls within one test.
  TkvTakeRecord fRecord;
  TkvTakeTBar fTBar;
};

// One removal row: a setup applied on top of SetUp, and the text expected after the common prefix.
struct RemovalCase {
  const char* name;
  std::function<void(Tern2Removal&)> setUp;
  const char* reason;  // after "stTake_CheckLayerTransitionOut: Removing "; "" when it stays
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class Tern2RemovalTable : public Tern2Removal, public ::testing::WithParamInterface<RemovalCase> {};

// Each row arranges one rule. Where several could apply, the expected text is the one reported
// first: a pending matrix switch is reported even though that row also leaves the preview layer
// empty.
TEST_P(Tern2RemovalTable, FirstReasonWins) {
  const RemovalCase& c = GetParam();
  c.setUp(*this);
  // The full log line is built only for a non-empty reason; an empty one means the layer stays and
  // RemovalReason must return an empty string.
  const QString expected =
      *c.reason ? QStringLiteral("stTake_CheckLayerTransitionOut: Removing ") + QLatin1String(c.reason) : QString();
  EXPECT_EQ(Reason(), expected);
}

constexpr int P = 0;  // program preset
constexpr int N = 1;  // next preset

INSTANTIATE_TEST_SUITE_P(
    Reasons, Tern2RemovalTable,
    ::testing::Values(RemovalCase{"Stays",
                                  [](Tern2Removal& t) {
                                    // Element 0 keeps source 0 in the next preset and the preview
                                    // keeps it on layer 1, so no rule fires.
                                    t.Use(0, N, 0, 0);
                                    t.PreviewOnLayer(0);
                                  },
                                  ""},
                      RemovalCase{"MatrixSwitchBeforeEmptyPreview", [](Tern2Removal& t) { t.Input(0, 0, 0, 3); },
                                  "Live 1 - Matrix Switch"},
                      RemovalCase{"BackgroundSourceUsedElsewhere",
                                  [](Tern2Removal& t) {
                                    // Source 0 of the background moves to element 4 in the next
                                    // preset, so the device must show it elsewhere and the
                                    // background leaves.
                                    t.Background(P, 0);
                                    t.Use(0, N, 4, 0);
                                  },
                                  "BGLive 1 - Source used in another Elt on same device"},
                      RemovalCase{"NotBackgroundAnymore",
                                  [](Tern2Removal& t) {
                                    // Element 0 stays but switches to source 1, and the next
                                    // preset never lists it as background, giving the
                                    // not-a-Background reason.
                                    t.Background(P, 0);
                                    t.Use(0, N, 0, 1);
                                  },
                                  "BGLive 1 - not a Background anymore"},
                      RemovalCase{"BackgroundKeyerTaken",
                                  [](Tern2Removal& t) {
                                    // Source 0 on air and source 2 on element 3 next are both
                                    // keyed, so the device keyer would have to serve two sources.
                                    t.Background(P, 0);
                                    t.Keyed(0);
                                    t.Keyed(2);
                                    t.Use(0, N, 3, 2);
                                  },
                                  "BGLive 1 - Keyer used for different source on same device"},
                      RemovalCase{"BackgroundStaying",
                                  [](Tern2Removal& t) {
                                    // Background in both presets with the same source, so it
                                    // stays.
                                    t.Background(P, 0);
                                    t.Background(N, 0);
                                    t.Use(0, N, 0, 0);
                                  },
                                  ""},
                      RemovalCase{"EmptyPreviewLayer", [](Tern2Removal& t) { t.Use(0, N, 1, 1); },
                                  "Live 1 - Empty or Depth Change"},
                      RemovalCase{"SameSourceTwoPropertiesChange",
                                  [](Tern2Removal& t) {
                                    // Source 0 moves to element 1 with a transparency change while
                                    // element 1's mask width changes too; this pair of changes
                                    // yields the quoted reason.
                                    t.Use(0, N, 1, 0).SetTransparency(50);
                                    t.Screen(0).GetElements().GetItem(1)->SetMaskHSize(10);
                                    t.PreviewOnLayer(1);
                                  },
                                  "Live 1 - I believe I can't fly"},
                      RemovalCase{"SameSourceAlsoOnAnotherElement",
                                  [](Tern2Removal& t) {
                                    // Source 0 is wanted by both elements 1 and 2 in the next
                                    // preset, so the same-device rule fires although element 1 is
                                    // on the preview layer.
                                    t.Use(0, N, 1, 0);
                                    t.Use(0, N, 2, 0);
                                    t.PreviewOnLayer(1);
                                  },
                                  "Live 1 - Source used in another Elt on same device"},
                      RemovalCase{"OtherSourceAndPropertyChange",
                                  [](Tern2Removal& t) {
                                    // Another source on element 1 together with a transparency
                                    // change yields the element-plus-source reason; the same swap
                                    // without the change stays (OtherSourceSameLayer).
                                    t.Use(0, N, 1, 1).SetTransparency(50);
                                    t.PreviewOnLayer(1);
                                  },
                                  "Live 1 - (element + source) <>"},
                      RemovalCase{"OtherSourceKeyerTaken",
                                  [](Tern2Removal& t) {
                                    // Keying both sources makes the swap need the keyer for a
                                    // different source, which removes the layer even though
                                    // OtherSourceSameLayer, without keying, stays.
                                    t.Keyed(0);
                                    t.Keyed(1);
                                    t.Use(0, N, 1, 1);
                                    t.PreviewOnLayer(1);
                                  },
                                  "Live 1 - Keyer used for different source on same device"},
                      RemovalCase{"OtherSourceSameLayer",
                                  [](Tern2Removal& t) {
                                    t.Use(0, N, 1, 1);
                                    t.PreviewOnLayer(1);
                                  },
                                  ""}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(Tern2Removal, EmptyPreviewLayerIsNoSequencingReasonByItself) {
  Use(0, kNext, 1, 1);
  // The plain call still reports the empty preview layer.
  EXPECT_FALSE(Reason().isEmpty());
  // The check variant drops the empty-layer reason when nothing else applies.
  EXPECT_TRUE(Reason(/*forCheck=*/true).isEmpty());
  Use(0, kNext, 2, 0);  // but the source is wanted elsewhere on that device
  EXPECT_EQ(Reason(true),
            "stTake_CheckLayerTransitionOut: Removing Live 1 - Source used in another Elt on same device");
}

// The logo source goes to element 1 in the next preset. Device 0 puts element 1 on the logo's
// layer 5, but device 1 puts element 3 on its layer 6, so the devices disagree and the logo
// leaves.
TEST_F(Tern2Removal, LogoOnMixedLayersLeaves) {
  fSources.GetItem(5)->SetSType(stLogo);
  Use(0, kProgram, 0, 5);
  Use(0, kNext, 1, 5);
  fFakes[0].Place(0, 1, 0, 5);
  fFakes[0].Place(0, 2, 1, 5);
  fFakes[0].Place(1, 1, 0, 6);
  fFakes[0].Place(1, 2, 3, 6);  // device 2 would show another element there
  EXPECT_EQ(Reason(), "stTake_CheckLayerTransitionOut: Removing Logo1 - mixed layer assignment");
}

TEST_F(Tern2Removal, ScalerCountTakesLeavingLayersOutFirst) {
  // Three live layers on device 1 with two scalers: element 2 leaves the screen (its
  // layer is kept on preview, so no other rule takes it out), so it goes before elements
  // 0 and 1 that stay.
  fFakes[0].SetAnswer("GetMaxScalers", 2);
  // Elements 1 and 2 join element 0 on air on the first device, on layers 2 and 3: three live
  // layers against two scalers.
  Use(0, kProgram, 1, 1);
  Use(0, kProgram, 2, 2);
  fFakes[0].Place(0, 1, 1, 2);
  fFakes[0].Place(0, 1, 2, 3);
  // The next preset keeps elements 0 and 1 with their sources, while the preview memory still
  // places element 2 on layer 3.
  Use(0, kNext, 0, 0);
  Use(0, kNext, 1, 1);
  PreviewOnLayer(0);
  fFakes[0].Place(0, 2, 1, 2);
  fFakes[0].Place(0, 2, 2, 3);
  fFakes[0].SetAnswer("CheckDevicesTakeAvailable", true);
  // The take first stops in ReorderMain. After one Run(25) step a single reset call has been sent,
  // and the machine is in LayerTransitionOut.
  fEngine.Take(0);
  EXPECT_EQ(Record(0).fTakeState, stTake_ReorderMain);
  Run(25);
  EXPECT_THAT(fFakes[0].CallsTo("SetDeviceResetPresetElementAssignment"),
              ElementsAre("SetDeviceResetPresetElementAssignment(0, 1, 1, 2)"));
  EXPECT_EQ(Record(0).fTakeState, stTake_LayerTransitionOut);
}

TEST_F(Tern2Removal, SequencedMultiTakeWaitsForTheLayerCopyAndSwitchesSourcesInPlace) {
  // Element 1 stays on its layers on both devices and only changes its source; element 0
  // leaves (its preview layer is empty).
  Use(0, kProgram, 1, 1);
  Use(0, kNext, 1, 2);
  Keyed(1);  // keyed on air, not next: the switch turns the preview's keyer off
  Input(0, 2, -1, 2);
  // Element 1 holds layer 3 in both the program and preview memory of both devices, so it keeps
  // its layers.
  for (int d = 0; d < 2; ++d) {
    fFakes[0].Place(d, 1, 1, 3);
    fFakes[0].Place(d, 2, 1, 3);
  }
  fFakes[0].SetAnswer("GetMaxScalers", 2);  // device 1 needs three: sequenced
  fFakes[0].SetAnswer("SetDevicesOptimizePresetElementsAssignment", true);
  fFakes[0].SetAnswer("CheckDevicesTakeAvailable", true);
  // Each copy check answers true, then false. The copy waits therefore see the copy start on one
  // step and its end on the next, as the fTakeWaiting checks below show.
  fFakes[0].SetAnswerSequence("CheckDevicesPresetLayerCopy", {true, false});
  fFakes[0].SetAnswerSequence("CheckDevicesPresetCopy", {true, false});
  fEngine.Take(0);
  // The first step only marks the presets as updating and asks for the assignment to be optimized,
  // then waits for the layer copy to start.
  Run(25);
  EXPECT_THAT(fFakes[0].Sent(), ElementsAre("SetDevicesPresetsUpdating(False, True)",
                                            "SetDevicesOptimizePresetElementsAssignment(False, 1)"));
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_LayerCopyStarted);
  Run(25);
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_LayerCopyEnded);
  // Clearing the calls lets the next check see only the reset sent once the layer copy has ended.
  fFakes[0].ClearCalls();
  Run(25);
  EXPECT_THAT(fFakes[0].CallsTo("SetDeviceResetPresetElementAssignment"),
              ElementsAre("SetDeviceResetPresetElementAssignment(0, 1, 1, 0)"));
  // Long enough for the remaining device takes and the preset swap to finish.
  Run(2000);
  EXPECT_FALSE(Record(0).fTakeRunning);
  const QStringList sent = fFakes[0].Sent();
  // Layers out, the source switched in place, then the new preset.
  EXPECT_EQ(fFakes[0].CountCalls("SetDevicesTake"), 3);
  EXPECT_EQ(sent.count("SetDevicesPresetLayerTypeEmpty(False, 3, 2, 2)"), 1);
  EXPECT_EQ(sent.count("SetDevicesPresetLayerSource(True, 2, 3, 2)"), 4);  // switched, then loaded, per device
  // Per device: after the switch, and again with the whole preview load.
  EXPECT_EQ(sent.count("SetDevicesPresetKeyingEnable(True, 2, False)"), 4);
  // The next preset becomes actual once the sequence ends.
  EXPECT_EQ(Screen(0).fActualPresetIndex, kNext);
}

}  // namespace
