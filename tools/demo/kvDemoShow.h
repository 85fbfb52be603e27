#pragma once
// The demo show: user "Demo" (no password) with show "Demo", whose first screen is a
// mixer wall of Tern2 units on consecutive loopback addresses (as korva-sim devices
// --wall simulates them), with live sources on the first inputs and one preset per
// source, ready to take. On request the show also holds a matrix router (id 1), as
// korva-sim devices --device matrix:... simulates it.

#include <QString>

#include "MatrixConsts.h"

struct TkvDemoShowSpec {
  QString DataFolder;  // the data folder ([PATH] Data)
  QString FirstAddress = QStringLiteral("127.0.0.2");
  int Units = 4;
  int Port = 10500;
  int LiveSources = 4;
  // Empty: the show has no router.
  QString RouterAddress;
  int RouterPort = 10500;
  TMatrixSupported RouterModel = Extron_Matrix_Switcher_1616;
};

inline constexpr int kDemoRouterId = 1;
inline const QString kDemoRouterName = QStringLiteral("Main router");

inline const QString kDemoUserName = QStringLiteral("Demo");
inline const QString kDemoShowName = QStringLiteral("Demo");

// Adds the user when missing and writes the show, replacing an earlier demo show. False,
// with the reason in *error, when something could not be written.
bool KvWriteDemoShow(const TkvDemoShowSpec& spec, QString* error = nullptr);
