/*
 * Implements IkvConsoleOutput as a recorder. Each setter first appends a formatted line to fCalls;
 * then, if its key, section or LCD is in range, it updates the array that mirrors that part of the
 * console, and the Get methods read those arrays back. Out-of-range indexes are still recorded, by
 * number, but change no state and read back as defaults. On one LCD a string and a bitmap replace
 * each other, so at most one of them is held at a time.
 */
#pragma once
// TRecordingConsoleOutput: a console that only remembers. It keeps the lights and the LCD
// contents as the console would show them, and every call as text, in order:
//
//   "KeyLight(kkSettingsEnter, 0x0000, 0xAAAA, forced)"   "SectionLight(3, 0xFFFF)"
//   "DisplayString(clSettings, (49, 0), \"12:00:00\")"     "LoadBitmap(clSettings, 1)"
//   "DisplayBitmap(clSettings, 1, forced)"                 "DisplayBargraph(2)"  "UpdateBargraph(512)"
//
// Pages and engines are tested against it for the lights they set, without the serial link.

#include <QString>
#include <QStringList>
#include <array>

#include "ConsoleOutput.h"
#include "KeyboardConsts.h"

class TRecordingConsoleOutput : public IkvConsoleOutput {
 public:
  // Holds the calls since construction or the last ClearCalls. ClearCalls leaves the mirrored
  // lights and LCD contents untouched.
  const QStringList& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }
  // The recorded calls that start with that text ("KeyLight(kkSettingsEnter").
  QStringList CallsStartingWith(const QString& start) const {
    QStringList calls;
    for (const QString& call : fCalls)
      if (call.startsWith(start)) calls << call;
    return calls;
  }

  // A section outside 0 to kKeyboardSectionCount - 1 reads back as a default TSectionLight.
  TSectionLight GetSectionLight(int section) const {
    return section >= 0 && section < kKeyboardSectionCount ? fSections[section] : TSectionLight{};
  }
  QString GetLcdString(TConsoleLcd lcd) const { return ValidLcd(lcd) ? fLcdStrings[lcd] : QString(); }
  // -1 means no bitmap: none shown yet, a string displayed since, or an invalid LCD.
  int GetLcdBitmap(TConsoleLcd lcd) const { return ValidLcd(lcd) ? fLcdBitmaps[lcd] : -1; }
  // Both bargraph values stay -1 until their first call.
  int GetBargraphPattern() const { return fBargraphPattern; }
  int GetBargraphValue() const { return fBargraphValue; }

  void SetKeyLight(int key, const TKeyLight& light, bool force = false) override {
    // For example, (kkSettingsEnter, red 0, green 0xAAAA, force true) is recorded as
    // "KeyLight(kkSettingsEnter, 0x0000, 0xAAAA, forced)".
    fCalls << QStringLiteral("KeyLight(%1, %2, %3%4)")
                  .arg(KeyName(key), Hex(light.RedRythm), Hex(light.GreenRythm), Forced(force));
    if (key >= 0 && key < kKeyboardKeyCount) fKeys[key] = light;
  }
  void SetSectionLight(int section, quint16 rythm, bool force = false) override {
    // The section number gets its own arg() because the multi-argument arg() takes only strings.
    fCalls << QStringLiteral("SectionLight(%1, %2%3)").arg(section).arg(Hex(rythm), Forced(force));
    // Only the Rythm field is stored; the other fields of the stored TSectionLight keep their
    // values.
    if (section >= 0 && section < kKeyboardSectionCount) fSections[section].Rythm = rythm;
  }
  TKeyLight GetKeyLight(int key) const override {
    return key >= 0 && key < kKeyboardKeyCount ? fKeys[key] : TKeyLight{};
  }
  void DisplayString(TConsoleLcd lcd, QPoint position, const QString& text, bool force = false) override {
    fCalls << QStringLiteral("DisplayString(%1, (%2, %3), \"%4\"%5)")
                  .arg(LcdName(lcd)).arg(position.x()).arg(position.y()).arg(text, Forced(force));
    // The comma operator keeps both assignments under the if.
    if (ValidLcd(lcd)) fLcdStrings[lcd] = text, fLcdBitmaps[lcd] = -1;
  }
  bool LoadBitmap(TConsoleLcd lcd, int number, const QImage&) override {
    fCalls << QStringLiteral("LoadBitmap(%1, %2)").arg(LcdName(lcd)).arg(number);
    // The image is neither kept nor checked. LoadBitmap(clTimer, 256) is recorded but returns
    // false.
    return ValidLcd(lcd) && number >= 0 && number <= 255;
  }
  void DisplayBitmap(TConsoleLcd lcd, int number, bool force = false) override {
    fCalls << QStringLiteral("DisplayBitmap(%1, %2%3)").arg(LcdName(lcd)).arg(number).arg(Forced(force));
    if (ValidLcd(lcd)) fLcdBitmaps[lcd] = number, fLcdStrings[lcd].clear();
  }
  void DisplayBargraph(int pattern, bool force = false) override {
    fCalls << QStringLiteral("DisplayBargraph(%1%2)").arg(pattern).arg(Forced(force));
    fBargraphPattern = pattern;
  }
  void UpdateBargraph(int value, bool force = false) override {
    fCalls << QStringLiteral("UpdateBargraph(%1%2)").arg(value).arg(Forced(force));
    fBargraphValue = value;
  }

 private:
  static bool ValidLcd(TConsoleLcd lcd) { return lcd >= 0 && lcd < kConsoleLcdCount; }
  static QString LcdName(TConsoleLcd lcd) {
    static const char* const kNames[] = {"clSettings", "clTBar", "clTimer"};
    // Names are indexed by the enum value; an invalid LCD such as 7 is written as "7".
    return ValidLcd(lcd) ? QString::fromLatin1(kNames[lcd]) : QString::number(int(lcd));
  }
  static QString KeyName(int key) {
    const QString name = KeyboardKeyName(key);
    // A key without a name is written as its number.
    return name.isEmpty() ? QString::number(key) : name;
  }
  // Always four uppercase hex digits: 10 becomes "0x000A".
  static QString Hex(quint16 value) { return QString::asprintf("0x%04X", value); }
  static QString Forced(bool force) { return force ? QStringLiteral(", forced") : QString(); }

  QStringList fCalls;
  std::array<TKeyLight, kKeyboardKeyCount> fKeys{};
  std::array<TSectionLight, kKeyboardSectionCount> fSections{};
  std::array<QString, kConsoleLcdCount> fLcdStrings{};
  std::array<int, kConsoleLcdCount> fLcdBitmaps{-1, -1, -1};
  int fBargraphPattern = -1;
  int fBargraphValue = -1;
};
