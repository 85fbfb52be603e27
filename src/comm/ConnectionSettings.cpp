/*
 * Reads, writes, checks and parses the connection settings of one device. A remote address that
 * ReadFromXml or Parse stores is rebuilt by CanonicalAddress or is the default. Their ports pass
 * the same 1..65535 range. Parse fills a fresh default object and copies it out only on success,
 * while ReadFromXml gives each unusable field its default and goes on.
 */
#include "ConnectionSettings.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "UtilsNetwork.h"
#include "kvSafety.h"
#include "kvXml.h"

// The build fails if this limit and kMaxSerialPortNumber ever differ, so a port number accepted
// here is within the other's range too.
static_assert(TConnectionSettings::kMaxSerialPort == kMaxSerialPortNumber);

namespace {

// ReadFromXml and WriteToXml share these five keys, so a written element reads back under the same
// names.
const QString kConnectionTypeKey = QStringLiteral("ConnectionType");
const QString kPortKey = QStringLiteral("Port");
const QString kLocalPortKey = QStringLiteral("LocalPort");
const QString kRemotePortKey = QStringLiteral("RemotePort");
const QString kRemoteAddressKey = QStringLiteral("RemoteAddress");

// A port typed as text: decimal digits only, within 1..65535.
std::optional<int> ParseNetworkPort(const QString& text) {
  // At most six digits keep toInt from overflowing before the range check: "65535" passes,
  // "100000" matches the pattern but fails the range, and a sign or blank fails the pattern.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int port = text.toInt();
  if (!TConnectionSettings::IsValidNetworkPort(port)) return std::nullopt;
  return port;
}

// The dotted form without leading zeros or blanks; none for anything but dotted IPv4.
std::optional<QString> CanonicalAddress(const QString& text) {
  int ip1, ip2, ip3, ip4;
  if (!SplitIPAddress(text, ip1, ip2, ip3, ip4)) return std::nullopt;
  // Each part is rebuilt from its integer, so the stored text never keeps the caller's own
  // spelling of the numbers.
  return QStringLiteral("%1.%2.%3.%4").arg(ip1).arg(ip2).arg(ip3).arg(ip4);
}

}  // namespace

bool TConnectionSettings::IsValidRemoteAddress(const QString& address) { return IsIPv4Address(address); }

int TConnectionSettings::SerialPortFromText(const QString& text) {
  const int number = SerialPortNumber(text);
  // An out-of-range or unreadable number falls back to port 2 instead of failing, so any port text
  // yields a usable number.
  return IsValidSerialPort(number) ? number : kDefaultSerialPort;
}

bool TConnectionSettings::IsValid(QString* reason) const {
  auto fail = [reason](const QString& text) {
    if (reason) *reason = text;
    return false;
  };
  // Checks run in field order and the first failure fills Reason; any connection type value above
  // ctTCP counts as unknown.
  if (fConnectionType > ctTCP) return fail(QStringLiteral("unknown connection type %1").arg(int(fConnectionType)));
  if (!IsValidSerialPort(fSerialPort))
    return fail(QStringLiteral("serial port %1 is not a number 1..%2").arg(fSerialPort).arg(kMaxSerialPort));
  if (!IsValidNetworkPort(fLocalPort)) return fail(QStringLiteral("local port %1 is not 1..65535").arg(fLocalPort));
  if (!IsValidNetworkPort(fRemotePort)) return fail(QStringLiteral("remote port %1 is not 1..65535").arg(fRemotePort));
  if (!IsValidRemoteAddress(fRemoteAddress))
    return fail(QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(fRemoteAddress));
  return true;
}

// --- persistence ----------------------------------------------------------------------------

void TConnectionSettings::ReadFromXml(const TkvPropertyNode& node) {
  // Reset first so that a missing ConnectionType key leaves the default, not the value held
  // before.
  fConnectionType = kDefaultConnectionType;
  if (const std::optional<QString> text = KvReadValue(node, kConnectionTypeKey))
    ConnectionTypeFromName(text->trimmed(), fConnectionType);
  // A serial port is a number mapped to a device by the settings: no text from a file may
  // name a path, and a number out of range is the default port.
  fSerialPort = SerialPortFromText(KvReadText(node, kPortKey, QString::number(kDefaultSerialPort)));
  fLocalPort = KvReadIntInRange(node, kLocalPortKey, 1, 65535, kDefaultIPPort);
  fRemotePort = KvReadIntInRange(node, kRemotePortKey, 1, 65535, kDefaultIPPort);
  // A dotted IPv4 address only, never a host name to resolve.
  fRemoteAddress =
      CanonicalAddress(KvReadText(node, kRemoteAddressKey, kDefaultRemoteAddress).trimmed()).value_or(kDefaultRemoteAddress);
}

