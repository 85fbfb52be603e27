// A screen driving its devices through the recording multi-driver: the devices' events
// reach the screen's subscriber, freeze goes to the scalers and layers that show the
// element, the layer queries read the devices' two preset memories, the current preset
// and element are rewritten in place, and the checks see the devices' answers.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>

#include "FakeMultiDriver.h"
#include "FakeSourceContext.h"
#include "kvScreen.h"

namespace {

// The sources the tests use.
constexpr int kLiveOnInput = 0;   // live, on input 1 on program
// SetUp gives inputs only to sources 0 and 3, so this source stays unassigned; the
// LiveSourceOnNoInput freeze case depends on that.
constexpr int kLiveOffInput = 1;  // live, on no input
constexpr int kFrame = 2;
constexpr int kOtherLive = 3;  // live, on input 2 on program

// First-family elements: two banks of 7 backgrounds, 6 titles, 10 PIPs and 3 logos.
constexpr int kBackground = 0;
// Titles follow the 7 backgrounds (index 7), PIPs follow 7 + 6 = 13, and logos follow 13 + 10 =
// 23.
constexpr int kTitle = 7;
constexpr int kPip = 13;
// The freeze cases answer either this PIP or kPip as device 0's first PIP element, and that answer
// picks the scaler that is sent.
constexpr int kOtherPip = 14;
constexpr int kLogo = 23;

// A two-device screen on the recording fake; preset 3 is current.
class ScreenOnDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    fShow.Sources = &fSources;
    // From here on the screen talks to the fake, which records each call and replies with the
    // answers set below.
    fScreen.SetSubstituteMultiDriver(fDevices);
    fDevices->SetAnswer("GetNbDevices", 2);
    fDevices->SetAnswer("CheckDevicesReady", true);
    fDevices->SetAnswer("GetMaxLayers", 4);
    // Device d answers placement d. Device 0 is named "Left" and device 1 "Right", and the checks
    // later quote these names in their messages.
    for (int d = 0; d < 2; ++d) {
      fDevices->SetAnswerFor(QStringLiteral("GetDevicePlacement(%1)").arg(d), d);
      fDevices->SetAnswerFor(QStringLiteral("GetDeviceName(%1)").arg(d), d == 0 ? "Left" : "Right");
    }
    SetSource(kLiveOnInput, stLive, 1);
    SetSource(kLiveOffInput, stLive, 2);
    SetSource(kFrame, stFrame, 1);
    SetSource(kOtherLive, stLive, 3);
    // Inputs 0 and 2 carry their sources on program (apsActual), so only those two live sources
    // count as being on an input.
    fScreen.GetInputs().GetItem(0)->SetAssignedSource(apsActual, kLiveOnInput);
    fScreen.GetInputs().GetItem(2)->SetAssignedSource(apsActual, kOtherLive);
    // Current() and Use() act on whichever preset this index makes current.
    fScreen.GetPresets().SetItemIndex(3);
  }
  void SetSource(int index, TkvSourceType kind, int value) {
    TkvSource& source = *fSources.GetItem(index);
    source.SetSType(kind);
    source.SetValue(value);
  }
  // The result is dereferenced without a check, so a current preset index must be set, as SetUp
  // does.
  TkvPreset& Current() { return *fScreen.GetCurrentPreset(); }
  void Use(int element, int source) {
    Current().SetElementInPreset(element, true);
    Current().SetSourceNumber(element, source);
  }
  // What was sent to the devices: the calls that are not queries.
  QStringList Sent() const {
    // Filtering by prefix drops the queries (Get…, Check…), leaving the commands and
    // FilterDeviceByIndex calls in the order they were sent.
    QStringList sent;
    for (const QString& call : fDevices->Calls())
      if (!call.startsWith("Get") && !call.startsWith("Check")) sent << call;
    return sent;
  }

  TkvSourceList fSources;
  TFakeSourceContext fShow;
  TFakeMultiDriver fFake;
  TFakeMultiDriver* fDevices = &fFake;
  // Members are destroyed in reverse order, so the screen goes before the fake driver and source
  // list it points to.
  TkvScreen fScreen;
};

