/*
 * Turns a wall description into positions: the whole picture's size, which device a PIP, logo or
 * layer touches, and how far a PIP may move while staying on one device. KvMakeWall builds the
 * TkvWall, and every other function reads only that wall and the element, point or rectangle it is
 * given. First-family functions map 0..255 fractions onto WallLength. Layer functions work in wall
 * pixels, and KvIsConcernedByLayer chains KvLayerPosition, KvLayerSize, KvStretchForTransition and
 * KvIsConcernedByBoundingBox. Nothing is stored between calls.
 */
#include "kvScreenGeometry.h"

#include <algorithm>

#include "kvFormatTables.h"

namespace {

// PIP edges are 1/256 fractions; 256 itself is not a position.
constexpr int kLastFraction = 255;

// The wall's length in pixels: devices one step apart, the last one whole.
qint64 WallLength(const TkvWall& wall) { return qint64(wall.Step()) * wall.DeviceCount + wall.Covering; }

int Along(const TkvWall& wall, int h, int v) { return wall.Direction == astHorizontal ? h : v; }

}  // namespace

TkvWall KvMakeWall(TKorvaScreenType screenType, TKorvaScreenMode mode, TKorvaSoftedgeType direction, int covering,
                   int deviceCount, const TkvOutput* firstOutput) {
  TkvWall wall;
  wall.DeviceCount = deviceCount;
  wall.Direction = direction;
  wall.Mode = mode;
  if (screenType == astPavo || firstOutput == nullptr) return wall;  // no geometry, cov taken as 0
  wall.Covering = covering;
  // A Tern wall takes its device size from the output's format-rate code; any other non-Pavo
  // family takes it from the output's format.
  wall.DeviceSize = screenType == astTern ? KvTernFormatSize(firstOutput->GetTernFormatRate())
                                          : KvOutputFormatSize(firstOutput->GetFormat());
  return wall;
}

// Example: -5 / 3 truncates to -1 with remainder -2. The remainder is non-zero and the value
// negative, so the quotient drops to -2, while 5 / 3 stays 1.
qint64 KvFloorDiv(qint64 value, qint64 divisor) {
  if (divisor <= 0) return 0;
  qint64 quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return quotient;
}

QSize KvWallSize(const TkvWall& wall) {
  const int length = wall.DeviceLength();
  int wallLength = 0;
  // Example: devices 1920 long with a 100 pixel overlap. Three devices give 3 x 1920 - 2 x 100 =
  // 5560, and asmSEB gives 3740 whatever the count. Outside asmSEB this equals WallLength, n x
  // Step + cov.
  if (wall.Mode == asmSEB)
    wallLength = 2 * length - wall.Covering;
  else if (wall.DeviceCount > 0)
    wallLength = wall.DeviceCount * length - (wall.DeviceCount - 1) * wall.Covering;
  return wall.Direction == astHorizontal ? QSize(wallLength, wall.DeviceBreadth())
                                         : QSize(wall.DeviceBreadth(), wallLength);
}

int KvMaxPIPSize(const TkvWall& wall) {
  const qint64 divisor = WallLength(wall);
  if (divisor <= 0) return 0;
  // The part of a device that no neighbour overlaps (length - 2 x cov), as a 1/255 share of the
  // wall, less one. Example, the 5560 wall: 1720 x 255 / 5560 = 78, so the result is 77.
  const qint64 quotient = qint64(wall.Step() - wall.Covering) * 255 / divisor;
  return int(std::max<qint64>(2, quotient - 1));
}

