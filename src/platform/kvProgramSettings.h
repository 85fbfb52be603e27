#pragma once
// TkvProgramSettings: the program settings file, "korva.ini" beside the executable, or
// the file named by the environment variable KORVA_INI. It is only read; a missing file
// or key gives the key's default. Ini rules: see TkvIniFile.
//
// Folder settings come back normalised, without trailing separator, whichever way the
// file spells them: join names with QDir(folder).filePath(name). A relative folder is
// taken relative to the settings file's own folder.

#include <QByteArray>
#include <QString>

#include "kvIniFile.h"

class TkvProgramSettings {
 public:
  // Every key at its default (no file).
  TkvProgramSettings();

  // KORVA_INI when set, otherwise korva.ini in the application's folder.
  static QString DefaultFileName();
  static TkvProgramSettings FromDefaultFile();
  // A missing or unreadable file gives the defaults.
  static TkvProgramSettings FromFile(const QString& fileName);
  // Settings from text, relative folders taken from baseFolder (tests, tools).
  static TkvProgramSettings FromText(const QByteArray& text, const QString& baseFolder);

  QString GetFileName() const { return fFileName; }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // "1"/"0", "true"/"false", "yes"/"no", "on"/"off" in any case, or an integer (0 is
  // false); anything else gives the default.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // Decimal (optional sign) or "0x" hexadecimal; text that is not a number or does not
  // fit in 32 bits gives the default.
  qint32 ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const;
  // A folder, normalised (see above); an empty value gives the default.
  QString ReadFolder(const QString& section, const QString& key, const QString& defaultValue) const;

  // [RUN] On_Board: the program runs on the console's own PC.
  bool OnBoard() const;
  // [PATH] Data: users, shows, setup and logs live below it.
  QString DataPath() const;
  // [PATH] Usb_Root: where the USB key is mounted.
  QString UsbPath() const;
  // [COM] Port: serial device of the console hardware.
  QString ComPort() const;
  // [COM] Device_<n>: the device behind serial port number n (1 and up), /dev/ttyS<n-1>
  // by default. Numbers below 1 give port 1's device.
  QString ComDevice(int portNumber) const;
  // [NETWORK] Interface: the network interface of the console PC; empty = the first one
  // that is up, is not a loopback and has an IPv4 address.
  QString NetworkInterface() const;
  // [TOOLS] Nmcli and [TOOLS] Xrandr: the outside programs that set the address and the
  // displays.
  QString NmcliPath() const;
  QString XrandrPath() const;
  // [PATH] Registry: folder of the key/value store; "registry" under the data folder.
  QString RegistryPath() const;

 private:
  TkvIniFile fIni;
  QString fFileName;
  QString fBaseFolder;
};
