/*
 * Checks the text helpers: strict decimal integer parsing, dotted IPv4 parsing, log escaping of
 * control bytes, and the round trip of connection type names.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ComText.h"
#include "KvDeviceType.h"

namespace {

TEST(ComText, NumbersAreDecimalAndOverflowChecked) {
  struct TCase {
    const char* text;
    bool ok;
    int value;
  };
  // A sign and leading zeros are accepted and the full int range parses. Blanks, hex forms,
  // exponents and values one past either bound fail.
  const TCase cases[] = {{"0", true, 0},           {"65535", true, 65535},   {"007", true, 7},
                         {"-5", true, -5},         {"+5", true, 5},          {"2147483647", true, 2147483647},
                         {"-2147483648", true, std::numeric_limits<int>::min()},
                         {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
                         {"", false, 0},           {"-", false, 0},          {" 5", false, 0},
                         {"5 ", false, 0},         {"0x10", false, 0},       {"$1F", false, 0},
                         {"1e3", false, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 0;
    EXPECT_EQ(ComText::ParseInteger(c.text, value), c.ok);
    // The output is compared only on success; what a failed parse leaves in it is not checked
    // here.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
  quint32 unsignedValue = 0;
  EXPECT_TRUE(ComText::ParseUnsigned("65535", 65535, unsignedValue));
  EXPECT_FALSE(ComText::ParseUnsigned("65536", 65535, unsignedValue));
  // ParseUnsigned rejects a value above its limit and any sign. Both failures leave 65535 from the
  // first call.
  EXPECT_FALSE(ComText::ParseUnsigned("+1", 65535, unsignedValue));
  EXPECT_EQ(unsignedValue, 65535u);
}

TEST(ComText, AddressesAreDottedIPv4Only) {
  QHostAddress address;
  EXPECT_TRUE(ComText::ParseDottedIPv4("192.168.0.10", address));
  EXPECT_EQ(address, QHostAddress("192.168.0.10"));
  // Only four decimal octets of 0 to 255 pass. Host names, IPv6, hex octets and empty octets fail.
  for (const char* bad : {"localhost", "192.168.0", "192.168.0.256", "1.2.3.4.5", "::1", "0x7f.0.0.1", "", "1..2.3"})
    EXPECT_FALSE(ComText::ParseDottedIPv4(bad, address)) << bad;
}

TEST(ComText, LogTextEscapesControlBytes) {
  EXPECT_EQ(ComText::EscapeForLog(QByteArray("DEV27\r\n\t\\x", 10)), QString(R"(DEV27\r\n\t\\x)"));
  // Bytes below 0x20 and 0x7F to 0x9F become uppercase \xHH, while 0xE9 comes out as the character
  // U+00E9.
  EXPECT_EQ(ComText::EscapeForLog(QByteArray("\x00\x1b\x7f\x85\xe9", 5)), QString(R"(\x00\x1B\x7F\x85)") + QChar(0xE9));
}

TEST(DeviceType, ConnectionTypeNamesReadBack) {
  for (TConnectionType type : {ctNONE, ctRS232, ctUDP, ctTCP}) {
    TConnectionType read = ctNONE;
    ASSERT_TRUE(ConnectionTypeFromName(ConnectionTypeName(type), read));
    EXPECT_EQ(read, type);
  }
  TConnectionType untouched = ctUDP;
  // The bare "TCP" is not a recognised name; the failed lookup leaves the output at ctUDP.
  EXPECT_FALSE(ConnectionTypeFromName("TCP", untouched));
  EXPECT_EQ(untouched, ctUDP);
  EXPECT_EQ(ConnectionTypeDisplayName(ctRS232), "RS232");
  EXPECT_EQ(ConnectionInfoName(ciReady), "ciReady");
}

}  // namespace
