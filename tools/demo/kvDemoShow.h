#pragma once
// The demo show: user "Demo" (no password) with show "Demo", whose first screen is a
// mixer wall of Tern2 units on consecutive loopback addresses (as korva-sim devices
// --wall simulates them), with live sources on the first inputs and one preset per
// source, ready to take. Larger rigs put more screens of the same kind after it, each on
// the next addresses.

#include <QString>

#include "kvTypes.h"

struct TkvDemoShowSpec {
  QString DataFolder;  // the data folder ([PATH] Data)
  QString FirstAddress = QStringLiteral("127.0.0.2");
  int Units = 4;    // per screen
  int Screens = 1;  // screens 1..Screens, Units addresses apart
  TKorvaScreenMode Mode = asmMixer;
  int Port = 10500;
  int LiveSources = 4;
};

inline const QString kDemoUserName = QStringLiteral("Demo");
inline const QString kDemoShowName = QStringLiteral("Demo");

// Adds the user when missing and writes the show, replacing an earlier demo show. False,
// with the reason in *error, when something could not be written.
bool KvWriteDemoShow(const TkvDemoShowSpec& spec, QString* error = nullptr);
