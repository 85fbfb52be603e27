#pragma once
// TConnectionSettings: how one device is reached (connection type, serial port number, local
// port, remote port, remote address), with the defaults of a new device, the checks every
// address from outside passes, the one place where the five connection keys of a device
// element are read and written, and the one grammar of the address text that the probe and
// the simulator take on their command lines.
//
// Checks: the remote address is dotted IPv4 and is never resolved by name; network ports are
// 1..65535; a serial port is a number 1..256 that the program settings map to a device path.

#include <QString>
#include <concepts>

#include "KvDeviceType.h"

class TkvPropertyNode;

// Either driver generation: both keep the connection settings with the same setters.
template <class T>
concept CConnectionSettingsDriver = requires(T driver, const T constDriver) {
  driver.SetConType(ctTCP);
  driver.SetComPort(QString());
  driver.SetIPLocalPort(0);
  driver.SetIPRemoteAddress(QString());
  driver.SetIPRemotePort(0);
  { constDriver.GetConType() } -> std::convertible_to<TConnectionType>;
  { constDriver.GetComPort() } -> std::convertible_to<QString>;
  { constDriver.GetIPLocalPort() } -> std::convertible_to<int>;
  { constDriver.GetIPRemoteAddress() } -> std::convertible_to<QString>;
  { constDriver.GetIPRemotePort() } -> std::convertible_to<int>;
};

class TConnectionSettings {
 public:
  static constexpr TConnectionType kDefaultConnectionType = ctTCP;
  static constexpr int kDefaultSerialPort = 2;
  static constexpr int kDefaultIPPort = 10500;
  static inline const QString kDefaultRemoteAddress = QStringLiteral("192.168.0.10");
  static constexpr int kMinSerialPort = 1;
  static constexpr int kMaxSerialPort = 256;

  // The settings of a new device: TCP to 192.168.0.10:10500, local port 10500, serial port 2.
  TConnectionSettings() = default;

  TConnectionType GetConnectionType() const { return fConnectionType; }
  void SetConnectionType(TConnectionType value) { fConnectionType = value; }
  int GetSerialPort() const { return fSerialPort; }
  void SetSerialPort(int value) { fSerialPort = value; }
  int GetLocalPort() const { return fLocalPort; }
  void SetLocalPort(int value) { fLocalPort = value; }
  int GetRemotePort() const { return fRemotePort; }
  void SetRemotePort(int value) { fRemotePort = value; }
  QString GetRemoteAddress() const { return fRemoteAddress; }
  void SetRemoteAddress(const QString& value) { fRemoteAddress = value; }

  // --- checks ---------------------------------------------------------------------------

  static bool IsValidNetworkPort(int port) { return port >= 1 && port <= 65535; }
  static bool IsValidSerialPort(int port) { return port >= kMinSerialPort && port <= kMaxSerialPort; }
  // Four decimal numbers 0..255 separated by dots, nothing else.
  static bool IsValidRemoteAddress(const QString& address);
  // The serial port number in a driver's or a file's port text: decimal digits (blanks around
  // allowed) within 1..256; anything else reads as the default port 2.
  static int SerialPortFromText(const QString& text);
  // True when every field passes its check (whatever the connection type: the others are
  // kept for the day the type changes); otherwise false with the first fault in Reason.
  bool IsValid(QString* reason = nullptr) const;

  // --- persistence ----------------------------------------------------------------------

  // Reads "ConnectionType", "Port", "LocalPort", "RemotePort" and "RemoteAddress" one by one;
  // a missing or unusable value takes its default and the reading goes on.
  void ReadFromXml(const TkvPropertyNode& node);
  // Writes the five keys, as text, in that order.
  void WriteToXml(const TkvPropertyNode& node) const;

  // --- the address text -----------------------------------------------------------------

  // "tcp:IP[:PORT]", "udp:IP[:PORT][,LOCALPORT]" or "serial:N"; ports not given are 10500.
  // Fills Settings and returns true, or returns false with the reason (Settings untouched).
  static bool Parse(const QString& text, TConnectionSettings& settings, QString& error);
  // For messages: "TCP 10.0.0.5:10500", "UDP 10.0.0.5:10500 from local port 10500",
  // "serial port 3", "no connection".
  QString Describe() const;

  // --- drivers --------------------------------------------------------------------------

  // Stores the settings in the driver through its setters (an open driver closes and reopens
  // at each, as its setters do).
  template <CConnectionSettingsDriver TDriver>
  void ApplyTo(TDriver& driver) const {
    driver.SetConType(fConnectionType);
    driver.SetComPort(QString::number(fSerialPort));
    driver.SetIPLocalPort(fLocalPort);
    driver.SetIPRemoteAddress(fRemoteAddress);
    driver.SetIPRemotePort(fRemotePort);
  }
  // The settings a driver holds; a port text that is not a number 1..256 reads as 2.
  template <CConnectionSettingsDriver TDriver>
  static TConnectionSettings From(const TDriver& driver) {
    TConnectionSettings settings;
    settings.fConnectionType = driver.GetConType();
    settings.fSerialPort = SerialPortFromText(driver.GetComPort());
    settings.fLocalPort = driver.GetIPLocalPort();
    settings.fRemoteAddress = driver.GetIPRemoteAddress();
    settings.fRemotePort = driver.GetIPRemotePort();
    return settings;
  }

  friend bool operator==(const TConnectionSettings&, const TConnectionSettings&) = default;

 private:
  TConnectionType fConnectionType = kDefaultConnectionType;
  int fSerialPort = kDefaultSerialPort;
  int fLocalPort = kDefaultIPPort;
  int fRemotePort = kDefaultIPPort;
  QString fRemoteAddress = kDefaultRemoteAddress;
};
