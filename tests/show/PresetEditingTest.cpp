// The depth lists follow the elements and their sources while a preset is edited.

#include <gtest/gtest.h>

#include <vector>

#include "kvPresetEditing.h"

namespace {

// One preset is taken through a chain of edits, and after each group the live and logo depth lists
// are read back as a pair and compared.
TEST(PresetEditing, DepthListsFollowElementsAndSources) {
  const QSize wall(3840, 1080);
  TkvElementList elements;
  elements.Reset(astTern2);
  elements.GetItem(2)->SetHSize(3840);
  elements.GetItem(2)->SetVSize(1080);
  elements.GetItem(5)->SetElementType(aetBackground);
  TkvSource live, logo, frame;
  live.SetSType(stLive);
  logo.SetSType(stLogo);
  frame.SetSType(stFrame);
  TkvPreset preset;
  // The lambda reads both lists again on each call, so each check sees the preset as the edits
  // before it left it.
  const auto lists = [&] {
    return std::pair(preset.GetLiveElementDepth().GetItems(), preset.GetLogoElementDepth().GetItems());
  };
  using TLists = std::pair<std::vector<qint32>, std::vector<qint32>>;

  KvSetPresetElement(preset, elements, wall, 0, true, nullptr);
  KvSetPresetElement(preset, elements, wall, 1, true, &live);
  // Element 2 was sized to the whole 3840 x 1080 wall, so it goes last in the expected {1, 0, 2}.
  KvSetPresetElement(preset, elements, wall, 2, true, &live);  // fills the wall: the bottom
  EXPECT_EQ(lists(), TLists({1, 0, 2}, {}));
  KvSetPresetElementSource(preset, elements, wall, 1, 7, stLive);  // keeps its place
  EXPECT_EQ(preset.GetSourceNumber(1), 7);
  EXPECT_EQ(lists(), TLists({1, 0, 2}, {}));
  // A logo source moves element 0 from the live list to the logo list, as the next check shows.
  KvSetPresetElementSource(preset, elements, wall, 0, 3, stLogo);
  KvSetPresetElement(preset, elements, wall, 3, true, &logo);
  EXPECT_EQ(lists(), TLists({1, 2}, {3, 0}));
  KvSetPresetElementSource(preset, elements, wall, 2, 4, stFrame);
  // Element 2 has already left the live list through its frame source. Removing element 3 now
  // leaves only element 0 in the logo list.
  KvSetPresetElement(preset, elements, wall, 3, false, &logo);
  EXPECT_FALSE(preset.GetElementInPreset(3));
  EXPECT_EQ(lists(), TLists({1}, {0}));
  KvSetPresetElement(preset, elements, wall, 4, true, &frame);
  KvSetPresetElementSource(preset, elements, wall, 1, -1, stBlack);  // no source: lists stay
  // Element 5 was typed as a background, so it enters the preset without entering either list.
  KvSetPresetElement(preset, elements, wall, 5, true, &live);        // not a layer
  EXPECT_TRUE(preset.GetElementInPreset(5));
  EXPECT_EQ(lists(), TLists({1}, {0}));
}

}  // namespace
