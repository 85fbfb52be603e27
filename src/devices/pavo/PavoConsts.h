#pragma once
// Constants of the Pavo family: model codes and capabilities, and display texts.

#include <array>
#include <cstdint>
#include <string_view>

#include "VariableDescriptor.h"

// ---- Models --------------------------------------------------------------------------------

enum TPavoEffect : uint8_t { efCut = 0, efFade, efTitle, efPIP, efCleanCut, efCleanFade };
inline constexpr int kPavoEffectCount = 6;

struct TPavoType {
  uint8_t maxVideoIn = 0;
  bool AudioAux = false;
  bool VideoOutPreview = false;
  uint8_t maxLogos = 0;
  uint8_t maxFrames = 0;
  uint8_t maxLogosAnim = 0;
  std::array<bool, kPavoEffectCount> effect{};  // indexed by TPavoEffect
};

struct TPavoModel {
  std::string_view Name;
  bool Supported = false;
  TPavoType Type;
};

// Indexed by the model index that ConvertDevsToPavoGamme gives.
inline constexpr std::array<TPavoModel, 13> PavoModels{{
    {"Unknown", false, {0, false, false, 0, 0, 0, {false, false, false, false, false, false}}},  // 0: none
    {"Pavo Lumen FX", true, {8, true, true, 8, 4, 1, {true, true, true, true, true, true}}},  // 1: all six
    {"Pavo Lumen Fade", true, {8, true, true, 0, 0, 0, {true, true, true, true, true, true}}},  // 2: all six
    {"Pavo Lumen", true, {8, true, true, 0, 0, 0, {true, false, false, true, true, false}}},  // 3: cut, PIP, clean cut
    {"Not Supported", false, {8, true, false, 8, 4, 0, {true, true, true, false, true, true}}},  // 4: all but PIP
    {"Not Supported", false, {8, true, false, 0, 0, 0, {true, true, true, false, true, true}}},  // 5: all but PIP
    {"Not Supported", false, {8, true, false, 0, 0, 0, {true, false, false, false, true, false}}},  // 6: cut, clean cut
    {"Tessa Lumen", true, {4, false, true, 0, 0, 0, {true, false, false, true, true, false}}},  // 7: cut, PIP, clean cut
    {"Not Supported", false, {4, false, false, 8, 4, 1, {true, true, true, false, true, true}}},  // 8: all but PIP
    {"Not Supported", false, {4, false, false, 0, 0, 0, {false, false, false, false, true, false}}},  // 9: clean cut
    {"Not Supported", false, {4, false, false, 0, 0, 0, {false, false, false, false, true, false}}},  // 10: clean cut
    {"Not Supported", false, {4, false, false, 0, 0, 0, {false, false, false, false, true, false}}},  // 11: clean cut
    {"Tessa Lumen FX", true, {4, false, true, 8, 4, 1, {true, true, true, true, true, true}}},  // 12: all six
}};

// The device-type code that a Pavo device reports in DEV, to its model index (0 = unknown).
constexpr int ConvertDevsToPavoGamme(int deviceType) {
  if (deviceType >= 41 && deviceType <= 50) return deviceType - 40;
  if (deviceType == 66) return 11;
  if (deviceType == 70) return 12;
  return 0;
}

constexpr const TPavoModel& PavoModel(int gamme) {
  return gamme > 0 && gamme < static_cast<int>(PavoModels.size()) ? PavoModels[static_cast<std::size_t>(gamme)]
                                                                  : PavoModels[0];
}

// ---- Display texts -------------------------------------------------------------------------

// Indexed by TConnectionInfo: closed and closing show nothing.
inline constexpr std::array<std::string_view, 5> PavoConnectionInfoTexts{
    "",
    "Connecting",
    "Waiting",
    "Ready",
    ""};

// TPavoPRGBI: input types.
inline constexpr std::array<std::string_view, 11> PavoInputTypeTexts{
    "SDTV Composite",
    "SDTV Y/C",
    "SDTV YUV",
    "SDTV RGB/s TTL",
    "SDTV RGsB, S.O.G.",
    "SDTV RGB/s ana.",
    "Computer S.O.G.",
    "Computer H&V/C,TTL/ana.",
    "Computer DVI",
    "HDTV YUV trilevel sync.",
    "Audio Only"};

// TPavoPISTD: input standards.
inline constexpr std::array<std::string_view, 5> PavoInputStandardTexts{
    "Auto PAL/SECAM/NTSC",
    "NTSC",
    "PAL",
    "SECAM",
    "Black & White 50/60Hz"};

// TPavoOSYNC: output sync.
inline constexpr std::array<std::string_view, 3> PavoOutputSyncTexts{
    "H & V",
    "Composite TTL",
    "S.O.G."};

// TPavoORes: output resolutions (the spaces align the aspect column).
inline constexpr std::array<std::string_view, 10> PavoOutputResolutionTexts{
    "852x480         16/9",
    "800x600",
    "1280x720p       16/9",
    "1024x768",
    "1280x768        16/9",
    "1366x768        16/9",
    "1280x1024",
    "1400x1050",
    "1920x1080       16/9",
    "1600x1200"};

// TPavoORate: output rates.
inline constexpr std::array<std::string_view, 4> PavoOutputRateTexts{
    "50 Hz",
    "60 Hz",
    "72 Hz",
    "75 Hz"};
