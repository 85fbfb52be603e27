// The Pavo driver and device object: the handshake against a loopback peer with supported,
// unsupported and unidentified model codes, the waiting status and the XML form.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LogCommander.h"
#include "PavoConsts.h"
#include "PavoDevice.h"
#include "SwitcherTestPeer.h"

namespace {

constexpr int kDev = TPavoComDriver::kDevVar;
constexpr int kDiese = TPavoComDriver::kDieseVar;
constexpr int kPreviewChannel = PavoVarIndex(TPavoVar::ICHP);

// --- handshake ------------------------------------------------------------------------------

class PavoHandshake : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ConnectToPeer(driver, peer)); }
  void Step() { StepSupervisor(clock, driver); }

  TkvScopedFakeClock clock{100000};
  TSwitcherPeer peer;
  TPavoComDriver driver;
};

TEST_F(PavoHandshake, SupportedModelIsReadBackWithOneHashAndReady) {
  for (int code : {43, 70}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(driver.Open());
    ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, code));
    Step();
    EXPECT_EQ(driver.GetDeviceType(), code);
    EXPECT_EQ(driver.GetConnectionInfo(), ciInitializing);
    ASSERT_TRUE(peer.TakeExpected("1#"));
    peer.Answer({"#1", "cc" + QByteArray::number(code % 7 + 1), "#0"});
    ASSERT_TRUE(WaitUntil([&] { return driver.GetVar(kDiese) == 0; }));
    Step();
    EXPECT_EQ(driver.GetConnectionInfo(), ciReady);
    EXPECT_EQ(driver.GetVar(kPreviewChannel), code % 7 + 1);
  }
  EXPECT_STREQ(PavoModel(ConvertDevsToPavoGamme(43)).Name.data(), "Pavo Lumen");
  EXPECT_STREQ(PavoModel(ConvertDevsToPavoGamme(70)).Name.data(), "Tessa Lumen FX");
}

TEST_F(PavoHandshake, UnsupportedModelIsClosed) {
  ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 44));
  Step();
  EXPECT_EQ(driver.GetConnectionInfo(), ciClosing);
  EXPECT_FALSE(driver.GetOpened());
  EXPECT_FALSE(driver.GetSupervisorRunning());
}

TEST_F(PavoHandshake, DeviceAnsweringZeroKeepsBeingPinged) {
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(AnswerPing(clock, driver, peer, kDev, 0));
    Step();
    EXPECT_EQ(driver.GetConnectionInfo(), ciOpening);
    EXPECT_TRUE(driver.GetOpened());
  }
}

// --- waiting status -------------------------------------------------------------------------

struct TWaitingCase {
  const char* name;
  TDeviceWaiting status;
  QByteArray notEnding;
  QByteArray ending;  // "" when nothing here ends it
  QByteArray before = "";  // reports received before the operation starts
};

class PavoWaiting : public ::testing::TestWithParam<TWaitingCase> {};

