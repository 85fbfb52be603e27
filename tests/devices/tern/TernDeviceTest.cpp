// The Tern device object: the waiting status that its variable changes end, its events,
// the channel look-ups and its XML form.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LogCommander.h"
#include "SwitcherTestPeer.h"
#include "TernDevice.h"

namespace {

constexpr int kPreviewChannel = TernVarIndex(TTernVar::ICHP);

// Reports from the device, straight into the driver's reception path.
void Report(TTernDevice& device, const QByteArray& lines) { device.GetDriver()->ProcessReceived(lines); }

// --- waiting status -------------------------------------------------------------------------

struct TWaitingCase {
  const char* name;
  TDeviceWaiting status;
  int waitingVoie;
  QByteArray notEnding;  // reports that leave the status as it is
  QByteArray ending;     // then the report that ends it ("" when nothing here ends it)
};

// Devices made by every constructor: the waiting status must work for each.
std::vector<std::unique_ptr<TTernDevice>> EveryKindOfDevice(TLogCommander& commander) {
  std::vector<std::unique_ptr<TTernDevice>> devices;
  devices.push_back(std::make_unique<TTernDevice>());
  devices.push_back(std::make_unique<TTernDevice>("Left"));
  devices.push_back(std::make_unique<TTernDevice>(&commander));
  devices.push_back(std::make_unique<TTernDevice>("Right", &commander));
  return devices;
}

class TernWaiting : public ::testing::TestWithParam<TWaitingCase> {};

TEST_P(TernWaiting, EndsOnTheAwaitedChangeOnly) {
  const TWaitingCase& c = GetParam();
  QTemporaryDir logs;
  TLogCommander commander(true, logs.path());
  for (const auto& device : EveryKindOfDevice(commander)) {
    SCOPED_TRACE(device->GetName().toStdString());
    device->SetWaitingVoie(c.waitingVoie);
    device->SetWaitingStatus(c.status);
    Report(*device, c.notEnding);
    EXPECT_EQ(device->GetWaitingStatus(), c.status);
    if (c.ending.isEmpty()) continue;
    Report(*device, c.ending);
    EXPECT_EQ(device->GetWaitingStatus(), dwNothing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, TernWaiting,
    ::testing::Values(
        TWaitingCase{"PreviewOnTheAwaitedChannel", dwSwitchPreview, 3, "ch2\r\nCH3\r\n", "ch3\r\n"},
        TWaitingCase{"PreviewWithoutChannelEndsOnAnyChange", dwSwitchPreview, -1, "", "TBA5\r\n"},
        TWaitingCase{"PreviewWithChannelOutOfRange", dwSwitchPreview, 9, "", "EON1\r\n"},
        TWaitingCase{"TakeAvailable", dwTakeAvailable, -1, "TKEV0\r\nTBA1\r\n", "TKEV1\r\n"},
        TWaitingCase{"PIPOutWhenEffectAndTBarBothZero", dwPIPOut, -1, "TBA9\r\nEON1\r\nTBA0\r\n", "EON0\r\n"},
        TWaitingCase{"PIPIn", dwPIPIn, -1, "TBA16382\r\n", "TBA16383\r\n"},
        TWaitingCase{"SwitchModeIsEndedByTheMultiDriver", dwSwitchMode, -1, "ch1\r\nTKEV1\r\nTBA16383\r\n", ""},
        TWaitingCase{"TakeStartedIsEndedByTheMultiDriver", dwTakeStarted, -1, "ch1\r\nTKEV1\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TernDevice, AwaitedPreviewChannelIsForgottenWhenReached) {
  TTernDevice device;
  device.SetWaitingVoie(4);
  device.SetWaitingStatus(dwSwitchPreview);
  Report(device, "ch4\r\n");
  EXPECT_EQ(device.GetWaitingVoie(), -1);
}

TEST(TernDevice, EventsComeFromTheDriverAndAfterChangeSeesTheWaitingEnded) {
  TTernDevice device;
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
  device.SetWaitingStatus(dwPIPIn);
  Report(device, "TBA16383\r\nTBA16383\r\n");
  device.GetDriver()->Close();
  EXPECT_EQ(events, QStringList({"before 133=16383", "received 133", "changed 133 0", "before 133=16383",
                                 "received 133", "connection ciClosing"}));
}

TEST(TernDevice, ResetClearsTheBookkeeping) {
  TTernDevice device;
  device.SetFirstPIP(3);
  device.SetSecondPIP(4);
  device.SetFirstLogo(5);
  device.SetSecondLogo(6);
  device.SetWaitingVoie(2);
  device.SetEffectByTBar(true);
  device.SetWaitingStatus(dwTakeStarted);
  device.Reset();
  EXPECT_EQ(device.GetFirstPIP(), -1);
  EXPECT_EQ(device.GetSecondPIP(), -1);
  EXPECT_EQ(device.GetFirstLogo(), -1);
  EXPECT_EQ(device.GetSecondLogo(), -1);
  EXPECT_EQ(device.GetWaitingVoie(), -1);
  EXPECT_FALSE(device.GetEffectByTBar());
  EXPECT_EQ(device.GetWaitingStatus(), dwNothing);
}

// --- channel look-ups -----------------------------------------------------------------------

TEST(TernDevice, SourcesOnChannelsAndScalers) {
  TTernDevice device;
  Report(device, "JD11\r\nJE12\r\nJK18\r\nCH2\r\nch8\r\n");
  EXPECT_EQ(device.GetSourceOnChannel(1), 11);
  EXPECT_EQ(device.GetSourceOnChannel(8), 18);
  for (int channel : {0, 9, -1}) EXPECT_EQ(device.GetSourceOnChannel(channel), -1) << channel;

  EXPECT_TRUE(device.CheckSourceOnScalers(12));  // main scaler, channel 2
  EXPECT_TRUE(device.CheckSourceOnScalers(18));  // preview scaler, channel 8
  EXPECT_FALSE(device.CheckSourceOnScalers(11));

  // A scaler on black shows no source, not even "no source".
  Report(device, "CH0\r\nch0\r\n");
  EXPECT_FALSE(device.CheckSourceOnScalers(-1));
  EXPECT_FALSE(device.CheckSourceOnScalers(12));
}

// --- XML ------------------------------------------------------------------------------------

const QStringList kChildOrder = [] {
  QStringList names{"Name",       "ConnectionType", "Port",       "LocalPort", "RemotePort",
                    "RemoteAddress", "Placement",   "BlackStart", "BlackEnd",  "RedLevel",
                    "GreenLevel", "BlueLevel"};
  for (int curve = 0; curve < 4; ++curve)
    for (int point = 0; point < 2; ++point)
      names << QString("TernSEBCurve%1_CV%2_X").arg(curve).arg(point)
            << QString("TernSEBCurve%1_CV%2_Y").arg(curve).arg(point);
  return names;
}();

QByteArray Written(const TTernDevice& device) {
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  return document.toByteArray();
}

TEST(TernDeviceXml, EmptyElementReadsTheDefaults) {
  TTernDevice device("Somebody");
  device.GetDriver()->SetConType(ctUDP);
  device.SetPlacement(2);
  device.SetBlackStart(7);
  device.SEBCurves[3].CV[1].Y = 1;
  QDomDocument document;
  device.ReadObject(DeviceElement(document, {}));

  const TTernComDriver* driver = device.GetDriver();
  EXPECT_EQ(device.GetName(), "TernDevice");
  EXPECT_EQ(driver->GetConType(), ctTCP);
  EXPECT_EQ(driver->GetComPort(), "2");
  EXPECT_EQ(driver->GetIPLocalPort(), 10500);
  EXPECT_EQ(driver->GetIPRemotePort(), 10500);
  EXPECT_EQ(driver->GetIPRemoteAddress(), "192.168.0.10");
  EXPECT_EQ(device.GetPlacement(), -1);
  EXPECT_EQ(device.GetBlackStart(), TernVarRow(TTernVar::EDGSBLKM).Default);
  EXPECT_EQ(device.GetBlackEnd(), TernVarRow(TTernVar::EDGEBLKM).Default);
  EXPECT_EQ(device.GetRedLevel(), TernVarRow(TTernVar::EDGBLKRM).Default);
  EXPECT_EQ(device.GetGreenLevel(), TernVarRow(TTernVar::EDGBLKGM).Default);
  EXPECT_EQ(device.GetBlueLevel(), TernVarRow(TTernVar::EDGBLKBM).Default);
  for (const TTernSEBCurve& curve : device.SEBCurves) EXPECT_EQ(curve, TTernSEBCurve());
}

TEST(TernDeviceXml, WritesEveryKeyInOrderAsText) {
  TTernDevice device;
  QDomDocument document;
  QDomElement root = document.createElement("Devices");
  document.appendChild(root);
  device.WriteObject("Item0", root);
  const QDomElement item = root.firstChildElement("Item0");
  ASSERT_FALSE(item.isNull());
  EXPECT_EQ(ChildNames(item), kChildOrder);
  EXPECT_EQ(item.firstChildElement("ConnectionType").text(), "ctTCP");
  EXPECT_EQ(item.firstChildElement("TernSEBCurve2_CV1_Y").text(), "232");

  // An empty node name writes into the node itself.
  QDomDocument flat;
  QDomElement node = flat.createElement("Device");
  flat.appendChild(node);
  device.WriteObject("", node);
  EXPECT_EQ(ChildNames(node), kChildOrder);
}

TEST(TernDeviceXml, BrokenElementsTakeTheirDefaultsAndTheRestIsRead) {
  QDomDocument document;
  const QDomElement element = DeviceElement(document, {{"Name", "Left wall"},
                                                       {"ConnectionType", "ctSomething"},
                                                       {"Port", "/dev/sda"},
                                                       {"LocalPort", "12x"},
                                                       {"RemotePort", "70000"},
                                                       {"RemoteAddress", "switcher.example.com"},
                                                       {"Placement", "1"},
                                                       {"BlackStart", "forty"},
                                                       {"BlackEnd", "300"},
                                                       {"TernSEBCurve1_CV0_X", ""},
                                                       {"TernSEBCurve1_CV0_Y", "77"}});
  TTernDevice device;
  device.ReadObject(element);
  const TTernComDriver* driver = device.GetDriver();
  EXPECT_EQ(device.GetName(), "Left wall");
  EXPECT_EQ(driver->GetConType(), ctTCP);
  EXPECT_EQ(driver->GetComPort(), "2");
  EXPECT_EQ(driver->GetIPLocalPort(), 10500);
  EXPECT_EQ(driver->GetIPRemotePort(), 10500);
  EXPECT_EQ(driver->GetIPRemoteAddress(), "192.168.0.10");
  EXPECT_EQ(device.GetPlacement(), 1);
  EXPECT_EQ(device.GetBlackStart(), 0);
  EXPECT_EQ(device.GetBlackEnd(), 300);
  EXPECT_EQ(device.SEBCurves[1].CV[0].X, 26);
  EXPECT_EQ(device.SEBCurves[1].CV[0].Y, 77);
}

TEST(TernDeviceXml, PortIsADecimalNumberOnly) {
  const std::pair<QString, QString> cases[] = {
      {"3", "3"}, {" 12 ", "12"}, {"COM3", "2"}, {"/dev/ttyUSB0", "2"}, {"0", "2"}, {"-1", "2"}, {"0x3", "2"}};
  for (const auto& [text, port] : cases) {
    QDomDocument document;
    TTernDevice device;
    device.ReadObject(DeviceElement(document, {{"Port", text}}));
    EXPECT_EQ(device.GetDriver()->GetComPort(), port) << text.toStdString();
  }
}

TEST(TernDeviceXml, WriteReadWriteIsByteIdentical) {
  TTernDevice device("Right wall");
  TTernComDriver* driver = device.GetDriver();
  driver->SetConType(ctUDP);
  driver->SetComPort("4");
  driver->SetIPLocalPort(10600);
  driver->SetIPRemotePort(10700);
  driver->SetIPRemoteAddress("10.1.2.3");
  device.SetPlacement(1);
  device.SetBlackStart(100);
  device.SetBlackEnd(200);
  device.SetRedLevel(3);
  device.SetGreenLevel(4);
  device.SetBlueLevel(5);
  device.SEBCurves[2].CV[0] = {10, 20};
  const QByteArray first = Written(device);

  QDomDocument document;
  ASSERT_TRUE(document.setContent(first));
  TTernDevice copy;
  copy.ReadObject(document.documentElement().firstChildElement("Item0"));
  EXPECT_EQ(Written(copy), first);
  EXPECT_EQ(copy.GetDriver()->GetConType(), ctUDP);
  EXPECT_EQ(copy.SEBCurves[2].CV[0].Y, 20);
}

}  // namespace
