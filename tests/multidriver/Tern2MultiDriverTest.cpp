/*
 * Tests the Tern2 device group through a recording subclass that turns every variable set into a
 * "D<index> NAME[i,j]=value" line instead of sending it, and seeds each device's variables as a
 * unit would have reported them. The cases check how group queries fold per-device answers (first
 * concerned device, all, any), how status texts are formatted, which devices get per-source and
 * preset-layer sets and in what order, and that a range error stops a call before anything is
 * sent. The last fixture runs real handshakes against loopback peers, so version and
 * capture-validity checks see connected, ready devices. Filtered calls pass true after a
 * FilterDevice call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Tern2WallFixture.h"
#include "../devices/tern2/Tern2TestPeer.h"

namespace {

using ::testing::ElementsAre;
using V = TTern2Var;

constexpr int kSource = 5;  // show source 5 is device source 6

// --- Checks and getters: the folds ---------------------------------------------------------------

TEST(Tern2Checks, FirstChecksOnASourceAskTheFirstConcernedDevice) {
  TRecordingTern2MultiDriver wall(2);
  // Device 1 carries the source as composite, device 0 does not carry it at all.
  wall.CarrySource(1, kSource, 2, 0);
  wall.Set(1, V::IN_TYPE, {2, 0}, 0);
  // The unfiltered first-fold stops at device 0, which lacks the source, and returns false without
  // going on to device 1.
  EXPECT_FALSE(wall.CheckDevicesSourceIsComposite(false, kSource));  // device 0 first: no pair
  EXPECT_EQ(wall.GetDevicesSourceSettingsHue(false, kSource), 0);    // the default, not 127
  // Only device 1 is selected, so the filtered calls below read device 1's values alone.
  wall.FilterDeviceByIndex(1);
  EXPECT_TRUE(wall.CheckDevicesSourceIsComposite(true, kSource));
  EXPECT_TRUE(wall.CheckDevicesSourceIsAnalogic(true, kSource));
  EXPECT_TRUE(wall.CheckDevicesSourceIsVideo(true, kSource));
  EXPECT_EQ(wall.GetDevicesSourceSettingsHue(true, kSource), 127);
  EXPECT_EQ(wall.GetDevicesSourceSettingsAspectRatioOut(true, kSource), 1);  // device 2 reads back as 1

  // An *any* check looks past the device without the source.
  wall.Set(1, V::SET_AUTOCAD, {2, 0}, 1);
  // The any-fold skips device 0 and finds device 1's SET_AUTOCAD[2,0] set to 1.
  EXPECT_TRUE(wall.CheckDevicesSourceSettingsCentering(false, kSource));
  // No device carries show source 6, so nothing is found.
  EXPECT_FALSE(wall.CheckDevicesSourceSettingsCentering(false, kSource + 1));
  // A layer without input shows no plug.
  wall.Set(1, V::PE_INPUTNUM, {0, 1}, 0);
  // With input 0 on the layer, device 1 can no longer resolve an input and plug for the source, so
  // the check falls back to false.
  EXPECT_FALSE(wall.CheckDevicesSourceSettingsCentering(false, kSource));
}

// An empty group gives each fold's neutral answer: true for all, false for any, a default value
// for first.
TEST(Tern2Checks, EmptyGroupAndFilteredFolds) {
  TRecordingTern2MultiDriver empty;
  EXPECT_TRUE(empty.CheckDevicesCaptureReady(false));       // all
  EXPECT_FALSE(empty.CheckDevicesTakeRunning(false));       // any
  EXPECT_EQ(empty.GetDevicesScreenSize(false), QPoint());   // first
  EXPECT_EQ(empty.GetDevicesInputPlugRateStatus(false, 0, 0), QString());
  EXPECT_FALSE(empty.GetFrameValid(1));
  EXPECT_EQ(empty.CheckDevicesVersion(false, "H"), QString());

  TRecordingTern2MultiDriver wall(3);
  // Device 2 reporting PSTATUS 1 breaks the all-ready fold, and its TAKE 1 is enough for the
  // any-running fold.
  wall.Set(2, V::PSTATUS, {}, 1);
  wall.Set(2, V::TAKE, {}, 1);
  EXPECT_FALSE(wall.CheckDevicesCaptureReady(false));
  EXPECT_TRUE(wall.CheckDevicesTakeRunning(false));
  // Device 1 keeps its default values, so the filtered folds see a ready, idle device.
  wall.FilterDeviceByIndex(1);
  EXPECT_TRUE(wall.CheckDevicesCaptureReady(true));
  EXPECT_FALSE(wall.CheckDevicesTakeRunning(true));
  wall.FilterDeviceAll();  // nothing selected
  // With nothing selected, the filtered first-fold returns its default of 0.
  EXPECT_EQ(wall.GetDevicesPatternOnOutput(true, 0), 0);
  wall.Set(0, V::OSCREEN_UTIL_H, {}, 3840);
  wall.Set(0, V::OSCREEN_UTIL_V, {}, 1080);
  // The unfiltered screen size comes from device 0, the first device, built from the two
  // OSCREEN_UTIL values.
  EXPECT_EQ(wall.GetDevicesScreenSize(false), QPoint(3840, 1080));
}

TEST(Tern2Checks, InterlaceComparesHundredthsOfAHertz) {
  struct TCase {
    int scanType, field;
    bool is50, is60;
  };
  // Field rates are in hundredths of a hertz: 50 Hz needs scan type 1 with 5000 and 60 Hz needs
  // scan type 2 with 5994, while 5500, type 0 and type 3 at 6000 match neither.
  const TCase cases[] = {{1, 5000, true, false}, {2, 5994, false, true}, {1, 5500, false, false},
                         {0, 5000, false, false}, {3, 6000, false, false}};
  for (const TCase& c : cases) {
    // A new group per row keeps one row's values from leaking into the next.
    TRecordingTern2MultiDriver wall(1);
    // Input 0 on plug 1, so the signal variables below are written at [0,1].
    wall.CarrySource(0, kSource, 0, 1);
    wall.Set(0, V::SIG_SCANTYPE, {0, 1}, c.scanType);
    wall.Set(0, V::SIG_FREQ_FIELD, {0, 1}, c.field);
    // Streaming the row's scan type and field rate names the failing row in the output.
    EXPECT_EQ(wall.CheckDevicesSourceIsInterlaced50(false, kSource), c.is50) << c.scanType << " " << c.field;
    EXPECT_EQ(wall.CheckDevicesSourceIsInterlaced60(false, kSource), c.is60) << c.scanType << " " << c.field;
  }
}

TEST(Tern2Checks, TakeAvailableNeedsEveryDeviceReadyForIt) {
  TRecordingTern2MultiDriver wall(2);
  wall.Set(0, V::TAKEAVA, {}, 1);
  // Only device 0 is ready, and the all-fold needs both devices.
  EXPECT_FALSE(wall.CheckDevicesTakeAvailable(false));
  wall.Set(1, V::TAKEAVA, {}, 1);
  EXPECT_TRUE(wall.CheckDevicesTakeAvailable(false));
  EXPECT_TRUE(wall.CheckDevicesSourceIsKeyable(false, 1, kSource));   // SEB
  EXPECT_FALSE(wall.CheckDevicesSourceIsKeyable(false, 2, kSource));  // matrix
  // With default device values, transition 6 is accepted and transition 1 is not.
  EXPECT_TRUE(wall.CheckDevicesTransitionValid(false, 6));
  EXPECT_FALSE(wall.CheckDevicesTransitionValid(false, 1));
}

// --- Status texts ----------------------------------------------------------------------------------

struct TStatusCase {
  // Names the generated test instance and is what PrintTo prints.
  std::string name;
  // Seeds device 0 before the getter runs.
  std::function<void(TRecordingTern2MultiDriver&)> state;
  // Picks which status getter is compared with expected.
  std::function<QString(TRecordingTern2MultiDriver&)> text;
  QString expected;
};
// Lets gtest print a case by its name rather than dumping the structure's bytes.
void PrintTo(const TStatusCase& c, std::ostream* os) { *os << c.name; }

class Tern2StatusText : public ::testing::TestWithParam<TStatusCase> {};

TEST_P(Tern2StatusText, ReadsTheFirstDevice) {
  // One device, so the first-fold reads device 0.
  TRecordingTern2MultiDriver wall(1);
  GetParam().state(wall);
  EXPECT_EQ(GetParam().text(wall), GetParam().expected);
}

// Writes input 3 on plug 2, list index {3,2}, the same input and plug that the Input getters below
// ask for.
auto InputState(int format, int field, int hdcp) {
  return [=](TRecordingTern2MultiDriver& wall) {
    wall.Set(0, V::SIG_DETECTED_FORMAT, {3, 2}, format);
    wall.Set(0, V::SIG_FREQ_FIELD, {3, 2}, field);
    wall.Set(0, V::SIG_HDCP, {3, 2}, hdcp);
  };
}
// Writes output 1's reference status, frequency and lock flag, read by OutputRate.
auto OutputState(int status, int freq, int locked) {
  return [=](TRecordingTern2MultiDriver& wall) {
    wall.Set(0, V::REFSTATUS, {1}, status);
    wall.Set(0, V::REFFREQ, {1}, freq);
    wall.Set(0, V::REFLOCKSTATUS, {1}, locked);
  };
}
QString InputRate(TRecordingTern2MultiDriver& wall) { return wall.GetDevicesInputPlugRateStatus(false, 3, 2); }
QString InputHDCP(TRecordingTern2MultiDriver& wall) { return wall.GetDevicesInputPlugHDCPStatus(false, 3, 2); }
QString InputFormat(TRecordingTern2MultiDriver& wall) { return wall.GetDevicesInputPlugFormatStatus(false, 3, 2); }
QString OutputRate(TRecordingTern2MultiDriver& wall) { return wall.GetDevicesOutputRateStatus(false, 1); }

// Rates print with two decimals, so 5005 gives "50.05Hz". Format 2 gives no rate or HDCP text
// while 3 and 13 do. Output status 0 reads "Internal" even with the lock flag set. The last lambda
// names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Texts, Tern2StatusText,
    ::testing::Values(TStatusCase{"Rate5994", InputState(13, 5994, 0), InputRate, "59.94Hz"},
                      TStatusCase{"Rate5005", InputState(13, 5005, 0), InputRate, "50.05Hz"},
                      TStatusCase{"Rate5000", InputState(3, 5000, 0), InputRate, "50.00Hz"},
                      TStatusCase{"RateBelowFormat3", InputState(2, 5000, 0), InputRate, ""},
                      TStatusCase{"HDCP", InputState(13, 5000, 1), InputHDCP, "HDCP"},
                      TStatusCase{"HDCPBelowFormat3", InputState(2, 5000, 1), InputHDCP, ""},
                      TStatusCase{"FormatText", InputState(2, 0, 0), InputFormat, "Unkown"},
                      TStatusCase{"OutputLocked", OutputState(3, 5994, 1), OutputRate, "59.94Hz - Locked"},
                      TStatusCase{"OutputUnLocked", OutputState(3, 5000, 0), OutputRate, "50.00Hz - UnLocked"},
                      TStatusCase{"OutputInternal", OutputState(0, 6000, 1), OutputRate, "60.00Hz - Internal"}),
    [](const auto& info) { return info.param.name; });

// --- Settings sent ---------------------------------------------------------------------------------

TEST(Tern2Sends, PerSourceSettersSkipDevicesWithoutTheSource) {
  // Device 1 never carries the source, so no line for D1 is expected.
  TRecordingTern2MultiDriver wall(3);
  wall.CarrySource(0, kSource, 0, 1);
  wall.CarrySource(2, kSource, 7, 2);
  wall.SetDevicesSourceSettingsPosition(false, kSource, QPoint(10, 20));
  // Each device gets horizontal then vertical, in device order, at its own input and plug: [0,1]
  // for device 0, [7,2] for device 2.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 SET_HPOS[0,1]=10", "D0 SET_VPOS[0,1]=20", "D2 SET_HPOS[7,2]=10",
                                       "D2 SET_VPOS[7,2]=20"));
  wall.SetDevicesSourceSettingsPulldown(false, kSource, 2, 1);
  // With these device values the pulldown setter sends nothing at all.
  EXPECT_TRUE(wall.Take().isEmpty());
}

TEST(Tern2Sends, RangeErrorLeavesTheWholeWallAsItWas) {
  TRecordingTern2MultiDriver wall(2);
  // 32768 is one above the largest position accepted, as the call at the end shows.
  EXPECT_THROW(wall.SetDevicesPresetLayerPosition(false, 2, 1, QPoint(0, 32768)), EMultiDriverRangeError);
  EXPECT_THROW(wall.SetDevicesPresetLayerSize(false, 2, 1, QPoint(-1, 10)), EMultiDriverRangeError);
  // A stored curve point the devices cannot take is not kept either.
  EXPECT_THROW(wall.SetDevicesSoftEdgeCurveCV(false, 2, 1, QPoint(40000, 0)), EMultiDriverRangeError);
  // The failed call left device 1's curve 2, point 1 at its default.
  EXPECT_EQ(wall.GetDeviceSoftEdgeCurveCV(1, 2, 1), QPoint(128, 232));
  // None of the three rejected calls sent anything to either device.
  EXPECT_TRUE(wall.sent.isEmpty());

  wall.SetDevicesPresetLayerPosition(false, 2, 1, QPoint(-32768, 32767));
  // Positions go out offset by 32768: -32768 becomes 0 and 32767 becomes 65535. Preset 2 is
  // written at first index 1.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_POS_H[1,1]=0", "D0 PE_POS_V[1,1]=65535", "D1 PE_POS_H[1,1]=0",
                                       "D1 PE_POS_V[1,1]=65535"));
}

TEST(Tern2Sends, SoftEdgeSettingsComeFromEachDevice) {
  TRecordingTern2MultiDriver wall(2);
  // These values are only stored on device 1; the Apply calls below send them.
  wall.SetDeviceBlackRLevel(1, 0, 7);
  wall.SetDeviceBlackSize(1, 1, 9);
  wall.SetDevicesSoftEdgeCurveCV(false, 2, 0, QPoint(1, -2));
  // The stored curve 2 goes to the device's only curve, row 0.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 SOFTEDGE_POINT[0,0,0]=32769", "D0 SOFTEDGE_POINT[0,0,1]=32766",
                                       "D0 SOFTEDGE_POINT[0,1,0]=32896", "D0 SOFTEDGE_POINT[0,1,1]=33000",
                                       "D1 SOFTEDGE_POINT[0,0,0]=32769", "D1 SOFTEDGE_POINT[0,0,1]=32766",
                                       "D1 SOFTEDGE_POINT[0,1,0]=32896", "D1 SOFTEDGE_POINT[0,1,1]=33000"));
  wall.FilterDeviceByIndex(1);
  // Side 0's R level is 7; G and B were never set and go out as 0.
  wall.ApplyDevicesSoftEdgeRGBLevels(true, 0);
  wall.ApplyDevicesSoftEdgeBlackSize(true, 1);
  wall.ApplyDevicesSoftEdgeBlackSize(true, 2);  // no such side
  EXPECT_THAT(wall.Take(), ElementsAre("D1 SOFTEDGE_BLACK_R_LEVEL[0]=7", "D1 SOFTEDGE_BLACK_G_LEVEL[0]=0",
                                       "D1 SOFTEDGE_BLACK_B_LEVEL[0]=0", "D1 SOFTEDGE_BLACK_SIZE[1]=9"));
  // The new point is kept as given, not offset.
  EXPECT_EQ(wall.GetDeviceSoftEdgeCurveCV(0, 2, 0), QPoint(1, -2));
  EXPECT_EQ(wall.GetDeviceSoftEdgeCurveCV(5, 2, 1), QPoint(128, 232));  // invalid device: default point
  EXPECT_EQ(wall.GetDeviceSoftEdgeCurveCV(0, 2, 3), QPoint(26, 129));   // invalid index: default point 0
}

TEST(Tern2Sends, InitialStateCountsTheWholeGroupAndPlacesUnplacedDevices) {
  TRecordingTern2MultiDriver wall(3);
  // Device 0 is given placement 1 before the group is initialised.
  wall.SetDevicePlacement(0, 1);
  wall.Unit(2).SetPlacement(-1);
  // Marks device 2 as waiting so the check at the end shows that initialisation resets it.
  wall.Unit(2).SetWaitingStatus(dwTakeStarted);
  wall.FilterDeviceByIndex(2);
  // Only device 2 is selected, so every line below is for D2.
  wall.SetDevicesInitialState(true);
  const QStringList sent = wall.Take();
  ASSERT_EQ(sent.size(), 4 + 2 + 3 + 6 + 2 + 2 + 2 + 3 + 8 + 24 + 2);
  EXPECT_EQ(sent.front(), "D2 KORVA=1");
  // The count is 3, the whole group, although only one device was selected.
  EXPECT_EQ(sent[sent.size() - 2], "D2 OSCREEN_DEVICE_COUNT=3");
  EXPECT_EQ(sent.back(), "D2 SOFTEDGE_ADVANCED=0");
  // Placements 1 and 1 are taken (device 1 kept its first one): the smallest free one is 0.
  EXPECT_EQ(wall.GetDevicePlacement(2), 0);
  EXPECT_EQ(wall.Unit(2).GetWaitingStatus(), dwNothing);
}

TEST(Tern2Sends, SwitcherModeMarksEachDeviceWaiting) {
  TRecordingTern2MultiDriver wall(2);
  // Mode 1 goes out as 2 to each device, and each device is then marked as waiting for the switch.
  wall.SetDevicesSwitcherMode(false, 1);
  EXPECT_THAT(wall.Take(), ElementsAre("D0 SWITCHER_MODE=2", "D1 SWITCHER_MODE=2"));
  EXPECT_TRUE(wall.CheckDevicesWaiting(false));
  EXPECT_EQ(wall.Unit(1).GetWaitingStatus(), dwSwitchMode);
}

TEST(Tern2Sends, CaptureStartsOnlyInTheMatchingCaptureMode) {
  TRecordingTern2MultiDriver wall(2);
  wall.Set(0, V::PMODE, {}, 1);
  wall.Set(1, V::PMODE, {}, 3);
  // Device 0 is in mode 1 and takes only the logo start at index 4. Device 1 is in mode 3 and
  // takes only the frame start, with frame 2 sent as index 10.
  wall.SetDevicesCaptureLogoStart(false, 4);
  wall.SetDevicesCaptureFrameStart(false, 2);
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PCAPTURE_INDEX=4", "D0 PEXECUTE=1", "D1 PCAPTURE_INDEX=10", "D1 PEXECUTE=1"));
}

// --- Preset-layer setters --------------------------------------------------------------------------

TEST(Tern2LayerSetters, OrdersOfTheTable) {
  TRecordingTern2MultiDriver wall(1);
  // Preset 2 layer 3 is [1,3]. PE_NEW_ID goes first, then opening then closing. Transition 2 is
  // sent as type 1, way 0, and transition 4 as type 2, way 1.
  wall.SetDevicesPresetLayerTransition(false, 2, 3, 2, 20, 4, 30);
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_NEW_ID[1,3]=0", "D0 PE_OPENING_TRANSITION[1,3]=1",
                                       "D0 PE_OPENING_TRANSITION_WAY[1,3]=0", "D0 PE_OPENING_DURATION[1,3]=20",
                                       "D0 PE_CLOSING_TRANSITION[1,3]=2", "D0 PE_CLOSING_TRANSITION_WAY[1,3]=1",
                                       "D0 PE_CLOSING_DURATION[1,3]=30"));
  wall.SetDevicesPresetLayerBorder(false, 1, 2, 0, QPoint(5, 6), 7, 8, 0);
  // Style 0 sends only the style, with no sizes, alpha or colour.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_BORDER_STYLE[0,2]=0"));
  wall.SetDevicesPresetLayerBorder(false, 1, 2, 1, QPoint(5, 6), 7, 8, 1);  // shadow
  // Style 1 goes out as 3 and shadow 1 as position 3, followed by every border field.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_BORDER_STYLE[0,2]=3", "D0 PE_BORDER_SIZE_H[0,2]=5",
                                       "D0 PE_BORDER_SIZE_V[0,2]=6", "D0 PE_BORDER_ALPHA[0,2]=7",
                                       "D0 PE_BORDER_COLOR[0,2]=8", "D0 PE_BORDER_SHADOW_POS[0,2]=3"));
  wall.SetDevicesPresetLayerBorder(false, 1, 2, 2, QPoint(5, 6), 7, 8, 1);  // smooth: no colour
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_BORDER_STYLE[0,2]=2", "D0 PE_BORDER_SIZE_H[0,2]=5",
                                       "D0 PE_BORDER_SIZE_V[0,2]=6", "D0 PE_BORDER_ALPHA[0,2]=7"));
  wall.SetDevicesPresetLayerSource(false, 0, 4, 3);  // no such memory: device preset 3
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_SOURCENUM[3,4]=4"));
}

TEST(Tern2LayerSetters, EmptyLayersAreThoseWithoutIdAndTag) {
  TRecordingTern2MultiDriver wall(1);
  TTern2Device& unit = wall.Unit(0);
  // Records with an element id or a tag count as used; the record with id 9 and an empty tag
  // counts as used too.
  unit.SetLayerElementInfo(1, 1, 0, Element(3, "bg", 1, 1));
  unit.SetLayerElementInfo(1, 1, 2, Element(-1, "kept"));  // a tag without an element id
  unit.SetLayerElementInfo(1, 3, 1, Element(9, ""));
  wall.SetDevicesPresetEmpty(false, 2, 1);
  // Each unused layer gets its source and then its input set to 0.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_SOURCENUM[0,2]=0", "D0 PE_INPUTNUM[0,2]=0", "D0 PE_SOURCENUM[0,4]=0",
                                       "D0 PE_INPUTNUM[0,4]=0", "D0 PE_SOURCENUM[0,0]=0", "D0 PE_INPUTNUM[0,0]=0",
                                       "D0 PE_SOURCENUM[0,5]=0", "D0 PE_INPUTNUM[0,5]=0"));
}

TEST(Tern2LayerSetters, KeyingFindsTheLayerByDeviceSource) {
  TRecordingTern2MultiDriver wall(2);
  // Device 0's record sits under first index 1 and layer 2, device 1's under 0 and layer 1. The
  // layer is sent plus one, as 3 and 2.
  wall.Unit(0).SetLayerElementInfo(1, 1, 2, Element(4, "k", CETISourceIndex(kSource), 2));
  wall.Unit(1).SetLayerElementInfo(0, 1, 1, Element(4, "k", CETISourceIndex(kSource), 2));
  wall.SetDevicesPresetKeyingSource(false, 2, kSource);
  // Only device 0's record matches preset 2, so the preset keying set reaches device 0 alone.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 P_KEYING_LAYER[1]=3"));
  wall.SetDevicesSourceSettingsKeyingEnable(false, kSource, true);
  // The source-settings call finds the layer on both devices and sends enable and then the layer
  // to each.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 P_KEYING_ENABLE[1]=1", "D0 P_KEYING_LAYER[1]=3", "D1 P_KEYING_ENABLE[0]=1",
                                       "D1 P_KEYING_LAYER[0]=2"));
  wall.SetDevicesSourceSettingsKeyingType(false, kSource, 4);
  // Keying type 4 goes out as 1 to both devices.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 P_KEYING_TYPE[1]=1", "D1 P_KEYING_TYPE[0]=1"));
}

TEST(Tern2LayerSetters, TBarFollowsEachDevicesStart) {
  TRecordingTern2MultiDriver wall(2);
  wall.Set(1, V::TBAR, {}, 1000);
  wall.SetDevicesTBarStartPosition(false);
  wall.SetDevicesTBarPosition(false, 192);
  // Each device moves from its own start: device 0 from its default, device 1 from 1000, so the
  // two sent values add up to 1000.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 TBAR=188", "D1 TBAR=812"));
}

TEST(Tern2LayerSetters, ForceCutClearsTheTransitionsOfUsedLayers) {
  TRecordingTern2MultiDriver wall(1);
  wall.Unit(0).SetLayerElementInfo(0, 1, 1, Element(2, "a"));
  wall.Unit(0).SetLayerElementInfo(1, 3, 0, Element(-1, "tag only"));
  wall.SetDevicesPresetForceCut(false, 1);
  // Preset 1 clears the closing transition of device layer [0,2], the layer holding element 2.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_CLOSING_TRANSITION[0,2]=0", "D0 PE_CLOSING_DURATION[0,2]=0"));
  wall.SetDevicesPresetForceCut(false, 2);
  // Preset 2 clears the opening transition; a tag-only record counts as a used layer here too.
  EXPECT_THAT(wall.Take(), ElementsAre("D0 PE_OPENING_TRANSITION[1,5]=0", "D0 PE_OPENING_DURATION[1,5]=0"));
}

// --- Version check, ready devices ---------------------------------------------------------------------

// Devices that went through the handshake with in-process peers.
class Tern2ReadyWall : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      wall.AddDevice();
      // ASSERT inside a helper ends SetUp only, so gtest then skips the test body for a device
      // that did not reach ciReady.
      ASSERT_EQ(RunHandshake(clock, *wall.Unit(i).GetDriver(), peers[i], 71), ciReady);
    }
  }
  // Every device gets the same update value, 4 in the high byte and 24 in the low byte, so only
  // VERV differs unless a test overrides VERUPD.
  void Versions(int v0, int v1, int v2) {
    wall.Set(0, V::VERV, {0}, v0);
    wall.Set(1, V::VERV, {0}, v1);
    wall.Set(2, V::VERV, {0}, v2);
    for (int i = 0; i < 3; ++i) wall.Set(i, V::VERUPD, {}, 4 * 256 + 24);
  }

  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer peers[3];
  // Starts empty; SetUp adds the three devices.
  TRecordingTern2MultiDriver wall;
};

TEST_F(Tern2ReadyWall, VersionTexts) {
  const QString warning = "Controller && Devices are not fully compatible.\r\nYou should update :\r\n";
  Versions(12, 12, 12);
  // Equal versions give an empty text, with no warning.
  EXPECT_EQ(wall.CheckDevicesVersion(false, "Head").toStdString(), "");

  Versions(12, 13, 12);  // one above the reference: the others are behind it
  EXPECT_EQ(wall.CheckDevicesVersion(false, "Head").toStdString(),
            (warning + "\r\nHead | Arvesta2 - 127.0.0.1 | Arvesta2 - 127.0.0.1").toStdString());

  Versions(11, 12, 12);  // one below the reference
  EXPECT_EQ(wall.CheckDevicesVersion(false, "Head").toStdString(),
            (warning + "\r\nArvesta2 - 127.0.0.1").toStdString());

  Versions(12, 12, 12);
  // Low byte 23 is below the 24 of the other devices.
  wall.Set(2, V::VERUPD, {}, 4 * 256 + 23);  // an update version that is too old
  wall.Set(1, V::VERUPD, {}, 128 * 256 + 5 * 256);  // the top bit is not part of the major
  EXPECT_EQ(wall.CheckDevicesVersion(false, "Head").toStdString(),
            (warning + "\r\nArvesta2 - 127.0.0.1").toStdString());

  // A disconnected device is not listed and does not raise the highest version.
  Versions(12, 13, 11);
  peers[1].Close();
  peers[2].Close();
  // The check must wait until both drivers see the closed connections, or it would still list
  // them.
  ASSERT_TRUE(WaitUntil([&] { return !wall.Unit(1).GetDriver()->GetConnected() && !wall.Unit(2).GetDriver()->GetConnected(); }));
  EXPECT_EQ(wall.CheckDevicesVersion(false, "Head").toStdString(), "");
}

TEST_F(Tern2ReadyWall, FrameAndLogoValidOnEveryReadyDevice) {
  for (int i = 0; i < 3; ++i) {
    wall.Set(i, V::PFRAMES_VALID, {}, 0b100);  // frame 3 (capture slot 11)
    wall.Set(i, V::PLOGOS_VALID, {}, 0b10);    // logo 1 (capture slot 1)
  }
  // Frame 3 is bit 2 of the mask on every device; frame 1 would be bit 0, which is clear.
  EXPECT_TRUE(wall.GetFrameValid(3));
  EXPECT_FALSE(wall.GetFrameValid(1));
  // Logo 1 is bit 1 and logo 0 is bit 0.
  EXPECT_TRUE(wall.GetLogoValid(1));
  EXPECT_FALSE(wall.GetLogoValid(0));
  // Frame 9 lies outside the bits set here.
  EXPECT_FALSE(wall.GetFrameValid(9));
  wall.Set(1, V::PLOGOS_VALID, {}, 0);
  // One device clearing its logo mask is enough to make logo 1 invalid for the group.
  EXPECT_FALSE(wall.GetLogoValid(1));
  peers[2].Close();
  ASSERT_TRUE(WaitUntil([&] { return wall.Unit(2).GetDriver()->GetConnectionInfo() != ciReady; }));
  // Once device 2 is no longer ready, frame 3 reads invalid, although every device's mask was set.
  EXPECT_FALSE(wall.GetFrameValid(3));
}

}  // namespace
