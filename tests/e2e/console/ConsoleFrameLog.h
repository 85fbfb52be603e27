#pragma once
// The simulated console's frame log ("log" control command), parsed. Shared by the console
// end-to-end tests and the console benchmark.

#include <QList>
#include <QString>

#include "IntelHex.h"
#include "SimProcess.h"

// One entry of the simulator's frame log.
struct TSimLogEntry {
  double Ms = 0;          // monotonic clock, milliseconds
  bool Received = false;  // from the PC
  bool IsFrame = false;   // a decoded frame (not junk or a port notice)
  TIntelHexCommand Command;
  QString Line;  // as printed
};

// The whole frame log of a console started with TSimProcess::StartConsole.
QList<TSimLogEntry> ConsoleFrameLog(TSimProcess& sim);
// The frames of the log received from the PC with this command code.
QList<TSimLogEntry> ConsoleFramesReceived(TSimProcess& sim, int code);
