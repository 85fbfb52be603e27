// The Tern2 take machines against recording device groups, stepped on the fake clock.

#include <gmock/gmock.h>

#include "TakeEngineFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Tern2Take : public TakeEngineFixture {
 protected:
  // Every wait of a device take is met at once.
  void DevicesAnswer(int s) { fFakes[s].SetAnswer("CheckDevicesTakeAvailable", true); }
};

TEST_F(Tern2Take, NotSequencedTakeFiresOneDeviceTakeAndSwapsPresets) {
  SimpleChange(0);
  DevicesAnswer(0);
  fEngine.Take(0);
  EXPECT_TRUE(Record(0).fTakeRunning);
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_Takeeva1);
  EXPECT_THAT(fFakes[0].Sent(), IsEmpty());  // nothing before the devices are take-available

  Run(25);  // ready: the take is fired
  EXPECT_THAT(fFakes[0].Sent(), ElementsAre("SetDevicesWaiting(False, dwTakeStarted)", "SetDevicesTake(False)"));
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_Started);
  Run(25);  // started: waits for the end of the transition
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_Takeeva1);
  EXPECT_TRUE(Record(0).fTakeRunning);
  Run(25);

  EXPECT_FALSE(Record(0).fTakeRunning);
  EXPECT_EQ(Record(0).fTakeState, stTake_Start);
  EXPECT_EQ(fFakes[0].Sent().last(), "SetDevicesCopyPresetElementsAssignment(False, 2, 1)");
  EXPECT_EQ(Screen(0).fActualPresetIndex, kNext);
  EXPECT_EQ(Screen(0).fPreviousPresetIndex, kProgram);
  EXPECT_EQ(Screen(0).GetPresets().GetItem(kNext)->GetPresetStatus(), apsActual);
  EXPECT_EQ(Screen(0).GetPresets().GetItem(kProgram)->GetPresetStatus(), apsUndefined);
  EXPECT_EQ(Screen(0).GetInputs().GetItem(1)->actualSourceIndex, 1);
  EXPECT_EQ(Screen(0).GetInputs().GetItem(1)->nextSourceIndex, -1);
  EXPECT_EQ(Screen(0).fTimeLastTakeEnded, KorvaClock::Tick32());
  EXPECT_EQ(fPage.fUpdates, 2);  // the take started, and ended
}

TEST_F(Tern2Take, DispatchByModeAndDeviceCount) {
  struct Case {
    TKorvaScreenMode mode;
    int devices;
    bool multi;
  };
  for (const Case c : {Case{asmMixer, 1, false}, Case{asmMixer, 2, true}, Case{asmSEB, 4, false},
                       Case{asmMatrix, 3, false}, Case{asmSyncMatrix, 2, false}}) {
    SCOPED_TRACE(testing::Message() << KvEnumName(c.mode).toStdString() << " x" << c.devices);
    Wall(2, c.devices, c.mode);
    SimpleChange(2);
    // A layer leaving a device without a spare scaler: only the multi take counts them.
    Use(2, kProgram, 5, 2);
    fFakes[2].Place(0, 1, 5, 2);
    fFakes[2].SetAnswer("GetMaxScalers", 0);
    fEngine.Take(2);
    // The multi take sees a removal and waits before reordering; the simple one goes
    // straight to the device take.
    EXPECT_EQ(Record(2).fTakeState, c.multi ? stTake_ReorderMain : stTake_Next);
    fEngine.SetShow(Show());  // the next case starts idle
  }
}

