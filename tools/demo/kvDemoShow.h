#pragma once
// The demo show: user "Demo" (no password) with show "Demo", whose first screen is a
// mixer wall of Tern2 units on consecutive loopback addresses (as korva-sim devices
// --wall simulates them), with live sources on the first inputs and one preset per
// source, ready to take, each programmed to stay on air a few seconds (so the automatic
// player runs the show by itself), and a matrix router on the address after the walls'
// that feeds the first wall's next input, with a source behind it on a preset of its own.
// Larger rigs put more screens of the same kind after the first, each on the next addresses.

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
  // How long each preset stays on air, in tenths of a second.
  int PresetDuration = 30;
  // The router; an empty address: the one after the wall's last unit. No router when
  // RouterModel is empty.
  QString RouterAddress;
  int RouterPort = 10500;
  QString RouterModel = QStringLiteral("Extron_Matrix_Switcher_1616");
  // Sources behind the router, on the wall's inputs after the live ones.
  int RoutedSources = 1;
};

// The router's address: the given one, or the one after the wall's last unit.
QString KvDemoRouterAddress(const TkvDemoShowSpec& rig);

inline constexpr int kDemoRouterId = 1;
inline const QString kDemoRouterName = QStringLiteral("Main router");

inline const QString kDemoUserName = QStringLiteral("Demo");
inline const QString kDemoShowName = QStringLiteral("Demo");

// Adds the user when missing and writes the show, replacing an earlier demo show. False,
// with the reason in *error, when something could not be written.
bool KvWriteDemoShow(const TkvDemoShowSpec& rig, QString* error = nullptr);
