// The source taker on each family, against the recording device group and the fake clock:
// what reaches the devices, in order, and that every take ends.
#include <gtest/gtest.h>

#include <ostream>

#include "FakeMultiDriver.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvScreen.h"
#include "kvSourceContext.h"
#include "kvSourceTaker.h"

namespace {

// An open show with its 48 sources.
class TShowSources : public IkvSourceContext {
 public:
  // The context is installed here and removed in the destructor. Since fShow is declared before
  // fDevices, fScreen and fTaker, the source context exists before they are built and stays until
  // after they are destroyed.
  TShowSources() { KvInstallSourceContext(this); }
  ~TShowSources() override { KvInstallSourceContext(nullptr); }
  // The const_cast lets this const getter hand out the same mutable list that the tests edit
  // through Sources.
  TkvSourceList* GetShowSources() const override { return const_cast<TkvSourceList*>(&Sources); }
  // Every screen query answers std::nullopt, so the code under test gets no matrix name, frame,
  // logo or capacity from the show.
  std::optional<QString> GetMatrixName(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenFrameValid(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenLogoValid(int) const override { return std::nullopt; }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int) const override { return std::nullopt; }
  TkvSourceList Sources;
};

class SourceTakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests for other families set the type again and then set fScreenInitialized again after it.
    fScreen.SetScreenType(astTern2);
    fScreen.SetSubstituteMultiDriver(&fDevices);
    // A wait costs no real time: the fake clock jumps by the whole timeout and the done predicate
    // is asked once afterwards. A missing predicate counts as done.
    fScreen.SetWaitFunction([this](const std::function<bool()>& done, int ms) {
      fClock.Advance(ms);
      return done ? done() : true;
    });
    // Set directly, so no initialisation exchange with the devices is ever recorded.
    fScreen.fScreenInitialized = true;
    // Two devices make each per-device call appear twice in the expected lists, once after
    // FilterDeviceByIndex(0) and once after FilterDeviceByIndex(1).
    fDevices.SetAnswer("GetNbDevices", 2);
    // Every element-layer look-up answers layer 1, whatever device or element is asked.
    fDevices.SetAnswer("GetDevicePresetElementLayer", 1);
    // fEnds counts end callbacks. A take that reaches the devices must raise it exactly once; a
    // silent return to idle leaves it at 0.
    fTaker.SetOnTakeEnd([this] { ++fEnds; });
    // Drops the calls that setup itself caused, so Sent() holds only what the take sends.
    fDevices.ClearCalls();
    // Every source starts as black, so only the sources that Live() changes carry an input value.
    for (int i = 0; i < TkvSourceList::kSourceCount; ++i) fShow.Sources.GetItem(i)->SetSType(stBlack);
  }
  TkvSource& Live(int index, TkvSourceKeyingType keying = sktNone) {
    TkvSource& source = *fShow.Sources.GetItem(index);
    source.SetSType(stLive);
    // The value is index + 1, e.g. source 5 gets 6, which is the input index the keyed-source test
    // expects.
    source.SetValue(index + 1);
    source.SetKeyingType(keying);
    return source;
  }
  // One 25 ms tick of the owning page.
  void Tick() {
    // The clock moves before the taker is asked, so each update sees 25 ms more time.
    fClock.Advance(25);
    fTaker.OnTimerUpdate();
  }
  // Ticks until the taker is idle; the time that took.
  qint64 RunToIdle(int maxTicks = 1000) {
    const qint64 start = fClock.NowMs();
    // The loop stops at maxTicks even if the take still runs, so a take that never ends fails the
    // later checks instead of hanging. The default of 1000 ticks is 25 s of fake time.
    for (int i = 0; i < maxTicks && fTaker.CheckTakeRunning(); ++i) Tick();
    return fClock.NowMs() - start;
  }
  // The calls that change the devices (the questions left out).
  QStringList Sent() const {
    QStringList sent;
    // Calls starting with Get or Check are dropped; everything else, including
    // FilterDeviceByIndex, is kept in the order sent.
    for (const QString& call : fDevices.Calls())
      if (!call.startsWith(QLatin1String("Get")) && !call.startsWith(QLatin1String("Check"))) sent << call;
    return sent;
  }