TEST_F(ScreenOnDevices, DeviceEventsReachTheSubscriberWithTheirSender) {
  QObject device;
  QList<QObject*> heard;
  // Each event raised by the driver reaches this callback with its original sender.
  fScreen.SetOnMultiDriverEvent([&](QObject* sender) { heard << sender; });
  fDevices->RaiseMultiDriverEvent(&device);
  EXPECT_EQ(heard, QList<QObject*>{&device});

  std::vector<QString> messages;
  QList<QObject*> changed;
  fScreen.SetOnStatusMessage([&](const QString& text, int) { messages.push_back(text); });
  fScreen.SetOnMultiDriverConnectionChange([&](QObject* sender) { changed << sender; });
  // The flag is forced on so that the connection change below, with the devices reported not
  // ready, produces one status message and clears the flag.
  fScreen.fScreenInitialized = true;
  fDevices->SetAnswer("CheckDevicesReady", false);
  fDevices->RaiseMultiDriverConnectionChange(&device);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(fScreen.fScreenInitialized);
  // Every change reaches the subscriber, the screen initialised or not.
  fDevices->RaiseMultiDriverConnectionChange(&device);
  // The screen is no longer initialised, so no second message appears, yet the subscriber still
  // hears both changes.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(changed, (QList<QObject*>{&device, &device}));
}

// Replacing the substitute driver moves the event subscription to the new driver; events raised by
// the old one are no longer counted.
TEST(ScreenEvents, AnotherGroupInPlaceTakesTheEventsWithIt) {
  TFakeMultiDriver first, second;
  TkvScreen screen;
  int heard = 0;
  screen.SetOnMultiDriverEvent([&](QObject*) { ++heard; });
  screen.SetSubstituteMultiDriver(&first);
  screen.SetSubstituteMultiDriver(&second);
  EXPECT_EQ(screen.GetIMultiDriver(), &second);
  first.RaiseMultiDriverEvent(nullptr);  // no longer the screen's
  second.RaiseMultiDriverEvent(nullptr);
  EXPECT_EQ(heard, 1);
  // Passing nullptr returns the screen to its own Tern2 driver.
  screen.SetSubstituteMultiDriver(nullptr);
  EXPECT_EQ(screen.GetIMultiDriver(), screen.GetTern2MultiDriver());
}

// The screen's own settings reach its devices, and the waits go through its wait service.
TEST_F(ScreenOnDevices, InitialisationSendsTheScreensSettings) {
  // These settings are made before InitDevices, so the expected calls carry them: softedge 48 and
  // tally 0 with trigger 3.
  fScreen.SetScreenMode(asmSEB);
  fScreen.SetSoftedgeCovering(48);
  fScreen.GetTallys().GetItem(0)->SetTrigger(3);
  // One tally reported, so tally 0 is within the count the devices give.
  fDevices->SetAnswer("GetMaxTallys", 1);
  int waits = 0;
  // This replaces the screen's waiting; calling done() at once makes each wait succeed immediately
  // while counting the waits.
  fScreen.SetWaitFunction([&](const std::function<bool()>& done, int) {
    ++waits;
    return done();
  });
  fScreen.InitDevices();
  const QStringList sent = Sent();
  // Only the presence of each call is checked, not its position in what was sent.
  for (const char* call : {"SetDevicesSwitcherMode(False, 1)", "SetDevicesTallyTrigger(False, 0, 3)",
                           "SetDevicesSoftEdgeOverlap(False, 48)", "SetDevicesPresetSimplified(False, 2)"})
    EXPECT_TRUE(sent.contains(call)) << call;
  EXPECT_EQ(waits, 1) << "the third family waits for its devices once, after the mode";
  EXPECT_TRUE(fScreen.fScreenInitialized);
}

// --- Freeze -------------------------------------------------------------------------------

struct FreezeCase {
  const char* name;
  TKorvaScreenType family;
  int element;
  int source;
  bool onProgram;
  int backgroundSource;  // first-family PIPs: the preset's background source, -1 none
  int firstPipOnDevice;  // what device 0 answers as its first PIP element
  QStringList sent;      // after one switch, from an unfrozen element
  bool frozen;
};

// gtest prints a case through this overload, so failures show the case's name.
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }

