// What the device objects of every family share: the events a first-generation device passes
// on, and the connection part of the device element ("Devices.xml"): its defaults, its keys,
// how a broken key falls back, and a byte-identical round trip.
#include <gtest/gtest.h>

#include <QDomDocument>

#include "FamilyTraits.h"
#include "SwitcherTestPeer.h"
#include "TestSupport.h"

// A failed comparison of read-back values prints them as text.
inline void PrintTo(const QVariant& value, std::ostream* out) { *out << value.toString().toStdString(); }

namespace {

// --- events of the first-generation device objects ----------------------------------------

template <class TFamily>
class FirstGenerationDevice : public ::testing::Test {};
// Runs for Tern and Pavo. TFamilyName puts the family name, not a number, into each test's name.
TYPED_TEST_SUITE(FirstGenerationDevice, TFirstGenerationFamilies, TFamilyName);

// Each handler appends its event as text, so the list must equal F::EventsRaised in both content
// and order. For Tern, the second report raises "before" and "received" but no "changed".
TYPED_TEST(FirstGenerationDevice, EventsComeFromTheDriverAndAfterChangeSeesTheWaitingEnded) {
  using F = TypeParam;
  typename F::Device device;
  QStringList events;
  // The before-change event must come from the device's own driver.
  device.SetOnDeviceBeforeVarChange([&](TComDriver* sender, int index, quint16 value) {
    EXPECT_EQ(sender, device.GetDriver());
    events << QString("before %1=%2").arg(index).arg(value);
  });
  device.SetOnDeviceVarReceived([&](TComDriver*, int index) { events << QString("received %1").arg(index); });
  device.SetOnDeviceAfterVarChange([&](TComDriver*, int index) {
    // The "0" expected after "changed" shows the waiting status set below has already ended when
    // this handler runs.
    events << QString("changed %1 %2").arg(index).arg(int(device.GetWaitingStatus()));
  });
  device.SetOnDeviceConnectionChange([&](TComDriver* sender) {
    events << QString("connection %1").arg(ConnectionInfoName(sender->GetConnectionInfo()));
  });
  // The waiting status is set before the report is processed, so that the report is what ends it.
  device.SetWaitingStatus(F::kEventsWaiting);
  device.GetDriver()->ProcessReceived(F::EventsReport());
  // Closing raises the final connection event, "connection ciClosing".
  device.GetDriver()->Close();
  EXPECT_EQ(events, F::EventsRaised());
}

// --- the device element -------------------------------------------------------------------

template <class TDevice>
QByteArray Written(const TDevice& device) {
  // Serializes the device as Item0 under a fresh "Devices" root. The round-trip test compares two
  // outputs of this same helper byte for byte.
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  return document.toByteArray();
}

template <class TFamily>
class DeviceXml : public ::testing::Test {};
TYPED_TEST_SUITE(DeviceXml, TAllFamilies, TFamilyName);

// The device is first given UDP and another address, so the read must restore the defaults rather
// than just leave values alone.
TYPED_TEST(DeviceXml, EmptyElementReadsTheConnectionDefaults) {
  using F = TypeParam;
  typename F::Device device("Somebody");
  Connection(device)->SetConType(ctUDP);
  Connection(device)->SetIPRemoteAddress("10.0.0.1");
  QDomDocument document;
  // An element with no children: every key is missing.
  device.ReadObject(DeviceElement(document, {}));
  const auto* connection = Connection(device);
  EXPECT_EQ(device.GetName(), F::kDefaultName);
  EXPECT_EQ(connection->GetConType(), ctTCP);
  EXPECT_EQ(connection->GetComPort(), "2");
  EXPECT_EQ(connection->GetIPLocalPort(), 10500);
  EXPECT_EQ(connection->GetIPRemotePort(), 10500);
  EXPECT_EQ(connection->GetIPRemoteAddress(), "192.168.0.10");

  // No element at all (a device missing from its file) reads the same way.
  device.SetName("Old name");
  // A null element resets the name to the default as well.
  device.ReadObject(QDomElement());
  EXPECT_EQ(device.GetName(), F::kDefaultName);
}

TYPED_TEST(DeviceXml, WritesEveryKeyInOrderAsText) {
  using F = TypeParam;
  typename F::Device device;
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  const QDomElement item = root.firstChildElement("Item0");
  ASSERT_FALSE(item.isNull());
  // The keys must match F::Keys exactly, including their order.
  EXPECT_EQ(ChildNames(item), F::Keys());
  // The connection type is written as the enumerator's name, not as a number.
  EXPECT_EQ(item.firstChildElement("ConnectionType").text(), "ctTCP");

  // An empty node name writes into the node itself.
  QDomElement node = document.createElement("Device");
  // With an empty node name, the keys are appended directly to the given node.
  device.WriteObject("", node);
  EXPECT_EQ(ChildNames(node), F::Keys());
}

// One connection key of a device element and what the device reads from it.
struct TKeyCase {
  // The element key that is set; all other connection keys are left out.
  const char* name;
  const char* key;
  const char* text;
  QVariant expected;  // the connection type, serial port, port or address read
};

const TKeyCase kKeyCases[] = {
    {"ConnectionTypeUnknown", "ConnectionType", "ctSomething", int(ctTCP)},
    {"ConnectionTypeUdp", "ConnectionType", "ctUDP", int(ctUDP)},
    {"ConnectionTypeSerial", "ConnectionType", "ctRS232", int(ctRS232)},
    // The serial port is a decimal number only.
    {"PortNumber", "Port", "3", "3"},
    {"PortNumberInBlanks", "Port", " 12 ", "12"},
    {"PortWindowsName", "Port", "COM3", "2"},
    {"PortDevicePath", "Port", "/dev/ttyUSB0", "2"},
    {"PortOtherPath", "Port", "/dev/sda", "2"},
    {"PortPathUpwards", "Port", "../../etc/passwd", "2"},
    {"PortZero", "Port", "0", "2"},
    {"PortNegative", "Port", "-1", "2"},
    {"PortHexadecimal", "Port", "0x3", "2"},
    {"LocalPortNotANumber", "LocalPort", "12x", 10500},
    {"LocalPortZero", "LocalPort", "0", 10500},
    {"LocalPortTooHigh", "LocalPort", "70000", 10500},
    {"RemotePortTooHigh", "RemotePort", "70000", 10500},
    {"RemotePort", "RemotePort", "10501", 10501},
    {"RemotePortLow", "RemotePort", "2001", 2001},
    // Dotted IPv4 only, never resolved.
    {"RemoteAddressHostName", "RemoteAddress", "switcher.example.com", "192.168.0.10"},
    {"RemoteAddressOutOfRange", "RemoteAddress", "192.168.0.300", "192.168.0.10"},
    {"RemoteAddress", "RemoteAddress", "10.0.0.7", "10.0.0.7"},
};

// Types and ports return ints to match the int QVariants in kKeyCases. Any key not named here,
// including RemoteAddress, reads the remote address.
template <class TConnection>
QVariant ReadBack(const TConnection& connection, const QString& key) {
  if (key == "ConnectionType") return int(connection.GetConType());
  if (key == "Port") return connection.GetComPort();
  if (key == "LocalPort") return int(connection.GetIPLocalPort());
  if (key == "RemotePort") return int(connection.GetIPRemotePort());
  return connection.GetIPRemoteAddress();
}

// "Name" comes after the tested key, so a bad value must not stop the remaining keys from being
// read.
TYPED_TEST(DeviceXml, EachConnectionKeyIsReadOrFallsBackAloneAndTheRestIsRead) {
  using F = TypeParam;
  for (const TKeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    QDomDocument document;
    // A fresh document and device per case, so no case sees a value left by another.
    typename F::Device device;
    device.ReadObject(DeviceElement(document, {{c.key, c.text}, {"Name", "Stage"}}));
    EXPECT_EQ(device.GetName(), "Stage");
    EXPECT_EQ(ReadBack(*Connection(device), c.key), c.expected);
  }
}

TYPED_TEST(DeviceXml, WriteReadWriteIsByteIdentical) {
  using F = TypeParam;
  // The name holds <, &, > and quotes, so the round trip checks that they are escaped on write and
  // restored on read.
  typename F::Device device("Centre <&> \"A\"");
  auto* connection = Connection(device);
  connection->SetConType(ctUDP);
  connection->SetComPort("4");
  connection->SetIPLocalPort(10600);
  connection->SetIPRemotePort(10700);
  connection->SetIPRemoteAddress("10.1.2.3");
  // Adds the family's own keys. For Pavo this does nothing.
  F::SetOwnSettings(device);
  const QByteArray first = Written(device);

  QDomDocument document;
  ASSERT_TRUE(bool(document.setContent(first)));
  typename F::Device copy;
  copy.ReadObject(document.documentElement().firstChildElement("Item0"));
  // Identical bytes mean every written key was read back to the same value and written again in
  // the same order.
  EXPECT_EQ(Written(copy), first);
  EXPECT_EQ(Connection(copy)->GetConType(), ctUDP);
  EXPECT_EQ(Connection(copy)->GetComPort(), "4");
  F::ExpectOwnSettings(copy);
}

}  // namespace
