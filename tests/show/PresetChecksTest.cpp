// The PIP and layer checks with their texts, and the element status they give, on a
// two-device wall ("Left", "Right").

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "ScreenContentFixture.h"
#include "kvPresetChecks.h"

namespace {

// First family: elements 0..6 backgrounds, 7..12 titles, 13..22 PIPs, 23..25 logos.
class PipChecks : public ScreenContentFixture {
 protected:
  // Sources 0 and 1 are live and source 2 is a frame, the background that allows two PIPs per
  // device.
  void SetUp() override {
    ScreenContentFixture::SetUp();
    fScreen.ScreenType = astTern;
    fElements.Reset(astTern);
    Source(0, stLive, 1);
    Source(1, stLive, 2);
    Source(2, stFrame, 1);
  }
  // hPos 0 and 10 land on the left device and 255 on the right one.
  void Pip(int element, int hPos, int preset = 0) { Place(Use(element, 1, preset), hPos, 85); }

  // The checks read fScreen at each call, so changes made after construction, such as MaxLayers in
  // ElementStatus, take effect.
  TkvPresetChecks fChecks{fScreen};
};

TEST_F(PipChecks, OnePipPerDeviceUnlessTheBackgroundIsAFrame) {
  Use(0, 0);
  Pip(13, 0);
  Pip(14, 10);  // both on the left device
  // PIPs 13 and 14 both sit on Left over a live background, so the second is an error naming that
  // device.
  TElementStatus status = fChecks.CheckPresetErrorOnPIP(0, 14);
  EXPECT_EQ(status.state, esError);
  EXPECT_EQ(status.msg, QStringLiteral("Too many PiPs on Left"));
  EXPECT_FALSE(fChecks.CheckPresetCanAddPIP(0));
  EXPECT_TRUE(fChecks.CheckPIPOnSameDevice(13, 14));
  EXPECT_FALSE(fChecks.CheckPIPOnSameDevice(13, 13));

  // Element 0 now uses source 2, a frame.
  fPresets.GetItem(0)->SetSourceNumber(0, 2);  // frame background: two per device
  status = fChecks.CheckPresetErrorOnPIP(0, 14);
  EXPECT_EQ(status.state, esUsed);
  EXPECT_TRUE(status.msg.isEmpty());
  EXPECT_TRUE(fChecks.CheckPresetCanAddPIP(0));
}

TEST_F(PipChecks, WhereAPipCanStillGo) {
  Use(0, 0);
  Pip(13, 0);
  // With 13 on the left, a new PIP goes to device 1.
  EXPECT_EQ(fChecks.GetPresetDeviceToAddPIP(0, 14), 1);
  EXPECT_EQ(fChecks.GetPresetDeviceToAddDPIP(0, 14), 0);
  EXPECT_EQ(fChecks.GetPresetDeviceToAddPIP(0, 13), 0);  // the PIP itself does not count
  Pip(14, 255);
  // With PIPs on both devices, no device is left, and an out-of-range preset (90) gives -1 as
  // well.
  EXPECT_EQ(fChecks.GetPresetDeviceToAddPIP(0, 15), -1);
  EXPECT_EQ(fChecks.GetPresetDeviceToAddPIP(90, 15), -1);
}

TEST_F(PipChecks, PipSharedWithAnotherPresetMayNotJoinADevice) {
  Use(0, 0);
  Pip(13, 0);
  Pip(15, 0, 1);  // PIP 15 is in preset 1 too
  fElements.GetItem(15)->SetHSize(85);
  // Preset 0's left device already has PIP 13, and PIP 15 belongs to preset 1 too, so it is
  // disabled there.
  EXPECT_TRUE(fChecks.CheckPresetErrorOnPIPPosition(0, 15));
  EXPECT_EQ(fChecks.UpdatePresetPIPStatus(0, 15), esDisable);
  // A PIP of no other preset may go where there is room.
  EXPECT_EQ(fChecks.UpdatePresetPIPStatus(0, 16), esEnable);
}

TEST_F(PipChecks, FirstFamilyElementStatus) {
  TkvPreset& preset = *fPresets.GetItem(0);
  // In an empty preset only a background is enabled; titles and PIPs wait for one.
  fChecks.UpdatePresetElementStatus(preset, 0);
  EXPECT_EQ(preset.ElementStatus[0].state, esEnable);
  EXPECT_EQ(preset.ElementStatus[7].state, esDisable);
  EXPECT_EQ(preset.ElementStatus[13].state, esDisable);

  Use(0, 0);
  Pip(13, 0);
  // Element 14 is not in the preset; it is only placed on the right device to show that device
  // still has room.
  fElements.GetItem(14)->SetHPos(255);
  fElements.GetItem(14)->SetHSize(85);
  fChecks.UpdatePresetElementStatus(preset, 0);
  EXPECT_EQ(preset.ElementStatus[0].state, esUsed);
  EXPECT_EQ(preset.ElementStatus[1].state, esDisable);  // a second background
  EXPECT_EQ(preset.ElementStatus[7].state, esDisable);  // no title beside a PIP
  EXPECT_EQ(preset.ElementStatus[13].state, esUsed);
  EXPECT_EQ(preset.ElementStatus[14].state, esEnable);  // room on the right device
  EXPECT_EQ(preset.ElementStatus[23].state, esEnable);  // a logo over a live background
  fPresets.GetItem(0)->SetSourceNumber(0, 2);
  fChecks.UpdatePresetElementStatus(preset, 0);
  EXPECT_EQ(preset.ElementStatus[23].state, esDisable);  // not over a frame
}

// Third family: every element a layer; a device has 2 live layers, 1 frame, 1 logo.
class LayerChecks : public ScreenContentFixture {
 protected:
  // Preset 0 is marked next so that its live sources count by input; an undefined preset counts
  // none.
  void SetUp() override {
    ScreenContentFixture::SetUp();
    fScreen.ScreenType = astTern2;
    fScreen.Wall.DeviceSize = {1920, 1080};
    fScreen.MaxLayers = {0, 2, 1, 1};
    fElements.Reset(astTern2);
    fPresets.GetItem(0)->SetPresetStatus(apsNext);
  }
  // A small layer on the left device.
  TkvElement& Layer(int element, int source, int preset = 0) {
    TkvElement& layer = Use(element, source, preset);
    layer.SetHSize(100);
    layer.SetVSize(100);
    return layer;
  }
  TElementStatus Check(int element) const { return fChecks.CheckPresetErrorOnLayer(0, element); }