class FreezeSwitch : public ScreenOnDevices, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeSwitch, SendsToTheScalersThatShowTheElement) {
  const FreezeCase& c = GetParam();
  // The family is set first and the preset index and input assignment are set again after it, so
  // the case's preset starts from the same state whatever the family.
  fScreen.SetScreenType(c.family);
  fScreen.GetPresets().SetItemIndex(3);
  fScreen.GetInputs().GetItem(0)->SetAssignedSource(apsActual, kLiveOnInput);
  if (c.backgroundSource >= 0) Use(kBackground, c.backgroundSource);
  Use(c.element, c.source);
  Current().SetPresetStatus(c.onProgram ? apsActual : apsNext);
  TkvElement& element = *fScreen.GetElements().GetItem(c.element);
  // The PIP lies on the left device only.
  element.SetHPos(0);
  element.SetHSize(85);
  element.SetVSize(255);
  // Only device 0's first PIP is answered. The cases show that kPip here selects scaler 1 and
  // kOtherPip selects scaler 0.
  fDevices->SetAnswerFor("GetDevicePIPElement(0, 1)", c.firstPipOnDevice);
  // Device 1 reports the element on layer 4 of its program memory; the third-family case sends
  // that layer.
  fDevices->SetAnswerFor(QStringLiteral("GetDevicePresetElementLayer(1, 1, 1, %1)").arg(c.element), 4);
  // Clears the setup queries so Sent() holds only what the switch produces.
  fDevices->ClearCalls();

  fScreen.SwitchFreezeElement(c.element);
  EXPECT_EQ(Sent(), c.sent);
  EXPECT_EQ(element.GetFreezed(), c.frozen);
}

const QStringList kNothing;

// Backgrounds and titles freeze scalers 0 and 1 unfiltered (False). PIPs filter to device 0 first.
// A third-family layer filters to device 1 and its layer 4. Logos, presets not on program, live
// sources on no input, frames and elements without a source send nothing and stay unfrozen.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreezeSwitch,
    ::testing::Values(
        FreezeCase{"Background",
                   astTern,
                   kBackground,
                   kLiveOnInput,
                   true,
                   -1,
                   -1,
                   {"SetDevicesFreezeOnScaler(False, 0, True)"},
                   true},
        FreezeCase{
            "Title", astTern, kTitle, kLiveOnInput, true, -1, -1, {"SetDevicesFreezeOnScaler(False, 1, True)"}, true},
        FreezeCase{"PipOverLiveBackgroundOnScaler1",
                   astTern,
                   kPip,
                   kLiveOnInput,
                   true,
                   kOtherLive,
                   -1,
                   {"FilterDeviceByIndex(0)", "SetDevicesFreezeOnScaler(True, 1, True)"},
                   true},
        FreezeCase{"FirstPipOverFrameOnScaler1",
                   astTern,
                   kPip,
                   kLiveOnInput,
                   true,
                   kFrame,
                   kPip,
                   {"FilterDeviceByIndex(0)", "SetDevicesFreezeOnScaler(True, 1, True)"},
                   true},
        FreezeCase{"SecondPipOverFrameOnScaler0",
                   astTern,
                   kPip,
                   kLiveOnInput,
                   true,
                   kFrame,
                   kOtherPip,
                   {"FilterDeviceByIndex(0)", "SetDevicesFreezeOnScaler(True, 0, True)"},
                   true},
        FreezeCase{"LayerOnTheDevicesShowingIt",
                   astTern2,
                   5,
                   kLiveOnInput,
                   true,
                   -1,
                   -1,
                   {"FilterDeviceByIndex(1)", "SetDevicesPresetLayerFreeze(True, 1, 4, True)"},
                   true},
        FreezeCase{"LogoHasNothingToHold", astTern, kLogo, kLiveOnInput, true, -1, -1, kNothing, false},
        FreezeCase{"PresetNotOnProgram", astTern, kBackground, kLiveOnInput, false, -1, -1, kNothing, false},
        FreezeCase{"LiveSourceOnNoInput", astTern, kBackground, kLiveOffInput, true, -1, -1, kNothing, false},
        FreezeCase{"FrameSource", astTern, kBackground, kFrame, true, -1, -1, kNothing, false},
        FreezeCase{"NoSource", astTern2, 5, -1, true, -1, -1, kNothing, false}),
    [](const ::testing::TestParamInfo<FreezeCase>& info) { return std::string(info.param.name); });

// The second switch sends the same scaler with False and clears the element's flag.
TEST_F(ScreenOnDevices, SwitchingTwiceUnfreezes) {
  fScreen.SetScreenType(astTern);
  fScreen.GetPresets().SetItemIndex(3);
  fScreen.GetInputs().GetItem(0)->SetAssignedSource(apsActual, kLiveOnInput);
  Use(kBackground, kLiveOnInput);
  Current().SetPresetStatus(apsActual);
  fScreen.SwitchFreezeElement(kBackground);
  fScreen.SwitchFreezeElement(kBackground);
  EXPECT_EQ(Sent(),
            (QStringList{"SetDevicesFreezeOnScaler(False, 0, True)", "SetDevicesFreezeOnScaler(False, 0, False)"}));
  EXPECT_FALSE(fScreen.GetElements().GetItem(kBackground)->GetFreezed());
}

