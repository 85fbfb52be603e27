// Per-device use counts of a preset on a two-device wall: which elements each device
// shows, and which of them share a source, a kind, a keyed source or an input.

#include <gtest/gtest.h>

#include "ScreenContentFixture.h"

namespace {

using PresetDeviceUse = ScreenContentFixture;

// First family: elements 0..6 backgrounds, 7..12 titles, 13..22 PIPs, 23..25 logos.
TEST_F(PresetDeviceUse, FirstFamilyCountsBackgroundsEverywhereAndPipsAndLogosWhereTheyAre) {
  fScreen.ScreenType = astTern;
  fElements.Reset(astTern);
  Source(0, stLive, 1);
  Source(1, stLive, 2);
  Source(2, stLogo, 3);
  Use(0, 0);                   // background
  Place(Use(13, 1), 0, 85);    // PIP on the left device
  Place(Use(23, 2), 200, 10);  // logo on the right device
  Place(Use(14, 1), 255, 85);  // the same source in a PIP on the right device

  const TkvPresetDeviceUse use(fScreen, 0);
  EXPECT_EQ(use.SourceUsed(0, 0), 1);
  EXPECT_EQ(use.SourceUsed(1, 0), 1);
  EXPECT_EQ(use.SourceUsed(0, 1), 1);
  EXPECT_EQ(use.SourceUsed(1, 1), 1);
  EXPECT_EQ(use.SourceTypeUsed(0, stLive), 2);
  EXPECT_EQ(use.SourceTypeUsed(0, stLogo), 0);
  EXPECT_EQ(use.SourceTypeUsed(1, stLogo), 1);
  EXPECT_EQ(use.SourceTypeUsed(1, stLive), 2);
  EXPECT_EQ(use.KeyedSourceUsed(0), -1);
  // Out of range asks count nothing.
  EXPECT_EQ(use.SourceUsed(2, 0), 0);
  EXPECT_EQ(use.SourceUsed(0, 48), 0);
  EXPECT_EQ(use.SourceTypeUsed(-1, stLive), 0);
}

TEST_F(PresetDeviceUse, InputsAreSharedThroughTheValueOrTheMatrixAssignment) {
  fScreen.ScreenType = astTern;
  fElements.Reset(astTern);
  Source(0, stLive, 1);
  Source(3, stLive, 1);     // another source on the same device input
  Source(4, stLive, 7, 2);  // through matrix 2, switched to input index 0 for the preview
  Source(5, stFrame, 2);
  Source(6, stFrame, 2);
  Use(0, 0);                 // background, input 1
  Place(Use(13, 5), 0, 85);  // a frame in a PIP takes no frame place
  Use(7, 6);                 // title with frame 2
  fInputs.GetItem(0)->SetAssignedSource(apsNext, 4);

  fPresets.GetItem(0)->SetPresetStatus(apsNext);
  const TkvPresetDeviceUse next(fScreen, 0);
  EXPECT_EQ(next.SourceInputUsed(0, 3), 1);
  EXPECT_EQ(next.SourceInputUsed(0, 4), 1);
  EXPECT_EQ(next.SourceInputUsed(1, 5), 1);

  // Not on program or preview: live sources have no input.
  fPresets.GetItem(0)->SetPresetStatus(apsUndefined);
  const TkvPresetDeviceUse idle(fScreen, 0);
  EXPECT_EQ(idle.SourceInputUsed(0, 3), 0);
  EXPECT_EQ(idle.SourceInputUsed(0, 5), 1);

  // On program the matrix source is on no input yet.
  fPresets.GetItem(0)->SetPresetStatus(apsActual);
  EXPECT_EQ(TkvPresetDeviceUse(fScreen, 0).SourceInputUsed(0, 4), 0);
}

TEST_F(PresetDeviceUse, ThirdFamilyLayersAndTheFirstKeyedSource) {
  fScreen.ScreenType = astTern2;
  fElements.Reset(astTern2);
  Source(0, stLive, 1).SetKeyingType(sktLuma);
  Source(1, stLive, 2).SetKeyingType(sktChroma);
  Source(2, stFrame, 1);
  TkvElement& right = Use(3, 1);  // keyed, right device only
  right.SetHPos(1500);
  right.SetHSize(100);
  right.SetVSize(100);
  TkvElement& left = Use(5, 0);  // keyed, left device only
  left.SetHSize(100);
  left.SetVSize(100);
  Use(9, 2);  // a frame fills the wall

  const TkvPresetDeviceUse use(fScreen, 0);
  EXPECT_EQ(use.KeyedSourceUsed(0), 0);
  EXPECT_EQ(use.KeyedSourceUsed(1), 1);
  EXPECT_EQ(use.SourceTypeUsed(0, stFrame), 1);
  EXPECT_EQ(use.SourceTypeUsed(1, stFrame), 1);
  EXPECT_EQ(use.SourceTypeUsed(0, stLive), 1);
}

TEST_F(PresetDeviceUse, NothingForAnInvalidPresetOrWithoutDevices) {
  fElements.Reset(astTern2);
  Source(0, stLive, 1).SetKeyingType(sktLuma);
  Use(0, 0);
  for (int preset : {-1, 90}) {
    const TkvPresetDeviceUse use(fScreen, preset);
    EXPECT_EQ(use.SourceTypeUsed(0, stLive), 0);
    EXPECT_EQ(use.KeyedSourceUsed(0), -1);
  }
  fScreen.Wall.DeviceCount = 0;
  EXPECT_EQ(TkvPresetDeviceUse(fScreen, 0).DeviceCount(), 0);
  // No show: no sources, nothing counted.
  fScreen.Wall.DeviceCount = 2;
  fScreen.Sources = nullptr;
  EXPECT_EQ(TkvPresetDeviceUse(fScreen, 0).SourceTypeUsed(0, stLive), 0);
}

}  // namespace
