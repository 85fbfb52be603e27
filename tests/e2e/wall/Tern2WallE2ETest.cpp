// A screen of Tern2 units driven through TTern2MultiDriver against a korva-sim wall: what
// each unit received, byte for byte, and what the units then hold.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <vector>

#include "SimProcess.h"
#include "TestSupport.h"
#include "Tern2Conversions.h"
#include "Tern2MultiDriver.h"

namespace {

using V = TTern2Var;
// Every simulated unit listens on this one port; the units differ only by IPv4 address.
constexpr int kPort = 10500;
// Switcher-mode indexes as passed to SetDevicesSwitcherMode; the wire value is not the same
// number, since kSEB goes out as SWITCHER_MODE 2.
constexpr int kMixer = 0, kSEB = 1;
// Memory index passed to the preset calls; on the wire the preview is memory 1, so every expected
// PE_ and COPY_LAYER_LIST set below is indexed {1, layer}.
constexpr int kPreview = 2;

// One set as it crosses the wire: "i,j,value" then the request code.
struct TSet {
  V var;
  TListIndex index;
  int value;
};
// Builds one set as text: each index followed by a comma, then the value, then the variable's
// request code, so PE_SIZE_H {0, 1} = 4096 gives "0,1,4096" plus its code, and an unindexed set is
// only the value plus the code.
QByteArray Wire(const TSet& set) {
  QByteArray text;
  for (int i : set.index) text += QByteArray::number(i) + ',';
  const std::string_view request = Tern2VarRow(set.var).Request;
  return text + QByteArray::number(set.value) + QByteArray(request.data(), qsizetype(request.size()));
}
// The sets in order, without those the unit holds already at rest (the driver drops a
// value the unit has confirmed).
QByteArray WireOfChanges(const std::vector<TSet>& sets) {
  QByteArray text;
  for (const TSet& set : sets)
    if (set.value != Tern2VarRow(set.var).Default) text += Wire(set);
  return text;
}

// Waits at least ms; the WaitUntil timeout is a second past ms so the elapsed-time predicate, not
// the timeout, ends the wait.
void Pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  WaitUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

class Tern2WallE2E : public ::testing::Test {
 protected:
  // Units named u1..uN on consecutive addresses from First, all connected and ready.
  void StartWall(int units, const QString& first) {
    fUnits = units;
    ASSERT_TRUE(fSim.StartDevices(QStringList{"--wall", QStringLiteral("%1:%2:%3:name=u").arg(units).arg(first).arg(kPort)}))
        << fSim.Error().toStdString();
    const quint32 base = QHostAddress(first).toIPv4Address();
    for (int i = 0; i < units; ++i) {
      fWall.AddDevice();
      TDeviceComDriver* com = fWall.GetItem(i)->GetDriver()->GetComDriver();
      com->SetConType(ctTCP);
      com->SetIPRemoteAddress(QHostAddress(base + quint32(i)).toString());
      com->SetIPRemotePort(kPort);
    }
    // Activation opens the connections; readiness of all units can take up to 30 s before any
    // setting is sent.
    fWall.SetActivated(true);
    ASSERT_TRUE(WaitUntil([&] { return fWall.CheckDevicesReady(false); }, 30000));
    fWall.SetDevicesVarFilter(false, false, false);
  }

  // The switcher mode, then the initial state: what a screen does once its wall is ready.
  void BringUp() {
    // The mode switch must finish (no unit still waiting) before the initial state is sent.
    fWall.SetDevicesSwitcherMode(false, kMixer);
    ASSERT_TRUE(WaitUntil([&] { return !fWall.CheckDevicesWaiting(false); }, 5000));
    fWall.SetDevicesInitialState(false);
    // Done once the last unit's usable width is 1024 per unit, e.g. 4096 for four units.
    ASSERT_TRUE(WaitUntil([&] { return Get(fUnits, "OSCREEN_UTIL_H") == 1024 * fUnits; }));
    Pause(300);  // the background resize that the new usable size brings
    // Clears every unit's log so a test sees only what its own calls send.
    for (int i = 1; i <= fUnits; ++i) Received(i);
  }

