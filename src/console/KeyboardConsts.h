#pragma once
// The console link's vocabulary: command codes, key and section numbers, colour channels,
// light records and the bargraph patterns. Shared by the driver and the console simulator.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <string_view>

// One byte, the record-type field of a frame.
enum TKeyboardCommand : quint8 {
#define KORVA_CMD(name, code) name = code,
#include "KeyboardCommands.def"
#undef KORVA_CMD
};

// The member name of a command code ("KORVA_CMD_ACK"); empty for a code outside the table.
QString KeyboardCommandName(int code);

// The 137 console keys; the value is the key number on the wire.
enum TKeyboardKey : quint8 {
#define KORVA_KEY(name, number) name = number,
#include "KeyboardKeys.def"
#undef KORVA_KEY
};

inline constexpr int kKeyboardKeyCount = 137;

inline constexpr std::array<std::string_view, kKeyboardKeyCount> kKeyboardKeyNames = {
#define KORVA_KEY(name, number) #name,
#include "KeyboardKeys.def"
#undef KORVA_KEY
};

// The lit section labels.
enum TKeyboardSection : quint8 { ksSETTINGS, ksSCREEN, ksSEQUENCE, ksPRESET, ksELEMENT, ksSOURCE, ksTRANSITION };

inline constexpr int kKeyboardSectionCount = 7;

inline constexpr std::array<std::string_view, kKeyboardSectionCount> kKeyboardSectionNames = {
    "ksSETTINGS", "ksSCREEN", "ksSEQUENCE", "ksPRESET", "ksELEMENT", "ksSOURCE", "ksTRANSITION"};

// Key and section names: empty for a number out of range; false for an unknown name.
QString KeyboardKeyName(int key);
bool KeyboardKeyFromName(QStringView name, TKeyboardKey& key);
QString KeyboardSectionName(int section);
bool KeyboardSectionFromName(QStringView name, TKeyboardSection& section);

// The colour channel addressed by COLOR_INTENSITY.
enum TColorChannel : quint8 { ccAll = 0, ccRed = 1, ccGreen = 2, ccBlue = 3 };
inline constexpr int kColorChannelCount = 4;

// What the T-bar LCD's bargraph shows; the value is the BARGRAPH_TYPE pattern byte.
enum TBargraphType : quint8 { btBargraph = 0, btBlack = 1, btInactive = 2 };

// Blink patterns the console plays on a key's red and green lamps; 0 is off.
struct TKeyLight {
  quint16 RedRythm = 0;
  quint16 GreenRythm = 0;
  friend bool operator==(const TKeyLight&, const TKeyLight&) = default;
};

struct TSectionLight {
  quint16 Rythm = 0;
  friend bool operator==(const TSectionLight&, const TSectionLight&) = default;
};

namespace KeyboardConstsCheck {
constexpr bool NamesUnique() {
  for (size_t i = 0; i < kKeyboardKeyNames.size(); ++i)
    for (size_t j = i + 1; j < kKeyboardKeyNames.size(); ++j)
      if (kKeyboardKeyNames[i] == kKeyboardKeyNames[j]) return false;
  return true;
}
constexpr bool NamesStartWithKk() {
  for (auto name : kKeyboardKeyNames)
    if (name.substr(0, 2) != "kk") return false;
  return true;
}
constexpr int KeyRowCount() {
  int count = 0;
#define KORVA_KEY(name, number) \
  if (number != count) return -1; \
  ++count;
#include "KeyboardKeys.def"
#undef KORVA_KEY
  return count;
}
constexpr bool CommandCodesIncrease() {
  int previous = KORVA_CMD_INIT - 1;
#define KORVA_CMD(name, code) \
  if (code != previous + 1) return false; \
  previous = code;
#include "KeyboardCommands.def"
#undef KORVA_CMD
  return previous == KORVA_CMD_SCREEN_CLEAR;
}
static_assert(KeyRowCount() == kKeyboardKeyCount, "key numbers must equal their positions");
static_assert(NamesUnique(), "key names must be unique");
static_assert(NamesStartWithKk(), "key names carry the kk prefix");
static_assert(CommandCodesIncrease(), "command codes run 40..71 without gaps");
static_assert(kkTransitionTake == 136 && kkPreset1 == 34 && kkSource1 == 97);
}  // namespace KeyboardConstsCheck
