#pragma once
// Checks on names and numbers that come from outside (typed by the operator, read from
// show files or USB keys) before they reach a path or a device.

#include <QString>

class TkvProgramSettings;

// Longest user, show or folder name used as a path component.
inline constexpr int kMaxPathComponentLength = 64;

// True when name can be used as one path component on the data disk and on a FAT USB
// key: not empty, at most 64 characters, no '/' '\' ':' '*' '?' '"' '<' '>' '|' or
// control character, not "." or "..", no leading or trailing dot or blank, and not a
// reserved DOS device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, with or
// without an extension, in any case).
bool IsSafePathComponent(const QString& name);

// Serial port numbers run from 1 to this.
inline constexpr int kMaxSerialPortNumber = 256;

// The serial port number in text: decimal digits only (blanks around are allowed),
// 1..kMaxSerialPortNumber; 0 for anything else.
int SerialPortNumber(const QString& text);

// The device path of a serial port named in a show file: a port number maps through
// the settings' [COM] Device_<n>; anything else falls back to port 1's device, so no
// text from a file can name an arbitrary path.
QString SerialDeviceForPort(const QString& text, const TkvProgramSettings& settings);
