#pragma once
// Conversions between show-model values and Tern2 device values ("CETI" towards the
// device, "CITE" back). Each table lists its rows and the value that any other input
// gives; the static_asserts below check every table against the variable it feeds, so a
// device value the unit would refuse cannot get into a table.
//
// Header-only and constexpr throughout.

#include <array>
#include <cstddef>

#include "Tern2VarTable.h"

struct TTern2ValueRow {
  int Model;
  int Device;
};

template <std::size_t N>
struct TTern2ValueTable {
  std::array<TTern2ValueRow, N> Rows;
  int Other;  // any model value without a row

  constexpr int operator()(int model) const {
    for (const TTern2ValueRow& row : Rows)
      if (row.Model == model) return row.Device;
    return Other;
  }
  // Every device value, the "any other" one included, lies within Min..Max of Var.
  constexpr bool FitsVariable(TTern2Var var) const {
    const TDeviceVariableDescriptor& row = Tern2VarRow(var);
    auto fits = [&](int value) { return value >= row.Min && value <= row.Max; };
    if (!fits(Other)) return false;
    for (const TTern2ValueRow& r : Rows)
      if (!fits(r.Device)) return false;
    return true;
  }
  constexpr bool UniqueModels() const {
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = i + 1; j < N; ++j)
        if (Rows[i].Model == Rows[j].Model) return false;
    return true;
  }
};

// TKorvaScreenMode -> SWITCHER_MODE.
inline constexpr TTern2ValueTable<3> kTern2SwitcherModes{{{{1, 2}, {2, 1}, {3, 3}}}, 0};

// TKorvaOutputFormat -> OFORMAT.
inline constexpr TTern2ValueTable<29> kTern2OutputFormats{{{
                                                               {0, 0},
                                                               {1, 1},
                                                               {2, 2},
                                                               {3, 3},
                                                               {4, 4},
                                                               {5, 5},
                                                               {6, 6},
                                                               {7, 7},
                                                               {8, 8},
                                                               {9, 9},
                                                               {10, 11},  // aofComputer_SVGA
                                                               {11, 10},  // aofComputer_WVGA
                                                               {12, 12},  // aofComputer_XGA
                                                               {13, 21},  // aofComputer_720p
                                                               {14, 25},  // aofComputer_WXGA
                                                               {15, 14},  // aofComputer_WXGA2
                                                               {16, 15},  // aofComputer_SXGA
                                                               {17, 13},  // aofComputer_SWXGA
                                                               {18, 26},  // aofComputer_SWXGAP
                                                               {19, 16},  // aofComputer_SXGAP
                                                               {20, 24},  // aofComputer_900p
                                                               {21, 18},  // aofComputer_UXGA
                                                               {22, 17},  // aofComputer_WSXGAP
                                                               {23, 22},  // aofComputer_1080p
                                                               {24, 19},  // aofComputer_WUXGA
                                                               {25, 20},  // aofComputer_2K
                                                               {26, 23},  // aofComputer_1080p_SHARP
                                                               {27, 28},  // aofComputer_1080p_SHARP2
                                                               {28, 27},  // aofComputer_1080p_HDTV
                                                           }},
                                                          12};

// TKorvaOutputReference -> REFREQUEST: the references on inputs 5 to 8 do not exist.
inline constexpr TTern2ValueTable<15> kTern2OutputReferences{
    {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12},
      {13, 13}, {14, 14}}},
    0};

// TKorvaInputSignalStandard -> IN_SD_STD.
inline constexpr TTern2ValueTable<3> kTern2SignalStandards{{{{1, 1}, {2, 7}, {3, 6}}}, 0};

// The Preset argument -> the device preset; 3 is a preset no bookkeeping holds.
inline constexpr TTern2ValueTable<2> kTern2PresetIndices{{{{1, 0}, {2, 1}}}, 3};

// Frame 1..8 -> capture slot 9..16; logo 1..8 -> capture slot 1..8 (PCAPTURE_INDEX).
inline constexpr TTern2ValueTable<8> kTern2FrameIndices{
    {{{1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}, {7, 15}, {8, 16}}}, 0};
