// The show's router list: "Matrices.xml" written and read back, broken files, the current
// item and look-ups, the info texts, the switching call the screens use.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "CommTestSupport.h"
#include "MatrixMultiDriver.h"

namespace {

// Holds one router's settings in comparable form. The defaulted == lets whole lists be compared,
// and operator<< prints them on failure.
struct TRouter {
  QString name;
  TMatrixSupported model;
  int id;
  QString address;
  int port;
  bool operator==(const TRouter&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TRouter& r) {
  return os << r.name.toStdString() << " " << MatrixMemberName(r.model).toStdString() << " id " << r.id << " "
            << r.address.toStdString() << ":" << r.port;
}

// Reads name, model, id and remote endpoint of each item, in list order, so a comparison also
// checks the order.
std::vector<TRouter> Routers(const TMatrixMultiDriver& routers) {
  std::vector<TRouter> list;
  for (int i = 0; i < routers.GetCount(); ++i) {
    const TMatrixDevice* m = routers.GetItem(i);
    list.push_back({m->GetName(), m->GetMType(), m->GetId(), m->GetDriver()->GetIPRemoteAddress(),
                    m->GetDriver()->GetIPRemotePort()});
  }
  return list;
}

// An ASSERT in a void helper returns from the helper only. A failed write therefore shows up as a
// failure here and again at the load.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// These are the values a router takes for any key that is missing or unreadable in the file, as
// the broken-file cases show.
const TRouter kDefaults{"MatrixDevice", BrellinCo_Tern, 1, "192.168.0.10", 10500};

// The saved text must keep its layout: two spaces of indent per level, and Item0 holding Name,
// Type by member name, Id, RemoteAddress and RemotePort in that order. A save to an empty name
// fails and keeps the recorded path.
TEST(MatrixFile, RoundTripKeepsEveryRouterInOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Matrices.xml");
  TMatrixMultiDriver saved;
  saved.AddMatrix("Main", Extron_Matrix_Switcher_3216, 2, "127.0.0.1", 1);
  saved.AddMatrix("Side", PureLink_DS_1818M, 42, "127.0.0.1", 23);
  ASSERT_TRUE(saved.SaveToFile(path));
  EXPECT_EQ(saved.GetFilePathName(), path);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("<SLT>\n  <Devices>\n    <Item0>\n      <Name>Main</Name>\n"
                            "      <Type>Extron_Matrix_Switcher_3216</Type>\n      <Id>2</Id>\n"
                            "      <RemoteAddress>127.0.0.1</RemoteAddress>\n      <RemotePort>1</RemotePort>\n"
                            "    </Item0>\n    <Item1>"))
      << text.toStdString();