  TkvPresetChecks fChecks{fScreen};
};

// Sources 0 and 1 share input 1, so the second layer is an error. After source 1 moves to input 2,
// a third live layer exceeds the two allowed; two frames, each as large as the wall, exceed the
// one allowed.
TEST_F(LayerChecks, ErrorsWithTheirTexts) {
  Source(0, stLive, 1);
  Source(1, stLive, 1);  // the same input
  Layer(0, 0);
  Layer(1, 1);
  EXPECT_EQ(Check(1).msg, QStringLiteral("Too many Elements using the same input on Left"));
  EXPECT_EQ(Check(1).state, esError);

  Source(1, stLive, 2);
  Source(2, stLive, 3);
  Layer(2, 2);
  EXPECT_EQ(Check(2).msg, QStringLiteral("Too many Elements with a Live Feed Source on Left"));

  Source(5, stFrame, 1);
  Source(6, stFrame, 2);
  Layer(5, 5);  // a frame is as large as the wall
  Layer(6, 6);
  EXPECT_EQ(Check(6).msg, QStringLiteral("Too many Elements with a Frame Source on Left"));
}

TEST_F(LayerChecks, KeyedSourcesOnOneDevice) {
  Source(0, stLive, 1).SetKeyingType(sktLuma);
  Source(1, stLive, 2).SetKeyingType(sktChroma);
  Layer(0, 0);
  Layer(1, 1);
  EXPECT_EQ(Check(0).state, esUsed);
  EXPECT_EQ(Check(1).msg, QStringLiteral("Too many Elements with a keyed Source on Left"));
  // hPos 1950 is past the 1920-wide left device.
  fElements.GetItem(1)->SetHPos(1950);  // on the right device alone
  EXPECT_EQ(Check(1).state, esUsed);
}

TEST_F(LayerChecks, BlackOrNoSourceIsNeverAnError) {
  Source(0, stBlack, 0);
  // Four black layers and one without a source break the two live layers allowed, yet none is an
  // error.
  for (int i = 0; i < 4; ++i) Layer(i, 0);
  Layer(4, -1);
  EXPECT_EQ(Check(3).state, esUsed);
  EXPECT_EQ(Check(4).state, esUsed);
}

TEST_F(LayerChecks, ElementStatus) {
  // No frame or logo layers are allowed, only two live ones.
  fScreen.MaxLayers = {0, 2, 0, 0};
  Source(0, stLive, 1);
  Source(1, stLive, 2);
  Layer(0, 0);
  Layer(1, 1);
  Layer(2, 0, 1);  // element 2 is used elsewhere and sits on the full left device
  fPresets.GetItem(0)->SetSourceNumber(2, 1);
  fElements.GetItem(4)->SetElementType(aetBackground);
  fPresets.GetItem(0)->SetElementInPreset(4, true);
  TkvPreset& preset = *fPresets.GetItem(0);
  fChecks.UpdatePresetElementStatus(preset, 0);
  EXPECT_EQ(preset.ElementStatus[0].state, esUsed);
  EXPECT_EQ(preset.ElementStatus[4].state, esError);    // not a layer
  EXPECT_EQ(preset.ElementStatus[2].state, esDisable);  // its device has no live layer left
  EXPECT_EQ(preset.ElementStatus[3].state, esEnable);   // in no preset yet
  // The same when the elements' use is read once for a pass over every preset.
  const TkvPresetChecks::TElementsInUse inUse = fChecks.GetElementsInUse();
  // The four are elements 0, 1 and 4 of preset 0 and element 2 of preset 1.
  EXPECT_EQ(inUse.count(), 4u);
  TkvPreset passed;
  // A copy given the precomputed use must come out with the same status for every element.
  passed.Assign(preset);
  fChecks.UpdatePresetElementStatus(passed, 0, &inUse);
  for (int e = 0; e < TkvPreset::kElementCount; ++e)
    EXPECT_EQ(passed.ElementStatus[e].state, preset.ElementStatus[e].state) << e;
  // Moved onto the right device, which has no layer yet, element 2 becomes usable.
  fElements.GetItem(2)->SetHPos(2000);
  fChecks.UpdatePresetElementStatus(preset, 0);
  EXPECT_EQ(preset.ElementStatus[2].state, esEnable);

  TkvPreset& empty = *fPresets.GetItem(7);
  // In an empty preset of this family a layer is enabled and a background is not.
  fChecks.UpdatePresetElementStatus(empty, 7);
  EXPECT_EQ(empty.ElementStatus[0].state, esEnable);
  EXPECT_EQ(empty.ElementStatus[4].state, esDisable);
}

}  // namespace