inline constexpr TTern2ValueTable<8> kTern2LogoIndices{{{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
                                                       0};

// TTransitionType -> effect (PE_OPENING/CLOSING_TRANSITION) and way (..._TRANSITION_WAY).
inline constexpr TTern2ValueTable<5> kTern2TransitionEffects{{{{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}}, 0};
inline constexpr TTern2ValueTable<5> kTern2TransitionWays{{{{2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 3}}}, 0};

// TBorderType -> PE_BORDER_STYLE; TKorvaElementBorderPosition -> PE_BORDER_SHADOW_POS.
inline constexpr TTern2ValueTable<4> kTern2BorderStyles{{{{1, 3}, {2, 2}, {3, 1}, {4, 4}}}, 0};
inline constexpr TTern2ValueTable<4> kTern2BorderPositions{{{{0, 2}, {1, 3}, {2, 0}, {3, 1}}}, 0};

// TKorvaEDIDFormat -> EDID_FORMAT.
inline constexpr TTern2ValueTable<19> kTern2EDIDFormats{{{
                                                            {0, 0},    // aefComputer_VGA
                                                            {1, 1},    // aefComputer_SVGA
                                                            {2, 8},    // aefComputer_WVGA
                                                            {3, 2},    // aefComputer_XGA
                                                            {4, 13},   // aefComputer_800p
                                                            {5, 9},    // aefComputer_720p
                                                            {6, 10},   // aefComputer_WXGA
                                                            {7, 3},    // aefComputer_960p
                                                            {8, 4},    // aefComputer_SXGA
                                                            {9, 11},   // aefComputer_SWXGA
                                                            {10, 12},  // aefComputer_SWXGAP
                                                            {11, 5},   // aefComputer_DILA43
                                                            {12, 6},   // aefComputer_SXGAP
                                                            {13, 16},  // aefComputer_900p
                                                            {14, 7},   // aefComputer_UXGA
                                                            {15, 14},  // aefComputer_WSXGAP
                                                            {16, 15},  // aefComputer_1080p
                                                            {17, 17},  // aefComputer_WUXGA
                                                            {18, 18},  // aefComputer_2K
                                                        }},
                                                       19};

// TKorvaEDIDRate (aer50Hz 0, aer60Hz 1, aer72Hz 2, aer75Hz 3) -> EDID_RATE.
inline constexpr TTern2ValueTable<3> kTern2EDIDRates{{{{0, 6}, {2, 9}, {3, 10}}}, 8};

// Source output aspect ratio -> SET_ASPECT_RATIO_OUT, and back.
inline constexpr TTern2ValueTable<3> kTern2AspectRatiosOut{{{{0, 0}, {2, 1}, {3, 3}}}, 2};
inline constexpr TTern2ValueTable<3> kTern2AspectRatiosOutBack{{{{0, 0}, {1, 2}, {3, 3}}}, 1};

// TkvSourceKeyingType -> P_KEYING_TYPE.
inline constexpr TTern2ValueTable<3> kTern2KeyingTypes{{{{2, 3}, {3, 0}, {4, 1}}}, 2};

static_assert(kTern2SwitcherModes.FitsVariable(TTern2Var::SWITCHER_MODE) && kTern2SwitcherModes.UniqueModels());
static_assert(kTern2OutputFormats.FitsVariable(TTern2Var::OFORMAT) && kTern2OutputFormats.UniqueModels());
static_assert(kTern2OutputReferences.FitsVariable(TTern2Var::REFREQUEST) && kTern2OutputReferences.UniqueModels());
static_assert(kTern2SignalStandards.FitsVariable(TTern2Var::IN_SD_STD) && kTern2SignalStandards.UniqueModels());
static_assert(kTern2FrameIndices.FitsVariable(TTern2Var::PCAPTURE_INDEX) && kTern2FrameIndices.UniqueModels());
static_assert(kTern2LogoIndices.FitsVariable(TTern2Var::PCAPTURE_INDEX) && kTern2LogoIndices.UniqueModels());
static_assert(kTern2TransitionEffects.FitsVariable(TTern2Var::PE_OPENING_TRANSITION) &&
              kTern2TransitionEffects.FitsVariable(TTern2Var::PE_CLOSING_TRANSITION) &&
              kTern2TransitionEffects.UniqueModels());
static_assert(kTern2TransitionWays.FitsVariable(TTern2Var::PE_OPENING_TRANSITION_WAY) &&
              kTern2TransitionWays.FitsVariable(TTern2Var::PE_CLOSING_TRANSITION_WAY) &&
              kTern2TransitionWays.UniqueModels());
static_assert(kTern2BorderStyles.FitsVariable(TTern2Var::PE_BORDER_STYLE) && kTern2BorderStyles.UniqueModels());
static_assert(kTern2BorderPositions.FitsVariable(TTern2Var::PE_BORDER_SHADOW_POS) &&
              kTern2BorderPositions.UniqueModels());
static_assert(kTern2EDIDFormats.FitsVariable(TTern2Var::EDID_FORMAT) && kTern2EDIDFormats.UniqueModels());
static_assert(kTern2EDIDRates.FitsVariable(TTern2Var::EDID_RATE) && kTern2EDIDRates.UniqueModels());
static_assert(kTern2AspectRatiosOut.FitsVariable(TTern2Var::SET_ASPECT_RATIO_OUT) &&
              kTern2AspectRatiosOut.UniqueModels());
static_assert(kTern2AspectRatiosOutBack.UniqueModels());
static_assert(kTern2KeyingTypes.FitsVariable(TTern2Var::P_KEYING_TYPE) && kTern2KeyingTypes.UniqueModels());
// The device preset indexes the first dimension of the preset-element variables.
static_assert(kTern2PresetIndices.Other < Tern2VarRow(TTern2Var::PE_INPUTNUM).Dimensions[0] &&
              kTern2PresetIndices.UniqueModels());

// ---- Named conversions ----------------------------------------------------------------------

constexpr int CETISwitcherMode(int mode) { return kTern2SwitcherModes(mode); }
constexpr int CETIOutputFormat(int format) { return kTern2OutputFormats(format); }
constexpr int CETIOutputReference(int reference) { return kTern2OutputReferences(reference); }
constexpr int CETISignalStandard(int standard) { return kTern2SignalStandards(standard); }
constexpr int CETIPresetIndex(int preset) { return kTern2PresetIndices(preset); }
constexpr int CETIFrameIndex(int frame) { return kTern2FrameIndices(frame); }
constexpr int CETILogoIndex(int logo) { return kTern2LogoIndices(logo); }
constexpr int CETISourceIndex(int source) { return source + 1; }
constexpr int CETIBorderStyle(int style) { return kTern2BorderStyles(style); }
constexpr int CETIBorderPosition(int position) { return kTern2BorderPositions(position); }
constexpr int CETIEDIDFormat(int format) { return kTern2EDIDFormats(format); }
constexpr int CETIEDIDRate(int rate) { return kTern2EDIDRates(rate); }
constexpr int CETIAspectRatioOut(int ratio) { return kTern2AspectRatiosOut(ratio); }
constexpr int CITEAspectRatioOut(int ratio) { return kTern2AspectRatiosOutBack(ratio); }
constexpr int CETIKeyingType(int type) { return kTern2KeyingTypes(type); }

struct TTern2TransitionValue {
  int effect = 0;
  int way = 0;
  friend constexpr bool operator==(const TTern2TransitionValue&, const TTern2TransitionValue&) = default;
};
constexpr TTern2TransitionValue CETITransition(int transition) {
  return {kTern2TransitionEffects(transition), kTern2TransitionWays(transition)};
}

// Layer number <-> bookkeeping slot of a kind (1 live: layers 1..4, 2 frame: layer 0,
// 3 logos: layers 5..6); any other kind maps to 0.
constexpr int CETILayerIndex(int kind, int layer) {
  switch (kind) {
    case 1: return layer - 1;
    case 2: return layer / 7;
    case 3: return layer - 5;
    default: return 0;
  }
}
constexpr int CITELayerIndex(int kind, int slot) {
  switch (kind) {
    case 1: return slot + 1;
    case 2: return slot * 7;
    case 3: return slot + 5;
    default: return 0;
  }
}

// The take engine's T-bar (0..1024) as the device's TBAR (0..1000), from the end the device
// started at: Position x 1000 / 1024 rounded to the nearest, ties to even, in integers.
constexpr int Tern2TBarValue(int startPosition, int position) {
  const long long numerator = static_cast<long long>(position) * 1000;
  long long quotient = numerator / 1024;
  long long remainder = numerator % 1024;
  if (remainder < 0) {  // floor division for a position below 0
    remainder += 1024;
    --quotient;
  }
  if (remainder * 2 > 1024 || (remainder * 2 == 1024 && quotient % 2 != 0)) ++quotient;
  const int x = static_cast<int>(quotient);
  if (startPosition == 0) return x;
  if (startPosition == 1000) return 1000 - x;
  return 0;
}

// Which bit of the valid masks a stored frame or logo occupies. Frames are captured into
// slots 9..18 and flagged in PFRAMES_VALID from bit 0; logos into slots 0..8, flagged in
// PLOGOS_VALID at their own slot number.
inline constexpr int kTern2FirstFrameCaptureSlot = 9;
constexpr int Tern2FrameValidBit(int frame) { return CETIFrameIndex(frame) - kTern2FirstFrameCaptureSlot; }
constexpr int Tern2LogoValidBit(int logo) { return CETILogoIndex(logo); }
