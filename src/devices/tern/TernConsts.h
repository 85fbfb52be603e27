#pragma once
// Constants of the Tern family: model codes and capabilities, display texts, the input-family
// test and the soft-edge curve record.

#include <array>
#include <cstdint>
#include <string_view>

#include "VariableDescriptor.h"

// ---- Models --------------------------------------------------------------------------------

struct TTernType {
  uint8_t maxVideoIn = 0;
  uint8_t maxLogos = 0;
  uint8_t maxFrames = 0;
};

struct TTernModel {
  std::string_view Name;
  bool Supported = false;
  TTernType Type;
};

// Indexed by the model index that ConvertDevsToTernGamme gives; 5..7 are second variants of
// the first three models and show the same names.
inline constexpr std::array<TTernModel, 8> TernModels{{
    {"Unknown", false, {0, 0, 0}},  // 0
    {"Orbel", true, {8, 8, 2}},  // 1
    {"Calvo", true, {8, 8, 2}},  // 2
    {"Dunmo", true, {8, 8, 2}},  // 3
    {"Arvesta", true, {8, 8, 6}},  // 4
    {"Orbel", true, {8, 8, 2}},  // 5
    {"Calvo", true, {8, 8, 2}},  // 6
    {"Dunmo", true, {8, 8, 2}},  // 7
}};

// The device-type code that a Tern device reports in DEV, to its model index (0 = unknown).
constexpr int ConvertDevsToTernGamme(int deviceType) {
  switch (deviceType) {
    case 27: return 1;
    case 29: return 2;
    case 31: return 3;
    case 36: return 4;
    case 37: return 5;
    case 38: return 6;
    case 39: return 7;
    default: return 0;
  }
}

constexpr const TTernModel& TernModel(int gamme) {
  return gamme > 0 && gamme < static_cast<int>(TernModels.size()) ? TernModels[static_cast<std::size_t>(gamme)]
                                                                  : TernModels[0];
}

// True for the input-family codes (IFAMM, IFAMP) of video standards; the others are no
// signal, a wrong signal or computer formats.
constexpr bool TernIFAMIsVideo(int family) {
  return (family >= 2 && family <= 10) || (family >= 25 && family <= 29) || (family >= 31 && family <= 33) ||
         (family >= 35 && family <= 40);
}

// ---- Display texts -------------------------------------------------------------------------

// Indexed by TConnectionInfo: closed and closing show nothing.
inline constexpr std::array<std::string_view, 5> TernConnectionInfoTexts{
    "",
    "Connecting",
    "Waiting",
    "Ready",
    ""};

// TTernPRGBI: input types.
inline constexpr std::array<std::string_view, 14> TernInputTypeTexts{
    "SDTV Composite",
    "SDTV Y/C",
    "SDTV YUV",
    "SDTV RGB/s TTL",
    "SDTV RGsB, S.O.G.",
    "SDTV RGB/s ana.",
    "SDTV SDI 1",
    "Computer S.O.G.",
    "Computer H&V/C,TTL/ana.",
    "Computer DVI",
    "HDTV YUV trilevel sync.",
    "HDTV SDI 1",
    "HDTV SDI 2",
    "SDTV SDI 2"};

// TTernPISTD: input standards.
inline constexpr std::array<std::string_view, 5> TernInputStandardTexts{
    "Auto PAL/SECAM/NTSC",
    "NTSC",
    "PAL",
    "SECAM",
    "Black & White 50/60Hz"};

// TTernORes: output resolutions (the spaces align the aspect column).
inline constexpr std::array<std::string_view, 16> TernOutputResolutionTexts{
    "848x480         16/9",
    "800x600",
    "1280x720        16/9",
    "1024x768",
    "1280x768        16/9",
    "1365x768        16/9",
    "1280x1024",
    "1365x1024",
    "1400x1050",
    "1920x1080p      16/9",
    "1600x1200",
    "720p    HD-SDI  16/9",
    "1080i   HD-SDI  16/9",
    "1080sf  HD-SDI  16/9",
    "1080p   HD-SDI  16/9",
    "1080pB  HD-SDI  16/9"};

// TTernORate: output rates.
inline constexpr std::array<std::string_view, 8> TernOutputRateTexts{
    "23.98 Hz",
    "25 Hz",
    "29.97 Hz",
    "50 Hz",
    "59 Hz",
    "60 Hz",
    "72 Hz",
    "75 Hz"};

// TTernOSYNC: output sync.
inline constexpr std::array<std::string_view, 3> TernOutputSyncTexts{
    "H & V",
    "Composite TTL",
    "S.O.G."};

enum TTernMode : uint8_t { mMIXER = 0, mMATRIX = 1, mEMBEDDED_SOFTEDGE = 2 };

// Indexed by TTernMode; the short list offers only mixer and matrix.
inline constexpr std::array<std::string_view, 3> TernModeTexts{
    "Mixer",
    "Matrix",
    "Embedded softedge"};
inline constexpr std::array<std::string_view, 2> TernModeShortTexts{TernModeTexts[mMIXER], TernModeTexts[mMATRIX]};

// ---- Records -------------------------------------------------------------------------------

// A soft-edge curve: two control points.
struct TTernSEBCurve {
  struct TControlPoint {
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(const TControlPoint&, const TControlPoint&) = default;
  };
  std::array<TControlPoint, 2> CV{{{26, 129}, {128, 232}}};  // the default curve
  friend constexpr bool operator==(const TTernSEBCurve&, const TTernSEBCurve&) = default;
};