void TConnectionSettings::WriteToXml(const TkvPropertyNode& node) const {
  KvWriteText(node, kConnectionTypeKey, ConnectionTypeName(fConnectionType));
  KvWriteText(node, kPortKey, QString::number(fSerialPort));
  KvWriteInt(node, kLocalPortKey, fLocalPort);
  KvWriteInt(node, kRemotePortKey, fRemotePort);
  KvWriteText(node, kRemoteAddressKey, fRemoteAddress);
}

// --- the address text ---------------------------------------------------------------------

bool TConnectionSettings::Parse(const QString& text, TConnectionSettings& settings, QString& error) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  const QString kind = text.left(colon);
  // Without a colon, left(-1) gives the whole text as the kind and Rest stays empty, so "tcp"
  // alone reaches the address check with nothing to check.
  const QString rest = colon < 0 ? QString() : text.mid(colon + 1);
  TConnectionSettings parsed;

  if (kind == QLatin1String("serial")) {
    parsed.fConnectionType = ctRS232;
    parsed.fSerialPort = SerialPortNumber(rest);
    // Blanks around the number are refused here: "serial:3" passes, "serial: 3" does not.
    if (!IsValidSerialPort(parsed.fSerialPort) || rest != rest.trimmed()) {
      error = QStringLiteral("serial port \"%1\" is not a number 1..%2").arg(rest).arg(kMaxSerialPort);
      return false;
    }
    settings = parsed;
    return true;
  }

  if (kind == QLatin1String("tcp")) {
    parsed.fConnectionType = ctTCP;
  } else if (kind == QLatin1String("udp")) {
    parsed.fConnectionType = ctUDP;
  } else {
    error = QStringLiteral("address \"%1\" is not tcp:IP[:PORT], udp:IP[:PORT][,LOCALPORT] or serial:N").arg(text);
    return false;
  }

  QString endpoint = rest;
  if (parsed.fConnectionType == ctUDP) {
    const qsizetype comma = endpoint.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      const std::optional<int> local = ParseNetworkPort(endpoint.mid(comma + 1));
      if (!local) {
        error = QStringLiteral("local port \"%1\" is not a number 1..65535").arg(endpoint.mid(comma + 1));
        return false;
      }
      parsed.fLocalPort = *local;
      endpoint = endpoint.left(comma);
    }
  }
  const QStringList parts = endpoint.split(QLatin1Char(':'));
  if (parts.size() > 2) {
    error = QStringLiteral("address \"%1\" has too many parts").arg(text);
    return false;
  }
  const std::optional<QString> address = CanonicalAddress(parts[0]);
  if (!address) {
    error = QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(parts[0]);
    return false;
  }
  parsed.fRemoteAddress = *address;
  // A missing port keeps the default 10500 of the freshly constructed Parsed.
  if (parts.size() == 2) {
    const std::optional<int> port = ParseNetworkPort(parts[1]);
    if (!port) {
      error = QStringLiteral("port \"%1\" is not a number 1..65535").arg(parts[1]);
      return false;
    }
    parsed.fRemotePort = *port;
  }
  // Settings are assigned only here, after every check, so a failed parse leaves them as they
  // were.
  settings = parsed;
  return true;
}

QString TConnectionSettings::Describe() const {
  switch (fConnectionType) {
    case ctTCP: return QStringLiteral("TCP %1:%2").arg(fRemoteAddress).arg(fRemotePort);
    case ctUDP: return QStringLiteral("UDP %1:%2 from local port %3").arg(fRemoteAddress).arg(fRemotePort).arg(fLocalPort);
    case ctRS232: return QStringLiteral("serial port %1").arg(fSerialPort);
    // ctNONE and any value outside the enum fall through to the text below.
    case ctNONE: break;
  }
  return QStringLiteral("no connection");
}
