#pragma once
// The geometry of a screen's device wall: where the whole picture lies, which device
// shows a PIP, logo or layer, and how far a PIP may move and stay on one device.
// Pure functions of the wall's description, so the screen, the checks and the tests
// share one arithmetic.
//
// First-family PIP and logo coordinates are 1/256 fractions of the wall (0..255);
// third-family layer coordinates are wall pixels. Divisions round toward zero, as the
// devices do, except where a pixel position is turned into a device number (floor, so
// that a layer starting left of the wall is on device -1). A divisor of 0 or less (no
// device, or an overlap of at least a device's length) gives the neutral value.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "kvElement.h"
#include "kvOutput.h"
#include "kvSource.h"
#include "kvTypes.h"

// The devices of a screen side by side.
struct TkvWall {
  int DeviceCount = 0;                           // n
  QSize DeviceSize{0, 0};                        // one device's output, in pixels
  int Covering = 0;                              // overlap of two neighbours, in pixels
  TKorvaSoftedgeType Direction = astHorizontal;  // the axis the devices follow
  TKorvaScreenMode Mode = asmMixer;

  // Along the wall's axis, and across it.
  int DeviceLength() const { return Direction == astHorizontal ? DeviceSize.width() : DeviceSize.height(); }
  int DeviceBreadth() const { return Direction == astHorizontal ? DeviceSize.height() : DeviceSize.width(); }
  // The stride from one device to the next: device length - cov.
  int Step() const { return DeviceLength() - Covering; }
};

// The wall of a screen of that family: the device size comes from the first output
// (first family: its format-rate code; third family: its format); the second family
// has no geometry (0 x 0, cov 0).
TkvWall KvMakeWall(TKorvaScreenType screenType, TKorvaScreenMode mode, TKorvaSoftedgeType direction, int covering,
                   int deviceCount, const TkvOutput* firstOutput);

// Floor division (toward minus infinity); 0 for a divisor of 0 or less.
qint64 KvFloorDiv(qint64 value, qint64 divisor);

// The whole picture: in mode asmSEB two devices long (2 x length - cov), otherwise
// n devices long (n x length - (n - 1) x cov); across the wall one device.
QSize KvWallSize(const TkvWall& wall);

// First family: the biggest PIP size (1/256 units) that still fits on one device,
// at least 2; 0 when the wall has no length.
int KvMaxPIPSize(const TkvWall& wall);
// First family: the smallest (Edge1) and largest (Edge2) PIP position at which a PIP of
// that size lies on the device at that placement; at most 255; 0 when the PIP is as
// long as the wall or longer.
int KvAvailableDeviceEdge1(const TkvWall& wall, int placement, int pipSize);
int KvAvailableDeviceEdge2(const TkvWall& wall, int placement, int pipSize);
// First family: whether a PIP at those coordinates shows on the device at the placement.
bool KvIsConcernedByPipAtCoord(const TkvWall& wall, int placement, int hPos, int vSize, int hSize, int vPos);
bool KvIsConcernedByPip(const TkvWall& wall, int placement, const TkvElement& element);
// First family: a logo is on exactly one device.
bool KvIsConcernedByLogoAtCoord(const TkvWall& wall, int placement, int hPos, int vPos);
bool KvIsConcernedByLogo(const TkvWall& wall, int placement, const TkvElement& element);

// Third family. The layer's top-left corner, moved out by the border of a live source.
QPoint KvLayerPosition(const TkvElement& element, const TkvSource* source);
// The layer's size: a frame fills the wall; a logo has the size the devices report
// (deviceLogoSize, none unless every device is ready), else the element's; a live
// source grows by its border when withBorder.
QSize KvLayerSize(const TkvElement& element, const TkvSource* source, bool withBorder, QSize wallSize,
                  std::optional<QSize> deviceLogoSize);
// Right and Bottom of the rectangle are its last pixel (QRect's convention).
bool KvIsConcernedByBoundingBox(const TkvWall& wall, int placement, const QRect& rect);
// The rectangle stretched one layer length beyond the wall edge a sliding transition
// comes from (in) or goes to (out); unchanged for other transitions.
QRect KvStretchForTransition(const QRect& rect, TTransitionType transition, bool in, QSize wallSize);
// A flying layer is on every device; otherwise its bordered rectangle, stretched along
// its in-transition, then along its out-transition, decides.
bool KvIsConcernedByLayer(const TkvWall& wall, int placement, const TkvElement& element, const TkvSource* source,
                          std::optional<QSize> deviceLogoSize);
// The device (placement) a layer starting at that wall position is on, by floor
// division; none when the wall has no step.
std::optional<int> KvLayerDeviceAt(const TkvWall& wall, QPoint position);