TEST_F(ScreenOnDevices, LayerFreezeFollowsTheFirstDeviceShowingIt) {
  Use(5, kLiveOnInput);
  Current().SetPresetStatus(apsActual);
  // Only the second device has the element in its program memory, on layer 2, frozen.
  fDevices->SetAnswerFor("GetDevicePresetElementLayer(1, 1, 1, 5)", 2);
  fDevices->SetAnswerFor("GetDevicePresetLayerElementFreezed(1, 1, 1, 2)", true);
  // The flag comes from the device's layer answer, not from the element, whose own flag is still
  // false.
  EXPECT_TRUE(fScreen.CheckPresetLayerFreezed(5));
  // The device reports the layer frozen, so the switch sends False to device 1, layer 2, and the
  // element stays unfrozen.
  fScreen.SwitchFreezeElement(5);
  EXPECT_EQ(Sent(), (QStringList{"FilterDeviceByIndex(1)", "SetDevicesPresetLayerFreeze(True, 1, 2, False)"}));
  EXPECT_FALSE(fScreen.GetElements().GetItem(5)->GetFreezed());

  fDevices->SetAnswerFor("GetDevicePresetLayerElementFreezed(1, 1, 1, 2)", false);
  EXPECT_FALSE(fScreen.CheckPresetLayerFreezed(5));
  // No device shows the element, or it is not a live source on program: nothing to ask.
  EXPECT_TRUE(fScreen.CheckPresetLayerFreezed(6));
  Current().SetPresetStatus(apsNext);
  EXPECT_TRUE(fScreen.CheckPresetLayerFreezed(5));
  EXPECT_TRUE(fScreen.CheckPresetLayerFreezed(52));
}

// --- Layer assignment of the two memories --------------------------------------------------

struct MixedCase {
  const char* name;
  int programLayerOnDevice1;  // the layer showing element 5 in device 1's program memory
  int previewElementThere;    // what device 1's preview memory puts on that layer
  bool mixed;
};

void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

class LayersAssignmentMixed : public ScreenOnDevices, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(LayersAssignmentMixed, ComparesThePreviewOfTheProgramLayer) {
  const MixedCase& c = GetParam();
  fDevices->SetAnswerFor("GetDevicePresetElementLayer(1, 1, 3, 5)", c.programLayerOnDevice1);
  fDevices->SetAnswerFor(QStringLiteral("GetDevicePresetLayerElement(1, 2, 3, %1)").arg(c.programLayerOnDevice1),
                         c.previewElementThere);
  // Not mixed when preview puts element 9 on the same layer, or when element 5 is on no layer
  // (-1). Mixed when another element or nothing sits there.
  EXPECT_EQ(fScreen.CheckPresetLayersAssignmentMixed(5, 9, stLogo), c.mixed);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayersAssignmentMixed,
                         ::testing::Values(MixedCase{"SameLayerTakesElementB", 5, 9, false},
                                           MixedCase{"AnotherElementThere", 5, 8, true},
                                           MixedCase{"LayerEmptyInPreview", 6, -1, true},
                                           MixedCase{"ElementAShownNowhere", -1, 8, false}),
                         [](const ::testing::TestParamInfo<MixedCase>& info) { return std::string(info.param.name); });

// --- The checks see the devices --------------------------------------------------------

