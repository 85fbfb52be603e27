// The behaviour the three device groups share: device list, placements, the filter, device
// information, the *all*/*any*/*first* folds and the all-or-nothing range check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "PavoMultiDriver.h"
#include "Tern2MultiDriver.h"
#include "TernMultiDriver.h"

using ::testing::ElementsAre;

namespace {

// Tests the device handling that the Tern2, Tern and Pavo groups share: adding and removing
// devices with their placements, the selection mask that filtered operations follow, per-device
// information and connection settings, and the checks that fold over devices. The last part covers
// the send plan, where each prepare callback adds per-device values to a TkvSendPlan. Anything is
// sent only when every value for every concerned device fits in 16 bits; otherwise an
// EMultiDriverRangeError names the operation, the device and the value. Placements reads each
// device's placement in list order so that tests can compare them.
std::vector<int> Placements(IMultiDriver& group) {
  std::vector<int> result;
  for (int i = 0; i < group.GetNbDevices(); ++i) result.push_back(group.GetDevicePlacement(i));
  return result;
}

// Opens the group's protected walks to the tests.
class TProbeMultiDriver : public TTern2MultiDriver {
 public:
  using TTern2MultiDriver::CheckAll;
  using TTern2MultiDriver::CheckAny;
  using TTern2MultiDriver::FirstDevice;
  using TTern2MultiDriver::SendToDevice;
  using TTern2MultiDriver::SendToDevices;
};

TEST(MultiDriverPlacement, NewDevicesTakeTheFirstFreePlacement) {
  TTern2MultiDriver group;
  // New devices get placements 0, 1 and 2, and names made of the family prefix and their 1-based
  // number.
  for (int i = 0; i < 3; ++i) group.AddDevice();
  EXPECT_THAT(Placements(group), ElementsAre(0, 1, 2));
  EXPECT_EQ(group.GetDeviceName(0), "Tern2Device1");
  EXPECT_EQ(group.GetDeviceName(2), "Tern2Device3");

  // Placement 0 free: the next device takes it.
  group.SetDevicePlacement(0, 3);
  group.AddDevice();
  // The fourth device gets the lowest free placement, 0, rather than the next unused number, and
  // device 0 keeps the 3 it was given.
  EXPECT_THAT(Placements(group), ElementsAre(3, 1, 2, 0));
}

TEST(MultiDriverPlacement, RemovingADeviceKeepsPlacementsContiguous) {
  TTern2MultiDriver group;
  for (int i = 0; i < 3; ++i) group.AddDevice();
  // Removing the device at placement 1 moves the device at placement 2 down to 1, so the
  // placements stay 0..n-1 with no hole.
  group.RemoveDevice(1);
  EXPECT_THAT(Placements(group), ElementsAre(0, 1));
  group.AddDevice();
  EXPECT_THAT(Placements(group), ElementsAre(0, 1, 2));
}

TEST(MultiDriverPlacement, RemovingAnUnplacedDeviceRenumbersNothing) {
  TTernMultiDriver group;
  for (int i = 0; i < 3; ++i) group.AddDevice();
  // Placement -1 marks a device without a placement.
  group.GetItem(0)->SetPlacement(-1);
  group.RemoveDevice(0);
  // The removed device held no placement, so the others keep 1 and 2 and placement 0 stays free.
  EXPECT_THAT(Placements(group), ElementsAre(1, 2));
}

TEST(MultiDriverPlacement, OutOfRangeIndicesAndPlacementsAreIgnored) {
  TTern2MultiDriver group;
  group.AddDevice();
  // Valid placements are 0..15, so 16 and -1 are ignored; on a one-device group, index 5 and
  // removals of indices 1 and -1 are ignored too.
  group.SetDevicePlacement(0, 16);
  group.SetDevicePlacement(0, -1);
  group.SetDevicePlacement(5, 3);
  group.RemoveDevice(1);
  group.RemoveDevice(-1);
  EXPECT_THAT(Placements(group), ElementsAre(0));
  // An index outside the list reads as placement -1.
  EXPECT_EQ(group.GetDevicePlacement(1), -1);
  group.SetDevicePlacement(0, 15);
  EXPECT_EQ(group.GetDevicePlacement(0), 15);
}

TEST(MultiDriverPlacement, PavoDevicesHaveNoPlacement) {
  TPavoMultiDriver group;
  group.AddDevice();
  // Setting a placement on a Pavo device has no effect, and its group holds at most one device.
  group.SetDevicePlacement(0, 0);
  EXPECT_EQ(group.GetDevicePlacement(0), -1);
  EXPECT_EQ(group.GetDeviceName(0), "PavoDevice1");
  EXPECT_EQ(group.GetMaxDevices(), 1);
}

TEST(MultiDriverFilter, MaskFollowsTheDeviceList) {
  TTern2MultiDriver group;
  for (int i = 0; i < 3; ++i) group.AddDevice();
  // FilterDeviceNone selects every device; FilterDeviceByIndex then replaces that selection with
  // the given device alone.
  group.FilterDeviceNone();
  EXPECT_THAT(group.GetDevicesMask(), ElementsAre(true, true, true));
  group.FilterDeviceByIndex(2);
  EXPECT_THAT(group.GetDevicesMask(), ElementsAre(false, false, true));

  // The removed device's entry goes with it; a new device starts unselected.
  group.RemoveDevice(0);
  EXPECT_THAT(group.GetDevicesMask(), ElementsAre(false, true));
  group.AddDevice();
  EXPECT_THAT(group.GetDevicesMask(), ElementsAre(false, true, false));

  for (int outside : {-1, 3, 100}) {
    group.FilterDeviceNone();
    // Each outside index is applied after clearing the filter and still leaves every entry false,
    // so an unknown index does not fall back to all devices.
    group.FilterDeviceByIndex(outside);
    EXPECT_THAT(group.GetDevicesMask(), ElementsAre(false, false, false)) << outside;
  }
}

TEST(MultiDriverFilter, FilteredWalksOnlyReachSelectedDevices) {
  TProbeMultiDriver group;
  for (int i = 0; i < 3; ++i) group.AddDevice();
  // Unfiltered, so all three devices start at dwTakeStarted.
  group.SetDevicesWaiting(false, dwTakeStarted);

  group.FilterDeviceByIndex(1);
  group.SetDevicesWaiting(true, dwNothing);
  EXPECT_EQ(group.GetItem(0)->GetWaitingStatus(), dwTakeStarted);
  EXPECT_EQ(group.GetItem(1)->GetWaitingStatus(), dwNothing);
  // With the filter on device 1, which is at dwNothing, the filtered check finds no waiting
  // device; unfiltered, devices 0 and 2 are still waiting.
  EXPECT_FALSE(group.CheckDevicesWaiting(true));
  EXPECT_TRUE(group.CheckDevicesWaiting(false));
  // The first device is the first selected one when filtered and simply device 0 when not.
  EXPECT_EQ(group.FirstDevice(true), group.GetItem(1));
  EXPECT_EQ(group.FirstDevice(false), group.GetItem(0));

  // An index outside the list selects nothing: a filtered *all* holds, *any* and *first* find nothing.
  group.FilterDeviceByIndex(7);
  EXPECT_TRUE(group.CheckDevicesReady(true));
  // Unfiltered, the check covers all three devices, and they are not ready.
  EXPECT_FALSE(group.CheckDevicesReady(false));
  EXPECT_FALSE(group.CheckDevicesWaiting(true));
  EXPECT_EQ(group.FirstDevice(true), nullptr);
}

TEST(MultiDriverFilter, EmptyGroupAnswersItsDefaults) {
  TProbeMultiDriver group;
  // With no devices, the *all* checks hold and *any* finds nothing; the screen size is 0 by 0, and
  // the video input limit is still 8.
  EXPECT_TRUE(group.CheckDevicesReady(false));
  EXPECT_TRUE(group.CheckDevicesSupported(false));
  EXPECT_FALSE(group.CheckDevicesWaiting(false));
  EXPECT_EQ(group.FirstDevice(false), nullptr);
  EXPECT_EQ(group.GetDevicesScreenSize(false), QPoint(0, 0));
  EXPECT_EQ(group.GetMaxVideoInputs(), 8);
  group.FilterDeviceNone();
  group.FilterDeviceByIndex(0);
  // Filtering an empty group leaves an empty mask.
  EXPECT_TRUE(group.GetDevicesMask().empty());
}

TEST(MultiDriverFilter, TernSelectsByTBarAndPavoSelectsNothing) {
  TTernMultiDriver tern;
  for (int i = 0; i < 3; ++i) tern.AddDevice();
  tern.GetItem(1)->SetEffectByTBar(true);
  // Tern selects the devices whose effect is driven by the T-bar, and only device 1 is.
  tern.FilterDeviceByTBar();
  EXPECT_THAT(tern.GetDevicesMask(), ElementsAre(false, true, false));

  TPavoMultiDriver pavo;
  pavo.AddDevice();
  pavo.FilterDeviceNone();
  // Pavo's source filter selects nothing, not even device 0, which the cleared filter had just
  // selected.
  pavo.FilterDeviceBySource(0);
  EXPECT_THAT(pavo.GetDevicesMask(), ElementsAre(false));
}

TEST(MultiDriverDevices, InformationAndConnectionSettings) {
  TTern2MultiDriver group;
  group.AddDevice();
  // A fresh device's information reads "[] name (Unknown)", and an index outside the list gives an
  // empty string.
  EXPECT_EQ(group.GetDeviceInfo(0), "[] Tern2Device1 (Unknown)");
  EXPECT_EQ(group.GetDeviceInfo(1), "");

  group.SetDeviceName(0, "Left");
  group.SetDeviceConnectionSettings(0, ctUDP, 4, 10600, "10.0.0.7", 10700);
  TConnectionType type = ctNONE;
  int comPort = 0, localPort = 0, remotePort = 0;
  QString address;
  group.GetDeviceConnectionSettings(0, type, comPort, localPort, address, remotePort);
  EXPECT_EQ(type, ctUDP);
  EXPECT_EQ(comPort, 4);
  EXPECT_EQ(localPort, 10600);
  EXPECT_EQ(address, "10.0.0.7");
  EXPECT_EQ(remotePort, 10700);
  EXPECT_EQ(group.GetDeviceName(0), "Left");
  // The device IP reads as the remote address just set, and SetDeviceIP changes what it reads.
  EXPECT_EQ(group.GetDeviceIP(0), "10.0.0.7");
  group.SetDeviceIP(0, "10.0.0.8");
  EXPECT_EQ(group.GetDeviceIP(0), "10.0.0.8");

  // An index outside the list: the defaults of a new device.
  group.GetDeviceConnectionSettings(3, type, comPort, localPort, address, remotePort);
  EXPECT_EQ(type, ctTCP);
  EXPECT_EQ(comPort, 2);
  EXPECT_EQ(localPort, 10500);
  EXPECT_EQ(address, "192.168.0.10");
  EXPECT_EQ(remotePort, 10500);
  EXPECT_EQ(group.GetDeviceName(3), "Tern2Device");
  EXPECT_EQ(group.GetDeviceIP(3), "192.168.0.10");
}

// Settings that could never open are refused whole, and the device keeps the ones it had.
TEST(MultiDriverDevices, BadConnectionSettingsLeaveTheDeviceAsItWas) {
  TTernMultiDriver group;
  group.AddDevice();
  // Valid UDP settings that every refused attempt below must leave in place.
  group.SetDeviceConnectionSettings(0, ctUDP, 4, 10600, "10.0.0.7", 10700);
  struct TBad {
    const char* what;
    int comPort, localPort;
    QString address;
    int remotePort;
  };
  // Each case changes one field of otherwise acceptable values: a host name or an empty address
  // instead of an IPv4 address, remote port 0 or 65536, local port 0, or serial port 257. The
  // switch to TCP must not be applied either.
  for (const TBad& bad : {TBad{"host name", 4, 10600, "switcher.local", 10700},
                          TBad{"empty address", 4, 10600, "", 10700},
                          TBad{"remote port 0", 4, 10600, "10.0.0.8", 0},
                          TBad{"remote port above range", 4, 10600, "10.0.0.8", 65536},
                          TBad{"local port 0", 4, 0, "10.0.0.8", 10700},
                          TBad{"serial port above range", 257, 10600, "10.0.0.8", 10700}}) {
    group.SetDeviceConnectionSettings(0, ctTCP, bad.comPort, bad.localPort, bad.address, bad.remotePort);
    TConnectionType type = ctNONE;
    int comPort = 0, localPort = 0, remotePort = 0;
    QString address;
    group.GetDeviceConnectionSettings(0, type, comPort, localPort, address, remotePort);
    EXPECT_EQ(type, ctUDP) << bad.what;
    EXPECT_EQ(comPort, 4) << bad.what;
    EXPECT_EQ(localPort, 10600) << bad.what;
    EXPECT_EQ(address, "10.0.0.7") << bad.what;
    EXPECT_EQ(remotePort, 10700) << bad.what;
  }
}

TEST(MultiDriverDevices, PortTextThatIsNotANumberReadsAsTheDefault) {
  struct TCase {
    QString text;
    int number;
  };
  // Surrounding blanks are ignored, while text with letters, empty text or a number too large for
  // an int each give 2, the default serial port.
  for (const TCase& c : {TCase{"7", 7}, TCase{" 12 ", 12}, TCase{"COM3", 2}, TCase{"", 2}, TCase{"/dev/ttyS0", 2},
                         TCase{"99999999999", 2}})
    EXPECT_EQ(ComPortNumberFromText(c.text), c.number) << c.text.toStdString();
}

TEST(MultiDriverDevices, ConnectionChangesReachTheScreenWithTheDeviceAsSender) {
  TTernMultiDriver group;
  group.AddDevice();
  group.AddDevice();
  std::vector<QObject*> senders;
  group.SetOnMultiDriverConnectionChange([&](QObject* sender) { senders.push_back(sender); });
  // With type ctNONE there is nothing to open, yet Open still reports a connection change, and it
  // names the device, not its driver, as sender.
  group.SetDeviceConnectionSettings(1, ctNONE, 2, 10500, "127.0.0.1", 1);  // nothing to open
  group.GetItem(1)->GetDriver()->Open();
  ASSERT_FALSE(senders.empty());
  for (QObject* sender : senders) EXPECT_EQ(sender, group.GetItem(1));

  // A removed device no longer reports.
  senders.clear();
  TTernDevice* removed = group.GetItem(1);
  group.RemoveDevice(1);
  // After removal, the old device is not among the senders.
  EXPECT_TRUE(std::find(senders.begin(), senders.end(), removed) == senders.end());
}

// --- The all-or-nothing send -------------------------------------------------------------------

struct TSent {
  // One word handed to one device by a send plan, recorded in the order of sending.
  int device;
  quint16 word;
  bool operator==(const TSent&) const = default;
};

TEST(MultiDriverRangeCheck, AValueThatDoesNotFitSendsNothingToAnyDevice) {
  TProbeMultiDriver group;
  for (int i = 0; i < 3; ++i) group.AddDevice();
  std::vector<TSent> sent;
  // X + 32768 per device, where the last device's offset takes it past a word.
  auto prepare = [&](qint64 x) {
    return [&sent, x](TTern2Device&, int index, TkvSendPlan& plan) {
      // For x = 0 the values are 32768, 49152 and 65536; the third does not fit, so the plan
      // throws before any callback runs.
      plan.Add(index, x + 32768 + index * 16384, [&sent, index](quint16 word) { sent.push_back({index, word}); });
    };
  };

  EXPECT_THROW(group.SendToDevices(false, "SetDevicesPIPPosition", prepare(0)), EMultiDriverRangeError);
  EXPECT_TRUE(sent.empty());

  // For x = -32769, device 0 gets -1, below the range, so again nothing is sent.
  EXPECT_THROW(group.SendToDevices(false, "SetDevicesPIPPosition", prepare(-32769)), EMultiDriverRangeError);
  EXPECT_TRUE(sent.empty());

  // For x = -32768 the values are 0, 16384 and 32768, all in range, and they are sent in device
  // order.
  group.SendToDevices(false, "SetDevicesPIPPosition", prepare(-32768));
  EXPECT_THAT(sent, ElementsAre(TSent{0, 0}, TSent{1, 16384}, TSent{2, 32768}));

  // Only the concerned devices count: the device that would overflow is filtered out.
  sent.clear();
  group.FilterDeviceByIndex(0);
  // For x = 32767, device 0 gets the top word 65535; devices 1 and 2 would exceed it, but they are
  // not selected, so they do not count.
  group.SendToDevices(true, "SetDevicesPIPPosition", prepare(32767));
  EXPECT_THAT(sent, ElementsAre(TSent{0, 65535}));
}

TEST(MultiDriverRangeCheck, ErrorNamesTheOperationDeviceAndValue) {
  TProbeMultiDriver group;
  group.AddDevice();
  int sends = 0;
  try {
    group.SendToDevice(0, "SetDeviceBlackSize", [&](TTern2Device&, int index, TkvSendPlan& plan) {
      // The first value fits but the second does not, so neither callback runs.
      plan.Add(index, 12, [&](quint16) { ++sends; });
      plan.Add(index, 65536, [&](quint16) { ++sends; });
    });
    FAIL() << "no range error";
  } catch (const EMultiDriverRangeError& error) {
    // The message gives the operation, the value, the range 0..65535 and the device index, and
    // says nothing was sent.
    EXPECT_EQ(error.Message(), "SetDeviceBlackSize: value 65536 out of range 0..65535 for device 0, nothing sent");
  }
  EXPECT_EQ(sends, 0);

  // An invalid index prepares nothing.
  group.SendToDevice(4, "SetDeviceBlackSize", [&](TTern2Device&, int, TkvSendPlan&) { ++sends; });
  // The prepare callback is never called for index 4.
  EXPECT_EQ(sends, 0);
}

TEST(MultiDriverRangeCheck, WordBounds) {
  // A word is 0..65535 inclusive.
  EXPECT_TRUE(TkvSendPlan::FitsWord(0));
  EXPECT_TRUE(TkvSendPlan::FitsWord(65535));
  EXPECT_FALSE(TkvSendPlan::FitsWord(-1));
  EXPECT_FALSE(TkvSendPlan::FitsWord(65536));
}

}  // namespace