  // Starts 1 s before the 32-bit tick count wraps: every wait crosses it.
  TkvScopedFakeClock fClock{(qint64(1) << 32) - 1000};
  TShowSources fShow;
  TFakeMultiDriver fDevices;
  TkvScreen fScreen;
  // Only screen index 2 resolves to fScreen. Any other index yields nullptr, which the
  // missing-screen test relies on with index 0.
  TkvSourceTaker fTaker{[this](int index) { return index == 2 ? &fScreen : nullptr; }};
  int fEnds = 0;
};

// Two ticks reach tsWaitReady having sent only the preparation: the same layer settings per device
// behind each filter, then keying switched off, and no take yet.
TEST_F(SourceTakerTest, BlackOnTern2IsElement1000OnInput0WithoutKeying) {
  fTaker.TakeBlack(2);
  EXPECT_TRUE(fTaker.GetTaking());
  Tick();
  Tick();
  EXPECT_EQ(fTaker.GetState(), tsWaitReady);
  EXPECT_EQ(Sent(), (QStringList{
                        "SetDevicesResetPresetElementsAssignment(False, 1)",
                        "SetDevicesResetPresetElementsAssignment(False, 2)",
                        "SetDeviceAssignPresetElementsToLayers(0, 0, 2, 1, /1000/, [1000], /-1/, /0/)",
                        "SetDeviceAssignPresetElementsToLayers(1, 0, 2, 1, /1000/, [1000], /-1/, /0/)",
                        "SetDevicesPresetEmpty(False, 2, 2)",
                        "FilterDeviceByIndex(0)",
                        "SetDevicesPresetLayerTransition(True, 2, 1, 2, 2, 2, 2)",
                        "SetDevicesPresetLayerAlpha(True, 2, 1, 0)",
                        "SetDevicesPresetLayerSource(True, 2, 1, -1)",
                        "SetDevicesPresetLayerInput(True, 2, 1, 1, 0)",
                        "FilterDeviceByIndex(1)",
                        "SetDevicesPresetLayerTransition(True, 2, 1, 2, 2, 2, 2)",
                        "SetDevicesPresetLayerAlpha(True, 2, 1, 0)",
                        "SetDevicesPresetLayerSource(True, 2, 1, -1)",
                        "SetDevicesPresetLayerInput(True, 2, 1, 1, 0)",
                        "SetDevicesPresetKeyingEnable(False, 2, False)",
                    }));
  // Clearing here separates the preparation from the take phase checked below.
  fDevices.ClearCalls();
  fDevices.SetAnswer("CheckDevicesTakeAvailable", true);
  // Each sequence answers true once and then false, so the devices report waiting and then a
  // running take that finishes. This lets the taker end well before RunToIdle's limit.
  fDevices.SetAnswerSequence("CheckDevicesWaiting", {true, false});
  fDevices.SetAnswerSequence("CheckDevicesTakeRunning", {true, false});
  RunToIdle();
  // The whole take phase is three setters: mark the take started, fire the take, then copy the
  // element assignment with arguments 2 and 1.
  EXPECT_EQ(Sent(), (QStringList{"SetDevicesWaiting(False, dwTakeStarted)", "SetDevicesTake(False)",
                                 "SetDevicesCopyPresetElementsAssignment(False, 2, 1)"}));
  EXPECT_EQ(fEnds, 1);
  // Once ended, the taker no longer names a screen.
  EXPECT_EQ(fTaker.GetScreenIndex(), -1);
}

