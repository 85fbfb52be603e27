/*
 * Builds the JSON the panel page draws from. It makes a one-time layout of keys, sections, LCD
 * size and coder count, and a full picture of the simulator state under short member names. It
 * also finds the members of a picture that differ from the previous one. Keys are sorted into
 * sections by a table of contiguous ranges, checked when compiling to cover every key exactly
 * once. Labels drop the "kk" prefix and the section word from key names.
 */
#include "ConsoleSimPanelPicture.h"

#include <QJsonArray>

#include "ConsoleSimState.h"
#include "KeyboardConsts.h"

namespace {

// The first key of each section on the front panel, in key order; kkPresetActual and
// kkPresetNext (134, 135) sit with the preset keys, kkTransitionTake (136) with the transition.
struct TSectionRange {
  int First;
  int Last;
  TKeyboardSection Section;
};
// Must stay in key order, each range starting right after the previous one, or the static_assert
// below fails.
constexpr TSectionRange kSectionRanges[] = {
    {kkSettingsHome, kkSettingsLogoSize, ksSETTINGS},
    {kkScreen1, kkScreenSelectMode, ksSCREEN},
    {kkSequence1, kkSequenceShift, ksSEQUENCE},
    {kkPreset1, kkPresetSaveTo, ksPRESET},
    {kkElement1, kkElementShift, ksELEMENT},
    {kkSource1, kkSourceShift, ksSOURCE},
    {kkTransitionSelectMode, kkTransitionFadeToBlack, ksTRANSITION},
    {kkPresetActual, kkPresetNext, ksPRESET},
    {kkTransitionTake, kkTransitionTake, ksTRANSITION},
};

// The first range must start at 0, each next one at the previous Last + 1, and the last must end
// at kKeyboardKeyCount - 1. A gap, an overlap or a reversed range stops compilation.
constexpr bool RangesCoverEveryKeyOnce() {
  int next = 0;
  for (const TSectionRange& range : kSectionRanges) {
    if (range.First != next || range.Last < range.First) return false;
    next = range.Last + 1;
  }
  return next == kKeyboardKeyCount;
}
static_assert(RangesCoverEveryKeyOnce(), "every key sits in exactly one section");

// The word each section's key names start with.
constexpr const char* kSectionWords[kKeyboardSectionCount] = {"Settings", "Screen", "Sequence",  "Preset",
                                                              "Element",  "Source", "Transition"};

// Upper-case hex, two digits per byte.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

}  // namespace

// -1 for a key outside every range, such as a negative number.
int ConsoleSimPanelKeySection(int key) {
  for (const TSectionRange& range : kSectionRanges)
    if (key >= range.First && key <= range.Last) return range.Section;
  return -1;
}

// "kkScreen1" becomes "Screen1" and then "1"; "kkTransitionTake" becomes "Take". The length test
// keeps a name that is only the section word.
QString ConsoleSimPanelKeyLabel(int key) {
  QString label = KeyboardKeyName(key);
  if (label.startsWith(QLatin1String("kk"))) label.remove(0, 2);
  const int section = ConsoleSimPanelKeySection(key);
  if (section < 0) return label;
  const QLatin1String word(kSectionWords[section]);
  if (label.startsWith(word) && label.size() > word.size()) label.remove(0, word.size());
  return label;
}

QJsonObject ConsoleSimPanelLayout() {
  QJsonArray keys;
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    keys.append(QJsonObject{{QStringLiteral("n"), key},
                            {QStringLiteral("name"), KeyboardKeyName(key)},
                            {QStringLiteral("label"), ConsoleSimPanelKeyLabel(key)},
                            {QStringLiteral("section"), ConsoleSimPanelKeySection(key)}});
  }
  QJsonArray sections;
  for (int section = 0; section < kKeyboardSectionCount; ++section)
    sections.append(KeyboardSectionName(section).mid(2));  // "ksPRESET" -> "PRESET"
  return {{QStringLiteral("type"), QStringLiteral("layout")},
          {QStringLiteral("keys"), keys},
          {QStringLiteral("sections"), sections},
          {QStringLiteral("lcd"), QJsonObject{{QStringLiteral("count"), TConsoleSimState::kLcdCount},
                                              {QStringLiteral("width"), kConsoleLcdWidth},
                                              {QStringLiteral("height"), kConsoleLcdHeight}}},
          {QStringLiteral("coders"), TConsoleSimState::kCoderCount},
          {QStringLiteral("joystickRest"), TConsoleSimState::kJoystickRestPosition}};
}