namespace {

class PresetValidity : public ScreenContentFixture {
 protected:
  void SetUp() override {
    ScreenContentFixture::SetUp();
    fElements.Reset(astTern2);
    fScreen.MaxVideoInputs = 4;
    // Only frame 1 and logo 2 exist on the devices. Matrix 1 is ready while fMatrixReady holds,
    // and input index 0 is its only input.
    fScreen.FrameValid = [](int frame) { return frame == 1; };
    fScreen.LogoValid = [](int logo) { return logo == 2; };
    fScreen.MatrixReady = [this](int matrix) { return matrix == 1 && fMatrixReady; };
    Source(0, stBlack, 0);
    Source(1, stLive, 4);
    Source(2, stLive, 5);
    Source(3, stFrame, 1);
    Source(4, stFrame, 2);
    Source(5, stLogo, 2);
    Source(6, stLive, 10, 1);
    Source(7, stLive, 11, 1);
    Source(8, stLive, 10, 2);
    fInputs.GetItem(0)->SetMatrixId(1);
  }
  // Clears preset 0 and fills elements 0, 1, … in order with the given sources.
  bool ValidWith(std::initializer_list<int> sources) {
    fPresets.GetItem(0)->Clear(0);
    int element = 0;
    for (int source : sources) Use(element++, source);
    return fChecks.IsPresetValid(0);
  }