TEST_F(SourceTakerTest, AKeyedLiveSourceOnTern2GetsAnInputAndItsKeyingAndKeepsItAfterTheTake) {
  TkvSource& source = Live(5, sktDSKChroma);
  source.SetKeyingChromaRedLevel(10);
  source.SetKeyingChromaGreenLevel(20);
  source.SetKeyingChromaBluelevel(30);
  source.SetKeyingTolerance(4);
  source.SetKeyingInvert(true);
  source.SetKeyingShadow(7);
  fScreen.GetInputs().GetItem(5)->SetAssignedSource(apsNext, 9);  // a stale reservation of its input
  fTaker.TakeSource(2, 5);
  Tick();
  EXPECT_EQ(fTaker.GetInputIndex(), 6) << "the stale reservation was released first";
  Tick();
  const QStringList sent = Sent();
  // Device 0's assignment now carries source 5 and input 6 where black had -1 and 0.
  EXPECT_TRUE(sent.contains("SetDeviceAssignPresetElementsToLayers(0, 0, 2, 1, /1000/, [1000], /5/, /6/)"));
  EXPECT_TRUE(sent.contains("SetDevicesPresetLayerInput(True, 2, 1, 1, 6)"));
  // Slicing from the keying enable to the end makes the equality also prove that nothing is sent
  // after the keying settings. The shadow level 7 goes out as the DSK alpha setting.
  const QStringList keying = sent.mid(sent.indexOf("SetDevicesPresetKeyingEnable(False, 2, True)"));
  EXPECT_EQ(keying,
            (QStringList{"SetDevicesPresetKeyingEnable(False, 2, True)", "SetDevicesPresetKeyingSource(False, 2, 5)",
                         "SetDevicesSourceSettingsKeyingType(False, 5, 4)",
                         "SetDevicesSourceSettingsKeyingInvert(False, 5, True)",
                         "SetDevicesSourceSettingsKeyingChromaRedLevel(False, 5, 10)",
                         "SetDevicesSourceSettingsKeyingChromaGreenLevel(False, 5, 20)",
                         "SetDevicesSourceSettingsKeyingChromaBlueLevel(False, 5, 30)",
                         "SetDevicesSourceSettingsKeyingTolerance(False, 5, 4)",
                         "SetDevicesSourceSettingsKeyingDSKAlpha(False, 5, 7)"}));
  // From here on the devices report the take available, so the taker can leave its wait for
  // readiness.
  fDevices.SetAnswer("CheckDevicesTakeAvailable", true);
  RunToIdle();
  EXPECT_EQ(fEnds, 1);
  // After the take the reservation has moved: input 5 holds source 5 as actual and no input keeps
  // it as next.
  EXPECT_EQ(fScreen.GetInputs().GetSourceInput(apsActual, 5), 5) << "the source is on air on its input";
  EXPECT_EQ(fScreen.GetInputs().GetSourceInput(apsNext, 5), -1);
}

TEST_F(SourceTakerTest, ASecondStartAndOutOfRangeStartsAreIgnored) {
  // Source index 48 is one past the last of the 48 sources. Screens 6 and -1 are rejected too, so
  // none of the three starts runs.
  fTaker.TakeSource(2, 48);
  fTaker.TakeSource(6, 0);
  fTaker.TakeBlack(-1);
  EXPECT_FALSE(fTaker.CheckTakeRunning());
  Live(3);
  fTaker.TakeBlack(2);
  Tick();
  // A take is already under way, so this start is ignored. The source index stays -1 and only
  // black's layer source is sent.
  fTaker.TakeSource(2, 3);
  EXPECT_EQ(fTaker.GetSourceIndex(), -1);
  Tick();
  EXPECT_TRUE(Sent().contains("SetDevicesPresetLayerSource(True, 2, 1, -1)"));
  // Joining all calls lets one substring search cover every setter ending in Source that names
  // source 3.
  EXPECT_FALSE(Sent().join(' ').contains("Source(True, 2, 1, 3)"));
}

TEST_F(SourceTakerTest, PavoEndsAtOnceWithoutTouchingTheDevices) {
  fScreen.SetScreenType(astPavo);
  fScreen.fScreenInitialized = true;
  // Clears the calls that changing the type may have caused, so the final check sees only the
  // take.
  fDevices.ClearCalls();
  fTaker.TakeSource(2, 0);
  Tick();
  EXPECT_FALSE(fTaker.CheckTakeRunning());
  EXPECT_EQ(fEnds, 1);
  // Not even a query reaches the devices, yet the end callback still runs once.
  EXPECT_TRUE(fDevices.Calls().isEmpty());
}

TEST_F(SourceTakerTest, AScreenNotInitialisedOrMissingReturnsToIdleSilently) {
  fScreen.fScreenInitialized = false;
  fTaker.TakeBlack(2);
  Tick();
  EXPECT_FALSE(fTaker.CheckTakeRunning());
  fTaker.TakeBlack(0);  // no such screen in the show
  Tick();
  EXPECT_FALSE(fTaker.CheckTakeRunning());
  // Unlike Pavo, neither silent return calls the end callback.
  EXPECT_EQ(fEnds, 0);
  EXPECT_TRUE(fDevices.Calls().isEmpty());
}

