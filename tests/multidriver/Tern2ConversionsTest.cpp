/*
 * Tests the Tern2 value conversions, where each function turns one value into another taken from a
 * fixed table. The table cases check first and last rows, crossed pairs and the fallback for
 * values outside a table. Transitions convert to a pair of values. A T-bar position is scaled into
 * the device's range from whichever end the device started at, and frames and logos map to bit
 * numbers of a valid flag.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Tern2Conversions.h"

namespace {

// One conversion check: name serves as both the test name and the printed parameter, and convert
// holds either a one-argument function or a layer conversion with its kind fixed.
struct TConversionCase {
  std::string name;
  std::function<int(int)> convert;
  int input;
  int expected;
};
// Lets googletest print a failing case by its name instead of its bytes.
void PrintTo(const TConversionCase& c, std::ostream* os) { *os << c.name; }

class Tern2Conversion : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(Tern2Conversion, GivesTheDeviceValue) { EXPECT_EQ(GetParam().convert(GetParam().input), GetParam().expected); }

// The edges of each table: first and last rows, a crossed pair, and the "any other" row.
INSTANTIATE_TEST_SUITE_P(
    Tables, Tern2Conversion,
    ::testing::Values(
        TConversionCase{"SwitcherModeSEB", CETISwitcherMode, 1, 2},
        TConversionCase{"SwitcherModeMatrix", CETISwitcherMode, 2, 1},
        TConversionCase{"SwitcherModeSyncMatrix", CETISwitcherMode, 3, 3},
        TConversionCase{"SwitcherModeOther", CETISwitcherMode, 7, 0},
        TConversionCase{"OutputFormatSameNumber", CETIOutputFormat, 9, 9},
        TConversionCase{"OutputFormatSVGA", CETIOutputFormat, 10, 11},
        TConversionCase{"OutputFormatXGA", CETIOutputFormat, 12, 12},
        TConversionCase{"OutputFormatHDTV", CETIOutputFormat, 28, 27},
        TConversionCase{"OutputFormatOutOfRange", CETIOutputFormat, 29, 12},
        TConversionCase{"OutputFormatNegative", CETIOutputFormat, -1, 12},
        TConversionCase{"ReferenceInput4SDI", CETIOutputReference, 14, 14},
        TConversionCase{"ReferenceInput5Analog", CETIOutputReference, 15, 0},
        TConversionCase{"StandardPAL", CETISignalStandard, 2, 7},
        TConversionCase{"StandardSECAM", CETISignalStandard, 3, 6},
        TConversionCase{"StandardAuto", CETISignalStandard, 0, 0},
        TConversionCase{"PresetProgram", CETIPresetIndex, 1, 0},
        TConversionCase{"PresetPreview", CETIPresetIndex, 2, 1},
        TConversionCase{"PresetOther", CETIPresetIndex, 0, 3},
        TConversionCase{"Frame1", CETIFrameIndex, 1, 9},
        TConversionCase{"Frame8", CETIFrameIndex, 8, 16},
        TConversionCase{"Frame9", CETIFrameIndex, 9, 0},
        TConversionCase{"Logo8", CETILogoIndex, 8, 8},
        TConversionCase{"Logo0", CETILogoIndex, 0, 0},
        TConversionCase{"BorderShadow", CETIBorderStyle, 1, 3},
        TConversionCase{"BorderEdge", CETIBorderStyle, 3, 1},
        TConversionCase{"BorderNone", CETIBorderStyle, 0, 0},
        TConversionCase{"BorderTopLeft", CETIBorderPosition, 0, 2},
        TConversionCase{"BorderBottomLeft", CETIBorderPosition, 3, 1},
        TConversionCase{"EDIDWVGA", CETIEDIDFormat, 2, 8},
        TConversionCase{"EDID2K", CETIEDIDFormat, 18, 18},
        TConversionCase{"EDIDCustom", CETIEDIDFormat, 19, 19},
        TConversionCase{"EDIDRate50", CETIEDIDRate, 0, 6},
        TConversionCase{"EDIDRate60", CETIEDIDRate, 1, 8},
        TConversionCase{"EDIDRate75", CETIEDIDRate, 3, 10},
        TConversionCase{"AspectOut2", CETIAspectRatioOut, 2, 1},
        TConversionCase{"AspectOut1", CETIAspectRatioOut, 1, 2},
        TConversionCase{"AspectBack1", CITEAspectRatioOut, 1, 2},
        TConversionCase{"AspectBack2", CITEAspectRatioOut, 2, 1},
        TConversionCase{"KeyingChroma", CETIKeyingType, 2, 3},
        TConversionCase{"KeyingDSKLuma", CETIKeyingType, 3, 0},
        TConversionCase{"KeyingLuma", CETIKeyingType, 1, 2},
        TConversionCase{"LiveLayerToSlot", [](int layer) { return CETILayerIndex(1, layer); }, 4, 3},
        TConversionCase{"FrameLayerToSlot", [](int layer) { return CETILayerIndex(2, layer); }, 0, 0},
        TConversionCase{"LogoLayerToSlot", [](int layer) { return CETILayerIndex(3, layer); }, 6, 1},
        TConversionCase{"OtherKindToSlot", [](int layer) { return CETILayerIndex(4, layer); }, 6, 0},
        TConversionCase{"LiveSlotToLayer", [](int slot) { return CITELayerIndex(1, slot); }, 0, 1},
        TConversionCase{"LogoSlotToLayer", [](int slot) { return CITELayerIndex(3, slot); }, 1, 6}),
    [](const auto& info) { return info.param.name; });

// Unlisted inputs such as 7 or -1 fall back to {0, 0}, the same as 0, while 3 and 6 bound the
// inputs that give 2 as the first value, with 0 and 3 as the second.
TEST(Tern2Conversion, Transitions) {
  EXPECT_EQ(CETITransition(2), (TTern2TransitionValue{1, 0}));   // fading
  EXPECT_EQ(CETITransition(3), (TTern2TransitionValue{2, 0}));   // first slide
  EXPECT_EQ(CETITransition(6), (TTern2TransitionValue{2, 3}));   // last slide
  EXPECT_EQ(CETITransition(0), (TTern2TransitionValue{0, 0}));   // cut
  EXPECT_EQ(CETITransition(7), (TTern2TransitionValue{0, 0}));   // a wipe
  EXPECT_EQ(CETITransition(-1), (TTern2TransitionValue{0, 0}));
}

// One T-bar case: the end the device started from, the position, and the expected device value.
struct TTBarCase {
  std::string name;
  int start;
  int position;
  int expected;
};
void PrintTo(const TTBarCase& c, std::ostream* os) { *os << c.name; }

class Tern2TBar : public ::testing::TestWithParam<TTBarCase> {};

// Positions run to 1024 and device values to 1000, rounded half to even: 64 gives 62.5, so 62, and
// 192 gives 187.5, so 188. From a start of 1000 the value counts down as 1000 minus the scaled
// value, so 64 gives 938, and any other start, such as 500, gives 0.
TEST_P(Tern2TBar, FollowsTheEndTheDeviceStartedAt) {
  EXPECT_EQ(Tern2TBarValue(GetParam().start, GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, Tern2TBar,
                         ::testing::Values(TTBarCase{"OneRoundsUp", 0, 1, 1},
                                           TTBarCase{"TieRoundsDownToEven", 0, 64, 62},
                                           TTBarCase{"TieRoundsUpToEven", 0, 192, 188},
                                           TTBarCase{"Half", 0, 512, 500},
                                           TTBarCase{"Top", 0, 1024, 1000},
                                           TTBarCase{"FromTheTopAtTheTop", 1000, 1024, 0},
                                           TTBarCase{"FromTheTopHalf", 1000, 512, 500},
                                           TTBarCase{"FromTheTopTie", 1000, 64, 938},
                                           TTBarCase{"UnknownStart", 500, 512, 0}),
                         [](const auto& info) { return info.param.name; });

// Frame n maps to bit n - 1, while logo n maps to bit n.
TEST(Tern2ValidBits, FramesFromBitZeroLogosAtTheirSlot) {
  EXPECT_EQ(Tern2FrameValidBit(1), 0);
  EXPECT_EQ(Tern2FrameValidBit(8), 7);
  EXPECT_EQ(Tern2LogoValidBit(1), 1);
  EXPECT_EQ(Tern2LogoValidBit(8), 8);
}

}  // namespace