  bool fMatrixReady = true;
  TkvPresetChecks fChecks{fScreen};
};

TEST_F(PresetValidity, EverySourceMustBeShowableNow) {
  // An empty preset is not valid.
  EXPECT_FALSE(ValidWith({}));
  // Black, live on input 4 (the last of 4), frame 1 and logo 2 are all showable.
  EXPECT_TRUE(ValidWith({0, 1, 3, 5}));
  EXPECT_FALSE(ValidWith({0, -1}));  // an element without source
  EXPECT_FALSE(ValidWith({2}));      // input 5 of 4
  EXPECT_FALSE(ValidWith({4}));      // frame 2 not on the devices
  EXPECT_TRUE(ValidWith({6, 6}));    // one matrix source, one input fed by the matrix
  EXPECT_FALSE(ValidWith({6, 7}));   // two sources through it, one input
  EXPECT_FALSE(ValidWith({8}));      // no such matrix
  fMatrixReady = false;
  EXPECT_FALSE(ValidWith({6}));
  EXPECT_FALSE(fChecks.IsPresetValid(90));
}

TEST_F(PresetValidity, InfoListsElementsByTypeWithTheirSources) {
  fElements.Reset(astTern);
  fSources.GetItem(1)->SetName(QStringLiteral("Cam <1>"));
  Use(7, -1);  // a title without source
  Use(0, 1);   // a background
  // Element 0 is listed before element 7 though it was used after it. Each line ends with \r\n,
  // which leaves an empty third line.
  const QString plain = fChecks.GetPresetInfo(false, 0);
  const QStringList lines = plain.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(fElements.GetElementInfo(false, 0)));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[SRC: Cam <1>]")));
  EXPECT_EQ(lines[1], fElements.GetElementInfo(false, 7) + QStringLiteral("[SRC:]"));
  EXPECT_TRUE(lines[2].isEmpty());
  const QString colored = fChecks.GetPresetInfo(true, 0);
  // Colored, the source name's < and > are escaped, and one <BR> ends each of the two elements.
  EXPECT_TRUE(colored.contains(QStringLiteral("Cam &lt;1&gt;<FONT COLOR=\"#0080FF\">]<FONT COLOR=\"#000000\"><BR>")));
  EXPECT_EQ(colored.count(QStringLiteral("<BR>")), 2);
  // A preset with no elements, or a preset index of -1, gives an empty text.
  EXPECT_TRUE(fChecks.GetPresetInfo(false, 1).isEmpty());
  EXPECT_TRUE(fChecks.GetPresetInfo(false, -1).isEmpty());
}

}  // namespace

namespace {

// Three HD devices with one live layer each; layer 0 (source 0) holds the middle one.
class LayerMove : public ScreenContentFixture {
 protected:
  // With one live layer per device, layer 0 at hPos 2000 fills the middle device (1920 to 3840).
  // Element 1, 200 wide at vPos 40, is the one moved.
  void SetUp() override {
    ScreenContentFixture::SetUp();
    fScreen.ScreenType = astTern2;
    fScreen.Wall.DeviceCount = 3;
    fScreen.Wall.DeviceSize = {1920, 1080};
    fScreen.MaxLayers = {0, 1, 1, 1};
    fElements.Reset(astTern2);
    Source(0, stLive, 1);
    Source(1, stLive, 2);
    TkvElement& middle = Use(0, 0);
    middle.SetHPos(2000);
    middle.SetHSize(100);
    middle.SetVSize(100);
    fMoving = fElements.GetItem(1);
    fMoving->SetVPos(40);
    fMoving->SetHSize(200);
    fMoving->SetVSize(100);
  }
  // The last argument is the source the layer would show: 1 here, while 48 in
  // StaysWithoutAStepOrASource leaves the layer in place.
  QPoint Move(int hPos, int direction) {
    fMoving->SetHPos(hPos);
    return fChecks.GetPresetLayerAvailablePosition(0, 1, direction, 1);
  }

  TkvElement* fMoving = nullptr;
  TkvPresetChecks fChecks{fScreen};
};

TEST_F(LayerMove, JumpsOverAFullDevice) {
  // The middle device is full, so the layer goes on to the third device, which starts at 3840.
  // Going back, it lands at 1920 - 200 = 1720.
  EXPECT_EQ(Move(100, +1), QPoint(3840, 40));
  EXPECT_EQ(Move(4000, -1), QPoint(1720, 40));  // its far edge at the end of the first device
  EXPECT_EQ(Move(4000, +1), QPoint(4000, 40));  // no device beyond the last
  EXPECT_EQ(Move(-50, +1), QPoint(0, 40));      // from before the wall onto the first device
}

TEST_F(LayerMove, BorderAndOverlapShiftTheLanding) {
  fScreen.Wall.Covering = 100;  // steps of 1820
  fMoving->SetBorderType(boEdge);
  fMoving->SetBorderSizeH(10);
  fMoving->SetBorderSizeV(10);
  // Bordered, the layer is 220 long; the third device starts at 3640, its overlap ends at 3740.
  EXPECT_EQ(Move(100, +1), QPoint(3740, 30));
  // Going back, the 220-long layer ends at 1820, where the second device begins: 1820 - 220 =
  // 1600. In both moves vPos is 40 - 10 = 30.
  EXPECT_EQ(Move(3800, -1), QPoint(1600, 30));
}

TEST_F(LayerMove, StaysWithoutAStepOrASource) {
  // A covering equal to the device width makes the steps zero, so the layer stays where it is.
  fScreen.Wall.Covering = 1920;
  EXPECT_EQ(Move(100, +1), QPoint(100, 40));
  fScreen.Wall.Covering = 0;
  EXPECT_EQ(fChecks.GetPresetLayerAvailablePosition(0, 1, +1, 48), QPoint(100, 40));
  // Preset 90 is out of range, so the layer also stays.
  EXPECT_EQ(fChecks.GetPresetLayerAvailablePosition(90, 1, +1, 1), QPoint(100, 40));
}

}  // namespace

