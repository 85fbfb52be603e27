// The device sequences that initialise a screen, against the recording multi-driver,
// with the waits between the calls; the waits run on a fake clock.

#include <gtest/gtest.h>

#include <QStringList>

#include "FakeMultiDriver.h"
#include "kvScreenInit.h"

namespace {

// Runs a sequence and gives the device calls (queries left out) with the waits between
// them, as "Wait(ms)" for a plain wait and "WaitDevices(ms)" for the time a wait on the
// devices took.
class InitSequence : public ::testing::Test {
 protected:
  // The fake reports one frame, one video input and two tallies. Tally 1's trigger of 9 and the
  // vertical 64-pixel soft edge show up later as call arguments. The settings point at the
  // fixture's lists, so those lists must outlive Run.
  void SetUp() override {
    fFake.SetAnswer("GetMaxFrames", 1);
    fFake.SetAnswer("GetMaxVideoInputs", 1);
    fFake.SetAnswer("GetMaxTallys", 2);
    fTallys.GetItem(1)->SetTrigger(9);
    fSettings.ScreenMode = asmSEB;
    fSettings.SoftedgeType = astVertical;
    fSettings.SoftedgeCovering = 64;
    fSettings.Outputs = &fOutputs;
    fSettings.Inputs = &fInputs;
    fSettings.Tallys = &fTallys;
  }
  // Returns the device calls and waits in the order they happened. Queries starting with Get and
  // the CheckDevicesWaiting polls are left out, so the list holds only what changes the devices.
  QStringList Run() {
    QStringList sequence;
    int recorded = 0;
    // recorded is the index of the next call not yet copied. This keeps repeated calls to
    // takeCalls from adding the same call twice.
    const auto takeCalls = [&] {
      const QStringList calls = fFake.Calls();
      for (; recorded < calls.size(); ++recorded)
        if (!calls[recorded].startsWith("Get") && !calls[recorded].startsWith("CheckDevicesWaiting"))
          sequence << calls[recorded];
    };
    // This stands in for real waiting. It flushes the calls so far, polls done() in 25 ms steps
    // without sleeping, and returns whether done() ever became true.
    const TkvWaitFunction wait = [&](const std::function<bool()>& done, int timeoutMs) {
      takeCalls();
      int waited = 0;
      bool finished = done();
      // If done() never returns true, waited rises to the timeout, giving Wait(300) for a 300 ms
      // wait. If the answers are true, true, true, false, the fourth poll finishes after three
      // steps, giving WaitDevices(75).
      for (; !finished && waited < timeoutMs; waited += 25) finished = done();
      // The fake's log is cleared and recorded is reset to 0 together. Without the reset, calls
      // made after the wait would be skipped as already copied.
      fFake.ClearCalls();
      recorded = 0;
      // The label tells a wait on the devices, whose timeout is kWaitDevicesMaxMs, apart from a
      // fixed pause.
      sequence << (timeoutMs == kWaitDevicesMaxMs ? QStringLiteral("WaitDevices(%1)") : QStringLiteral("Wait(%1)"))
                      .arg(waited);
      return finished;
    };
    KvInitDevices(fFake, fSettings, wait);
    takeCalls();
    return sequence;
  }

