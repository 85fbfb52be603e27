// The wall arithmetic, checked against values worked out by hand: sizes from both format
// tables, PIP limits and PIP/logo/layer placement on several walls and overlaps, and the
// neutral answers where a divisor would be 0 or less.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "TestSupport.h"
#include "kvFormatTables.h"
#include "kvScreenGeometry.h"

namespace {

// Fills a TkvWall field by field without going through KvMakeWall, so these tests fix the device
// count, device size, overlap, direction and mode directly. The wall is horizontal and in mixer
// mode unless the caller says otherwise.
TkvWall Wall(int n, QSize device, int cov, TKorvaSoftedgeType direction = astHorizontal,
             TKorvaScreenMode mode = asmMixer) {
  TkvWall wall;
  wall.DeviceCount = n;
  wall.DeviceSize = device;
  wall.Covering = cov;
  wall.Direction = direction;
  wall.Mode = mode;
  return wall;
}

// Device sizes shared by the tables below: kXga gives a 1024-pixel step when there is no overlap,
// and kHd gives 1920 across and 1080 down.
const QSize kXga(1024, 768);
const QSize kHd(1920, 1080);

// Each table is checked at codes inside its range and just past both ends. Code 49 and code -1
// give QSize(0, 0) rather than a size, and so does output format 29.
TEST(FormatTables, SizesAtTheirCodesAndNothingOutside) {
  EXPECT_EQ(KvTernFormatSize(0), QSize(800, 600));
  EXPECT_EQ(KvTernFormatSize(16), QSize(1364, 1024));
  EXPECT_EQ(KvTernFormatSize(20), QSize(1280, 720));
  EXPECT_EQ(KvTernFormatSize(41), QSize(1920, 540));
  EXPECT_EQ(KvTernFormatSize(48), QSize(1920, 1080));
  EXPECT_EQ(KvTernFormatSize(49), QSize(0, 0));
  EXPECT_EQ(KvTernFormatSize(-1), QSize(0, 0));
  EXPECT_EQ(KvOutputFormatSize(aofHDTV_1035i), QSize(1920, 1035));
  EXPECT_EQ(KvOutputFormatSize(aofComputer_SWXGAP), QSize(1366, 800));
  EXPECT_EQ(KvOutputFormatSize(aofComputer_1080p_HDTV), QSize(1920, 1080));
  EXPECT_EQ(KvOutputFormatSize(TKorvaOutputFormat(29)), QSize(0, 0));
}

// One KvMakeWall input set and the expected KvWallSize. Both ternFormatRate and format are carried
// because the screen type decides which of the two gives the device size.
struct TWallSizeCase {
  const char* name;
  TKorvaScreenType type;
  TKorvaScreenMode mode;
  TKorvaSoftedgeType direction;
  int cov;
  int n;
  int ternFormatRate;
  TKorvaOutputFormat format;
  QSize expected;
};
// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const TWallSizeCase& c, std::ostream* os) { *os << c.name; }

// Each expected length adds the devices and takes off one overlap per joint. Four HD devices
// overlapping by 200 give 4*1920 - 3*200 = 7080. In SEB mode the same wall counts two devices,
// 2*1920 - 200 = 3640. The vertical pair gives 2*1024 - 64 = 1984. The astTern rows take their
// size from the tern rate, so rate 49 leaves the wall empty. The astTern2 rows take it from the
// output format. With no device the length is 0 but the device height stays.
const TWallSizeCase kWallSizeCases[] = {
    {"TernThreeXga", astTern, asmMixer, astHorizontal, 0, 3, 4, aofComputer_XGA, {3072, 768}},
    {"TernTwoSxgaVerticalOverlap", astTern, asmMixer, astVertical, 64, 2, 8, aofComputer_XGA, {1280, 1984}},
    {"TernUnknownFormatIsEmpty", astTern, asmMixer, astHorizontal, 0, 2, 49, aofComputer_XGA, {0, 0}},
    {"Tern2FourHdOverlap", astTern2, asmMatrix, astHorizontal, 200, 4, 0, aofHDTV_1080p, {7080, 1080}},
    {"Tern2SebIsTwoDevicesLong", astTern2, asmSEB, astHorizontal, 200, 4, 0, aofHDTV_1080p, {3640, 1080}},
    {"Tern2One1035", astTern2, asmMixer, astHorizontal, 0, 1, 0, aofHDTV_1035i, {1920, 1035}},
    {"PavoHasNoGeometry", astPavo, asmMixer, astHorizontal, 100, 2, 4, aofHDTV_1080p, {0, 0}},
    {"NoDeviceNoLength", astTern2, asmMixer, astHorizontal, 100, 0, 0, aofHDTV_1080p, {0, 1080}},
};

class WallSize : public ::testing::TestWithParam<TWallSizeCase> {};
// KvMakeWall reads the device size from the output it is given. The output is set up here with
// both the format and the tern rate, and the screen type picks one of them.
TEST_P(WallSize, FromTheFirstOutput) {
  const TWallSizeCase& c = GetParam();
  TkvOutput output;
  output.SetFormat(c.format);
  output.SetTernFormatRate(c.ternFormatRate);
  EXPECT_EQ(KvWallSize(KvMakeWall(c.type, c.mode, c.direction, c.cov, c.n, &output)), c.expected);
}
// TCaseName is the name generator, so each instance is reported under the case's name string.
INSTANTIATE_TEST_SUITE_P(Table, WallSize, ::testing::ValuesIn(kWallSizeCases), TCaseName());

// maxPipSize is the expected KvMaxPIPSize of the wall. Each pair in edges is the expected
// Edge1/Edge2 range for one placement, with a PIP of pipSize.
struct TPipLimitCase {
  const char* name;
  TkvWall wall;
  int maxPipSize;
  int pipSize;
  std::vector<std::pair<int, int>> edges;  // Edge1, Edge2 per placement
};
void PrintTo(const TPipLimitCase& c, std::ostream* os) { *os << c.name; }

// Edges are clipped to 255, and a pipSize of 256 covers the whole wall. Where the step is negative
// or there are no devices, every answer is 0, so callers get a neutral range rather than a
// division by zero or less.
const TPipLimitCase kPipLimitCases[] = {
    {"ThreeXga", Wall(3, kXga, 0), 84, 64, {{1, 28}, {114, 142}, {228, 255}}},
    {"TwoXgaOverlap128", Wall(2, kXga, 128), 101, 64, {{1, 73}, {183, 255}}},
    // Both edges of the last device pass 256 (257 and 256) and stop at 255.
    {"TwoXgaVerticalHalfPip", Wall(2, kXga, 0, astVertical), 126, 128, {{1, 0}, {255, 255}}},
    {"ManyDevicesAtLeastTwo", Wall(200, kXga, 0), 2, 1, {{1, 0}}},
    // The PIP fills the wall: no room to move.
    {"PipAsLongAsTheWall", Wall(2, kXga, 0), 126, 256, {{0, 0}, {0, 0}}},
    // Negative step: the wall has no length.
    {"OverlapBeyondTheDevice", Wall(2, kXga, 2048), 0, 64, {{0, 0}, {0, 0}}},
    {"NoDevice", Wall(0, kXga, 0), 0, 64, {{0, 0}}},
};

class PipLimits : public ::testing::TestWithParam<TPipLimitCase> {};
// SCOPED_TRACE adds the placement number to any failure inside the loop, so a wrong edge can be
// told apart from the others.
TEST_P(PipLimits, MaxSizeAndEdges) {
  const TPipLimitCase& c = GetParam();
  EXPECT_EQ(KvMaxPIPSize(c.wall), c.maxPipSize);
  for (int placement = 0; placement < int(c.edges.size()); ++placement) {
    SCOPED_TRACE(placement);
    EXPECT_EQ(KvAvailableDeviceEdge1(c.wall, placement, c.pipSize), c.edges[placement].first);
    EXPECT_EQ(KvAvailableDeviceEdge2(c.wall, placement, c.pipSize), c.edges[placement].second);
  }
}
INSTANTIATE_TEST_SUITE_P(Table, PipLimits, ::testing::ValuesIn(kPipLimitCases), TCaseName());

// The edges promise that a PIP between them stays on its device: one step beyond
// reaches a neighbour.
TEST(PipLimits, EdgesAgreeWithPlacement) {
  // Three walls are checked: one with no overlap, one with a 128-pixel overlap, and one of four HD
  // devices overlapping by 240. Each is tested with its own largest PIP.
  for (const TkvWall& wall : {Wall(3, kXga, 0), Wall(2, kXga, 128), Wall(4, kHd, 240)}) {
    // The largest PIP is used because it leaves the narrowest range on each device, which is where
    // an off-by-one between the edges and placement would show.
    const int size = KvMaxPIPSize(wall);
    for (int placement = 0; placement < wall.DeviceCount; ++placement) {
      SCOPED_TRACE(testing::Message() << wall.DeviceCount << " devices, placement " << placement);
      const int edge1 = KvAvailableDeviceEdge1(wall, placement, size);
      const int edge2 = KvAvailableDeviceEdge2(wall, placement, size);
      // Every later check walks from edge1 to edge2, so an inverted range would silently test
      // nothing. An ASSERT stops this placement instead.
      ASSERT_LE(edge1, edge2);
      // Every position in the range must concern the placement's own device and no other, here
      // with vSize and vPos at 0.
      for (int pos = edge1; pos <= edge2; ++pos)
        for (int other = 0; other < wall.DeviceCount; ++other)
          EXPECT_EQ(KvIsConcernedByPipAtCoord(wall, other, pos, 0, size, 0), other == placement) << pos;
      // The first device has no left neighbour, so stepping one position below edge1 is only
      // checked from the second device on. The same holds at the other end for the last device.
      if (placement > 0) {
        EXPECT_TRUE(KvIsConcernedByPipAtCoord(wall, placement - 1, edge1 - 1, 0, size, 0));
      }
      if (placement < wall.DeviceCount - 1) {
        EXPECT_TRUE(KvIsConcernedByPipAtCoord(wall, placement + 1, edge2 + 1, 0, size, 0));
      }
    }
  }
}

// The fields follow the argument order of KvIsConcernedByPipAtCoord, which is hPos, vSize, hSize,
// vPos. concerned gives the expected answer for each device in turn.
struct TPipCase {
  const char* name;
  TkvWall wall;
  int hPos, vSize, hSize, vPos;
  std::vector<bool> concerned;  // per placement
};
void PrintTo(const TPipCase& c, std::ostream* os) { *os << c.name; }

// These cover a PIP on the first third only, a PIP at the right end reaching the last two devices,
// a whole-wall PIP, and a PIP in the 128 overlap that both devices must show. On vertical walls,
// vSize and vPos decide the result and the horizontal values are ignored.
const TPipCase kPipCases[] = {
    {"LeftThirdOnFirstOnly", Wall(3, kXga, 0), 0, 255, 85, 0, {true, false, false}},
    {"RightEdgeTouchesTwo", Wall(3, kXga, 0), 255, 255, 85, 0, {false, true, true}},
    {"WholeWall", Wall(3, kXga, 0), 0, 255, 255, 0, {true, true, true}},
    {"OverlapSharedByBoth", Wall(2, kXga, 128), 128, 255, 20, 0, {true, true}},
    // A vertical wall reads the vertical values only.
    {"VerticalBottom", Wall(2, kXga, 0, astVertical), 0, 128, 255, 255, {true, true}},
    {"VerticalTop", Wall(2, kXga, 0, astVertical), 255, 64, 255, 0, {true, false}},
};

class PipPlacement : public ::testing::TestWithParam<TPipCase> {};
TEST_P(PipPlacement, ConcernedDevices) {
  const TPipCase& c = GetParam();
  for (int placement = 0; placement < int(c.concerned.size()); ++placement)
    EXPECT_EQ(KvIsConcernedByPipAtCoord(c.wall, placement, c.hPos, c.vSize, c.hSize, c.vPos), c.concerned[placement])
        << "placement " << placement;
}
INSTANTIATE_TEST_SUITE_P(Table, PipPlacement, ::testing::ValuesIn(kPipCases), TCaseName());

// On a wall of two, 128 is the first value that lands on the second device and 127 is still on the
// first. The last argument is ignored on a horizontal wall and read on a vertical one: on a
// vertical wall of three, 255 picks the third device.
TEST(LogoPlacement, OneDeviceByFraction) {
  EXPECT_FALSE(KvIsConcernedByLogoAtCoord(Wall(2, kXga, 0), 0, 128, 0));
  EXPECT_TRUE(KvIsConcernedByLogoAtCoord(Wall(2, kXga, 0), 1, 128, 0));
  EXPECT_TRUE(KvIsConcernedByLogoAtCoord(Wall(2, kXga, 0), 0, 127, 255));
  EXPECT_TRUE(KvIsConcernedByLogoAtCoord(Wall(3, kXga, 0), 1, 86, 0));
  EXPECT_TRUE(KvIsConcernedByLogoAtCoord(Wall(3, kXga, 0, astVertical), 2, 0, 255));
}

// Third family: one layer element and its source, placed on walls of HD devices.
struct TLayerCase {
  const char* name;
  TkvWall wall;
  QRect layer;          // the element's position and size
  // This is kept as an int so that -1 can mean "no source". The test turns -1 into a null source
  // pointer.
  int sourceKind = -1;  // TkvSourceType, -1 for no source
  TBorderType border = boNone;
  TKorvaElementBorderPosition borderPosition = aebpTopLeft;
  int borderSize = 0;
  TTransitionType in = trCut;
  TTransitionType out = trCut;
  bool flying = false;
  std::vector<bool> concerned;
};
void PrintTo(const TLayerCase& c, std::ostream* os) { *os << c.name; }

// kTwoHd has its second device starting at 1920. kTwoHdOverlap has a step of 1920 - 200 = 1720, so
// its second device starts at 1720.
const TkvWall kTwoHd = Wall(2, kHd, 0);
const TkvWall kThreeHd = Wall(3, kHd, 0);
const TkvWall kTwoHdOverlap = Wall(2, kHd, 200);

// A layer covers x up to x + width - 1. At x 1600 with width 120 on kTwoHdOverlap it ends at 1719,
// before the second device starts at 1720; width 121 reaches 1720. A top-left edge border of 10
// moves x 1925 back to 1915, onto the first device, but only with a live source. A bottom-right
// shadow adds pixels after the layer instead. Slides along the wall's axis stretch the layer to
// the wall end they come from or go to, while wipes and cross-axis slides do not. In SEB mode, x
// 3000 still concerns the first device.
const TLayerCase kLayerCases[] = {
    {.name = "InsideFirst", .wall = kTwoHd, .layer = {100, 100, 500, 300}, .concerned = {true, false}},
    // Right is the last pixel: 1420 + 500 - 1 = 1919 stays on the first device.
    {.name = "EndsOnLastPixel", .wall = kTwoHd, .layer = {1420, 0, 500, 300}, .concerned = {true, false}},
    {.name = "OnePixelOver", .wall = kTwoHd, .layer = {1421, 0, 500, 300}, .concerned = {true, true}},
    {.name = "BeforeTheOverlap", .wall = kTwoHdOverlap, .layer = {1600, 0, 120, 300}, .concerned = {true, false}},
    {.name = "InTheOverlap", .wall = kTwoHdOverlap, .layer = {1600, 0, 121, 300}, .concerned = {true, true}},
    {.name = "BelowTheWall", .wall = kTwoHd, .layer = {100, 1080, 500, 300}, .concerned = {false, false}},
    {.name = "StartsLeftOfTheWall", .wall = kTwoHd, .layer = {-50, 0, 100, 300}, .concerned = {true, false}},
    {.name = "EdgeBorderReachesBack",
     .wall = kTwoHd,
     .layer = {1925, 0, 100, 100},
     .sourceKind = stLive,
     .border = boEdge,
     .borderPosition = aebpTopLeft,
     .borderSize = 10,
     .concerned = {true, true}},
    {.name = "BorderIgnoredWithoutLiveSource",
     .wall = kTwoHd,
     .layer = {1925, 0, 100, 100},
     .sourceKind = stLogo,
     .border = boEdge,
     .borderPosition = aebpTopLeft,
     .borderSize = 10,
     .concerned = {false, true}},
    {.name = "ShadowBottomRightGrowsForward",
     .wall = kTwoHd,
     .layer = {1420, 0, 500, 300},
     .sourceKind = stLive,
     .border = boShadow,
     .borderPosition = aebpBottomRight,
     .borderSize = 1,
     .concerned = {true, true}},
    {.name = "ShadowTopRightKeepsX",
     .wall = kTwoHd,
     .layer = {1925, 0, 100, 100},
     .sourceKind = stLive,
     .border = boShadow,
     .borderPosition = aebpTopRight,
     .borderSize = 10,
     .concerned = {false, true}},
    {.name = "ShadowTopLeftMovesX",
     .wall = kTwoHd,
     .layer = {1925, 0, 100, 100},
     .sourceKind = stLive,
     .border = boShadow,
     .borderPosition = aebpTopLeft,
     .borderSize = 10,
     .concerned = {true, true}},
    {.name = "SmoothBorderAddsNothing",
     .wall = kTwoHd,
     .layer = {1420, 0, 500, 300},
     .sourceKind = stLive,
     .border = boSmooth,
     .borderPosition = aebpTopLeft,
     .borderSize = 10,
     .concerned = {true, false}},
    {.name = "FrameFillsTheWall",
     .wall = kThreeHd,
     .layer = {0, 0, 10, 10},
     .sourceKind = stFrame,
     .concerned = {true, true, true}},
    {.name = "FlyingEverywhere",
     .wall = kThreeHd,
     .layer = {0, 0, 10, 10},
     .flying = true,
     .concerned = {true, true, true}},
    {.name = "SlideInFromLeft",
     .wall = kThreeHd,
     .layer = {4000, 0, 500, 300},
     .in = trSlideLeftToRight,
     .concerned = {true, true, true}},
    {.name = "SlideOutToLeft",
     .wall = kThreeHd,
     .layer = {4000, 0, 500, 300},
     .out = trSlideRightToLeft,
     .concerned = {true, true, true}},
    {.name = "SlideInFromRight",
     .wall = kThreeHd,
     .layer = {0, 0, 500, 300},
     .in = trSlideRightToLeft,
     .concerned = {true, true, true}},
    {.name = "SlideOutToRightOnly",
     .wall = kThreeHd,
     .layer = {2000, 0, 500, 300},
     .out = trSlideLeftToRight,
     .concerned = {false, true, true}},
    {.name = "VerticalSlideOnHorizontalWall",
     .wall = kThreeHd,
     .layer = {0, 0, 500, 300},
     .in = trSlideBottomToUp,
     .out = trSlideUpToBottom,
     .concerned = {true, false, false}},
    {.name = "WipeDoesNotStretch",
     .wall = kThreeHd,
     .layer = {0, 0, 500, 300},
     .in = trHWipeLeftToRight,
     .out = trHWipeRightToLeft,
     .concerned = {true, false, false}},
    {.name = "VerticalWall",
     .wall = Wall(2, kHd, 0, astVertical),
     .layer = {3000, 1100, 10, 10},
     .concerned = {false, false}},
    {.name = "VerticalWallSecond",
     .wall = Wall(2, kHd, 0, astVertical),
     .layer = {100, 1100, 10, 10},
     .concerned = {false, true}},
    {.name = "VerticalSlideFromBottom",
     .wall = Wall(2, kHd, 0, astVertical),
     .layer = {100, 0, 10, 10},
     .in = trSlideBottomToUp,
     .concerned = {true, true}},
    // In SEB mode every device reaches to the end of the wall.
    {.name = "SebFirstDeviceReachesTheEnd",
     .wall = Wall(2, kHd, 200, astHorizontal, asmSEB),
     .layer = {3000, 0, 100, 100},
     .concerned = {true, true}},
};

class LayerPlacement : public ::testing::TestWithParam<TLayerCase> {};
TEST_P(LayerPlacement, ConcernedDevices) {
  const TLayerCase& c = GetParam();
  // The element carries position, size, border, both transitions and the flying flag. These are
  // every value the layer cases vary.
  TkvElement element;
  element.SetHPos(c.layer.x());
  element.SetVPos(c.layer.y());
  element.SetHSize(c.layer.width());
  element.SetVSize(c.layer.height());
  element.SetBorderType(c.border);
  element.SetBorderPosition(c.borderPosition);
  // A case has one border size, which is used for both axes so that each border row stays a single
  // number.
  element.SetBorderSizeH(c.borderSize);
  element.SetBorderSizeV(c.borderSize);
  element.SetTransitionIn(c.in);
  element.SetTransitionOut(c.out);
  element.SetExtendFlying(c.flying);
  TkvSource source;
  if (c.sourceKind >= 0) source.SetSType(TkvSourceType(c.sourceKind));
  // The source object exists in every case, but it is only passed when sourceKind is set. This
  // lets the borderless cases test a null source.
  const TkvSource* used = c.sourceKind >= 0 ? &source : nullptr;
  for (int placement = 0; placement < int(c.concerned.size()); ++placement)
    EXPECT_EQ(KvIsConcernedByLayer(c.wall, placement, element, used, std::nullopt), c.concerned[placement])
        << "placement " << placement;
}
INSTANTIATE_TEST_SUITE_P(Table, LayerPlacement, ::testing::ValuesIn(kLayerCases), TCaseName());

// KvLayerSize returns the known logo size when one is given (200x100), and falls back to the
// element's own 8x6 when given nullopt.
TEST(LayerGeometry, LogoTakesTheDevicesSizeWhenKnown) {
  TkvElement element;
  element.SetHSize(8);
  element.SetVSize(6);
  TkvSource logo;
  logo.SetSType(stLogo);
  EXPECT_EQ(KvLayerSize(element, &logo, true, {3840, 1080}, QSize(200, 100)), QSize(200, 100));
  EXPECT_EQ(KvLayerSize(element, &logo, true, {3840, 1080}, std::nullopt), QSize(8, 6));
  element.SetBorderType(boSmoothEdge);
  element.SetBorderSizeH(5);
  element.SetBorderSizeV(3);
  TkvSource live;
  live.SetSType(stLive);
  // With a smooth-edge border and a live source, the flag set adds the border on both sides: 8 +
  // 2*5 = 18 and 6 + 2*3 = 12. With the flag cleared, the size stays 8x6.
  EXPECT_EQ(KvLayerSize(element, &live, true, {3840, 1080}, std::nullopt), QSize(18, 12));
  EXPECT_EQ(KvLayerSize(element, &live, false, {3840, 1080}, std::nullopt), QSize(8, 6));
  // The position moves back by one border width on each axis, from 0,0 to -5,-3. This is the same
  // move that lets an edge border reach a previous device.
  EXPECT_EQ(KvLayerPosition(element, &live), QPoint(-5, -3));
}

// The device index is the position divided by the step, rounded down. With the 1720 step, -1 and
// -1720 give -1, -1721 gives -2, 1719 gives 0 and 1720 gives 1. On a vertical wall, y 1080 divided
// by 1080 gives 1 whatever x is.
TEST(LayerGeometry, DeviceOfAPositionByFloorDivision) {
  EXPECT_EQ(KvLayerDeviceAt(kTwoHdOverlap, {-1, 0}), -1);
  EXPECT_EQ(KvLayerDeviceAt(kTwoHdOverlap, {-1720, 0}), -1);
  EXPECT_EQ(KvLayerDeviceAt(kTwoHdOverlap, {-1721, 0}), -2);
  EXPECT_EQ(KvLayerDeviceAt(kTwoHdOverlap, {1719, 0}), 0);
  EXPECT_EQ(KvLayerDeviceAt(kTwoHdOverlap, {1720, 0}), 1);
  EXPECT_EQ(KvLayerDeviceAt(Wall(2, kHd, 0, astVertical), {5000, 1080}), 1);
  // An overlap as long as a device leaves no step.
  EXPECT_EQ(KvLayerDeviceAt(Wall(2, kHd, 1920), {10, 0}), std::nullopt);
}

}  // namespace
