#pragma once
// The output sizes a screen's wall is built from: the third family names its output
// format, the first family gives a format-rate code. Both tables are data, checked below.

#include <QSize>
#include <array>

#include "kvOutput.h"

struct TkvFormatSize {
  int Width;
  int Height;
};

// Third family, one row per TKorvaOutputFormat member in member order.
struct TkvOutputFormatRow {
  TKorvaOutputFormat Format;
  TkvFormatSize Size;
};

inline constexpr TkvOutputFormatRow kOutputFormatSizes[] = {
    {aofSDTV_PAL, {720, 576}},
    {aofSDTV_NTSC, {720, 480}},
    {aofEDTV_480p, {720, 480}},
    {aofEDTV_576p, {720, 576}},
    {aofHDTV_720p, {1280, 720}},
    {aofHDTV_1035i, {1920, 1035}},
    {aofHDTV_1080i, {1920, 1080}},
    {aofHDTV_1080p, {1920, 1080}},
    {aofHDTV_1080sF, {1920, 1080}},
    {aofComputer_VGA, {640, 480}},
    {aofComputer_SVGA, {800, 600}},
    {aofComputer_WVGA, {848, 480}},
    {aofComputer_XGA, {1024, 768}},
    {aofComputer_720p, {1280, 720}},
    {aofComputer_WXGA, {1280, 768}},
    {aofComputer_WXGA2, {1280, 800}},
    {aofComputer_SXGA, {1280, 1024}},
    {aofComputer_SWXGA, {1360, 768}},
    {aofComputer_SWXGAP, {1366, 800}},
    {aofComputer_SXGAP, {1400, 1050}},
    {aofComputer_900p, {1440, 900}},
    {aofComputer_UXGA, {1600, 1200}},
    {aofComputer_WSXGAP, {1680, 1050}},
    {aofComputer_1080p, {1920, 1080}},
    {aofComputer_WUXGA, {1920, 1200}},
    {aofComputer_2K, {2048, 1080}},
    {aofComputer_1080p_SHARP, {1920, 1080}},
    {aofComputer_1080p_SHARP2, {1920, 1080}},
    {aofComputer_1080p_HDTV, {1920, 1080}},
};

// First family: consecutive format-rate codes share a size; each row covers First..Last.
struct TkvTernFormatRange {
  int First;
  int Last;
  TkvFormatSize Size;
};

inline constexpr TkvTernFormatRange kTernFormatRanges[] = {
    {0, 3, {800, 600}},     {4, 7, {1024, 768}},    {8, 11, {1280, 1024}},  {12, 15, {1400, 1050}},
    {16, 16, {1364, 1024}}, {17, 17, {1364, 768}},  {18, 18, {848, 480}},   {19, 20, {1280, 720}},
    {21, 23, {1364, 1024}}, {24, 26, {1364, 768}},  {27, 29, {848, 480}},   {30, 33, {1280, 768}},
    {34, 35, {1600, 1200}}, {36, 37, {1920, 1080}}, {38, 39, {1280, 720}},  {40, 41, {1920, 540}},
    {42, 44, {1920, 1080}}, {45, 46, {1920, 540}},  {47, 48, {1920, 1080}},
};
inline constexpr int kTernFormatCodeCount = 49;

namespace kv_format_checks {
constexpr bool OutputRowsInMemberOrder() {
  if (std::size(kOutputFormatSizes) != size_t(KvEnumCount<TKorvaOutputFormat>())) return false;
  for (size_t i = 0; i < std::size(kOutputFormatSizes); ++i)
    if (int(kOutputFormatSizes[i].Format) != int(i)) return false;
  return true;
}
constexpr bool TernRangesContiguous() {
  int next = 0;
  for (const TkvTernFormatRange& range : kTernFormatRanges) {
    if (range.First != next || range.Last < range.First) return false;
    next = range.Last + 1;
  }
  return next == kTernFormatCodeCount;
}
template <typename Rows>
constexpr bool SizesPositive(const Rows& rows) {
  for (const auto& row : rows)
    if (row.Size.Width <= 0 || row.Size.Height <= 0) return false;
  return true;
}
}  // namespace kv_format_checks
static_assert(kv_format_checks::OutputRowsInMemberOrder());
static_assert(kv_format_checks::TernRangesContiguous());
static_assert(kv_format_checks::SizesPositive(kOutputFormatSizes) &&
              kv_format_checks::SizesPositive(kTernFormatRanges));

// One device's output size; 0 x 0 for a value outside the table.
QSize KvOutputFormatSize(TKorvaOutputFormat format);
QSize KvTernFormatSize(int formatRate);
