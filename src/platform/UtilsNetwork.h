#pragma once
// The console PC's own network address: reading it, and setting a static one.
// IkvNetwork is the interface the application uses (see kvSystem.h); TkvLinuxNetwork
// reads the address with QNetworkInterface (never a host-name look-up) and sets it with
// nmcli, started through the process starter with an argument list.

#include <QList>
#include <QString>
#include <QStringList>

#include "kvProgramSettings.h"

class IkvProcessStarter;

// Dotted IPv4 text into four numbers 0..255. Strict: exactly four parts of one to three
// decimal digits, no signs, blanks or empty parts; the outputs change only on success.
bool SplitIPAddress(const QString& address, int& ip1, int& ip2, int& ip3, int& ip4);
bool IsIPv4Address(const QString& address);
// The prefix length (1..32) of a contiguous dotted mask ("255.255.255.0" gives 24);
// -1 for anything else.
int MaskPrefixLength(const QString& mask);

class IkvNetwork {
 public:
  virtual ~IkvNetwork() = default;
  // The PC's IPv4 address as dotted text; empty when it has none.
  virtual QString GetLocalIP() = 0;
  // Sets a static address; an empty mask means "255.255.255.0". The operator is not
  // told of errors (the caller reads the address again); false says why in logs/tests.
  virtual bool SetIpConfig(const QString& address, const QString& mask) = 0;
};

// What the choice of interface needs to know of one network interface.
struct TkvInterfaceInfo {
  QString Name;
  bool Up = false;
  bool Loopback = false;
  QStringList IPv4Addresses;
};

// The interface to use: the one named (empty when it does not exist), or, when no name
// is given, the first that is up, is not a loopback and has an IPv4 address; when
// needIPv4 is false and none has an address, the first that is up and not a loopback.
// Returns the index in the list, -1 for none.
int ChooseNetworkInterface(const QList<TkvInterfaceInfo>& interfaces, const QString& wantedName, bool needIPv4);

class TkvLinuxNetwork : public IkvNetwork {
 public:
  static constexpr int kNmcliTimeLimitMs = 20000;

  // The starter is not owned; nullptr uses the program's (KorvaSystem::Processes()).
  explicit TkvLinuxNetwork(const TkvProgramSettings& settings, IkvProcessStarter* starter = nullptr);

  QString GetLocalIP() override;
  bool SetIpConfig(const QString& address, const QString& mask) override;

  // The nmcli arguments that set the address on an interface; empty when address or
  // mask is not valid.
  static QStringList NmcliArguments(const QString& interfaceName, const QString& address, const QString& mask);

 protected:
  // The system's interfaces; tests give their own.
  virtual QList<TkvInterfaceInfo> Interfaces() const;

 private:
  TkvProgramSettings fSettings;
  IkvProcessStarter* fStarter;
};