namespace {

// Preset 0 has background 0, title 7 and PIP 13 on source 1. Preset 1 has background 0, PIP 13 on
// source 3 and PIP 14.
TEST_F(PipChecks, TwoPresetsComparedByElementType) {
  Source(3, stLive, 3);
  Use(0, 0);
  Use(7, 1);
  Pip(13, 0);
  fPresets.GetItem(0)->SetSourceNumber(13, 1);
  Use(0, 0, 1);
  Pip(13, 0, 1);
  fPresets.GetItem(1)->SetSourceNumber(13, 3);
  Pip(14, 255, 1);
  int onlySecond = -1, onlyFirst = -1, changed = -1;
  ASSERT_TRUE(fChecks.GetPresetElementTypeChangedCount(0, 1, aetPip, onlySecond, onlyFirst, changed));
  // For PIPs, 14 is only in the second preset, none is only in the first, and 13 changed its
  // source.
  EXPECT_EQ(std::tuple(onlySecond, onlyFirst, changed), std::tuple(1, 0, 1));
  ASSERT_TRUE(fChecks.GetPresetElementTypeChangedCount(0, 1, aetTitle, onlySecond, onlyFirst, changed));
  // For titles, 7 is only in the first preset.
  EXPECT_EQ(std::tuple(onlySecond, onlyFirst, changed), std::tuple(0, 1, 0));
  EXPECT_TRUE(fChecks.CheckPresetSameBackgroundSource(0, 1));
  // Preset 1 has no title, so the title sources differ.
  EXPECT_FALSE(fChecks.CheckPresetSameTitleSource(0, 1));

  // Without a background in one of them: false, the outputs untouched.
  onlySecond = onlyFirst = changed = -1;
  EXPECT_FALSE(fChecks.GetPresetElementTypeChangedCount(0, 2, aetPip, onlySecond, onlyFirst, changed));
  EXPECT_EQ(std::tuple(onlySecond, onlyFirst, changed), std::tuple(-1, -1, -1));
}

TEST_F(PipChecks, LongestTransitionsSkipCutsAndElementsWithoutSource) {
  Use(0, 0);
  fElements.GetItem(0)->SetTransitionIn(trFading);
  fElements.GetItem(0)->SetTransitionDurationIn(20);
  Use(7, -1);
  fElements.GetItem(7)->SetTransitionIn(trFading);
  fElements.GetItem(7)->SetTransitionDurationIn(90);
  Pip(13, 0);
  fElements.GetItem(13)->SetTransitionIn(trCleanCut);
  fElements.GetItem(13)->SetTransitionDurationIn(70);
  fElements.GetItem(13)->SetTransitionOut(trSlideLeftToRight);
  fElements.GetItem(13)->SetTransitionDurationOut(35);
  // Title 7's 90 is skipped because it has no source, and PIP 13's 70 because it is a clean cut.
  EXPECT_EQ(fChecks.GetPresetTransitionInMaxDuration(0), 20);
  EXPECT_EQ(fChecks.GetPresetTransitionOutMaxDuration(0), 35);
  // Preset 1 has no elements, so its longest transition is 0.
  EXPECT_EQ(fChecks.GetPresetTransitionInMaxDuration(1), 0);
}

TEST_F(PipChecks, TwoPipsOnADeviceInDepthOrder) {
  Source(2, stFrame, 1);
  Use(0, 2);
  Pip(13, 0);
  Pip(14, 10);
  // While the depth list is empty, 13 comes first and 14 second.
  int p1 = 0, p2 = 0;
  fChecks.GetPresetPIPOnDevice(0, 0, p1, p2);
  EXPECT_EQ(std::pair(p1, p2), std::pair(13, 14));
  fPresets.GetItem(0)->GetLiveElementDepth().Add(14);
  fPresets.GetItem(0)->GetLiveElementDepth().Add(13);
  fChecks.GetPresetPIPOnDevice(0, 0, p1, p2);
  EXPECT_EQ(std::pair(p1, p2), std::pair(13, 14));  // 14 is listed first: P2
  fPresets.GetItem(0)->GetLiveElementDepth().SwapIndex(0, 1);
  fChecks.GetPresetPIPOnDevice(0, 0, p1, p2);
  EXPECT_EQ(std::pair(p1, p2), std::pair(14, 13));
  fChecks.GetPresetPIPOnDevice(0, 1, p1, p2);
  // Device 1 has no PIP, so both outputs are -1.
  EXPECT_EQ(std::pair(p1, p2), std::pair(-1, -1));
}

TEST_F(LayerChecks, DifferencesBetweenTwoLayers) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  // Elements 0 and 1 start out alike.
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 1, 1), 0);
  EXPECT_FALSE(fChecks.CheckPresetLayersSequenced(0, 1, 1));
  fElements.GetItem(1)->SetTransparency(50);
  fElements.GetItem(1)->SetHPos(10);
  fElements.GetItem(1)->SetMaskVSize(3);
  // Three properties now differ. The kinds 1, 2 and 3 count 3, 1 and 2 of them, while kind 4 and
  // element 52, past the 52 layers, give the largest int.
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 1, 1), 3);
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 1, 2), 1);
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 1, 3), 2);
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 1, 4), kLargest);
  EXPECT_EQ(fChecks.CheckPresetLayersDifferences(0, 52, 1), kLargest);
  EXPECT_TRUE(fChecks.CheckPresetLayersSequenced(0, 1, 1));
  EXPECT_FALSE(fChecks.CheckPresetLayersSequenced(0, 1, 3));
  EXPECT_TRUE(fChecks.CheckPresetLayersSequenced(0, 1, 0));
  EXPECT_TRUE(fChecks.CheckPresetLayersSequenced(-1, 1, 2));
}

