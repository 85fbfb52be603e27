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
  // One device per constructor: default, named, logged, and named with logger.
  std::vector<std::unique_ptr<TTernDevice>> devices;
  devices.push_back(std::make_unique<TTernDevice>());
  devices.push_back(std::make_unique<TTernDevice>("Left"));
  devices.push_back(std::make_unique<TTernDevice>(&commander));
  devices.push_back(std::make_unique<TTernDevice>("Right", &commander));
  return devices;
}

void PrintTo(const TWaitingCase& c, std::ostream* out) { *out << c.name; }

class TernWaiting : public ::testing::TestWithParam<TWaitingCase> {};

// The awaited channel is set before the status, matching the order a caller needs for a preview
// wait.
TEST_P(TernWaiting, EndsOnTheAwaitedChangeOnly) {
  const TWaitingCase& c = GetParam();
  QTemporaryDir logs;
  TLogCommander commander(true, logs.path());
  for (const auto& device : EveryKindOfDevice(commander)) {
    SCOPED_TRACE(device->GetName().toStdString());
    device->SetWaitingVoie(c.waitingVoie);
    device->SetWaitingStatus(c.status);
    // The reports that must not end the wait come first, so a status that ended too early fails
    // here.
    Report(*device, c.notEnding);
    EXPECT_EQ(device->GetWaitingStatus(), c.status);
    if (c.ending.isEmpty()) continue;
    Report(*device, c.ending);
    EXPECT_EQ(device->GetWaitingStatus(), dwNothing);
  }
}

// A preview wait on channel 3 ends only on "ch3", not on "ch2" or "CH3". With no channel (-1) or
// an out-of-range one (9), any change ends it. PIPOut ends only once both the effect and the T-bar
// read zero. PIPIn ends on 16383, not 16382. SwitchMode and TakeStarted outlast every report here.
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
    TCaseName());

TEST(TernDevice, AwaitedPreviewChannelIsForgottenWhenReached) {
  TTernDevice device;
  device.SetWaitingVoie(4);
  device.SetWaitingStatus(dwSwitchPreview);
  Report(device, "ch4\r\n");
  // Once the awaited channel is reached, it goes back to -1, so a later preview wait does not
  // inherit it.
  EXPECT_EQ(device.GetWaitingVoie(), -1);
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
  // Reset sets every PIP and logo slot and the awaited channel to -1, clears the T-bar flag and
  // ends any wait.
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
  // These reports put sources 11 and 18 on channels 1 and 8, and source 12 on channel 2. Source 12
  // is then on the main scaler via CH2, and 18 on the preview scaler via ch8.
  Report(device, "JD11\r\nJE12\r\nJK18\r\nCH2\r\nch8\r\n");
  EXPECT_EQ(device.GetSourceOnChannel(1), 11);
  EXPECT_EQ(device.GetSourceOnChannel(8), 18);
  // Channels outside 1 to 8 have no source and give -1.
  for (int channel : {0, 9, -1}) EXPECT_EQ(device.GetSourceOnChannel(channel), -1) << channel;

  EXPECT_TRUE(device.CheckSourceOnScalers(12));  // main scaler, channel 2
  EXPECT_TRUE(device.CheckSourceOnScalers(18));  // preview scaler, channel 8
  EXPECT_FALSE(device.CheckSourceOnScalers(11));

  // A scaler on black shows no source, not even "no source".
  Report(device, "CH0\r\nch0\r\n");
  // A channel's "no source" value of -1 must not match a scaler that is on black.
  EXPECT_FALSE(device.CheckSourceOnScalers(-1));
  EXPECT_FALSE(device.CheckSourceOnScalers(12));
}

// --- XML (the connection keys are shared with the other families: tests/devices) -----------

TEST(TernDeviceXml, EmptyElementReadsTheDefaultPlacementLevelsAndCurves) {
  TTernDevice device("Somebody");
  // Non-default values are set first, so the read is seen to reset them rather than leave them as
  // they were.
  device.SetPlacement(2);
  device.SetBlackStart(7);
  // Changing one curve point shows that a read of an empty element also restores the curves.
  device.SEBCurves[3].CV[1].Y = 1;
  QDomDocument document;
  device.ReadObject(DeviceElement(document, {}));
  EXPECT_EQ(device.GetPlacement(), -1);
  EXPECT_EQ(device.GetBlackStart(), TernVarRow(TTernVar::EDGSBLKM).Default);
  EXPECT_EQ(device.GetBlackEnd(), TernVarRow(TTernVar::EDGEBLKM).Default);
  EXPECT_EQ(device.GetRedLevel(), TernVarRow(TTernVar::EDGBLKRM).Default);
  EXPECT_EQ(device.GetGreenLevel(), TernVarRow(TTernVar::EDGBLKGM).Default);
  EXPECT_EQ(device.GetBlueLevel(), TernVarRow(TTernVar::EDGBLKBM).Default);
  for (const TTernSEBCurve& curve : device.SEBCurves) EXPECT_EQ(curve, TTernSEBCurve());

  QDomElement root = document.createElement("Devices");
  device.WriteObject("Item0", root);
  // Each curve point is written under its own key, made of the curve number, the point number and
  // X or Y. Curve 2's default CV1 Y writes as 232.
  EXPECT_EQ(root.firstChildElement("Item0").firstChildElement("TernSEBCurve2_CV1_Y").text(), "232");
}

TEST(TernDeviceXml, BrokenLevelsAndCurvesTakeTheirDefaultsAndTheRestIsRead) {
  QDomDocument document;
  // Unusual ConnectionType and Port values must not stop the rest from being read. "forty" reads
  // as 0, 300 is kept, and an empty curve X falls back to its default of 26 while the Y beside it
  // is still read.
  const QDomElement element = DeviceElement(document, {{"Name", "Left wall"},
                                                       {"ConnectionType", "ctSomething"},
                                                       {"Port", "/dev/sda"},
                                                       {"Placement", "1"},
                                                       {"BlackStart", "forty"},
                                                       {"BlackEnd", "300"},
                                                       {"TernSEBCurve1_CV0_X", ""},
                                                       {"TernSEBCurve1_CV0_Y", "77"}});
  TTernDevice device;
  device.ReadObject(element);
  EXPECT_EQ(device.GetName(), "Left wall");
  EXPECT_EQ(device.GetPlacement(), 1);
  EXPECT_EQ(device.GetBlackStart(), 0);
  EXPECT_EQ(device.GetBlackEnd(), 300);
  EXPECT_EQ(device.SEBCurves[1].CV[0].X, 26);
  EXPECT_EQ(device.SEBCurves[1].CV[0].Y, 77);
}

}  // namespace