  QString Name(int unit) const { return QStringLiteral("u%1").arg(unit); }
  int Get(int unit, const QString& variable) {
    const QString answer = fSim.Command(QStringLiteral("get %1 %2").arg(Name(unit), variable));
    // A reply "ok <value> ..." yields its first number; any other reply gives -1, which cannot be
    // told apart from a real -1.
    return answer.startsWith("ok ") ? answer.mid(3).section(' ', 0, 0).toInt() : -1;
  }
  // What a unit received since the last call, without the supervisor's pings.
  QByteArray Received(int unit) {
    const QString answer = fSim.Command(QStringLiteral("received %1 clear").arg(Name(unit)));
    EXPECT_TRUE(answer.startsWith("ok")) << answer.toStdString();
    // Drops the "ok " prefix and every "?" byte, the pings, so only driver traffic is compared.
    return answer.mid(3).toLatin1().replace("?", "");
  }
  // Waits until the unit received at least as many bytes as Expected and returns them all.
  QByteArray ReceivedAtLeast(int unit, const QByteArray& expected, int timeoutMs = 5000) {
    QByteArray text;
    WaitUntil(
        [&] {
          text += Received(unit);
          return text.size() >= expected.size();
        },
        timeoutMs);
    // A last read after 100 ms catches bytes sent beyond the expected length, so an equality check
    // also catches extra traffic.
    Pause(100);
    return text + Received(unit);
  }

  TSimProcess fSim;
  TTern2MultiDriver fWall;
  int fUnits = 0;
};

TEST_F(Tern2WallE2E, FourUnitsComeUpAndTakeTheirSettings) {
  StartWall(4, "127.0.41.1");
  // u2 takes 400 ms to change mode, so the whole wall must wait for it.
  fSim.Command("timing u2 mode 400");  // the slowest unit decides
  // Drains what StartWall sent before measuring the switch.
  for (int i = 1; i <= 4; ++i) Received(i);

  QElapsedTimer switching;
  switching.start();
  fWall.SetDevicesSwitcherMode(false, kSEB);
  // Waiting is reported at once, before any unit has answered.
  EXPECT_TRUE(fWall.CheckDevicesWaiting(false));
  ASSERT_TRUE(WaitUntil([&] { return !fWall.CheckDevicesWaiting(false); }, 5000));
  EXPECT_GE(switching.elapsed(), 400);  // u2 is switching that long
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Received(i), Wire({V::SWITCHER_MODE, {}, 2}));

