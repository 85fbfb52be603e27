/*
 * Tests how a Tern2 wall puts a preset's elements on device layers. TRecordingTern2MultiDriver
 * gives direct access to each unit's layer bookkeeping and records the commands sent. Assign
 * passes element lists to SetDeviceAssignPresetElementsToLayers, and Ids reads back the element id
 * on each slot of a kind, with -1 for an empty slot. The cases show an element reusing the program
 * slot that holds its tag while the others still fit, using the slot with its source only when no
 * slot has the tag, and otherwise taking a free slot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tern2WallFixture.h"

namespace {

using ::testing::ElementsAre;

// Modes, presets and kinds as passed to the wall; by the conversions, preset 1 is memory 0, preset
// 2 is memory 1, and live slot s is layer s + 1.
constexpr int kMixer = 0, kMatrix = 2;
constexpr int kProgram = 1, kPreview = 2;
constexpr int kLive = 1, kLogo = 3;

// The element ids of a kind's slots in a preset of a device.
std::vector<int> Ids(TTern2MultiDriver& wall, int device, int preset, int kind) {
  std::vector<int> ids;
  // Runs over the kind's layer numbers from its first slot to its last, for example live layers 1
  // to 4 for four slots.
  for (int layer = CITELayerIndex(kind, 0); layer <= CITELayerIndex(kind, wall.GetMaxLayers(kind) - 1); ++layer)
    ids.push_back(wall.GetDevicePresetLayerElement(device, preset, kind, layer));
  return ids;
}

struct TElements {
  TIntegerList ids, sources, inputs;
  QStringList tags;
  // Each element gets source id + 10 and input 1, so no two elements share a source.
  TElements(std::initializer_list<std::pair<int, const char*>> elements) {
    for (const auto& [id, tag] : elements) {
      ids.Add(id);
      tags << tag;
      sources.Add(id + 10);  // distinct sources
      inputs.Add(1);
    }
  }
};

void Assign(TTern2MultiDriver& wall, int device, int mode, int preset, int kind, const TElements& e) {
  wall.SetDeviceAssignPresetElementsToLayers(device, mode, preset, kind, e.ids, e.tags, e.sources, e.inputs);
}

TEST(Tern2Assignment, AnElementKeepsItsLayerWhenTheRestStillFits) {
  TRecordingTern2MultiDriver wall(1);
  wall.Unit(0).SetLayerElementInfo(0, kLive, 2, Element(7, "A", 50, 1));  // program memory: A on slot 2
  Assign(wall, 0, kMixer, kPreview, kLive, {{1, "B"}, {2, "A"}});
  // A keeps slot 2, the slot it holds in program memory, and B takes the first free slot, 0.
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(1, -1, 2, -1));

  // A would leave one slot for three elements: it does not keep slot 2, nor look for its source.
  Assign(wall, 0, kMixer, kPreview, kLive, {{2, "A"}, {1, "B"}, {3, "C"}, {4, "D"}});
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(2, 1, 3, 4));
  // Element 3 sits on slot 2, which is live layer 3.
  EXPECT_EQ(wall.GetDevicePresetElementLayer(0, kPreview, kLive, 3), 3);
}

TEST(Tern2Assignment, SameSourceOnlyWhenNoSlotHasTheTag) {
  TRecordingTern2MultiDriver wall(1);
  wall.Unit(0).SetLayerElementInfo(0, kLive, 3, Element(7, "X", 14, 1));  // device source of element 3
  wall.Unit(0).SetLayerElementInfo(0, kLive, 1, Element(8, "Y", 99, 1));
  Assign(wall, 0, kMixer, kPreview, kLive, {{3, "new"}});
  // Element 3 has source 13, which the device holds as 14, the source on program slot 3; since no
  // slot has the tag "new", the element goes there.
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(-1, -1, -1, 3));
}

TEST(Tern2Assignment, MultiDeviceScreensPreferALayerFreeInBothPresets) {
  for (int devices : {1, 2}) {
    TRecordingTern2MultiDriver wall(devices);
    wall.Unit(0).SetLayerElementInfo(0, kLive, 0, Element(7, "X", 50, 1));
    wall.Unit(0).SetLayerElementInfo(0, kLive, 1, Element(8, "Y", 51, 1));
    Assign(wall, 0, kMixer, kPreview, kLive, {{1, "Z"}});
    // With one device the element takes slot 0, the first free preview slot; with two it skips
    // slots 0 and 1, which are taken in program, and takes slot 2.
    EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(devices == 1 ? 1 : -1, -1, devices == 1 ? -1 : 1, -1))
        << devices << " devices";
  }
}

TEST(Tern2Assignment, ElementsBeyondTheSlotsAreLeftOut) {
  TRecordingTern2MultiDriver wall(1);
  Assign(wall, 0, kMixer, kPreview, kLogo, {{1, "a"}, {2, "b"}, {3, "c"}});
  // Logos have two slots, so the third element is dropped.
  EXPECT_THAT(Ids(wall, 0, kPreview, kLogo), ElementsAre(1, 2));
  // Short lists give the elements beyond them an empty tag and no source.
  TIntegerList ids;
  ids.Add(5);
  wall.SetDeviceAssignPresetElementsToLayers(0, kMixer, kPreview, kLive, ids, {}, {}, {});
  // The element lands on slot 0 of memory 1, the preview, with tag "" and source and input -1.
  EXPECT_EQ(wall.Unit(0).GetLayerElementInfo(1, kLive, 0), Element(5, "", -1, -1));
}

TEST(Tern2Assignment, MatrixModesTakeExactlyTwoLiveElements) {
  TRecordingTern2MultiDriver wall(1);
  Assign(wall, 0, kMatrix, kPreview, kLive, {{1, "a"}, {2, "b"}});
  // In matrix mode two live elements go to slots 0 and 2; three elements, or the logo kind, assign
  // nothing.
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(1, -1, 2, -1));
  Assign(wall, 0, kMatrix, kPreview, kLive, {{1, "a"}, {2, "b"}, {3, "c"}});
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(-1, -1, -1, -1));
  Assign(wall, 0, kMatrix, kPreview, kLogo, {{1, "a"}, {2, "b"}});
  EXPECT_THAT(Ids(wall, 0, kPreview, kLogo), ElementsAre(-1, -1));
}

TEST(Tern2Assignment, InvalidArgumentsChangeNothing) {
  TRecordingTern2MultiDriver wall(1);
  Assign(wall, 3, kMixer, kPreview, kLive, {{1, "a"}});
  wall.SetDeviceUpdatePresetElementInfo(0, kPreview, 4, 1, "t", 1, 1);
  // Device 3 is outside the one-device wall and kind 4 is not a layer kind, so neither call stores
  // anything and the bookkeeping stays at its default.
  EXPECT_EQ(wall.GetDevicePresetLayerElement(0, kPreview, 4, 1), -1);
  EXPECT_EQ(wall.GetDevicePresetElementLayer(0, 3, kLive, -1), -1);  // a memory the bookkeeping does not hold
  EXPECT_EQ(wall.Unit(0).GetLayers(), TPresetsLayers());
}

TEST(Tern2Assignment, UpdateResetAndCopy) {
  TRecordingTern2MultiDriver wall(2);
  Assign(wall, 1, kMixer, kPreview, kLive, {{1, "a"}, {2, "b"}});
  // Source 4 is stored as 5 and input 3 as given, on slot 1 of the preview memory, where element 2
  // sits.
  wall.SetDeviceUpdatePresetElementInfo(1, kPreview, kLive, 2, "c", 4, 3);
  EXPECT_EQ(wall.Unit(1).GetLayerElementInfo(1, kLive, 1), Element(2, "c", 5, 3));
  // Copying preview to program gives program the same ids; the reset then empties only element 1's
  // slot, and the preview reset clears every slot.
  wall.SetDevicesCopyPresetElementsAssignment(false, kPreview, kProgram);
  EXPECT_THAT(Ids(wall, 1, kProgram, kLive), ElementsAre(1, 2, -1, -1));
  wall.SetDeviceResetPresetElementAssignment(1, kProgram, kLive, 1);
  EXPECT_THAT(Ids(wall, 1, kProgram, kLive), ElementsAre(-1, 2, -1, -1));
  wall.SetDevicesResetPresetElementsAssignment(false, kPreview);
  EXPECT_THAT(Ids(wall, 1, kPreview, kLive), ElementsAre(-1, -1, -1, -1));
}

TEST(Tern2Optimisation, ElementsInPlaceSendOnlyTheIdentityList) {
  TRecordingTern2MultiDriver wall(1);
  wall.Unit(0).SetLayerElementInfo(1, kLive, 0, Element(1, "A", 11, 1));
  wall.Unit(0).SetLayerElementInfo(0, kLive, 0, Element(9, "A", 11, 1));
  // Element 9 in program slot 0 has the same tag and source as element 1 in preview slot 0, so
  // nothing moves. The call returns false, and the take holds only the plain copy list: live
  // layers 1 to 4, then 0, then 5 and 6, with no COPY_LAYER_CTRL.
  EXPECT_FALSE(wall.SetDevicesOptimizePresetElementsAssignment(false, kPreview));
  EXPECT_THAT(wall.Take(), ElementsAre("D0 COPY_LAYER_LIST[1,1]=1", "D0 COPY_LAYER_LIST[1,2]=2",
                                       "D0 COPY_LAYER_LIST[1,3]=3", "D0 COPY_LAYER_LIST[1,4]=4",
                                       "D0 COPY_LAYER_LIST[1,0]=0", "D0 COPY_LAYER_LIST[1,5]=5",
                                       "D0 COPY_LAYER_LIST[1,6]=6"));
}

TEST(Tern2Optimisation, SwappedElementsMoveUpInOrder) {
  TRecordingTern2MultiDriver wall(2);
  // Only device 0 is selected, so the take holds only D0 lines.
  wall.FilterDeviceByIndex(0);
  TTern2Device& unit = wall.Unit(0);
  unit.SetLayerElementInfo(1, kLive, 0, Element(1, "A", 11, 1));
  unit.SetLayerElementInfo(1, kLive, 1, Element(2, "B", 12, 2));
  unit.SetLayerElementInfo(0, kLive, 0, Element(2, "B", 12, 2));
  unit.SetLayerElementInfo(0, kLive, 1, Element(1, "A", 11, 1));
  // Preview holds A and B on slots 0 and 1, program holds B and A on the same slots; optimising
  // moves A to slot 1 and B to slot 2 and returns true.
  EXPECT_TRUE(wall.SetDevicesOptimizePresetElementsAssignment(true, kPreview));
  EXPECT_THAT(Ids(wall, 0, kPreview, kLive), ElementsAre(-1, 1, 2, -1));
  // The two changed entries follow the plain live list, then come the remaining entries and
  // COPY_LAYER_CTRL=2.
  EXPECT_THAT(wall.Take(),
              ElementsAre("D0 COPY_LAYER_LIST[1,1]=1", "D0 COPY_LAYER_LIST[1,2]=2", "D0 COPY_LAYER_LIST[1,3]=3",
                          "D0 COPY_LAYER_LIST[1,4]=4", "D0 COPY_LAYER_LIST[1,1]=2", "D0 COPY_LAYER_LIST[1,2]=3",
                          "D0 COPY_LAYER_LIST[1,0]=0", "D0 COPY_LAYER_LIST[1,5]=5", "D0 COPY_LAYER_LIST[1,6]=6",
                          "D0 COPY_LAYER_CTRL=2"));
}

TEST(Tern2LayerFocus, BlinksThePreviewLayerOfTheElement) {
  TRecordingTern2MultiDriver wall(2);
  wall.Unit(1).SetLayerElementInfo(1, kLive, 2, Element(4, "x"));
  // Element 4 is on device 1's preview slot 2, which is layer 3: device 0 does not hold it and
  // gets blinking off, while device 1 gets the layer and then blinking on.
  wall.SetDevicesElementLayerFocus(false, 4);
  EXPECT_THAT(wall.Take(), ElementsAre("D0 CLIGN_ENABLE=0", "D1 CLIGN_LAYER=3", "D1 CLIGN_ENABLE=1"));
}

}  // namespace
