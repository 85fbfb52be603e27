#pragma once
// Constants of the Tern2 family: model codes and capabilities, display texts, and the records
// that the driver, the device object and the multi-driver pass around.

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

#include "VariableDescriptor.h"

// ---- Models --------------------------------------------------------------------------------

// Capabilities of one model; modeEnabled is indexed by the value of SWITCHER_MODE (0..3).
struct TTern2Type {
  uint8_t maxInputs = 0;
  uint8_t maxLogos = 0;
  uint8_t maxFrames = 0;
  std::array<bool, 4> modeEnabled{};
};

struct TTern2Model {
  std::string_view Name;
  bool Supported = false;
  TTern2Type Type;
};

// Indexed by the model index ("gamme") that ConvertDevsToTern2Gamme gives.
inline constexpr std::array<TTern2Model, 3> Tern2Models{{
    {"Unknown", false, {0, 0, 0, {false, false, false, false}}},  // 0
    {"Arvesta2", true, {8, 8, 8, {true, false, true, true}}},  // 1
    {"Arvesta Le", false, {0, 0, 0, {false, false, false, false}}},  // 2
}};

// The device-type code that a Tern2 device reports in DEV, to its model index (0 = unknown).
constexpr int ConvertDevsToTern2Gamme(int deviceType) {
  switch (deviceType) {
    case 71: return 1;
    case 72: return 2;
    default: return 0;
  }
}

// The model row of a model index; an index outside the table is the unknown model.
constexpr const TTern2Model& Tern2Model(int gamme) {
  return gamme > 0 && gamme < static_cast<int>(Tern2Models.size()) ? Tern2Models[static_cast<std::size_t>(gamme)]
                                                                   : Tern2Models[0];
}

// ---- Display texts -------------------------------------------------------------------------

// Indexed by TConnectionInfo: closed and closing show nothing.
inline constexpr std::array<std::string_view, 5> Tern2ConnectionInfoTexts{
    "",
    "Connecting",
    "Waiting",
    "Ready",
    ""};

// Indexed by the input-format code (SIG_DETECTED_FORMAT and the other format variables).
inline constexpr std::array<std::string_view, 41> Tern2InputFormatTexts{
    "None",
    "Invalid",
    "Unkown",
    "SDTV NTSC",
    "SDTV PAL",
    "SDTV SECAM",
    "SDTV BW",
    "SDTV 480i",
    "SDTV 576i",
    "EDTV 480p",
    "EDTV 576p",
    "HDTV 720p",
    "HDTV 1035i",
    "HDTV 1080i",
    "HDTV 1080p",
    "HDTV 1080sF",
    "640x480",
    "800x600",
    "1024x768",
    "1280x960",
    "1280x1024",
    "1364x1024",
    "1400x1050",
    "1600x900",
    "1600x1200",
    "848x480",
    "800x480",
    "1152x864",
    "1280x720",
    "1280x768",
    "1280x600",
    "1360x768",
    "1360x1024",
    "1366x800",
    "1200x800",
    "1680x1050",
    "1920x1080",
    "1920x1200",
    "1920x1440",
    "1440x900",
    "2048x1080"};

// Indexed by the output-format code (OFORMAT).
inline constexpr std::array<std::string_view, 37> Tern2OutputFormatTexts{
    "SDTV PAL",
    "SDTV NTSC",
    "EDTV 480p",
    "EDTV 576p",
    "HDTV 720p",
    "HDTV 1035i",
    "HDTV 1080i",
    "HDTV 1080p",
    "HDTV 1080sF",
    "640x480",
    "848x480",
    "800x600",
    "1024x768",
    "1360x768",
    "1280x800",
    "1280x1024",
    "1400x1050",
    "1680x1050",
    "1600x1200",
    "1920x1200",
    "2048x1080",
    "1280x720",
    "1920x1080",
    "1920x1080",
    "1440x900",
    "1280x768",
    "1366x800",
    "1920x1080",
    "1920x1080",
    "Computer Custom1",
    "Computer Custom2",
    "Computer Custom3",
    "Computer Custom4",
    "Computer Custom5",
    "Computer Custom6",
    "Computer Custom7",
    "Computer Custom8"};

// ---- Records -------------------------------------------------------------------------------

// Which show element (id and tag), source and device input occupy a layer.
struct TElementInfo {
  int id = -1;
  QString tag;
  int source = -1;
  int input = -1;

  static TElementInfo Empty() { return TElementInfo(); }
  bool IsEmpty() const { return id == -1 && tag.isEmpty() && source == -1 && input == -1; }
  friend bool operator==(const TElementInfo&, const TElementInfo&) = default;
};

// A layer transition as the multi-driver passes it.
struct TTern2Transition {
  int effect = 0;
  int way = 0;
  friend bool operator==(const TTern2Transition&, const TTern2Transition&) = default;
};

// The element infos of a device's layers: live layers 1..4, the frame and the two logos.
struct TLayersElementInfo {
  std::array<TElementInfo, 4> live;
  TElementInfo frame;
  std::array<TElementInfo, 2> logo;
  friend bool operator==(const TLayersElementInfo&, const TLayersElementInfo&) = default;
};

// What the device shows now and what it has prepared.
struct TPresetsLayers {
  TLayersElementInfo Current;
  TLayersElementInfo Next;
  friend bool operator==(const TPresetsLayers&, const TPresetsLayers&) = default;
};

// A soft-edge curve: two control points.
struct TTern2SEBCurve {
  struct TControlPoint {
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(const TControlPoint&, const TControlPoint&) = default;
  };
  std::array<TControlPoint, 2> CV{{{26, 129}, {128, 232}}};  // the default curve
  friend constexpr bool operator==(const TTern2SEBCurve&, const TTern2SEBCurve&) = default;
};