TEST_F(ScreenOnDevices, ChecksReadTheWallAndTheDevicesNames) {
  // The width is two 1024-wide devices side by side: 2 × 1024 = 2048.
  EXPECT_EQ(fScreen.GetSize(), QSize(2048, 768));
  // Two layers on the same input, both on the right device.
  for (int element : {5, 6}) {
    Use(element, kLiveOnInput);
    TkvElement& layer = *fScreen.GetElements().GetItem(element);
    // Position 1200 lies beyond the first device's 1024, so both layers fall on device 1 ("Right")
    // only.
    layer.SetHPos(1200);
    layer.SetHSize(200);
    layer.SetVSize(200);
  }
  Current().SetPresetStatus(apsActual);
  // Two layers on one input on the same device give the error. The message names the device by the
  // name answered in SetUp.
  const TElementStatus status = fScreen.CheckPresetErrorOnLayer(3, 5);
  EXPECT_EQ(status.state, esError);
  EXPECT_EQ(status.msg, QStringLiteral("Too many Elements using the same input on Right"));
  EXPECT_EQ(fScreen.CheckPresetSourceUsedOnDevice(3, 1, kLiveOnInput), 2);
  EXPECT_EQ(fScreen.CheckPresetSourceUsedOnDevice(3, 0, kLiveOnInput), 0);
  EXPECT_EQ(fScreen.CheckPresetSourceInputUsedOnDevice(3, 1, kLiveOnInput), 2);
  EXPECT_TRUE(fScreen.IsConcernedByLayer(1, 5, kLiveOnInput));
  EXPECT_FALSE(fScreen.IsConcernedByLayer(0, 5, kLiveOnInput));
  EXPECT_TRUE(fScreen.CheckLayerOnSameDevices(5, kLiveOnInput, kLiveOnInput, 6));
  EXPECT_FALSE(fScreen.CheckLayerOnAllDevices(5, kLiveOnInput));
  EXPECT_EQ(fScreen.GetLayerPosition(5, kLiveOnInput), QPoint(1200, 0));
}

// Once the source context is removed, the first-family geometry answers 0 or false. The context is
// installed again at the end so later tests see fShow; the checks before it are EXPECTs, so that
// line is still reached.
TEST_F(ScreenOnDevices, FirstFamilyGeometryNeedsAnOpenShow) {
  fScreen.SetScreenType(astTern);
  // 1024 x 768 devices, no overlap: a PIP at the left edge one third of the wall long.
  EXPECT_TRUE(fScreen.IsConcernedByPipAtCoord(0, 0, 255, 85, 0));
  EXPECT_FALSE(fScreen.IsConcernedByPipAtCoord(1, 0, 255, 85, 0));
  EXPECT_GT(fScreen.MaxPIPSize(), 0);
  EXPECT_TRUE(fScreen.IsConcernedByLogoAtCoord(1, 128, 0));

  KvInstallSourceContext(nullptr);
  EXPECT_EQ(fScreen.MaxPIPSize(), 0);
  EXPECT_EQ(fScreen.AvailableDeviceEdge2(0, 85), 0);
  EXPECT_FALSE(fScreen.IsConcernedByPipAtCoord(0, 0, 255, 85, 0));
  EXPECT_FALSE(fScreen.IsConcernedByLogoAtCoord(1, 128, 0));
  KvInstallSourceContext(&fShow);
}

// --- The current preset and element, saved in place -----------------------------------------

TEST_F(ScreenOnDevices, CurrentPresetAndElementAreRewrittenInPlace) {
  QTemporaryDir show;
  // The screen folder is written first, so the later saves can rewrite the current preset and
  // element inside it.
  ASSERT_TRUE(fScreen.SaveScreen(show.path(), 0));
  Use(5, kLiveOnInput);
  fScreen.GetElements().SetItemIndex(5);
  fScreen.GetElements().GetItem(5)->SetHPos(321);
  ASSERT_TRUE(fScreen.SaveCurrentPreset());
  // Saving the preset also recomputes its element status, so element 5 now counts as used.
  EXPECT_EQ(Current().ElementStatus[5].state, esUsed);  // recomputed
  ASSERT_TRUE(fScreen.SaveCurrentElement());

  TFakeMultiDriver loadedDevices;
  // The loading screen's group reports two devices, and the load removes them from the last to the
  // first.
  loadedDevices.SetAnswer("GetNbDevices", 2);  // a group that keeps its devices
  TkvScreen loaded;
  loaded.SetSubstituteMultiDriver(&loadedDevices);
  loaded.LoadScreen(show.path(), 0);
  EXPECT_EQ(loadedDevices.CallsTo("RemoveDevice"), (QStringList{"RemoveDevice(1)", "RemoveDevice(0)"}));
  EXPECT_TRUE(loaded.GetPresets().GetItem(3)->GetElementInPreset(5));
  EXPECT_EQ(loaded.GetPresets().GetItem(3)->GetSourceNumber(5), kLiveOnInput);
  EXPECT_EQ(loaded.GetElements().GetItem(5)->GetHPos(), 321);

  // Nothing current: nothing written.
  fScreen.GetPresets().SetItemIndex(-1);
  // With no current preset or element, both saves return false and write nothing.
  fScreen.GetElements().SetItemIndex(-1);
  EXPECT_FALSE(fScreen.SaveCurrentPreset());
  EXPECT_FALSE(fScreen.SaveCurrentElement());
}

}  // namespace
