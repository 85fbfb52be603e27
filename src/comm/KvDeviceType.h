#pragma once
// The connection vocabulary shared by both protocol generations, the family drivers and
// the device property pages: how a device is reached, how its answers are read, where the
// connection supervisor stands, and the device-type code a device reports.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <string_view>

enum TConnectionType : quint8 { ctNONE = 0, ctRS232 = 1, ctUDP = 2, ctTCP = 3 };

// cmVAR: answers are parsed into variables; cmRAW: answers are passed on unparsed.
enum TConnectionMode : quint8 { cmVAR = 0, cmRAW = 1 };

// The states of the connection supervisor.
enum TConnectionState : quint8 { csWAIT = 0, csRETREIVING = 1, csSEND = 2 };

enum TConnectionInfo : quint8 { ciClosed = 0, ciOpening = 1, ciInitializing = 2, ciReady = 3, ciClosing = 4 };

// The model code a device reports (0..85 are the known codes, 0 meaning unknown). Only the
// number carries meaning: each family maps the codes it accepts to its own model table. The
// type holds any reported 16-bit value, so that an unknown code is never mistaken for 0.
enum TDeviceType : quint16 { dUnknown = 0 };
inline constexpr int kDeviceTypeCodeCount = 86;

// The operation a device object waits for; the multi-driver sets it, the device's variable
// events end it. Shared by every family.
enum TDeviceWaiting : uint8_t {
  dwNothing = 0,
  dwSwitchMode = 1,
  dwSwitchPreview = 2,
  dwTakeAvailable = 3,
  dwTakeStarted = 4,
  dwPIPOut = 5,
  dwPIPIn = 6,
};

inline constexpr std::array<std::string_view, 7> DeviceWaitingNames{
    "dwNothing", "dwSwitchMode", "dwSwitchPreview", "dwTakeAvailable", "dwTakeStarted", "dwPIPOut", "dwPIPIn"};

// Member names, as written in files and logs: "ctNONE", "ctRS232", "ctUDP", "ctTCP".
QString ConnectionTypeName(TConnectionType value);
// Reads a member name written by ConnectionTypeName; false (value untouched) for anything else.
bool ConnectionTypeFromName(const QString& name, TConnectionType& value);
// What the property pages show: "None", "RS232", "UDP", "TCP".
QString ConnectionTypeDisplayName(TConnectionType value);
// "ciClosed" .. "ciClosing", as the drivers log it.
QString ConnectionInfoName(TConnectionInfo value);
// "csWAIT", "csRETREIVING", "csSEND".
QString ConnectionStateName(TConnectionState value);
// "dwNothing" .. "dwPIPIn", as the device objects log it; the number for anything else.
QString DeviceWaitingName(TDeviceWaiting value);