  fWall.SetDevicesInitialState(false);
  // The initial sets in the order the driver sends them; WireOfChanges then removes those equal to
  // their defaults.
  std::vector<TSet> initial = {{V::KORVA, {}, 1},          {V::AUTO_STEPBACK, {}, 0}, {V::AUTO_TAKE, {}, 0},
                               {V::AUTO_LOCK, {}, 0},      {V::OPATTERN, {0}, 0},     {V::OPATTERN, {1}, 0},
                               {V::PMODE, {}, 0},          {V::PCAPTURE_ORIG, {}, 0}, {V::PCAPTURE_STYLE, {}, 0},
                               {V::GPIO_MODE, {}, 0}};
  for (int i = 0; i < 4; ++i) initial.push_back({V::GPIO_TYPE, {i}, 0});
  initial.insert(initial.end(), {{V::TALLY_MODE, {}, 2}, {V::P_LINKED_INPUT, {0}, 0}, {V::P_LINKED_INPUT, {1}, 0},
                                 {V::CLIGN_PRESET, {}, 1}, {V::COPY_LAYER_MODE, {}, 1}, {V::TBAR_OFFSET_LOW, {}, 150},
                                 {V::TBAR_OFFSET_HIGH, {}, 850}, {V::IN_CROP_MODE, {}, 1},
                                 {V::P_KEYING_GRAB_ENABLE, {0}, 0}, {V::P_KEYING_GRAB_ENABLE, {1}, 0}});
  for (int i = 0; i < 8; ++i) initial.push_back({V::P_CLONE, {i}, 0});
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 3; ++j) initial.push_back({V::IN_USED, {i, j}, 1});
  initial.insert(initial.end(), {{V::OSCREEN_DEVICE_COUNT, {}, 4}, {V::SOFTEDGE_ADVANCED, {}, 0}});
  const QByteArray expected = WireOfChanges(initial);
  // Only a prefix is checked because the background resize follows on the same connection.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(ReceivedAtLeast(i, expected).startsWith(expected)) << "unit " << i;
  // Then the background layer of both memories takes the new usable size.
  for (int i = 1; i <= 4; ++i) {
    // The background layer of both memories takes 4096, four units of 1024 each, and keeps a
    // height of 768.
    EXPECT_TRUE(WaitUntil([&] { return Get(i, "PE_SIZE_H[1,1]") == 4096 && Get(i, "PE_SIZE_H[0,1]") == 4096; }));
    EXPECT_EQ(Get(i, "PE_SIZE_V[0,1]"), 768);
  }

  // Placement, black levels and curves, each unit its own.
  Pause(300);
  // Drains the resize traffic so the next comparison starts empty.
  for (int i = 1; i <= 4; ++i) Received(i);
  for (int d = 0; d < 4; ++d) {
    // Each device gets its own values, e.g. device 2 gets black size 4 on index 1 and G level 21
    // on index 0.
    fWall.SetDeviceBlackSize(d, 1, d + 2);
    fWall.SetDeviceBlackGLevel(d, 0, 10 * d + 1);
  }
  // The Apply calls with false send the stored per-device values to all units.
  fWall.ApplyDevicesSoftEdgePlacement(false);
  fWall.ApplyDevicesSoftEdgeBlackSize(false, 1);
  fWall.ApplyDevicesSoftEdgeRGBLevels(false, 0);
  for (int d = 0; d < 4; ++d) {
    // With the filter set to device d, the true flag below sends the curve point to that unit
    // only.
    fWall.FilterDeviceByIndex(d);
    fWall.SetDevicesSoftEdgeCurveCV(true, 3, 1, QPoint(d, -d));
  }
  for (int d = 0; d < 4; ++d) {
    // Position is the 1-based device number; point values carry a 32768 offset, so the point (d,
    // -d) goes out as d + 32768 and 32768 - d.
    const QByteArray wire =
        WireOfChanges({{V::OSCREEN_DEVICE_POSITION, {}, d + 1}, {V::SOFTEDGE_BLACK_SIZE, {1}, d + 2},
                       {V::SOFTEDGE_BLACK_G_LEVEL, {0}, 10 * d + 1}, {V::SOFTEDGE_POINT, {0, 0, 0}, 26 + 32768},
                       {V::SOFTEDGE_POINT, {0, 0, 1}, 129 + 32768}, {V::SOFTEDGE_POINT, {0, 1, 0}, d + 32768},
                       {V::SOFTEDGE_POINT, {0, 1, 1}, -d + 32768}});
    // An exact match: no other unit's values, and nothing extra, reached unit d + 1.
    EXPECT_EQ(ReceivedAtLeast(d + 1, wire), wire) << "unit " << d + 1;
    EXPECT_EQ(Get(d + 1, "SOFTEDGE_BLACK_SIZE[1]"), d + 2);
  }
}