  TMatrixMultiDriver loaded;
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(Routers(loaded), Routers(saved));
  // Loading adds the routers one by one, so the last one added, index 1, ends up current.
  EXPECT_EQ(loaded.GetItemIndex(), 1) << "the last one added is current";
  EXPECT_FALSE(saved.SaveToFile("")) << "an empty name writes nothing";
  EXPECT_EQ(saved.GetFilePathName(), path);
}

struct TFileCase {
  const char* name;
  QByteArray text;  // nothing: no file
  bool loaded;
  std::vector<TRouter> routers;  // after the load; "old" stays only when the file is missing
  const char* logged = "";
};
void PrintTo(const TFileCase& c, std::ostream* os) { *os << c.name; }

// kOld is added before every load. A list that still holds it shows that the load left the
// previous routers in place.
const TRouter kOld{"old", Sierra_Lassen_HDSDI_88, 9, "127.0.0.1", 9};

// Slt wraps items in the XML declaration and the SLT and Devices elements, with no whitespace
// between the tags.
QByteArray Slt(const QByteArray& items) { return "<?xml version=\"1.0\"?>\n<SLT><Devices>" + items + "</Devices></SLT>"; }

class MatrixBrokenFiles : public ::testing::TestWithParam<TFileCase> {};

TEST_P(MatrixBrokenFiles, ReadKeyByKeyWithTheDefaults) {
  const TFileCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("Matrices.xml");
  // The check is isNull, not isEmpty. Only the QByteArray() case leaves the file unwritten, while
  // an empty text would still create a file.
  if (!c.text.isNull()) WriteFile(path, c.text);
  TLogFolder logs;
  // The logger writes through the log folder's commander, so Dump can later show what the load
  // logged.
  TMatrixMultiDriver routers("", &logs.commander);
  routers.AddMatrix(kOld.name, kOld.model, kOld.id, kOld.address, kOld.port);

  EXPECT_EQ(routers.LoadFromFile(path), c.loaded);
  EXPECT_EQ(Routers(routers), c.routers);
  // The path is recorded whenever the file exists, even when the load fails, and stays empty when
  // there is no file.
  EXPECT_EQ(routers.GetFilePathName(), c.text.isNull() ? QString() : path);
  // An empty logged text skips the log check, since contains("") would always hold.
  if (*c.logged) {
    EXPECT_TRUE(logs.Dump(routers.GetLogger()).contains(c.logged)) << c.logged;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MatrixBrokenFiles,
    ::testing::Values(
        TFileCase{"MissingFile", QByteArray(), false, {kOld}},
        TFileCase{"MissingKeys", Slt("<Item0><Name>A</Name></Item0><Item1/>"), true,
                  {{"A", BrellinCo_Tern, 1, "192.168.0.10", 10500}, kDefaults}},
        TFileCase{"UnknownTypeIsModel0AndLogged",
                  Slt("<Item0><Name>Stage</Name><Type>Lion_9000</Type><Id>4</Id></Item0>"), true,
                  {{"Stage", BrellinCo_Tern, 4, "192.168.0.10", 10500}},
                  "matrix Stage: unknown type \"Lion_9000\", read as BrellinCo_Tern"},
        TFileCase{"BadAddressesAndPorts",
                  Slt("<Item0><RemoteAddress>router.example.com</RemoteAddress><RemotePort>0</RemotePort></Item0>"
                      "<Item1><RemoteAddress>127.0.0.256</RemoteAddress><RemotePort>65536</RemotePort></Item1>"
                      "<Item2><RemoteAddress> 127.0.0.3 </RemoteAddress><RemotePort>x</RemotePort></Item2>"
                      "<Item3><RemoteAddress>127.0.0.4</RemoteAddress><RemotePort>65535</RemotePort></Item3>"),
                  true,
                  {kDefaults, kDefaults, {"MatrixDevice", BrellinCo_Tern, 1, "127.0.0.3", 10500},
                   {"MatrixDevice", BrellinCo_Tern, 1, "127.0.0.4", 65535}}},
        // A misnamed child adds a router with the defaults, never a second copy of the one before.
        TFileCase{"MisnamedChild",
                  Slt("<Item0><Name>B</Name><Type>Altinex_Max_44</Type><RemoteAddress>127.0.0.2</RemoteAddress></Item0>"
                      "<Router><Name>X</Name></Router>"
                      "<Item2><Name>C</Name><Id>3</Id><RemoteAddress>127.0.0.5</RemoteAddress></Item2>"),
                  true,
                  {{"B", Altinex_Max_44, 1, "127.0.0.2", 10500}, kDefaults, {"C", BrellinCo_Tern, 3, "127.0.0.5", 10500}},
                  "element Router at position 1 is not Item1"},
        TFileCase{"CommentsAndBlanksDoNotCount",
                  "<?xml version=\"1.0\"?>\n<!-- show --><SLT>\n  <!-- routers -->\n  <Devices>\n  <!-- a -->\n"
                  "    <Item0><Name>A</Name><!-- x --><RemoteAddress>127.0.0.6</RemoteAddress></Item0>\n  text\n"
                  "    <Item1><Name>B</Name><RemoteAddress>127.0.0.7</RemoteAddress></Item1>\n  </Devices>\n</SLT>\n",
                  true,
                  {{"A", BrellinCo_Tern, 1, "127.0.0.6", 10500}, {"B", BrellinCo_Tern, 1, "127.0.0.7", 10500}}},
        TFileCase{"ItemsWithoutDevicesElement", "<SLT><Item0><Name>A</Name><RemoteAddress>127.0.0.8</RemoteAddress></Item0></SLT>",
                  true, {{"A", BrellinCo_Tern, 1, "127.0.0.8", 10500}}},
        TFileCase{"ForeignRootEmptiesTheList", "<Korva><Devices><Item0><Name>A</Name></Item0></Devices></Korva>", false, {},
                  "is not a matrix file"},
        TFileCase{"EmptyRoot", "<SLT>  <!-- nothing --> </SLT>", false, {}},
        TFileCase{"NotXml", "<SLT><Devices><Item0>", false, {}},
        TFileCase{"DocumentTypeRefused",
                  "<?xml version=\"1.0\"?><!DOCTYPE SLT [<!ENTITY e \"127.0.0.9\">]><SLT><Devices><Item0>"
                  "<RemoteAddress>&e;</RemoteAddress></Item0></Devices></SLT>",
                  false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatrixList, CurrentItemLookUpsInfoAndRemoval) {
  TLogFolder logs;
  TMatrixMultiDriver routers("", &logs.commander);
  EXPECT_EQ(routers.GetLogger()->GetSource(), "MatrixMultidriver");
  // Every port refuses connections, so A is still connecting when its info is read, and B later
  // closes.
  routers.AddMatrix("A", Extron_Matrix_Switcher_1616, 5, "127.0.0.1", RefusingTcpPort());
  routers.AddMatrix("B", Sierra_Lassen_HDSDI_88, 7, "127.0.0.1", RefusingTcpPort());
  routers.AddMatrix("C", Sierra_Lassen_HDSDI_88, 5, "127.0.0.1", RefusingTcpPort());
  EXPECT_EQ(routers.GetCurrent()->GetName(), "C");
  // Two routers carry id 5. The look-up returns the first, index 0, not C at index 2.
  EXPECT_EQ(routers.GetMatrixIndexById(5), 0) << "the first with that id";
  EXPECT_EQ(routers.GetMatrixById(7)->GetName(), "B");
  EXPECT_EQ(routers.GetMatrixById(8), nullptr);
  EXPECT_EQ(routers.GetMatrixInfo(0), "[Connecting] A (Extron Matrix Switcher 16x16)");
  EXPECT_EQ(routers.GetMatrixInfo(3), "");
  EXPECT_EQ(routers.GetMatrixInfo(-1), "");
  ASSERT_TRUE(WaitUntil([&] { return routers.GetItem(1)->GetDriver()->GetConnectionInfo() == ciClosed; }));
  // A closed router has an empty connection text, hence "[]".
  EXPECT_EQ(routers.GetMatrixInfo(1), "[] B (Sierra Lassen HDSDI 8x8)");
  EXPECT_EQ(routers.GetRemoteAddresses(), QStringList({"127.0.0.1", "127.0.0.1", "127.0.0.1"}));

  // Index 3 is one past the end and leaves the current item at 2. Index -1 is accepted and leaves
  // no current router.
  routers.SetItemIndex(3);
  EXPECT_EQ(routers.GetItemIndex(), 2) << "out of range is ignored";
  routers.SetItemIndex(-1);
  EXPECT_EQ(routers.GetCurrent(), nullptr);

  routers.SetItemIndex(1);
  routers.RemoveMatrix(3);
  routers.RemoveMatrix(-1);
  EXPECT_EQ(routers.GetCount(), 3) << "out of range only logs";
  EXPECT_EQ(routers.GetItemIndex(), 1);
  // Removing an item before the current one clears the current index to -1 instead of shifting it.
  // The ids shift down, so id 5 is now found at index 1.
  routers.RemoveMatrix(0);
  EXPECT_EQ(routers.GetCount(), 2);
  EXPECT_EQ(routers.GetItemIndex(), -1);
  EXPECT_EQ(routers.GetMatrixIndexById(5), 1);
  const QString log = logs.Dump(routers.GetLogger());
  EXPECT_TRUE(log.contains("Adding matrix A (Extron Matrix Switcher 16x16 | 127.0.0.1)")) << log.toStdString();
  EXPECT_TRUE(log.contains("Removing matrix n°3"));
  EXPECT_TRUE(log.contains("Removing matrix n°-1"));
}

// SwitchSource takes an id, an input and an output. It returns 500 for the Extron and 750 for the
// Tern, and 0 when the link is refused or no router has the id.
TEST(MatrixList, SwitchSourceRoutesThroughTheRouterWithTheIdAndGivesItsTime) {
  TLoopbackTcpPeer tern, extron;
  TMatrixMultiDriver routers;
  routers.AddMatrix("T", BrellinCo_Tern, 2, "127.0.0.1", tern.Port());
  routers.AddMatrix("E", Extron_Matrix_Switcher_1616, 3, "127.0.0.1", extron.Port());
  std::vector<QString> changes;
  routers.SetOnMultiDriverConnectionChange([&](TMatrixDevice* sender) { changes.push_back(sender->GetName()); });
  ASSERT_TRUE(tern.WaitConnections(1));
  ASSERT_TRUE(extron.WaitConnections(1));
  // Both links must be open before switching, or the route commands would have nowhere to go.
  ASSERT_TRUE(WaitUntil([&] { return routers.GetItem(1)->GetDriver()->GetOpened(); }));

  EXPECT_EQ(routers.SwitchSource(3, 16, 16), 500u);
  EXPECT_EQ(routers.SwitchSource(2, 4, 2), 750u);
  EXPECT_EQ(routers.SwitchSource(2, 4, 3), 0u) << "the Tern series has two outputs";
  EXPECT_EQ(routers.SwitchSource(3, 17, 1), 0u);
  EXPECT_EQ(routers.SwitchSource(9, 1, 1), 0u) << "no router with that id";
  EXPECT_TRUE(extron.WaitReceived("16*16!\n"));
  EXPECT_TRUE(tern.WaitReceived("4cn"));

  routers.GetItem(0)->GetDriver()->Close();
  EXPECT_EQ(changes, std::vector<QString>{"T"});
}

}  // namespace
