/*
 * Forwards each console output call to the keyboard driver. Key and section lights and the
 * bargraph go straight to it, and the LCD texts and pictures go through Lcd, which picks the
 * driver's display for a TConsoleLcd.
 */
#include "ConsoleOutput.h"

#include "KeyboardDriverHard.h"

void TkvKeyboardOutput::SetKeyLight(int key, const TKeyLight& light, bool force) {
  fKeyboard.SetKeyLight(key, light, force);
}

void TkvKeyboardOutput::SetSectionLight(int section, quint16 rythm, bool force) {
  fKeyboard.SetSectionLight(section, rythm, force);
}

TKeyLight TkvKeyboardOutput::GetKeyLight(int key) const { return fKeyboard.GetKeyLight(key); }

// Maps clSettings, clTBar and clTimer to the driver's displays. Any other value falls through to
// null, so DisplayString and DisplayBitmap then do nothing and LoadBitmap returns false.
TLCD* TkvKeyboardOutput::Lcd(TConsoleLcd lcd) const {
  switch (lcd) {
    case clSettings: return fKeyboard.GetDisplaySettings();
    case clTBar: return fKeyboard.GetDisplayTBar();
    case clTimer: return fKeyboard.GetDisplayTimer();
  }
  return nullptr;
}

void TkvKeyboardOutput::DisplayString(TConsoleLcd lcd, QPoint position, const QString& text, bool force) {
  if (TLCD* display = Lcd(lcd)) display->DisplayString(position, text, force);
}

bool TkvKeyboardOutput::LoadBitmap(TConsoleLcd lcd, int number, const QImage& picture) {
  TLCD* display = Lcd(lcd);
  return display && display->LoadBitmap(number, picture);
}

void TkvKeyboardOutput::DisplayBitmap(TConsoleLcd lcd, int number, bool force) {
  if (TLCD* display = Lcd(lcd)) display->DisplayBitmap(number, force);
}

void TkvKeyboardOutput::DisplayBargraph(int pattern, bool force) {
  fKeyboard.GetDisplayTBar()->DisplayBargraph(pattern, force);
}

void TkvKeyboardOutput::UpdateBargraph(int value, bool force) { fKeyboard.GetDisplayTBar()->UpdateBargraph(value, force); }