TEST_F(Tern2WallE2E, APresetIsAssignedOptimisedLoadedAndTaken) {
  StartWall(4, "127.0.42.1");
  BringUp();

  // Two live elements: the background from source 0 on input 1, a picture from source 3 on input 2.
  TIntegerList ids, sources, inputs;
  for (int v : {10, 11}) ids.Add(v);
  for (int v : {0, 3}) sources.Add(v);
  for (int v : {1, 2}) inputs.Add(v);
  for (int d = 0; d < 4; ++d)
    fWall.SetDeviceAssignPresetElementsToLayers(d, kMixer, kPreview, 1, ids, {"bg", "pip"}, sources, inputs);
  EXPECT_FALSE(fWall.SetDevicesOptimizePresetElementsAssignment(false, kPreview));
  for (int k = 0; k < 2; ++k) {
    // Assignment puts element k on layer k + 1 (10 on layer 1, 11 on layer 2), read here from
    // device 0.
    const int layer = fWall.GetDevicePresetElementLayer(0, kPreview, 1, ids.GetItem(k));
    ASSERT_EQ(layer, k + 1);
    fWall.SetDevicesPresetLayerInput(false, kPreview, layer, 1, inputs.GetItem(k));
    fWall.SetDevicesPresetLayerSource(false, kPreview, layer, sources.GetItem(k));
    // Offsets are relative: -100 goes out as 32768 - 100 = 32668, and sizes shrink by 1000 x 200
    // for the picture.
    fWall.SetDevicesPresetLayerPosition(false, kPreview, layer, QPoint(-100 * k, 50 * k));
    fWall.SetDevicesPresetLayerSize(false, kPreview, layer, QPoint(4096 - 1000 * k, 768 - 200 * k));
  }
  fWall.SetDevicesPresetEmpty(false, kPreview, kPreview);

  std::vector<TSet> sets;
  // The copy list is sent in this order, 1, 2, 3, 4, 0, 5, 6, each entry valued with its layer.
  for (int layer : {1, 2, 3, 4, 0, 5, 6}) sets.push_back({V::COPY_LAYER_LIST, {1, layer}, layer});
  for (int k = 0; k < 2; ++k) {
    const int layer = k + 1;
    // Source numbers go out one higher than given, so sources 0 and 3 become 1 and 4.
    sets.insert(sets.end(), {{V::PE_INPUTNUM, {1, layer}, k + 1},
                             {V::PE_SOURCENUM, {1, layer}, 3 * k + 1},
                             {V::PE_POS_H, {1, layer}, 32768 - 100 * k},
                             {V::PE_POS_V, {1, layer}, 32768 + 50 * k},
                             {V::PE_SIZE_H, {1, layer}, 4096 - 1000 * k},
                             {V::PE_SIZE_V, {1, layer}, 768 - 200 * k}});
  }
  // The background layer was resized to 4096 x 768 when the wall came up: nothing to resend.
  QByteArray expected;
  // The background size sets (4096, 768) and any default value are dropped, as the unit holds them
  // already.
  for (const TSet& set : sets)
    if (!(set.var == V::PE_SIZE_H && set.value == 4096) && !(set.var == V::PE_SIZE_V && set.value == 768) &&
        set.value != Tern2VarRow(set.var).Default)
      expected += Wire(set);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(ReceivedAtLeast(i, expected), expected) << "unit " << i;
    EXPECT_EQ(Get(i, "PE_SOURCENUM[1,2]"), 4);
    EXPECT_EQ(Get(i, "PE_INPUTNUM[1,1]"), 1);
  }

  // The Take swaps the memories on every unit.
  fWall.SetDevicesTake(false);
  // The take is over when it is no longer running and a new one is available again.
  ASSERT_TRUE(WaitUntil([&] { return !fWall.CheckDevicesTakeRunning(false) && fWall.CheckDevicesTakeAvailable(false); }));
  for (int i = 1; i <= 4; ++i) {
    // Only the take request goes out, with no reload of the layers.
    EXPECT_EQ(Received(i), Wire({V::TAKE, {}, 1}));
    // Memory 0 now holds the picture (source 4 at 32668), while memory 1 reads back source 0.
    EXPECT_EQ(Get(i, "PE_SOURCENUM[0,2]"), 4);
    EXPECT_EQ(Get(i, "PE_POS_H[0,2]"), 32668);
    EXPECT_EQ(Get(i, "PE_SOURCENUM[1,2]"), 0);
  }
  fWall.SetDevicesCopyPresetElementsAssignment(false, kPreview, 1);
  // After copying into memory 1, element 11 is found on layer 2 on device 3 as well.
  EXPECT_EQ(fWall.GetDevicePresetElementLayer(3, 1, 1, 11), 2);

  // A value no unit can take: nothing reaches any unit.
  EXPECT_THROW(fWall.SetDevicesPresetLayerPosition(false, kPreview, 1, QPoint(40000, 0)), EMultiDriverRangeError);
  Pause(200);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Received(i), QByteArray()) << "unit " << i;
}

TEST_F(Tern2WallE2E, ACoveringChangeResizesTheBackgroundOncePerUnitAndMemory) {
  StartWall(4, "127.0.43.1");
  BringUp();
  fWall.SetDevicesSoftEdgeOverlap(false, 100);
  // Three overlaps of 100 between four units: 4096 - 300 = 3796.
  const int width = 4 * 1024 - 3 * 100;
  // Each unit gets the covering size, then the background width for memory 0 and then memory 1,
  // one set each.
  const QByteArray expected = Wire({V::SOFTEDGE_COVERING_SIZE, {}, 100}) + Wire({V::PE_SIZE_H, {0, 1}, width}) +
                              Wire({V::PE_SIZE_H, {1, 1}, width});
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(ReceivedAtLeast(i, expected), expected) << "unit " << i;
    EXPECT_EQ(Get(i, "PE_SIZE_H[1,1]"), width);
  }
  // The wall reports the reduced width with the height unchanged.
  EXPECT_EQ(fWall.GetDevicesScreenSize(false), QPoint(width, 768));
}