// Members: "k<n>" holds [red, green] rhythms per key, "s<n>" a section's rhythm, and "lcd<n>" one
// LCD's text, cursor, shown bitmap and bargraph. "held" lists the pressed keys. The key set is the
// same for every state, which the change sets rely on.
QJsonObject ConsoleSimPanelPicture(const TConsoleSimState& state, bool linkOpen) {
  QJsonObject picture;
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    const TKeyLight& light = state.KeyLights[size_t(key)];
    picture.insert(QStringLiteral("k%1").arg(key), QJsonArray{light.RedRythm, light.GreenRythm});
  }
  for (int section = 0; section < kKeyboardSectionCount; ++section)
    picture.insert(QStringLiteral("s%1").arg(section), state.SectionLights[size_t(section)].Rythm);
  QJsonArray intensity;
  for (quint8 level : state.ColorIntensity) intensity.append(level);
  picture.insert(QStringLiteral("intensity"), intensity);
  for (int index = 0; index < TConsoleSimState::kLcdCount; ++index) {
    const TConsoleSimLcd& lcd = state.Lcds[size_t(index)];
    // An LCD whose shown bitmap is not among its bitmaps gets an empty bitmap string.
    const auto shown = lcd.Bitmaps.find(lcd.ShownBitmap);
    // The LCD's bytes are not text in any encoding: Latin-1 shows each as one character.
    picture.insert(QStringLiteral("lcd%1").arg(index),
                   QJsonObject{{QStringLiteral("text"), QString::fromLatin1(lcd.Text)},
                               {QStringLiteral("x"), lcd.CursorX},
                               {QStringLiteral("y"), lcd.CursorY},
                               {QStringLiteral("bitmap"), shown == lcd.Bitmaps.end() ? QString() : Hex(shown->second)},
                               {QStringLiteral("bargraphType"), lcd.BargraphType},
                               {QStringLiteral("bargraphValue"), lcd.BargraphValue}});
  }
  QJsonArray held;
  for (int key = 0; key < kKeyboardKeyCount; ++key)
    if (state.KeyPressed[size_t(key)]) held.append(key);
  picture.insert(QStringLiteral("held"), held);
  picture.insert(QStringLiteral("tbar"), state.TBarPosition);
  picture.insert(QStringLiteral("joystick"),
                 QJsonArray{state.JoystickAxes[0], state.JoystickAxes[1], state.JoystickAxes[2]});
  picture.insert(QStringLiteral("joystickButton"), state.JoystickButton);
  picture.insert(QStringLiteral("chaser"), QJsonObject{{QStringLiteral("running"), state.ChaserRunning},
                                                       {QStringLiteral("pattern"), state.ChaserPattern}});
  picture.insert(QStringLiteral("link"), linkOpen);
  return picture;
}

// Reports each member of now that is missing from before or unequal to it; members only in before
// are not reported. Values compare as a whole, so an LCD object is sent again entirely when any
// one of its fields changes, and against an empty picture everything counts as a change.
QJsonObject ConsoleSimPanelPictureChanges(const QJsonObject& before, const QJsonObject& now) {
  QJsonObject changes;
  for (auto entry = now.begin(); entry != now.end(); ++entry) {
    const auto old = before.constFind(entry.key());
    if (old == before.constEnd() || *old != entry.value()) changes.insert(entry.key(), entry.value());
  }
  return changes;
}