TEST_F(SourceTakerTest, ADeviceValueOutOfRangeDoesNotStopTheTake) {
  // Out-of-range answers on the transition setter and on the assignment copy. The take must still
  // fire and end once.
  fDevices.SetRangeError("SetDevicesPresetLayerTransition");
  fDevices.SetRangeError("SetDevicesCopyPresetElementsAssignment");
  fDevices.SetAnswer("CheckDevicesTakeAvailable", true);
  fTaker.TakeBlack(2);
  // 100 ticks bound the run to 2.5 s of fake time.
  RunToIdle(100);
  EXPECT_EQ(fEnds, 1);
  EXPECT_TRUE(Sent().contains("SetDevicesTake(False)"));
}

TEST_F(SourceTakerTest, TernFadesTheBackgroundToTheReservedInput) {
  fScreen.SetScreenType(astTern);
  fScreen.fScreenInitialized = true;
  Live(4);
  fScreen.GetInputs().GetItem(0)->SetAssignedSource(apsNext, 4);  // left over: swapped onto program first
  // Preview channel and take available both answer true, and the running take reports once and
  // then ends.
  fDevices.SetAnswer("CheckDevicesPreviewChannel", true);
  fDevices.SetAnswer("CheckDevicesTakeAvailable", true);
  fDevices.SetAnswerSequence("CheckDevicesTakeRunning", {true, false});
  fTaker.TakeSource(2, 4);
  const qint64 took = RunToIdle();
  EXPECT_EQ(fEnds, 1);
  // The reserved input 0 is reused rather than a new one taken.
  EXPECT_EQ(fTaker.GetInputIndex(), 0);
  const QStringList sent = Sent();
  ASSERT_FALSE(sent.isEmpty());
  // The fade starts with the background effect before any other setter.
  EXPECT_EQ(sent.first(), "SetDevicesBackgroundEffect(False, 2, 2)");
  EXPECT_TRUE(sent.contains("SetDevicesPreviewChannel(False, 1)")) << "the source stays on the input it is on air on";
  EXPECT_EQ(sent.last(), "SetDevicesStartEffect(False)");
  EXPECT_GE(took, 1500) << "the extra wait after the effect";
  EXPECT_LT(took, 2000);
}

struct TTimeOutCase {
  const char* Name;
  TKorvaScreenType Family;
  qint64 AtLeastMs;  // the waits that must run out before the end
};
// gtest prints each case by its name in failure messages.
void PrintTo(const TTimeOutCase& c, std::ostream* os) { *os << c.Name; }

class SourceTakerTimeOut : public SourceTakerTest, public ::testing::WithParamInterface<TTimeOutCase> {};

TEST_P(SourceTakerTimeOut, SilentDevicesStillEndTheTake) {
  fScreen.SetScreenType(GetParam().Family);
  fScreen.fScreenInitialized = true;
  // The devices report a running take forever and never answer the other checks, so only the
  // taker's own time-outs can end the take.
  fDevices.SetAnswer("CheckDevicesTakeRunning", true);
  fTaker.TakeBlack(2);
  const qint64 took = RunToIdle();
  EXPECT_EQ(fEnds, 1);
  EXPECT_GE(took, GetParam().AtLeastMs);
  // The 200 ms slack is eight ticks. Tern's case expects 1500 ms more than Tern2's, and neither
  // may fire the take or start the effect.
  EXPECT_LE(took, GetParam().AtLeastMs + 200);
  EXPECT_FALSE(Sent().contains("SetDevicesTake(False)"));
  EXPECT_FALSE(Sent().contains("SetDevicesStartEffect(False)"));
}

// The generator names each instance after the case's Name, giving
// Families/SourceTakerTimeOut.SilentDevicesStillEndTheTake/Tern and /Tern2.
INSTANTIATE_TEST_SUITE_P(Families, SourceTakerTimeOut,
                         ::testing::Values(TTimeOutCase{"Tern", astTern, 5000 + 1500},
                                           TTimeOutCase{"Tern2", astTern2, 5000}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
