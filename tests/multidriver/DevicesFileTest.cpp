// "Devices.xml": the written layout, tolerant reading, and files that must leave the device
// group as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "MultiDriverFamilies.h"
#include "kvXml.h"

using ::testing::ElementsAre;

namespace {

// Tests, for each device-group family, how a group saves to and loads from its XML devices file.
// The fixture gives every test a fresh temporary folder, helpers that write raw bytes there, list
// device names and build one indexed item, and the default-name rule a load falls back to. Each
// test either saves through the group and inspects the written document, or writes hand-made bytes
// and checks what LoadFromFile accepts. A failed load or save must leave the group's devices and
// its remembered file path untouched.
template <class TGroup>
class DevicesFileTest : public ::testing::Test {
 protected:
  // Every path lies inside fDir, so each test works in its own temporary folder.
  QString Path(const QString& name = "Devices.xml") const { return fDir.filePath(name); }

  // An ASSERT_TRUE inside a void helper returns only from the helper: a failed open skips the
  // write and marks the test failed, but the calling test goes on.
  void Write(const QString& path, const QByteArray& bytes) const {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Lists the names in device order, the order that loaded items must keep.
  static QStringList Names(TGroup& group) {
    QStringList names;
    for (int i = 0; i < group.GetNbDevices(); ++i) names << group.GetDeviceName(i);
    return names;
  }
  // The name a device keeps when its item gives none: the family's kDefaultName with the 1-based
  // position appended, so index 1 gets the suffix 2.
  static QString DefaultName(int index) { return group_default_name() + QString::number(index + 1); }
  static QString group_default_name() { return TGroup::TDevice::kDefaultName; }

  // A group of three devices named A, B, C, as a screen holds it before a load.
  static void MakeThree(TGroup& group) {
    for (const char* name : {"A", "B", "C"}) {
      group.AddDevice();
      group.SetDeviceName(group.GetNbDevices() - 1, name);
    }
  }

  // Builds one device entry whose tag carries its index; for example, Item(2, "C") gives
  // <Item2><Name>C</Name></Item2>.
  static QByteArray Item(int index, const QString& name) {
    return QStringLiteral("<Item%1><Name>%2</Name></Item%1>").arg(index).arg(name).toUtf8();
  }

  // QTemporaryDir removes the folder and its contents when the fixture is destroyed, so files do
  // not carry over between tests.
  QTemporaryDir fDir;
};

TYPED_TEST_SUITE(DevicesFileTest, TMultiDriverFamilies, TMultiDriverFamilyName);

// Device 1 gets non-default UDP settings so that the round trip proves every connection field is
// written and read, not just the name.
TYPED_TEST(DevicesFileTest, SavedLayoutAndRoundTrip) {
  TypeParam group;
  group.AddDevice();
  group.AddDevice();
  group.SetDeviceName(0, "Left");
  group.SetDeviceName(1, "Right");
  group.SetDeviceConnectionSettings(1, ctUDP, 3, 10600, "10.1.2.3", 10700);
  ASSERT_TRUE(group.SaveToFile(this->Path()));
  EXPECT_EQ(group.GetFilePathName(), this->Path());

  QDomDocument document;
  ASSERT_TRUE(KvLoadDocument(this->Path(), document));
  const QDomElement root = document.documentElement();
  // The written document has the root SLT holding exactly one Devices element, whose children are
  // Item0, Item1 and so on, in device order.
  EXPECT_EQ(root.tagName(), "SLT");
  EXPECT_EQ(KvCountChildren(root), 1);
  const QDomElement devices = root.firstChildElement();
  EXPECT_EQ(devices.tagName(), "Devices");
  QStringList items;
  for (QDomElement item = devices.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
    items << item.tagName() + "=" + KvReadText(item, "Name", "?");
  EXPECT_THAT(items, ElementsAre("Item0=Left", "Item1=Right"));

  QFile file(this->Path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file opens with the bare XML declaration, with no encoding attribute.
  EXPECT_TRUE(file.readAll().startsWith("<?xml version=\"1.0\"?>"));

  TypeParam loaded;
  ASSERT_TRUE(loaded.LoadFromFile(this->Path()));
  EXPECT_THAT(this->Names(loaded), ElementsAre("Left", "Right"));
  // Compared with the saving group rather than with a constant, because the placement differs by
  // family; Pavo reports -1.
  EXPECT_EQ(loaded.GetDevicePlacement(1), group.GetDevicePlacement(1));
  TConnectionType type = ctNONE;
  int comPort = 0, localPort = 0, remotePort = 0;
  QString address;
  loaded.GetDeviceConnectionSettings(1, type, comPort, localPort, address, remotePort);
  EXPECT_EQ(type, ctUDP);
  EXPECT_EQ(comPort, 3);
  EXPECT_EQ(localPort, 10600);
  EXPECT_EQ(address, "10.1.2.3");
  EXPECT_EQ(remotePort, 10700);
  // A successful load makes the loaded file the group's current file.
  EXPECT_EQ(loaded.GetFilePathName(), this->Path());
}

TYPED_TEST(DevicesFileTest, ItemsAreCountedByElementAndReadOnlyWhenNamedByTheirIndex) {
  // Item0, Foo, Item2 with a comment and blanks between them: three devices, the second
  // keeps its defaults.
  this->Write(this->Path(), "<?xml version=\"1.0\"?>\n<SLT>\n  <!-- screen 1 -->\n  <Devices>\n    " +
                                this->Item(0, "A") + "\n    <!-- x -->\n    <Foo><Name>B</Name></Foo>\n    " +
                                this->Item(2, "C") + "\n  </Devices>\n</SLT>\n");
  TypeParam group;
  ASSERT_TRUE(group.LoadFromFile(this->Path()));
  // The second name is the default for index 1, not B: Foo adds a device, but only an element
  // named Item followed by its own index is read.
  EXPECT_THAT(this->Names(group), ElementsAre("A", this->DefaultName(1), "C"));
  // A load leaves no device selected.
  EXPECT_THAT(group.GetDevicesMask(), ElementsAre(false, false, false));
}

TYPED_TEST(DevicesFileTest, ItemsStraightUnderTheRootLoad) {
  // Items placed directly under SLT, with no Devices wrapper, are read too.
  this->Write(this->Path(), "<?xml version=\"1.0\"?><SLT>" + this->Item(0, "A") + this->Item(1, "B") + "</SLT>");
  TypeParam group;
  ASSERT_TRUE(group.LoadFromFile(this->Path()));
  EXPECT_THAT(this->Names(group), ElementsAre("A", "B"));
}

TYPED_TEST(DevicesFileTest, AnEmptyDevicesSectionLoadsAnEmptyGroup) {
  this->Write(this->Path(), "<?xml version=\"1.0\"?><SLT><Devices/></SLT>");
  TypeParam group;
  // Starting from three devices shows that a load replaces the list rather than adding to it, even
  // when the file lists no devices.
  this->MakeThree(group);
  ASSERT_TRUE(group.LoadFromFile(this->Path()));
  EXPECT_EQ(group.GetNbDevices(), 0);
}

TYPED_TEST(DevicesFileTest, UnreadableOrForeignFilesLeaveTheDevicesAsTheyWere) {
  TypeParam saved;
  this->MakeThree(saved);
  // Gives a valid file to cut in half for the truncated case.
  ASSERT_TRUE(saved.SaveToFile(this->Path("Saved.xml")));
  QFile file(this->Path("Saved.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();

  struct TCase {
    const char* what;
    QByteArray bytes;
  };
  // Each entry is a file the load must refuse: broken or empty XML, a root other than SLT, an SLT
  // with no element inside, and a document type declaration.
  const std::vector<TCase> cases = {
      {"truncated", whole.left(whole.size() / 2)},
      {"empty file", ""},
      {"not XML", "Item0 Item1"},
      {"foreign root", "<?xml version=\"1.0\"?><Korva><Devices>" + this->Item(0, "X") + "</Devices></Korva>"},
      {"empty root", "<?xml version=\"1.0\"?><SLT><!-- nothing --> </SLT>"},
      {"document type", "<?xml version=\"1.0\"?><!DOCTYPE SLT [<!ENTITY x \"y\">]><SLT><Devices/></SLT>"},
  };
  for (const TCase& c : cases) {
    this->Write(this->Path("Bad.xml"), c.bytes);
    TypeParam group;
    this->MakeThree(group);
    // Saving first gives the group a current file path, so the test can show that a refused load
    // does not replace it with Bad.xml.
    ASSERT_TRUE(group.SaveToFile(this->Path("Mine.xml")));
    EXPECT_FALSE(group.LoadFromFile(this->Path("Bad.xml"))) << c.what;
    EXPECT_THAT(this->Names(group), ElementsAre("A", "B", "C")) << c.what;
    EXPECT_EQ(group.GetFilePathName(), this->Path("Mine.xml")) << c.what;
  }

  TypeParam group;
  this->MakeThree(group);
  // A missing file and an empty path are refused, and the three devices stay.
  EXPECT_FALSE(group.LoadFromFile(this->Path("Missing.xml")));
  EXPECT_FALSE(group.LoadFromFile(""));
  EXPECT_EQ(group.GetNbDevices(), 3);
}

TYPED_TEST(DevicesFileTest, AFailedSaveKeepsTheOldFile) {
  TypeParam group;
  this->MakeThree(group);
  ASSERT_TRUE(group.SaveToFile(this->Path()));
  // Saving into a folder that does not exist fails, and so does saving to an empty path.
  EXPECT_FALSE(group.SaveToFile(this->fDir.filePath("no/such/folder/Devices.xml")));
  EXPECT_FALSE(group.SaveToFile(""));

  TypeParam loaded;
  // The earlier Devices.xml is still whole and still loads with the first three names.
  ASSERT_TRUE(loaded.LoadFromFile(this->Path()));
  EXPECT_THAT(this->Names(loaded), ElementsAre("A", "B", "C"));
}

}  // namespace

namespace {

// A saved file read back and saved again gives the same bytes, with the connection keys
// right after the name, in their order, as text.
TYPED_TEST(DevicesFileTest, SavedFileReadsBackIntoTheSameBytes) {
  // Device 0 is left entirely at its defaults, so the file also shows how default settings are
  // written.
  TypeParam group;
  group.AddDevice();
  group.AddDevice();
  group.SetDeviceName(1, "Right");
  group.SetDeviceConnectionSettings(1, ctUDP, 3, 10600, "10.1.2.3", 10700);
  ASSERT_TRUE(group.SaveToFile(this->Path()));
  QFile first(this->Path());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray saved = first.readAll();

  TypeParam loaded;
  ASSERT_TRUE(loaded.LoadFromFile(this->Path()));
  // Saving what was loaded must give byte-identical output, so neither load nor save may lose or
  // reorder anything.
  ASSERT_TRUE(loaded.SaveToFile(this->Path("Again.xml")));
  QFile second(this->Path("Again.xml"));
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), saved);

  // Dropping the whitespace between tags lets the checks ignore indentation and line breaks
  // without touching the text inside elements.
  const QString flat = QString::fromUtf8(saved).replace(QRegularExpression(">\\s+<"), "><");
  EXPECT_TRUE(flat.contains("<Name>Right</Name><ConnectionType>ctUDP</ConnectionType><Port>3</Port>"
                            "<LocalPort>10600</LocalPort><RemotePort>10700</RemotePort>"
                            "<RemoteAddress>10.1.2.3</RemoteAddress>"))
      << flat.toStdString();
  // Device 0's defaults: TCP, serial port 2, both network ports 10500 and address 192.168.0.10.
  EXPECT_TRUE(flat.contains("<ConnectionType>ctTCP</ConnectionType><Port>2</Port><LocalPort>10500</LocalPort>"
                            "<RemotePort>10500</RemotePort><RemoteAddress>192.168.0.10</RemoteAddress>"));
}

}  // namespace
