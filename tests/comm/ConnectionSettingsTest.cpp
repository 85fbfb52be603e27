// Connection settings: the address text of the probe and the simulator, the tolerant
// reading of a device element, and the checks that keep a bad address or port out.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <ostream>

#include "ConnectionSettings.h"
#include "kvXml.h"

namespace {

// Defaults local port 10500 and serial port 2 match a default-constructed TConnectionSettings, so
// cases list only what differs.
TConnectionSettings Make(TConnectionType type, const QString& address, int remotePort, int localPort = 10500,
                         int serialPort = 2) {
  TConnectionSettings settings;
  settings.SetConnectionType(type);
  settings.SetRemoteAddress(address);
  settings.SetRemotePort(remotePort);
  settings.SetLocalPort(localPort);
  settings.SetSerialPort(serialPort);
  return settings;
}

struct TParseCase {
  const char* name;
  QString text;
  bool valid;
  TConnectionSettings expected;  // when valid
  QString errorPart;             // when not
};
// gtest prints the case name instead of a byte dump of the struct.
void PrintTo(const TParseCase& c, std::ostream* os) { *os << c.name; }

const TParseCase kParseCases[] = {
    {"TcpDefaultPort", "tcp:10.0.0.5", true, Make(ctTCP, "10.0.0.5", 10500), {}},
    {"TcpPort", "tcp:127.0.0.2:10600", true, Make(ctTCP, "127.0.0.2", 10600), {}},
    {"TcpLeadingZerosAreDropped", "tcp:010.000.0.5:1", true, Make(ctTCP, "10.0.0.5", 1), {}},
    {"UdpLocalPort", "udp:10.0.0.5:10501,10502", true, Make(ctUDP, "10.0.0.5", 10501, 10502), {}},
    {"UdpLocalPortOnly", "udp:10.0.0.5,10502", true, Make(ctUDP, "10.0.0.5", 10500, 10502), {}},
    {"Serial", "serial:3", true, Make(ctRS232, "192.168.0.10", 10500, 10500, 3), {}},
    {"SerialHighest", "serial:256", true, Make(ctRS232, "192.168.0.10", 10500, 10500, 256), {}},
    {"SerialAboveRange", "serial:257", false, {}, "serial port \"257\""},
    {"SerialZero", "serial:0", false, {}, "serial port"},
    {"SerialPath", "serial:/dev/ttyS0", false, {}, "serial port"},
    {"SerialBlank", "serial: 3", false, {}, "serial port"},
    {"HostNameIsNeverResolved", "tcp:localhost", false, {}, "not a dotted IPv4"},
    {"OctetAboveRange", "tcp:10.0.0.256", false, {}, "not a dotted IPv4"},
    {"ThreeOctets", "tcp:10.0.0", false, {}, "not a dotted IPv4"},
    {"PortZero", "tcp:10.0.0.5:0", false, {}, "port \"0\""},
    {"PortAboveRange", "tcp:10.0.0.5:65536", false, {}, "port \"65536\""},
    {"PortSigned", "tcp:10.0.0.5:+80", false, {}, "port"},
    {"LocalPortOnTcp", "tcp:10.0.0.5:80,81", false, {}, "port \"80,81\""},
    {"BadLocalPort", "udp:10.0.0.5:80,0", false, {}, "local port \"0\""},
    {"TooManyParts", "tcp:10.0.0.5:80:81", false, {}, "too many parts"},
    {"UnknownKind", "http:10.0.0.5", false, {}, "is not tcp:IP[:PORT]"},
    {"KindIsCaseSensitive", "TCP:10.0.0.5", false, {}, "is not tcp:IP[:PORT]"},
    {"Empty", "", false, {}, "is not tcp:IP[:PORT]"},
};

class ConnectionSettingsParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ConnectionSettingsParse, ReadsTheAddressText) {
  const TParseCase& c = GetParam();
  TConnectionSettings settings = Make(ctNONE, "1.2.3.4", 7, 8, 9);
  const TConnectionSettings before = settings;
  QString error;
  ASSERT_EQ(TConnectionSettings::Parse(c.text, settings, error), c.valid) << error.toStdString();
  if (c.valid) {
    EXPECT_EQ(settings, c.expected) << settings.Describe().toStdString();
    EXPECT_TRUE(settings.IsValid());
  } else {
    EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
    // A failed parse leaves every field as it was.
    EXPECT_EQ(settings, before);  // untouched
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConnectionSettingsParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<TParseCase>& info) { return info.param.name; });

TEST(ConnectionSettings, DescribeNamesEachKind) {
  EXPECT_EQ(Make(ctTCP, "10.0.0.5", 10500).Describe(), "TCP 10.0.0.5:10500");
  EXPECT_EQ(Make(ctUDP, "10.0.0.5", 10501, 10502).Describe(), "UDP 10.0.0.5:10501 from local port 10502");
  EXPECT_EQ(Make(ctRS232, "10.0.0.5", 1, 1, 3).Describe(), "serial port 3");
  EXPECT_EQ(Make(ctNONE, "10.0.0.5", 1).Describe(), "no connection");
}

