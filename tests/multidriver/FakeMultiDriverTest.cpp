// The recording fake that the screen, the take engine and the pages are tested against.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeMultiDriver.h"

using ::testing::ElementsAre;

namespace {

// Tests the recording fake multi-driver. Every call made through the IMultiDriver interface is
// logged as text with its arguments, and getters return answers scripted by operation name. A
// named operation can also be set to throw a range error, and the fake invokes the screen's
// connection and event callbacks on demand. Other tests compare against the exact text of the log,
// so its format is pinned here.
TEST(FakeMultiDriver, RecordsEveryCallWithItsArguments) {
  TFakeMultiDriver fake;
  // Calls go through the interface reference, which shows that the log catches calls from code
  // that only sees IMultiDriver.
  IMultiDriver& group = fake;
  group.SetDevicesTake(true);
  group.SetDevicesPIPPosition(false, QPoint(-3, 40));
  group.SetDeviceName(1, "Left");
  group.SetDevicesWaiting(true, dwTakeStarted);
  group.SetDeviceConnectionSettings(0, ctUDP, 2, 10500, "10.0.0.1", 10501);
  TIntegerList ids;
  ids.Add(4);
  group.SetDeviceAssignPresetElementsToLayers(0, 1, 2, 1, ids, {"a", "b"}, ids, ids);
  // Log format: booleans as True or False, a point as (x, y), strings in double quotes, an integer
  // list between slashes, a string list in square brackets and enumerations by name.
  EXPECT_THAT(fake.Calls(), ElementsAre("SetDevicesTake(True)", "SetDevicesPIPPosition(False, (-3, 40))",
                                        "SetDeviceName(1, \"Left\")", "SetDevicesWaiting(True, dwTakeStarted)",
                                        "SetDeviceConnectionSettings(0, ctUDP, 2, 10500, \"10.0.0.1\", 10501)",
                                        "SetDeviceAssignPresetElementsToLayers(0, 1, 2, 1, /4/, [a, b], /4/, /4/)"));
  // Counts are kept per operation name, so an operation never called counts 0.
  EXPECT_EQ(fake.CountCalls("SetDevicesTake"), 1);
  EXPECT_EQ(fake.CountCalls("SetDevicesTakeAvailable"), 0);
  fake.ClearCalls();
  EXPECT_TRUE(fake.Calls().isEmpty());
}

TEST(FakeMultiDriver, AnswersAreScriptedPerOperation) {
  TFakeMultiDriver fake;
  // Before any scripting, a getter returns a default: false, -1 or an empty point.
  EXPECT_FALSE(fake.CheckDevicesReady(false));
  EXPECT_EQ(fake.GetDevicePlacement(0), -1);
  EXPECT_EQ(fake.GetDevicesScreenSize(false), QPoint());

  fake.SetAnswer("CheckDevicesReady", true);
  fake.SetAnswer("GetDevicesScreenSize", QPoint(3840, 1080));
  // A sequence is consumed one answer per call, and once it runs out its last answer keeps coming.
  fake.SetAnswerSequence("CheckDevicesWaiting", {true, true, false});
  EXPECT_TRUE(fake.CheckDevicesReady(false));
  EXPECT_EQ(fake.GetDevicesScreenSize(true), QPoint(3840, 1080));
  EXPECT_TRUE(fake.CheckDevicesWaiting(false));
  EXPECT_TRUE(fake.CheckDevicesWaiting(false));
  EXPECT_FALSE(fake.CheckDevicesWaiting(false));
  EXPECT_FALSE(fake.CheckDevicesWaiting(false));  // the last answer repeats

  // The list gives the out-parameters in call order: type, serial port, local port, address and
  // remote port, with the type stored as an int.
  fake.SetAnswer("GetDeviceConnectionSettings", QVariantList{int(ctUDP), 5, 1, "10.0.0.9", 2});
  TConnectionType type = ctNONE;
  int comPort = 0, localPort = 0, remotePort = 0;
  QString address;
  fake.GetDeviceConnectionSettings(0, type, comPort, localPort, address, remotePort);
  EXPECT_EQ(type, ctUDP);
  EXPECT_EQ(address, "10.0.0.9");
  EXPECT_EQ(remotePort, 2);

  fake.SetRangeError("SetDevicesTBarPosition");
  EXPECT_THROW(fake.SetDevicesTBarPosition(true, 70000), EMultiDriverRangeError);
  // The call that throws is still recorded.
  EXPECT_EQ(fake.CountCalls("SetDevicesTBarPosition"), 1);
}

TEST(FakeMultiDriver, RaisesTheScreenEvents) {
  TFakeMultiDriver fake;
  QObject device;
  QObject* connectionSender = nullptr;
  QObject* eventSender = nullptr;
  fake.SetOnMultiDriverConnectionChange([&](QObject* sender) { connectionSender = sender; });
  fake.SetOnMultiDriverEvent([&](QObject* sender) { eventSender = sender; });
  fake.RaiseMultiDriverConnectionChange(&device);
  fake.RaiseMultiDriverEvent(&device);
  // Each callback receives the object passed to the matching Raise call as its sender.
  EXPECT_EQ(connectionSender, &device);
  EXPECT_EQ(eventSender, &device);
}

}  // namespace
