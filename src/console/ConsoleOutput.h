#pragma once
// IkvConsoleOutput: what pages and engines show on the console: key and section lights,
// the texts and pictures of the three LCDs, the T-bar LCD's bargraph. It is the one way a
// page or an engine lights a key or writes an LCD, so tests check the lights a page sets
// with a recording output instead of the serial link. TkvKeyboardOutput sends them to the
// console through the keyboard driver.

#include <QImage>
#include <QPoint>
#include <QString>

#include "KeyboardConsts.h"

class TKeyboardDriverHard;
class TLCD;

// The console's LCDs, in the driver's display order.
enum TConsoleLcd : int { clSettings = 0, clTBar = 1, clTimer = 2 };
inline constexpr int kConsoleLcdCount = 3;

class IkvConsoleOutput {
 public:
  virtual ~IkvConsoleOutput() = default;

  // A light goes out when forced or different from the one last set.
  virtual void SetKeyLight(int key, const TKeyLight& light, bool force = false) = 0;
  virtual void SetSectionLight(int section, quint16 rythm, bool force = false) = 0;
  // The light last set (off for a key outside 0..136); a key acts only while it is lit.
  virtual TKeyLight GetKeyLight(int key) const = 0;
  bool CheckKeyLightOn(int key) const {
    const TKeyLight light = GetKeyLight(key);
    return light.RedRythm != 0 || light.GreenRythm != 0;
  }

  // A text at a pixel position, sent when forced or different from the text shown.
  virtual void DisplayString(TConsoleLcd lcd, QPoint position, const QString& text, bool force = false) = 0;
  // Stores a picture (number 0..255) in the console; false when it was refused.
  virtual bool LoadBitmap(TConsoleLcd lcd, int number, const QImage& picture) = 0;
  virtual void DisplayBitmap(TConsoleLcd lcd, int number, bool force = false) = 0;
  // The T-bar LCD: the bargraph's pattern (a TBargraphType) and its value 0..1023.
  virtual void DisplayBargraph(int pattern, bool force = false) = 0;
  virtual void UpdateBargraph(int value, bool force = false) = 0;
};

class TkvKeyboardOutput : public IkvConsoleOutput {
 public:
  explicit TkvKeyboardOutput(TKeyboardDriverHard& keyboard) : fKeyboard(keyboard) {}

  void SetKeyLight(int key, const TKeyLight& light, bool force = false) override;
  void SetSectionLight(int section, quint16 rythm, bool force = false) override;
  TKeyLight GetKeyLight(int key) const override;
  void DisplayString(TConsoleLcd lcd, QPoint position, const QString& text, bool force = false) override;
  bool LoadBitmap(TConsoleLcd lcd, int number, const QImage& picture) override;
  void DisplayBitmap(TConsoleLcd lcd, int number, bool force = false) override;
  void DisplayBargraph(int pattern, bool force = false) override;
  void UpdateBargraph(int value, bool force = false) override;

 private:
  // Null for a number that is no LCD.
  TLCD* Lcd(TConsoleLcd lcd) const;

  TKeyboardDriverHard& fKeyboard;
};