  TFakeMultiDriver fFake;
  TkvOutputList fOutputs;
  TkvInputList fInputs;
  TkvTallyList fTallys;
  TkvScreenSettings fSettings;
};

TEST_F(InitSequence, FirstFamily) {
  fSettings.ScreenType = astTern;
  fOutputs.GetItem(1)->SetTernFormatRate(36);
  fInputs.GetItem(0)->SetVCRMode(true);
  // The tern rate of 36 is set only on output 1, so only that output's
  // SetDevicesFormatRateOnOutput differs from the others. Input 0's VCR mode and tally 1's trigger
  // of 9 appear as call arguments.
  const QStringList expected = {"SetDevicesStopEffect(False, False)",
                                "SetDevicesSwitcherMode(False, 1)",
                                "Wait(300)",
                                "SetDevicesInitialState(False)",
                                "SetDevicesCurrentChannel(False, 0)",
                                "SetDevicesSettingsOnChannel(False, True, True)",
                                "SetDevicesFormatRateOnOutput(False, 0, 5, 0)",
                                "SetDevicesReferenceOnOutput(False, 0, 0, 1)",
                                "SetDevicesSyncTypeOnOutput(False, 0, 0)",
                                "SetDevicesAspectRatioOnOutput(False, 0, 0)",
                                "SetDevicesFormatRateOnOutput(False, 1, 36, 0)",
                                "SetDevicesReferenceOnOutput(False, 1, 0, 1)",
                                "SetDevicesSyncTypeOnOutput(False, 1, 0)",
                                "SetDevicesAspectRatioOnOutput(False, 1, 0)",
                                "SetDevicesFormatRateOnOutput(False, 2, 5, 0)",
                                "SetDevicesReferenceOnOutput(False, 2, 0, 1)",
                                "SetDevicesSyncTypeOnOutput(False, 2, 0)",
                                "SetDevicesAspectRatioOnOutput(False, 2, 0)",
                                "Wait(150)",
                                "SetDevicesFrameOnChannel(False, 1)",
                                "Wait(250)",
                                "CheckDevicesFrameAssignmentOnChannel(False, 1)",
                                "SetDevicesFrameOnChannel(False, 0)",
                                "Wait(150)",
                                "SetDevicesCurrentChannel(False, 1)",
                                "Wait(150)",
                                "SetDevicesSignalTypeOnChannel(False, 8)",
                                "SetDevicesSignalStandardOnChannel(False, 0)",
                                "SetDevicesVideoSyncOnChannel(False, False)",
                                "SetDevicesChargeSyncOnChannel(False, False)",
                                "SetDevicesVCRModeOnChannel(False, True)",
                                "SetDevicesExtendedOnChannel(False, True)",
                                "SetDevicesTallyTrigger(False, 0, 0)",
                                "SetDevicesTallyTrigger(False, 1, 9)",
                                "SetDevicesSoftEdgeType(False, 1)",
                                "SetDevicesSoftEdgeOverlap(False, 64)",
                                "SetDevicesSoftEdgeEnableCurves(False, True)",
                                "ApplyDevicesSoftEdgePlacement(False)",
                                "ApplyDevicesSoftEdgeBlackSize(False, 0)",
                                "ApplyDevicesSoftEdgeRGBLevels(False, 0)",
                                "ApplyDevicesSoftEdgeBlackSize(False, 1)",
                                "ApplyDevicesSoftEdgeRGBLevels(False, 1)"};
  // Joining both lists gives a failure message that shows the whole sequence line by line, instead
  // of only a size or a single element.
  EXPECT_EQ(Run().join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(InitSequence, ThirdFamilyWaitsForTheDevicesAfterTheMode) {
  fSettings.ScreenType = astTern2;
  // These answers make the wait on the devices end at the fourth poll, so WaitDevices(75) must
  // follow directly after the switcher mode.
  fFake.SetAnswerSequence("CheckDevicesWaiting", {true, true, true, false});
  fInputs.GetItem(0)->SetPlug(aipSDI);
  fInputs.GetItem(0)->SetSignalType(aistVideo_SDI);
  fInputs.GetItem(0)->SetLoadHSync(true);
  const QStringList sequence = Run();
  ASSERT_GE(sequence.size(), 4);
  EXPECT_EQ(sequence.mid(0, 4),
            QStringList({"SetDevicesVarFilter(False, False, False)", "SetDevicesSwitcherMode(False, 1)",
                         "WaitDevices(75)", "SetDevicesInitialState(False)"}));
  EXPECT_TRUE(sequence.contains("SetDevicesRecordingMode(False, 0)"));
  const QStringList tail = {"ApplyDevicesSoftEdgeRGBLevels(False, 1)", "ApplyDevicesSoftEdgeCurve(False, 0)",
                            "SetDevicesPresetSimplified(False, 1)", "SetDevicesPresetSimplified(False, 2)"};
  EXPECT_EQ(sequence.mid(sequence.size() - 4), tail);
  // Input 0's plug settings must come as a block of six consecutive calls starting at its
  // SetDevicesInputPlug. They are found by value because the calls before them depend on the
  // lists' defaults.
  const int plug = int(sequence.indexOf("SetDevicesInputPlug(False, 0, 2)"));
  ASSERT_GE(plug, 0);
  EXPECT_EQ(sequence.mid(plug, 6),
            QStringList(
                {"SetDevicesInputPlug(False, 0, 2)", "SetDevicesInputPlugSignalType(False, 0, 2, 12)",
                 "SetDevicesInputPlugSignalStandard(False, 0, 2, 0)", "SetDevicesInputPlugLoadHSync(False, 0, 2, True)",
                 "SetDevicesInputPlugEDIDFormat(False, 0, 2, 19)", "SetDevicesInputPlugEDIDRate(False, 0, 2, 1)"}));
}

TEST_F(InitSequence, SilentDevicesEndTheWaitAfterTenSeconds) {
  fSettings.ScreenType = astTern2;
  // The devices never stop reporting that they are waiting, so the wait runs its full timeout and
  // shows up as WaitDevices(10000).
  fFake.SetAnswer("CheckDevicesWaiting", true);
  EXPECT_TRUE(Run().contains("WaitDevices(10000)"));
}

}  // namespace