TEST_P(PavoWaiting, EndsOnTheAwaitedChangeOnly) {
  const TWaitingCase& c = GetParam();
  QTemporaryDir logs;
  TLogCommander commander(true, logs.path());
  // Devices made by every constructor: the waiting status must work for each.
  TPavoDevice plain, named("Left"), logged(&commander), namedLogged("Right", &commander);
  for (TPavoDevice* device : {&plain, &named, &logged, &namedLogged}) {
    SCOPED_TRACE(device->GetName().toStdString());
    device->GetDriver()->ProcessReceived(c.before);
    device->SetWaitingStatus(c.status);
    device->GetDriver()->ProcessReceived(c.notEnding);
    EXPECT_EQ(device->GetWaitingStatus(), c.status);
    if (c.ending.isEmpty()) continue;
    device->GetDriver()->ProcessReceived(c.ending);
    EXPECT_EQ(device->GetWaitingStatus(), dwNothing);
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, PavoWaiting,
                         ::testing::Values(TWaitingCase{"SwitchPreview", dwSwitchPreview, "", "cc3\r\n"},
                                           TWaitingCase{"PIPOut", dwPIPOut, "", "TB7\r\n"},
                                           TWaitingCase{"PIPIn", dwPIPIn, "", "TO1\r\n"},
                                           TWaitingCase{"TakeAvailable", dwTakeAvailable, "cc2\r\nTB9\r\n", "TV1\r\n"},
                                           TWaitingCase{"TakeAvailableNotOnZero", dwTakeAvailable, "TV0\r\n",
                                                        "TV1\r\n", "TV1\r\n"},
                                           TWaitingCase{"SwitchMode", dwSwitchMode, "TV1\r\ncc4\r\n", ""},
                                           TWaitingCase{"TakeStarted", dwTakeStarted, "TV1\r\ncc4\r\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PavoDevice, EventsComeFromTheDriverAndAfterChangeSeesTheWaitingEnded) {
  TPavoDevice device;
  QStringList events;
  device.SetOnDeviceBeforeVarChange([&](TComDriver* sender, int index, quint16 value) {
    EXPECT_EQ(sender, device.GetDriver());
    events << QString("before %1=%2").arg(index).arg(value);
  });
  device.SetOnDeviceVarReceived([&](TComDriver*, int index) { events << QString("received %1").arg(index); });
  device.SetOnDeviceAfterVarChange([&](TComDriver*, int index) {
    events << QString("changed %1 %2").arg(index).arg(int(device.GetWaitingStatus()));
  });
  device.SetOnDeviceConnectionChange([&](TComDriver* sender) {
    events << QString("connection %1").arg(ConnectionInfoName(sender->GetConnectionInfo()));
  });
  device.SetWaitingStatus(dwTakeAvailable);
  device.GetDriver()->ProcessReceived("TV1\r\n");
  device.GetDriver()->Close();
  EXPECT_EQ(events, QStringList({"before 210=1", "received 210", "changed 210 0", "connection ciClosing"}));
}

// --- XML ------------------------------------------------------------------------------------

const QStringList kChildOrder{"Name", "ConnectionType", "Port", "LocalPort", "RemotePort", "RemoteAddress"};

QByteArray Written(const TPavoDevice& device) {
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  return document.toByteArray();
}

TEST(PavoDeviceXml, EmptyElementReadsTheDefaults) {
  TPavoDevice device("Somebody");
  device.GetDriver()->SetConType(ctRS232);
  device.GetDriver()->SetIPRemoteAddress("10.0.0.1");
  QDomDocument document;
  device.ReadObject(DeviceElement(document, {}));
  const TPavoComDriver* driver = device.GetDriver();
  EXPECT_EQ(device.GetName(), "PavoDevice");
  EXPECT_EQ(driver->GetConType(), ctTCP);
  EXPECT_EQ(driver->GetComPort(), "2");
  EXPECT_EQ(driver->GetIPLocalPort(), 10500);
  EXPECT_EQ(driver->GetIPRemotePort(), 10500);
  EXPECT_EQ(driver->GetIPRemoteAddress(), "192.168.0.10");
}

TEST(PavoDeviceXml, WritesTheKeysInOrderAndReadsPastBrokenOnes) {
  TPavoDevice device;
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  EXPECT_EQ(ChildNames(root.firstChildElement("Item0")), kChildOrder);

  QDomDocument broken;
  device.ReadObject(DeviceElement(broken, {{"Name", "Stage"},
                                           {"ConnectionType", "ctUDP"},
                                           {"Port", "../../etc/passwd"},
                                           {"LocalPort", "0"},
                                           {"RemotePort", "10501"},
                                           {"RemoteAddress", "192.168.0.300"}}));
  const TPavoComDriver* driver = device.GetDriver();
  EXPECT_EQ(device.GetName(), "Stage");
  EXPECT_EQ(driver->GetConType(), ctUDP);
  EXPECT_EQ(driver->GetComPort(), "2");
  EXPECT_EQ(driver->GetIPLocalPort(), 10500);
  EXPECT_EQ(driver->GetIPRemotePort(), 10501);
  EXPECT_EQ(driver->GetIPRemoteAddress(), "192.168.0.10");
}

TEST(PavoDeviceXml, WriteReadWriteIsByteIdentical) {
  TPavoDevice device("Stage left");
  TPavoComDriver* driver = device.GetDriver();
  driver->SetConType(ctRS232);
  driver->SetComPort("3");
  driver->SetIPLocalPort(10600);
  driver->SetIPRemotePort(10700);
  driver->SetIPRemoteAddress("10.1.2.3");
  const QByteArray first = Written(device);

  QDomDocument document;
  ASSERT_TRUE(document.setContent(first));
  TPavoDevice copy;
  copy.ReadObject(document.documentElement().firstChildElement("Item0"));
  EXPECT_EQ(Written(copy), first);
  EXPECT_EQ(copy.GetDriver()->GetComPort(), "3");
}

}  // namespace
