#pragma once
// What the web panel shows of the simulated console, as JSON for the page: the fixed layout
// (keys with their names and sections, LCD size) once, then a picture of the state as flat
// entries ("k136" the key's two lamp rhythms, "lcd1" an LCD, "tbar", ...) so that a change is
// just the entries that differ.

#include <QJsonObject>
#include <QString>

class TConsoleSimState;

// The console's LCDs are 140 x 32 pixels; a stored bitmap is column by column, one byte per
// 8 rows with the top pixel in the most significant bit.
inline constexpr int kConsoleLcdWidth = 140;
inline constexpr int kConsoleLcdHeight = 32;

// The console section a key sits in on the front panel (0..6, the section light above it).
int ConsoleSimPanelKeySection(int key);

// The page's label of a key: its name without the "kk" prefix and the section word
// ("kkPreset12" -> "12", "kkTransitionFadeToBlack" -> "FadeToBlack").
QString ConsoleSimPanelKeyLabel(int key);

// {"type":"layout","keys":[{"n","name","label","section"}...],"sections":[...],"lcd":{...},...}
QJsonObject ConsoleSimPanelLayout();

// Everything the page draws, as flat entries. linkOpen: the PC has opened the link.
QJsonObject ConsoleSimPanelPicture(const TConsoleSimState& state, bool linkOpen);

// The entries of now that differ from before (entries never disappear from a picture).
QJsonObject ConsoleSimPanelPictureChanges(const QJsonObject& before, const QJsonObject& now);