TEST_F(Tern2WallE2E, SixteenUnitsReceiveAWholePresetInOrder) {
  StartWall(16, "127.0.44.1");
  BringUp();
  // Every layer of the preview memory changes every variable the load writes.
  std::vector<TSet> sets;
  for (int layer = 0; layer < 7; ++layer) {
    // Inputs wrap through 1..8; source layer + 10 goes out as layer + 11.
    fWall.SetDevicesPresetLayerInput(false, kPreview, layer, 1, layer % 8 + 1);
    fWall.SetDevicesPresetLayerSource(false, kPreview, layer, layer + 10);
    fWall.SetDevicesPresetLayerPosition(false, kPreview, layer, QPoint(layer + 1, -layer - 1));
    fWall.SetDevicesPresetLayerSize(false, kPreview, layer, QPoint(100 + layer, 200 + layer));
    fWall.SetDevicesPresetLayerMaskPosition(false, kPreview, layer, QPoint(300 + layer, 400 + layer));
    fWall.SetDevicesPresetLayerMaskSize(false, kPreview, layer, QPoint(10 + layer, 20 + layer));
    fWall.SetDevicesPresetLayerTransition(false, kPreview, layer, 5, 30 + layer, 6, 40 + layer);
    fWall.SetDevicesPresetLayerBorder(false, kPreview, layer, 1, QPoint(3, 4), 50 + layer, 60 + layer, 2);
    fWall.SetDevicesPresetLayerAlpha(false, kPreview, layer, 70 + layer);
    fWall.SetDevicesPresetLayerFreeze(false, kPreview, layer, true);
    // Seven layers of twenty-five sets each, in the order the load writes them per layer.
    sets.insert(sets.end(), {{V::PE_INPUTNUM, {1, layer}, layer % 8 + 1},
                             {V::PE_SOURCENUM, {1, layer}, layer + 11},
                             {V::PE_POS_H, {1, layer}, 32768 + layer + 1},
                             {V::PE_POS_V, {1, layer}, 32768 - layer - 1},
                             {V::PE_SIZE_H, {1, layer}, 100 + layer},
                             {V::PE_SIZE_V, {1, layer}, 200 + layer},
                             {V::PE_CROP_WIN_POS_H, {1, layer}, 300 + layer},
                             {V::PE_CROP_WIN_POS_V, {1, layer}, 400 + layer},
                             {V::PE_CROP_WIN_SIZE_H, {1, layer}, 10 + layer},
                             {V::PE_CROP_WIN_SIZE_V, {1, layer}, 20 + layer},
                             {V::PE_NEW_ID, {1, layer}, 0},
                             {V::PE_OPENING_TRANSITION, {1, layer}, 2},
                             {V::PE_OPENING_TRANSITION_WAY, {1, layer}, 2},
                             {V::PE_OPENING_DURATION, {1, layer}, 30 + layer},
                             {V::PE_CLOSING_TRANSITION, {1, layer}, 2},
                             {V::PE_CLOSING_TRANSITION_WAY, {1, layer}, 3},
                             {V::PE_CLOSING_DURATION, {1, layer}, 40 + layer},
                             {V::PE_BORDER_STYLE, {1, layer}, 3},
                             {V::PE_BORDER_SIZE_H, {1, layer}, 3},
                             {V::PE_BORDER_SIZE_V, {1, layer}, 4},
                             {V::PE_BORDER_ALPHA, {1, layer}, 50 + layer},
                             {V::PE_BORDER_COLOR, {1, layer}, 60 + layer},
                             {V::PE_BORDER_SHADOW_POS, {1, layer}, 0},
                             {V::PE_ALPHA, {1, layer}, 70 + layer},
                             {V::PE_FREEZE_INPUT, {1, layer}, 1}});
  }
  const QByteArray expected = WireOfChanges(sets);
  // Sixteen units receiving the whole preset get 15 s instead of the default 5 s.
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(ReceivedAtLeast(i, expected, 15000), expected) << "unit " << i;
  // Layer 6's alpha is 70 + 6 = 76.
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(Get(i, "PE_ALPHA[1,6]"), 76);
}

}  // namespace