int KvAvailableDeviceEdge1(const TkvWall& wall, int placement, int pipSize) {
  const qint64 wallLength = WallLength(wall);
  // Inverts the mapping of KvIsConcernedByPipAtCoord, start = pos x (wall - PIP) / 256. Example,
  // size 77 on the 5560 wall: the PIP is 1672 pixels long and the divisor is 3888.
  const qint64 pipLength = qint64(pipSize) * wallLength / 256;
  const qint64 divisor = wallLength - pipLength;
  if (divisor <= 0) return 0;
  // A later device begins past its overlap with the one before. Placement 1 gives 1920, and 1920 x
  // 256 / 3888 = 126; position 126 would start the PIP at pixel 1913, so the +1 gives 127.
  // Placement 0 gives 1.
  const qint64 start = placement == 0 ? 0 : qint64(placement) * wall.Step() + wall.Covering;
  return int(std::min<qint64>(kLastFraction, start * 256 / divisor + 1));
}

int KvAvailableDeviceEdge2(const TkvWall& wall, int placement, int pipSize) {
  const qint64 wallLength = WallLength(wall);
  const qint64 pipLength = qint64(pipSize) * wallLength / 256;
  const qint64 divisor = wallLength - pipLength;
  if (divisor <= 0) return 0;
  // Placement 1 ends at 3640: (3640 - 1672) x 256 / 3888 = 129, so the 77 PIP stays on device 1
  // from position 127 to 129.
  const qint64 end = placement == wall.DeviceCount - 1 ? wallLength : qint64(placement + 1) * wall.Step();
  return int(std::min<qint64>(kLastFraction, (end - pipLength) * 256 / divisor));
}

bool KvIsConcernedByPipAtCoord(const TkvWall& wall, int placement, int hPos, int vSize, int hSize, int vPos) {
  const qint64 wallLength = WallLength(wall);
  const qint64 pipLength = qint64(Along(wall, hSize, vSize)) * wallLength / 256;
  // Position 0 puts the PIP at the wall's start; 255 puts it just short of the far end.
  const qint64 pipStart = qint64(Along(wall, hPos, vPos)) * (wallLength - pipLength) / 256;
  const qint64 deviceStart = qint64(placement) * wall.Step();
  // The device spans [start, start + length). A PIP whose end pixel equals the device's first
  // pixel still counts.
  return pipStart < deviceStart + wall.DeviceLength() && pipStart + pipLength >= deviceStart;
}

bool KvIsConcernedByPip(const TkvWall& wall, int placement, const TkvElement& element) {
  return KvIsConcernedByPipAtCoord(wall, placement, element.GetHPos(), element.GetVSize(), element.GetHSize(),
                                   element.GetVPos());
}

bool KvIsConcernedByLogoAtCoord(const TkvWall& wall, int placement, int hPos, int vPos) {
  // Splits 0..255 into n bands. Example, n = 3: positions 0..85 give device 0, 86..170 give device
  // 1, and 171..255 give device 2.
  return qint64(Along(wall, hPos, vPos)) * wall.DeviceCount / 256 == placement;
}

bool KvIsConcernedByLogo(const TkvWall& wall, int placement, const TkvElement& element) {
  return KvIsConcernedByLogoAtCoord(wall, placement, element.GetHPos(), element.GetVPos());
}

QPoint KvLayerPosition(const TkvElement& element, const TkvSource* source) {
  QPoint position(element.GetHPos(), element.GetVPos());
  if (source == nullptr || source->GetSType() != stLive) return position;
  const QPoint border(element.GetBorderSizeH(), element.GetBorderSizeV());
  switch (element.GetBorderType()) {
    case boShadow:
      // The shadow grows the layer on the side it falls to.
      switch (element.GetBorderPosition()) {
        case aebpTopLeft:
          // Example: at (100, 50) with a 10 x 5 shadow to the top left, the layer starts at (90,
          // 45).
          return position - border;
        case aebpTopRight:
          return position - QPoint(0, border.y());
        case aebpBottomLeft:
          return position - QPoint(border.x(), 0);
        case aebpBottomRight:
          return position;
      }
      return position;
    case boEdge:
    case boSmoothEdge:
      // An edge surrounds the picture, so the corner moves out on both axes, and KvLayerSize adds
      // the border twice to match.
      return position - border;
    default:
      return position;
  }
}