TEST_F(Tern2Take, MatrixMoveTakesTheLayerOutThenSwitchesAndLoads) {
  Wall(0, 1, asmSEB);
  Live(2, 7, /*matrixId=*/4);
  Screen(0).GetInputs().GetItem(0)->SetMatrixId(4);
  Screen(0).GetInputs().GetItem(0)->SetMatrixOuput(3);
  Screen(0).SetOnMatrixReady([](int) { return true; });
  QStringList switched;
  Screen(0).SetOnSwitchMatrix([&](int matrix, int input, int output) -> std::optional<int> {
    switched << QStringLiteral("%1:%2>%3").arg(matrix).arg(input).arg(output);
    return 400;
  });
  // Source 0 is on air on input 1, where the matrix source 2 goes next: it must leave first.
  Use(0, kProgram, 0, 0);
  TkvElement& layer = Use(0, kNext, 1, 2);
  layer.SetHPos(10);
  layer.SetTransparency(30);
  layer.SetTransitionOut(trCut);
  layer.SetTransitionDurationOut(7);
  layer.SetTransitionIn(trFading);
  layer.SetTransitionDurationIn(9);
  Input(0, 0, 0, 2);
  fFakes[0].Place(0, 1, 0, 1);  // on air: element 1 on layer 1
  fFakes[0].Place(0, 2, 1, 2);  // next: element 2 on layer 2
  DevicesAnswer(0);

  fEngine.Take(0);
  EXPECT_THAT(fFakes[0].Sent(),
              ElementsAre("FilterDeviceByIndex(0)", "SetDeviceResetPresetElementAssignment(0, 1, 1, 0)"));
  EXPECT_EQ(Record(0).fTakeState, stTake_ReloadMain);
  fFakes[0].ClearCalls();
  fFakes[0].SetAnswerSequence("CheckDevicesPresetCopy", {true, false});
  Run(75);  // the program memory is copied to preview, then emptied of what leaves
  EXPECT_THAT(fFakes[0].Sent(), ElementsAre("SetDevicesPresetCopy(False, 1, 2)", "SetDevicesPresetEmpty(False, 1, 2)"));
  fFakes[0].ClearCalls();
  Run(75);  // the device take that takes the layer out
  EXPECT_THAT(fFakes[0].Sent(), ElementsAre("SetDevicesWaiting(False, dwTakeStarted)", "SetDevicesTake(False)"));
  EXPECT_THAT(switched, ElementsAre("4:7>3"));
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_SwitchMatrix);
  fFakes[0].ClearCalls();

  Run(400);  // the router's time, whatever the devices answer
  EXPECT_EQ(Record(0).fTakeWaiting, waitTake_SwitchMatrix);
  Run(25);
  EXPECT_THAT(fFakes[0].Sent(),
              ElementsAre("SetDevicesWaiting(False, dwNothing)", "SetDevicesPresetEmpty(False, 2, 2)",
                          "FilterDeviceByIndex(0)", "SetDevicesPresetLayerTransition(True, 2, 2, 2, 9, 0, 7)",
                          "SetDevicesPresetLayerPosition(True, 2, 2, (10, 0))",
                          "SetDevicesPresetLayerSize(True, 2, 2, (320, 200))",
                          "SetDevicesPresetLayerMaskPosition(True, 2, 2, (32768, 32768))",
                          "SetDevicesPresetLayerMaskSize(True, 2, 2, (0, 0))",
                          "SetDevicesPresetLayerBorder(True, 2, 2, 0, (10, 10), 0, 60, 2)",
                          "SetDevicesPresetLayerAlpha(True, 2, 2, 30)", "SetDevicesPresetLayerSource(True, 2, 2, 2)",
                          "SetDevicesPresetLayerInput(True, 2, 2, 1, 1)", "FilterDeviceByIndex(0)",
                          "SetDevicesPresetKeyingEnable(True, 2, False)",
                          // the same tick finds the devices ready and fires the take
                          "SetDevicesWaiting(False, dwTakeStarted)", "SetDevicesTake(False)"));
  Run(100);
  EXPECT_FALSE(Record(0).fTakeRunning);
  EXPECT_EQ(Screen(0).fActualPresetIndex, kNext);
}

}  // namespace

namespace {

struct KeyingCase {
  const char* name;
  TkvSourceKeyingType keying;
  std::vector<const char*> sent;
};
void PrintTo(const KeyingCase& c, std::ostream* os) { *os << c.name; }

class Tern2Keying : public TakeEngineFixture, public ::testing::WithParamInterface<KeyingCase> {};

// The preview memory keys the keyed source the next preset uses on each device.
TEST_P(Tern2Keying, KeyingSequenceOfTheKeyedSource) {
  const KeyingCase& c = GetParam();
  TkvSource& keyed = *fSources.GetItem(1);
  keyed.SetKeyingType(c.keying);
  keyed.SetKeyingLumaLevel(40);
  keyed.SetKeyingTolerance(9);
  keyed.SetKeyingChromaRedLevel(1);
  keyed.SetKeyingChromaGreenLevel(2);
  keyed.SetKeyingChromaBluelevel(3);
  keyed.SetKeyingShadow(70);
  // Source 0 moves off input 1 for source 1: a sequenced simple take loads the preview.
  Use(0, kProgram, 0, 0);
  Use(0, kNext, 1, 1);
  Input(0, 0, 0, 1);
  fFakes[0].SetAnswer("CheckDevicesTakeAvailable", true);
  fFakes[0].SetAnswerSequence("CheckDevicesPresetCopy", {true, false});
  fEngine.Take(0);
  Run(300);
  QStringList keying;
  for (const QString& call : fFakes[0].Sent())
    if (call.contains(QLatin1String("Keying"))) keying << call;
  QStringList expected;
  for (const char* call : c.sent) expected << QString::fromLatin1(call);
  EXPECT_EQ(keying.join('\n'), expected.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Types, Tern2Keying,
    ::testing::Values(
        KeyingCase{"None", sktNone, {"SetDevicesPresetKeyingEnable(True, 2, False)"}},
        KeyingCase{
            "Luma",
            sktLuma,
            {"SetDevicesPresetKeyingEnable(True, 2, True)", "SetDevicesPresetKeyingSource(True, 2, 1)",
             "SetDevicesSourceSettingsKeyingType(True, 1, 1)", "SetDevicesSourceSettingsKeyingInvert(True, 1, False)",
             "SetDevicesSourceSettingsKeyingLumaLevel(True, 1, 0, 40)",
             "SetDevicesSourceSettingsKeyingTolerance(True, 1, 9)"}},
        KeyingCase{
            "DSKChroma",
            sktDSKChroma,
            {"SetDevicesPresetKeyingEnable(True, 2, True)", "SetDevicesPresetKeyingSource(True, 2, 1)",
             "SetDevicesSourceSettingsKeyingType(True, 1, 4)", "SetDevicesSourceSettingsKeyingInvert(True, 1, False)",
             "SetDevicesSourceSettingsKeyingChromaRedLevel(True, 1, 1)",
             "SetDevicesSourceSettingsKeyingChromaGreenLevel(True, 1, 2)",
             "SetDevicesSourceSettingsKeyingChromaBlueLevel(True, 1, 3)",
             "SetDevicesSourceSettingsKeyingTolerance(True, 1, 9)",
             "SetDevicesSourceSettingsKeyingDSKAlpha(True, 1, 70)"}}),
    [](const ::testing::TestParamInfo<KeyingCase>& info) { return std::string(info.param.name); });

}  // namespace