TEST_F(LayerChecks, SameDevicesAllDevicesAndTheBottomLayer) {
  Source(0, stLive, 1);
  Source(1, stFrame, 1);
  Layer(0, 0);
  Layer(1, 0);
  // Both layers lie on the left device.
  EXPECT_TRUE(fChecks.CheckLayerOnSameDevices(0, 0, 0, 1));
  EXPECT_FALSE(fChecks.CheckLayerOnSameDevices(0, 0, 1, 1));  // as a frame, 1 fills the wall
  EXPECT_TRUE(fChecks.CheckLayerOnSameDevices(0, 0, -1, 1));
  // Element 1 with source 1, a frame, covers every device; element 0 with live source 0 does not.
  EXPECT_TRUE(fChecks.CheckLayerOnAllDevices(1, 1));
  EXPECT_FALSE(fChecks.CheckLayerOnAllDevices(0, 0));
  // Third family: elements 0..51 are layers; preset 0 is empty in the live list.
  TkvElement& full = *fElements.GetItem(2);
  // At 3840 by 1080, element 2 covers the whole two-device wall. It is the bottom layer while
  // listed after element 0, and no longer once swapped to the front of the list.
  full.SetHSize(3840);
  full.SetVSize(1080);
  fPresets.GetItem(0)->GetLiveElementDepth().Add(0);
  fPresets.GetItem(0)->GetLiveElementDepth().Add(2);
  EXPECT_TRUE(fChecks.CheckPresetLayerBackground(0, 2));
  fPresets.GetItem(0)->GetLiveElementDepth().SwapIndex(0, 1);
  EXPECT_FALSE(fChecks.CheckPresetLayerBackground(0, 2));
}

TEST_F(LayerChecks, ThirdFamilyPresetsHaveNoBackgroundToCompare) {
  Source(0, stLive, 1);
  Layer(0, 0);
  Layer(0, 0, 1);
  int onlySecond = 7, onlyFirst = 7, changed = 7;
  // Third-family presets have no background, so the call returns false and leaves the outputs at
  // 7.
  EXPECT_FALSE(fChecks.GetPresetElementTypeChangedCount(0, 1, aetLayer, onlySecond, onlyFirst, changed));
  EXPECT_EQ(std::tuple(onlySecond, onlyFirst, changed), std::tuple(7, 7, 7));
}

}  // namespace
