/*
 * Tests TTern2Device: how reports from the device move its waiting status and restore KORVA, how
 * driver events reach the device's own handlers, the bounds on layer slots, source look-ups and
 * black levels, and how XML is read and written with fallbacks. The fixtures that need a live link
 * run the handshake against a loopback peer that plays the device. Every other test feeds report
 * lines straight into the com driver with Receive, with no connection at all.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include "Tern2Device.h"
#include "Tern2TestPeer.h"
#include "kvXml.h"

namespace {

constexpr int kKorva = Tern2VarIndex(TTern2Var::KORVA);
constexpr int kLcdBrightness = Tern2VarIndex(TTern2Var::LCDBRIGHTNESS);

// Lines as the device reports them, applied without a connection.
void Receive(TTern2Device& device, const QByteArray& lines) {
  // Callers end each report with "\r\n". Several reports in one call are handled in order, as the
  // event test shows.
  device.GetDriver()->GetComDriver()->ProcessReceived(lines);
}

// --- driver events ------------------------------------------------------------------------

class Tern2ReadyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The peer reports model 71. An ASSERT in SetUp stops the test before its body runs if the
    // handshake does not reach ciReady.
    ASSERT_EQ(RunHandshake(clock, *driver, peer, 71), ciReady);
    // With the filter on, sets are held back. Turning it off lets SendVar's sets reach the peer.
    driver->SetFilterSend(false);
  }

  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer peer;
  TTern2Device device;  // the constructor without logging binds the events too
  // Members are built in declaration order, so device must stay declared above this pointer into
  // it.
  TTern2Driver* driver = device.GetDriver();
};

TEST_F(Tern2ReadyDevice, KorvaDroppedToZeroIsSetBackToOneAtOnce) {
  peer.Answer("yA0");  // unchanged (the default): nothing to answer
  peer.Answer("yA1");
  // The change to 1 is not answered. DrainWire then proves nothing was sent for it.
  ASSERT_TRUE(WaitUntil([&] { return driver->GetVar(kKorva, {}) == 1; }));
  EXPECT_EQ(DrainWire(*driver, peer), QByteArray());

  peer.Answer("yA0");
  // Only a drop from 1 to 0 draws a set back to 1, here "1yA".
  ASSERT_TRUE(peer.WaitReceived("1yA"));
  EXPECT_EQ(DrainWire(*driver, peer), QByteArray("1yA"));
  // A malformed report (KORVA has no elements) changes nothing and draws nothing.
  peer.Answer("yA1");
  peer.Answer("yA0,0");
  peer.Answer("yA1");
  EXPECT_EQ(DrainWire(*driver, peer), QByteArray());
}

TEST_F(Tern2ReadyDevice, AWaitingOperationEndsOnlyOnceEverySetIsAnswered) {
  driver->SendVar(kLcdBrightness, {}, 3);
  // The status is set after the set leaves, so an unanswered "3YB" is already in the history.
  device.SetWaitingStatus(dwTakeStarted);
  peer.Answer("TK1");
  ASSERT_TRUE(WaitUntil([&] { return driver->GetVar(Tern2VarIndex(TTern2Var::TAKE), {}) == 1; }));
  EXPECT_EQ(device.GetWaitingStatus(), dwTakeStarted);  // "3YB" is still unanswered

  // "YB3" releases the pending set. By the end of these three reports, TAKE has changed to 1 again
  // with nothing outstanding, and the status clears.
  peer.Answer("YB3");
  peer.Answer("TK0");
  peer.Answer("TK1");
  ASSERT_TRUE(WaitUntil([&] { return device.GetWaitingStatus() == dwNothing; }));
}

struct TWaitingCase {
  const char* name;
  TDeviceWaiting status;
  const char* lines;  // reported after the status was set
  TDeviceWaiting after;
};

// gtest prints a parameter through this function; only the case name is printed.
void PrintTo(const TWaitingCase& c, std::ostream* out) { *out << c.name; }

class Tern2WaitingStatus : public ::testing::TestWithParam<TWaitingCase> {};

TEST_P(Tern2WaitingStatus, EndsOnTheAwaitedChange) {
  const TWaitingCase& c = GetParam();
  TTern2Device device;
  // Gives CK a known value of 5 before the status is set. CK3 and CK0 are then real changes, and a
  // repeated CK5 is none.
  Receive(device, "CK5\r\n");
  device.SetWaitingStatus(c.status);
  Receive(device, c.lines);
  EXPECT_EQ(device.GetWaitingStatus(), c.after) << c.lines;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Tern2WaitingStatus,
    ::testing::Values(TWaitingCase{"SwitchModeChangedNotToZero", dwSwitchMode, "CK3\r\n",
                                   dwSwitchMode},  // changed, but not to 0
                      TWaitingCase{"SwitchModeToZero", dwSwitchMode, "CK0\r\n", dwNothing},
                      TWaitingCase{"SwitchModeNotOnTake", dwSwitchMode, "TK1\r\n", dwSwitchMode},
                      TWaitingCase{"TakeAvailable", dwTakeAvailable, "TA1\r\n", dwNothing},
                      TWaitingCase{"TakeAvailableNotOnTake", dwTakeAvailable, "TK1\r\n", dwTakeAvailable},
                      TWaitingCase{"TakeStarted", dwTakeStarted, "TK1\r\n", dwNothing},
                      TWaitingCase{"TakeStartedNotOnTakeAvailable", dwTakeStarted, "TA1\r\n", dwTakeStarted},
                      TWaitingCase{"TakeStartedReceivedNotChanged", dwTakeStarted, "TK0\r\n",
                                   dwTakeStarted},  // received, not changed
                      TWaitingCase{"SwitchPreviewOnAnyChange", dwSwitchPreview, "YB3\r\n", dwNothing},  // any change
                      TWaitingCase{"PIPOut", dwPIPOut, "IS0,1,4\r\n", dwNothing},
                      TWaitingCase{"PIPInNoChange", dwPIPIn, "CK5\r\n", dwPIPIn},  // no change
                      TWaitingCase{"Nothing", dwNothing, "CK0\r\n", dwNothing}),
    TCaseName());

// The device is built with a name, the constructor that binds the driver's events.
TEST(Tern2DeviceEvents, PassesTheDriverEventsOnWithTheDriverAsSender) {
  TTern2Device device("Left");
  QStringList events;
  device.SetOnDeviceAfterVariableReceived([&](TDeviceDriver* sender, int var, const TListIndex& index) {
    events << QString("received %1 [%2] sender %3").arg(var).arg(index.size()).arg(sender == device.GetDriver());
  });
  device.SetOnDeviceAfterVariableChange([&](TDeviceDriver* sender, int var, const TListIndex& index) {
    events << QString("changed %1 [%2] sender %3").arg(var).arg(index.size()).arg(sender == device.GetDriver());
  });
  int connectionChanges = 0;
  device.SetOnDeviceConnectionChange([&](TDeviceDriver* sender) { connectionChanges += sender == device.GetDriver(); });

  // The same IS report arrives twice. Each one raises "received", but only the first raises
  // "changed". The "[2]" is the two-element index "1,2".
  Receive(device, "IS1,2,7\r\nIS1,2,7\r\n");
  EXPECT_EQ(events,
            QStringList({"received 101 [2] sender 1", "changed 101 [2] sender 1", "received 101 [2] sender 1"}));
  // Closing raises exactly one connection change, and that change also has the driver as sender.
  device.GetDriver()->CloseConnection();
  EXPECT_EQ(connectionChanges, 1);
}

// --- layers and source look-ups -----------------------------------------------------------

TElementInfo Info(int id, const QString& tag, int source, int input) { return TElementInfo{id, tag, source, input}; }

// The valid slots are which 0..1, kind 1..3, and an index range per kind: 0..3 for kind 1, only 0
// for kind 2, and 0..1 for kind 3. The layer text shows the same four, one and two slots.
TEST(Tern2DeviceLayers, SlotsAreReadAndWrittenOnlyWithValidArguments) {
  TTern2Device device;
  device.SetLayerElementInfo(0, 1, 3, Info(7, "a", 2, 1));
  device.SetLayerElementInfo(1, 2, 0, Info(8, "f", 40, -1));
  device.SetLayerElementInfo(1, 3, 1, Info(9, "l", 41, -1));
  EXPECT_EQ(device.GetLayerElementInfo(0, 1, 3), Info(7, "a", 2, 1));
  EXPECT_EQ(device.GetLayerElementInfo(1, 2, 0), Info(8, "f", 40, -1));
  EXPECT_EQ(device.GetLayerElementInfo(1, 3, 1), Info(9, "l", 41, -1));

  const TPresetsLayers before = device.GetLayers();
  struct TSlot {
    int which, kind, index;
  };
  // Each case sits just outside one bound. For example, {0,2,1} is index 1 of kind 2, which has
  // only index 0.
  for (const TSlot& bad : {TSlot{2, 1, 0}, TSlot{-1, 1, 0}, TSlot{0, 0, 0}, TSlot{0, 4, 0}, TSlot{0, 1, 4},
                           TSlot{0, 1, -1}, TSlot{0, 2, 1}, TSlot{0, 3, 2}}) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(bad.which).arg(bad.kind).arg(bad.index).toStdString());
    device.SetLayerElementInfo(bad.which, bad.kind, bad.index, Info(1, "x", 1, 1));
    EXPECT_TRUE(device.GetLayerElementInfo(bad.which, bad.kind, bad.index).IsEmpty());
  }
  // A write to a bad slot leaves every stored slot untouched.
  EXPECT_EQ(device.GetLayers(), before);

  // Source 2 sits at index 3 of kind 1 in which 0, and the look-up reports it as 4. Preset 1 does
  // not hold source 2, and preset 2 is beyond the two presets, so both give -1.
  EXPECT_EQ(device.GetSourcePresetLayer(2, 0), 4);
  EXPECT_EQ(device.GetSourcePresetLayer(2, 1), -1);
  EXPECT_EQ(device.GetSourcePresetLayer(2, 2), -1);
  // Each slot is written as id(tag/source), and an empty slot as -1(/-1). The input is never
  // shown.
  EXPECT_EQ(device.GetLayersInfo(),
            "Current -> Live -1(/-1) -1(/-1) -1(/-1) 7(a/2) Frame -1(/-1) Logo -1(/-1) -1(/-1)"
            " / Next -> Live -1(/-1) -1(/-1) -1(/-1) -1(/-1) Frame 8(f/40) Logo -1(/-1) 9(l/41)");

  device.SetWaitingStatus(dwPIPIn);
  device.SetTBarStartPosition(120);
  // Reset clears the layers, the waiting status and the T-bar start position together.
  device.Reset();
  EXPECT_EQ(device.GetLayers(), TPresetsLayers());
  EXPECT_EQ(device.GetWaitingStatus(), dwNothing);
  EXPECT_EQ(device.GetTBarStartPosition(), 0);
}

// The layer text is logged after every layer operation: asked between changes, it always
// shows the layers as they are.
TEST(Tern2DeviceLayers, TextFollowsEveryChangeAndReset) {
  TTern2Device device;
  const QString empty = device.GetLayersInfo();
  device.SetLayerElementInfo(0, 1, 0, Info(7, "a", 2, 1));
  const QString one = device.GetLayersInfo();
  EXPECT_NE(one, empty);
  EXPECT_TRUE(one.startsWith("Current -> Live 7(a/2) -1(/-1)")) << one.toStdString();
  device.SetLayerElementInfo(0, 1, 0, Info(7, "b", 2, 1));
  EXPECT_TRUE(device.GetLayersInfo().startsWith("Current -> Live 7(b/2)"));
  // Writing an identical value must still leave the text consistent.
  device.SetLayerElementInfo(0, 1, 0, Info(7, "b", 2, 1));  // the same again
  EXPECT_TRUE(device.GetLayersInfo().startsWith("Current -> Live 7(b/2)"));
  device.Reset();
  EXPECT_EQ(device.GetLayersInfo(), empty);
}

TEST(Tern2DeviceSources, LookUpsSearchPresetsZeroAndOneLayersOneToFour) {
  TTern2Device device;
  int input = 0, plug = 0;

  // Source 5 on preset 0 layer 2 without an input (black), and on preset 1 layer 3 from input 4.
  Receive(device, "IS0,2,5\r\nIN0,2,0\r\nIS1,3,5\r\nIN1,3,4\r\nIP1,3,2\r\n");
  EXPECT_TRUE(device.CheckSourceUsed(5));
  device.GetSourceInputPlug(5, input, plug);
  // The input is reported as 4 and comes back one lower. IN 0 on preset 0 counts as no input.
  EXPECT_EQ(input, 3);
  EXPECT_EQ(plug, 2);

  // Only the black layer left: no input, and certainly not input 1.
  Receive(device, "IN1,3,0\r\n");
  // Once no searched layer has an input for source 5, the source counts as unused and both outputs
  // are -1.
  EXPECT_FALSE(device.CheckSourceUsed(5));
  device.GetSourceInputPlug(5, input, plug);
  EXPECT_EQ(input, -1);
  EXPECT_EQ(plug, -1);

  // Layer 0 and preset 2 are not searched.
  Receive(device, "IS0,0,9\r\nIN0,0,1\r\nIS2,1,9\r\nIN2,1,1\r\n");
  // Both entries for source 9 are outside the search, so it is unused.
  EXPECT_FALSE(device.CheckSourceUsed(9));
  device.GetSourceInputPlug(9, input, plug);
  EXPECT_EQ(input, -1);
}

// Sides 0 and 1 exist. Writes to other sides are dropped and reads of them give 0. A write to side
// 2 or -1 also leaves sides 0 and 1 untouched.
TEST(Tern2DeviceSettings, BlackLevelsHaveTwoSides) {
  TTern2Device device;
  device.SetBlackSize(1, 30);
  device.SetBlackRLevel(0, 4);
  device.SetBlackGLevel(2, 9);
  device.SetBlackBLevel(-1, 9);
  EXPECT_EQ(device.GetBlackSize(1), 30);
  EXPECT_EQ(device.GetBlackRLevel(0), 4);
  EXPECT_EQ(device.GetBlackGLevel(2), 0);
  EXPECT_EQ(device.GetBlackGLevel(0), 0);
  EXPECT_EQ(device.GetBlackBLevel(-1), 0);
  EXPECT_EQ(device.GetBlackBLevel(1), 0);
}

// --- XML ----------------------------------------------------------------------------------

struct TXmlFixture {
  // The root is appended to the document so that WriteObject has a parent element to add "Item0"
  // under.
  TXmlFixture() : root(document.createElement("Devices")) { document.appendChild(root); }
  QDomElement Parse(const QString& children) {
    QDomDocument parsed;
    // The children are wrapped in "Item0" so that ReadObject gets the element shape it would find
    // in a file. A parse failure is flagged but does not stop the test.
    EXPECT_TRUE(bool(parsed.setContent("<Item0>" + children + "</Item0>")));
    return parsed.documentElement();
  }
  QDomDocument document;
  QDomElement root;
};

TEST(Tern2DeviceXml, EmptyElementGivesTheDefaultPlacementAndCurves) {
  TXmlFixture xml;
  TTern2Device device("Old name");
  device.SetPlacement(3);
  device.SEBCurves[2].CV[1].X = 5;
  // Reading an element with no children resets the placement and every curve to the defaults; the
  // values set before are not kept.
  device.ReadObject(xml.Parse(""));
  EXPECT_EQ(device.GetPlacement(), -1);
  for (const TTern2SEBCurve& curve : device.SEBCurves) EXPECT_EQ(curve, TTern2SEBCurve());
  EXPECT_EQ(device.SEBCurves[0].CV[0].X, 26);
  EXPECT_EQ(device.SEBCurves[0].CV[1].Y, 232);

  device.WriteObject("Item0", xml.root);
  // Every curve is at its default here, so curve 3's CV1 Y is written as the default's 232.
  EXPECT_EQ(xml.root.firstChildElement("Item0").firstChildElement("Tern2SEBCurve3_CV1_Y").text(), "232");
}

TEST(Tern2DeviceXml, BrokenElementsFallBackOneByOne) {
  TXmlFixture xml;
  TTern2Device device;
  device.ReadObject(
      xml.Parse("<Name>Right wall</Name>"
                "<ConnectionType>ctSomething</ConnectionType>"
                "<Port>/dev/sda</Port>"
                "<Placement>two</Placement>"
                "<BlackSize_1>12</BlackSize_1>"
                "<BlackRLevel_0>1x</BlackRLevel_0>"
                "<Tern2SEBCurve1_CV0_X>40</Tern2SEBCurve1_CV0_X>"
                "<Tern2SEBCurve1_CV0_Y></Tern2SEBCurve1_CV0_Y>"));
  EXPECT_EQ(device.GetName(), "Right wall");
  // "two" is not a number, so placement falls back to -1 while the other valid elements are still
  // read.
  EXPECT_EQ(device.GetPlacement(), -1);
  EXPECT_EQ(device.GetBlackSize(1), 12);
  EXPECT_EQ(device.GetBlackRLevel(0), 0);
  EXPECT_EQ(device.SEBCurves[1].CV[0].X, 40);
  // The empty Y falls back to its default, while X from the same curve point is kept.
  EXPECT_EQ(device.SEBCurves[1].CV[0].Y, 129);
}

}  // namespace