TEST(ConnectionSettings, ChecksRefuseEachBadField) {
  // Default-constructed settings pass their own checks.
  EXPECT_TRUE(TConnectionSettings().IsValid());
  struct TBad {
    TConnectionSettings settings;
    const char* reasonPart;
  };
  // Each entry breaks one field. Type 7 is outside the known connection types.
  for (const TBad& bad : {TBad{Make(ctTCP, "10.0.0.5", 0), "remote port 0"},
                          TBad{Make(ctTCP, "10.0.0.5", 65536), "remote port 65536"},
                          TBad{Make(ctTCP, "10.0.0.5", 1, 0), "local port 0"},
                          TBad{Make(ctTCP, "example.com", 1), "not a dotted IPv4"},
                          TBad{Make(ctTCP, "", 1), "not a dotted IPv4"},
                          TBad{Make(ctRS232, "10.0.0.5", 1, 1, 257), "serial port 257"},
                          TBad{Make(TConnectionType(7), "10.0.0.5", 1), "connection type 7"}}) {
    QString reason;
    // The reason is written only through the optional pointer and names the broken field.
    EXPECT_FALSE(bad.settings.IsValid(&reason)) << bad.reasonPart;
    EXPECT_TRUE(reason.contains(bad.reasonPart)) << reason.toStdString();
  }
}

// --- a device element ------------------------------------------------------------------------

struct TReadCase {
  const char* name;
  QString children;  // the element's content
  TConnectionSettings expected;
};
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.name; }

// Each key is read on its own. A missing, unknown or out-of-range value gives that key's default
// without touching the other keys, and blanks around values are trimmed. A serial port outside 1
// to 256 or given as a path or name reads as 2.
const TReadCase kReadCases[] = {
    {"Missing keys take the defaults", "", TConnectionSettings()},
    {"AllKeys",
     "<ConnectionType>ctUDP</ConnectionType><Port>4</Port><LocalPort>10600</LocalPort>"
     "<RemotePort>10700</RemotePort><RemoteAddress>10.1.2.3</RemoteAddress>",
     Make(ctUDP, "10.1.2.3", 10700, 10600, 4)},
    {"BlanksAroundValues", "<ConnectionType> ctRS232 </ConnectionType><Port> 12 </Port><RemoteAddress> 10.0.0.1 </RemoteAddress>",
     Make(ctRS232, "10.0.0.1", 10500, 10500, 12)},
    {"UnknownTypeName", "<ConnectionType>ctUSB</ConnectionType>", TConnectionSettings()},
    {"SerialAboveRangeReadsAsTwo", "<Port>257</Port>", TConnectionSettings()},
    {"SerialZeroReadsAsTwo", "<Port>0</Port>", TConnectionSettings()},
    {"SerialPathReadsAsTwo", "<Port>/dev/ttyUSB0</Port>", TConnectionSettings()},
    {"SerialNameReadsAsTwo", "<Port>COM3</Port>", TConnectionSettings()},
    {"PortsOutOfRange", "<LocalPort>0</LocalPort><RemotePort>70000</RemotePort>", TConnectionSettings()},
    {"HostNameIsNotAnAddress", "<RemoteAddress>switcher.local</RemoteAddress>", TConnectionSettings()},
    {"AddressWithLeadingZeros", "<RemoteAddress>010.001.002.003</RemoteAddress>",
     Make(ctTCP, "10.1.2.3", 10500)},
};

class ConnectionSettingsRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ConnectionSettingsRead, EachKeyFallsBackAlone) {
  const TReadCase& c = GetParam();
  QDomDocument document;
  ASSERT_TRUE(document.setContent("<Item0>" + c.children + "</Item0>"));
  // Starting from non-default values shows every absent key being reset, not kept.
  TConnectionSettings settings = Make(ctNONE, "1.2.3.4", 7, 8, 9);  // every field is read
  settings.ReadFromXml(document.documentElement());
  EXPECT_EQ(settings, c.expected) << settings.Describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Elements, ConnectionSettingsRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<TReadCase>& info) {
                           // Test names may not contain spaces, so spaces are stripped from the
                           // descriptive case names.
                           return QString(info.param.name).remove(' ').toStdString();
                         });

TEST(ConnectionSettings, WritesTheFiveKeysInOrderAfterWhatIsThere) {
  QDomDocument document;
  QDomElement item = document.createElement("Item0");
  document.appendChild(item);
  // The existing Name child must stay first; WriteToXml appends its five keys after it.
  KvWriteText(item, "Name", "Left");
  Make(ctUDP, "10.1.2.3", 10700, 10600, 4).WriteToXml(item);
  // toString(-1) writes no indentation or newlines, so the whole element compares as one string.
  EXPECT_EQ(document.toString(-1),
            "<Item0><Name>Left</Name><ConnectionType>ctUDP</ConnectionType><Port>4</Port>"
            "<LocalPort>10600</LocalPort><RemotePort>10700</RemotePort><RemoteAddress>10.1.2.3</RemoteAddress></Item0>");

  TConnectionSettings read;
  // Reading back what was written must give the same settings.
  read.ReadFromXml(item);
  EXPECT_EQ(read, Make(ctUDP, "10.1.2.3", 10700, 10600, 4));
}

}  // namespace
