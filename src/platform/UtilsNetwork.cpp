/*
 * Turns dotted IPv4 text and masks into numbers and picks the network interface from a list of
 * TkvInterfaceInfo. Through TkvLinuxNetwork it reads the first IPv4 address of that interface, or
 * sets a static one by running nmcli with arguments built only from parsed numbers. GetLocalIP and
 * SetIpConfig read the interfaces anew on each call and take the wanted interface name from the
 * settings. SetIpConfig runs nmcli through the given starter or the program's own and waits up to
 * kNmcliTimeLimitMs.
 */
#include "UtilsNetwork.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "kvProcess.h"
#include "kvSystem.h"

namespace {

const QString kDefaultMask = QStringLiteral("255.255.255.0");

bool ParseOctet(QStringView part, int& value) {
  // At most three digits keep the value below 1000 before the range check; leading zeros pass, so
  // "010" reads as 10.
  if (part.isEmpty() || part.size() > 3) return false;
  value = 0;
  for (const QChar c : part) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value <= 255;
}

QString DottedText(const int (&parts)[4]) {
  return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

}  // namespace

bool SplitIPAddress(const QString& address, int& ip1, int& ip2, int& ip3, int& ip4) {
  const auto parts = QStringView(address).split(u'.');
  if (parts.size() != 4) return false;
  // Parsed into a local array first, so a failure on a later part leaves the caller's outputs
  // untouched.
  int values[4];
  for (int i = 0; i < 4; ++i)
    if (!ParseOctet(parts[i], values[i])) return false;
  ip1 = values[0];
  ip2 = values[1];
  ip3 = values[2];
  ip4 = values[3];
  return true;
}

bool IsIPv4Address(const QString& address) {
  int a, b, c, d;
  return SplitIPAddress(address, a, b, c, d);
}

int MaskPrefixLength(const QString& mask) {
  int parts[4];
  if (!SplitIPAddress(mask, parts[0], parts[1], parts[2], parts[3])) return -1;
  const quint32 bits = quint32(parts[0]) << 24 | quint32(parts[1]) << 16 | quint32(parts[2]) << 8 | quint32(parts[3]);
  // Contiguous ones: the complement plus one is a power of two.
  const quint32 hostBits = ~bits;
  if (bits == 0 || (hostBits & (hostBits + 1)) != 0) return -1;
  int length = 0;
  // Each shift drops one bit, so the loop counts 32 minus the trailing zeros: 24 for 0xFFFFFF00.
  for (quint32 b = bits; b; b <<= 1) ++length;
  return length;
}

int ChooseNetworkInterface(const QList<TkvInterfaceInfo>& interfaces, const QString& wantedName, bool needIPv4) {
  if (!wantedName.isEmpty()) {
    // A named interface is returned whether or not it is up or has an address.
    for (int i = 0; i < interfaces.size(); ++i)
      if (interfaces[i].Name == wantedName) return i;
    return -1;
  }
  for (int i = 0; i < interfaces.size(); ++i)
    if (interfaces[i].Up && !interfaces[i].Loopback && !interfaces[i].IPv4Addresses.isEmpty()) return i;
  if (needIPv4) return -1;
  for (int i = 0; i < interfaces.size(); ++i)
    if (interfaces[i].Up && !interfaces[i].Loopback) return i;
  return -1;
}

TkvLinuxNetwork::TkvLinuxNetwork(const TkvProgramSettings& settings, IkvProcessStarter* starter)
    : fSettings(settings), fStarter(starter) {}

QList<TkvInterfaceInfo> TkvLinuxNetwork::Interfaces() const {
  QList<TkvInterfaceInfo> result;
  for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
    TkvInterfaceInfo info;
    info.Name = system.name();
    info.Up = system.flags().testFlag(QNetworkInterface::IsUp);
    info.Loopback = system.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& entry : system.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) info.IPv4Addresses << entry.ip().toString();
    result << info;
  }
  return result;
}

QString TkvLinuxNetwork::GetLocalIP() {
  const QList<TkvInterfaceInfo> interfaces = Interfaces();
  const int chosen = ChooseNetworkInterface(interfaces, fSettings.NetworkInterface(), true);
  // A named interface can be chosen even though it has no IPv4 address.
  if (chosen < 0 || interfaces[chosen].IPv4Addresses.isEmpty()) return QString();
  return interfaces[chosen].IPv4Addresses.front();
}

QStringList TkvLinuxNetwork::NmcliArguments(const QString& interfaceName, const QString& address,
                                            const QString& mask) {
  int parts[4];
  const int prefix = MaskPrefixLength(mask.isEmpty() ? kDefaultMask : mask);
  if (interfaceName.isEmpty() || prefix < 0 || !SplitIPAddress(address, parts[0], parts[1], parts[2], parts[3]))
    return {};
  // The address is rebuilt from its numbers: only a plain dotted address reaches nmcli.
  // "device modify" changes the running connection; the console sets its address
  // again at every start.
  return {QStringLiteral("device"), QStringLiteral("modify"), interfaceName,
          QStringLiteral("ipv4.method"), QStringLiteral("manual"),
          QStringLiteral("ipv4.addresses"), DottedText(parts) + u'/' + QString::number(prefix)};
}

bool TkvLinuxNetwork::SetIpConfig(const QString& address, const QString& mask) {
  const QList<TkvInterfaceInfo> interfaces = Interfaces();
  // Passing false lets an up interface without any IPv4 address be chosen, so that it can be given
  // one.
  const int chosen = ChooseNetworkInterface(interfaces, fSettings.NetworkInterface(), false);
  if (chosen < 0) return false;
  const QStringList arguments = NmcliArguments(interfaces[chosen].Name, address, mask);
  if (arguments.isEmpty()) return false;
  IkvProcessStarter& starter = fStarter ? *fStarter : KorvaSystem::Processes();
  TkvProcessRequest request;
  request.Program = fSettings.NmcliPath();
  request.Arguments = arguments;
  request.Wait = true;
  // Waits for nmcli to finish, up to the time limit; the return value only tells whether that run
  // succeeded.
  request.TimeLimitMs = kNmcliTimeLimitMs;
  return starter.Run(request).Succeeded();
}
