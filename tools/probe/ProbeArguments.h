#pragma once
// The command line of korva-probe. Scripts and tests read the probe's output and exit
// status, so the syntax is fixed:
//
//   korva-probe FAMILY ADDRESS [--wait SECONDS] [--dump] [--get NAME[i,j]]...
//               [--set NAME[i,j]=VALUE]... [--watch SECONDS]
//
// Addresses are dotted IPv4 (never resolved) or a serial port number; everything is
// checked before the probe touches the network.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "ConnectionSettings.h"

enum class TProbeFamily { Tern, Pavo, Tern2 };

inline constexpr qint64 kProbeDefaultWaitMs = 10000;
// Longest --wait or --watch: one day.
inline constexpr qint64 kProbeMaxSecondsMs = 24 * 3600 * 1000;

// A variable named on the command line: NAME (the whole variable) or NAME[i,j] (one element).
struct TProbeVariableRef {
  QString Name;
  std::optional<std::vector<int>> Element;
  QString Text;  // as typed, for messages
};

struct TProbeSet {
  TProbeVariableRef Variable;
  quint16 Value = 0;
};

struct TProbeOptions {
  TProbeFamily Family = TProbeFamily::Tern;
  // How the device is reached: tcp:IP[:PORT], udp:IP[:PORT][,LOCALPORT] or serial:N.
  TConnectionSettings Address;
  qint64 WaitMs = kProbeDefaultWaitMs;
  bool Dump = false;
  std::vector<TProbeVariableRef> Gets;
  std::vector<TProbeSet> Sets;  // sent in this order
  qint64 WatchMs = 0;
  bool Help = false;
};

// Fills Options from the arguments (without the program name); false with the reason for
// anything else than the command line above.
bool ParseProbeArguments(const QStringList& arguments, TProbeOptions& options, QString& error);

QString ProbeUsage();
QString ProbeFamilyName(TProbeFamily family);

// "NAME" or "NAME[i,j]": the name and the indices; false for anything else.
bool ParseProbeVariable(const QString& text, TProbeVariableRef& variable);