QSize KvLayerSize(const TkvElement& element, const TkvSource* source, bool withBorder, QSize wallSize,
                  std::optional<QSize> deviceLogoSize) {
  const QSize own(element.GetHSize(), element.GetVSize());
  if (source == nullptr) return own;
  switch (source->GetSType()) {
    case stFrame:
      return wallSize;
    case stLogo:
      return deviceLogoSize.value_or(own);
    case stLive: {
      if (!withBorder) return own;
      const QSize border(element.GetBorderSizeH(), element.GetBorderSizeV());
      if (element.GetBorderType() == boShadow) return own + border;
      if (element.GetBorderType() == boEdge || element.GetBorderType() == boSmoothEdge) return own + 2 * border;
      return own;
    }
    default:
      return own;
  }
}

bool KvIsConcernedByBoundingBox(const TkvWall& wall, int placement, const QRect& rect) {
  const qint64 start = qint64(placement) * wall.Step();
  const QSize wallSize = KvWallSize(wall);
  const qint64 end =
      wall.Mode == asmSEB ? qint64(Along(wall, wallSize.width(), wallSize.height())) : start + wall.DeviceLength();
  const bool horizontal = wall.Direction == astHorizontal;
  const qint64 first = horizontal ? rect.left() : rect.top();
  const qint64 last = horizontal ? rect.right() : rect.bottom();
  const qint64 crossFirst = horizontal ? rect.top() : rect.left();
  const qint64 crossLast = horizontal ? rect.bottom() : rect.right();
  // Right and bottom are inclusive, so last >= start means overlap. Across the axis the device
  // covers 0..breadth - 1.
  return first < end && last >= start && crossFirst < wall.DeviceBreadth() && crossLast >= 0;
}

QRect KvStretchForTransition(const QRect& rect, TTransitionType transition, bool in, QSize wallSize) {
  QRect stretched = rect;
  const int w = rect.width();
  const int h = rect.height();
  // One layer length beyond the wall: the last pixel of the far edge is W + w - 1.
  const auto toLeft = [&] { stretched.setLeft(-w); };
  // Example: on a wall 5560 wide, a layer 400 wide gets a right edge of 5959.
  const auto toRight = [&] { stretched.setRight(wallSize.width() + w - 1); };
  const auto toTop = [&] { stretched.setTop(-h); };
  const auto toBottom = [&] { stretched.setBottom(wallSize.height() + h - 1); };
  switch (transition) {
    case trSlideLeftToRight:
      in ? toLeft() : toRight();
      break;
    case trSlideRightToLeft:
      in ? toRight() : toLeft();
      break;
    case trSlideBottomToUp:
      in ? toBottom() : toTop();
      break;
    case trSlideUpToBottom:
      in ? toTop() : toBottom();
      break;
    default:
      break;
  }
  return stretched;
}

bool KvIsConcernedByLayer(const TkvWall& wall, int placement, const TkvElement& element, const TkvSource* source,
                          std::optional<QSize> deviceLogoSize) {
  if (element.GetExtendFlying()) return true;
  const QSize wallSize = KvWallSize(wall);
  const QRect rect(KvLayerPosition(element, source), KvLayerSize(element, source, true, wallSize, deviceLogoSize));
  // The two paths are checked separately: either one crossing the device is enough.
  return KvIsConcernedByBoundingBox(wall, placement,
                                    KvStretchForTransition(rect, element.GetTransitionIn(), true, wallSize)) ||
         KvIsConcernedByBoundingBox(wall, placement,
                                    KvStretchForTransition(rect, element.GetTransitionOut(), false, wallSize));
}

std::optional<int> KvLayerDeviceAt(const TkvWall& wall, QPoint position) {
  if (wall.Step() <= 0) return std::nullopt;
  // Example with Step 1820: x = -10 gives device -1, and x = 1820 gives device 1.
  return int(KvFloorDiv(Along(wall, position.x(), position.y()), wall.Step()));
}
