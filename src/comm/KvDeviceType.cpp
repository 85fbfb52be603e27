/*
 * Converts the connection enums and the device-waiting enum to the names used in files, logs and
 * property pages, and reads connection-type names back. Each table is indexed by the enum value,
 * and a value past a table's end is shown as its number.
 */
#include "KvDeviceType.h"

#include <array>

namespace {
constexpr std::array<const char*, 4> kConnectionTypeNames = {"ctNONE", "ctRS232", "ctUDP", "ctTCP"};
constexpr std::array<const char*, 4> kConnectionTypeDisplayNames = {"None", "RS232", "UDP", "TCP"};
constexpr std::array<const char*, 5> kConnectionInfoNames = {"ciClosed", "ciOpening", "ciInitializing", "ciReady",
                                                             "ciClosing"};
constexpr std::array<const char*, 3> kConnectionStateNames = {"csWAIT", "csRETREIVING", "csSEND"};

template <std::size_t N>
QString NameAt(const std::array<const char*, N>& names, unsigned index) {
  // Example: 7 against the four connection-type names gives "7".
  return index < N ? QString::fromLatin1(names[index]) : QString::number(index);
}
}  // namespace

QString ConnectionTypeName(TConnectionType value) { return NameAt(kConnectionTypeNames, value); }

// Only the exact member names match, case included; a display name such as "TCP" is rejected and
// the value left untouched.
bool ConnectionTypeFromName(const QString& name, TConnectionType& value) {
  for (std::size_t i = 0; i < kConnectionTypeNames.size(); ++i) {
    if (name == QLatin1String(kConnectionTypeNames[i])) {
      value = static_cast<TConnectionType>(i);
      return true;
    }
  }
  return false;
}

QString ConnectionTypeDisplayName(TConnectionType value) { return NameAt(kConnectionTypeDisplayNames, value); }
QString ConnectionInfoName(TConnectionInfo value) { return NameAt(kConnectionInfoNames, value); }
QString ConnectionStateName(TConnectionState value) { return NameAt(kConnectionStateNames, value); }

// Fails to compile when a member is added after dwPIPIn without a name.
static_assert(DeviceWaitingNames.size() == dwPIPIn + 1, "one name per TDeviceWaiting member");

QString DeviceWaitingName(TDeviceWaiting value) {
  // The range check comes first because the enum can hold any byte; the name's length is taken
  // from the view.
  if (std::size_t(value) >= DeviceWaitingNames.size()) return QString::number(int(value));
  const std::string_view name = DeviceWaitingNames[value];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
