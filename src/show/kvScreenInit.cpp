/*
 * Sends a screen's settings to all its devices, in a fixed order, through IMultiDriver.
 * KvInitDevices picks the second-generation sequence for astTern2 and the first-generation one for
 * any other type. Both sequences end with InitCommon, which sets the tallies and the soft edge.
 * The first sequence pauses for fixed times through Sleep, while the second waits until the
 * devices stop reporting that they are waiting. Every pause goes through the injected
 * TkvWaitFunction.
 */
#include "kvScreenInit.h"

#include "kvClock.h"
#include "kvTimer.h"

namespace {

// Passed as the filter flag of each IMultiDriver call, so the settings reach all devices of the
// screen.
constexpr bool kAll = false;  // every device of the screen, not the filtered ones

void Sleep(const TkvWaitFunction& wait, int ms) {
  // The predicate never turns true, so only the timeout, or the wait function's own stop, ends the
  // wait.
  wait([] { return false; }, ms);
}

// Tallies and soft edge: the same for every family.
void InitCommon(IMultiDriver& devices, const TkvScreenSettings& screen) {
  // Each tally the devices offer gets a trigger. A tally missing from the screen's list, or a
  // missing list, gets trigger 0.
  for (int tally = 0; tally < devices.GetMaxTallys(); ++tally) {
    const TkvTally* item = screen.Tallys ? screen.Tallys->GetItem(tally) : nullptr;
    devices.SetDevicesTallyTrigger(kAll, tally, item ? item->GetTrigger() : 0);
  }
  devices.SetDevicesSoftEdgeType(kAll, screen.SoftedgeType);
  devices.SetDevicesSoftEdgeOverlap(kAll, screen.SoftedgeCovering);
  devices.SetDevicesSoftEdgeEnableCurves(kAll, true);
  devices.ApplyDevicesSoftEdgePlacement(kAll);
  for (int side = 0; side < 2; ++side) {
    devices.ApplyDevicesSoftEdgeBlackSize(kAll, side);
    devices.ApplyDevicesSoftEdgeRGBLevels(kAll, side);
  }
}

void InitFirstGeneration(IMultiDriver& devices, const TkvScreenSettings& screen, const TkvWaitFunction& wait) {
  devices.SetDevicesStopEffect(kAll, false);
  devices.SetDevicesSwitcherMode(kAll, screen.ScreenMode);
  // This sequence pauses for fixed times where the second generation polls KvWaitDevices.
  Sleep(wait, 300);
  devices.SetDevicesInitialState(kAll);
  devices.SetDevicesCurrentChannel(kAll, 0);
  devices.SetDevicesSettingsOnChannel(kAll, true, true);
  for (int o = 0; screen.Outputs && o < screen.Outputs->Count(); ++o) {
    const TkvOutput& output = *screen.Outputs->GetItem(o);
    devices.SetDevicesFormatRateOnOutput(kAll, o, output.GetTernFormatRate(), 0);
    devices.SetDevicesReferenceOnOutput(kAll, o, output.GetTernReference(), 1);
    devices.SetDevicesSyncTypeOnOutput(kAll, o, output.GetTernSynchroType());
    devices.SetDevicesAspectRatioOnOutput(kAll, o, output.GetTernAspectRatio());
  }
  Sleep(wait, 150);
  // Frames are numbered from 1. Each is set, given 250 ms and then checked, and frame 0 is set
  // once the loop ends.
  for (int frame = 1; frame <= devices.GetMaxFrames(); ++frame) {
    devices.SetDevicesFrameOnChannel(kAll, frame);
    Sleep(wait, 250);
    devices.CheckDevicesFrameAssignmentOnChannel(kAll, frame);
  }
  devices.SetDevicesFrameOnChannel(kAll, 0);
  Sleep(wait, 150);
  for (int i = 0; i < devices.GetMaxVideoInputs(); ++i) {
    // Input i sits on channel i + 1. The channel is made current and given 150 ms before its
    // settings go out, and the pause happens even when no input describes the channel.
    devices.SetDevicesCurrentChannel(kAll, i + 1);
    Sleep(wait, 150);
    const TkvInput* input = screen.Inputs ? screen.Inputs->GetItem(i) : nullptr;
    if (!input) continue;  // a device with more inputs than the screen describes
    devices.SetDevicesSignalTypeOnChannel(kAll, input->GetTernSignalType());
    devices.SetDevicesSignalStandardOnChannel(kAll, input->GetTernSignalStandard());
    devices.SetDevicesVideoSyncOnChannel(kAll, input->GetSynchronized());
    devices.SetDevicesChargeSyncOnChannel(kAll, input->GetLoadHSync());
    devices.SetDevicesVCRModeOnChannel(kAll, input->GetVCRMode());
    devices.SetDevicesExtendedOnChannel(kAll, true);
  }
  InitCommon(devices, screen);
}

void InitSecondGeneration(IMultiDriver& devices, const TkvScreenSettings& screen, const TkvWaitFunction& wait) {
  devices.SetDevicesVarFilter(kAll, false, false);
  devices.SetDevicesSwitcherMode(kAll, screen.ScreenMode);
  KvWaitDevices(devices, wait);
  devices.SetDevicesInitialState(kAll);
  for (int o = 0; screen.Outputs && o < screen.Outputs->Count(); ++o) {
    const TkvOutput& output = *screen.Outputs->GetItem(o);
    devices.SetDevicesFormatRateOnOutput(kAll, o, output.GetFormat(), output.GetRate());
    devices.SetDevicesSignalTypeOnOutput(kAll, o, output.GetSignalTypeAnalog(), output.GetSignalTypeDigital());
    devices.SetDevicesReferenceOnOutput(kAll, o, output.GetReference(), output.GetReferenceFactor());
  }
  // The recording mode goes out only when the output list has an item at the recording index.
  if (const TkvOutput* recording = screen.Outputs ? screen.Outputs->GetItem(TkvOutputList::kRecordingOutput) : nullptr)
    devices.SetDevicesRecordingMode(kAll, recording->GetRecordingMode());
  for (int i = 0; i < devices.GetMaxVideoInputs(); ++i) {
    const TkvInput* input = screen.Inputs ? screen.Inputs->GetItem(i) : nullptr;
    if (!input) continue;
    const int plug = input->GetPlug();
    devices.SetDevicesInputPlug(kAll, i, plug);
    devices.SetDevicesInputPlugSignalType(kAll, i, plug, input->GetSignalType());
    devices.SetDevicesInputPlugSignalStandard(kAll, i, plug, input->GetSignalStandard());
    devices.SetDevicesInputPlugLoadHSync(kAll, i, plug, input->GetLoadHSync());
    devices.SetDevicesInputPlugEDIDFormat(kAll, i, plug, input->GetEDIDFormat());
    devices.SetDevicesInputPlugEDIDRate(kAll, i, plug, input->GetEDIDRate());
  }
  // The soft-edge curve and both presets are sent after the common soft-edge settings.
  InitCommon(devices, screen);
  devices.ApplyDevicesSoftEdgeCurve(kAll, 0);
  devices.SetDevicesPresetSimplified(kAll, apsActual);
  devices.SetDevicesPresetSimplified(kAll, apsNext);
}

}  // namespace

TkvWaitFunction KvProcessingWait() {
  return [](const std::function<bool()>& done, int timeoutMs) {
    TkvDeadline deadline;
    deadline.Start(timeoutMs);
    // Short slices, so that the wait notices Done soon after it turns true.
    while (!done() && !deadline.Expired() && !KorvaIsClosing())
      SleepAndProcess(int(qMin<qint64>(10, deadline.RemainingMs())));
    // Done is asked once more, so a condition that turned true during the last slice still counts.
    return done();
  };
}

void KvWaitDevices(IMultiDriver& devices, const TkvWaitFunction& wait) {
  wait([&devices] { return !devices.CheckDevicesWaiting(kAll); }, kWaitDevicesMaxMs);
}

void KvInitDevices(IMultiDriver& devices, const TkvScreenSettings& screen, const TkvWaitFunction& wait) {
  // Only astTern2 takes the second-generation sequence; every other type, astPavo included, gets
  // the first.
  if (screen.ScreenType == astTern2)
    InitSecondGeneration(devices, screen, wait);
  else
    InitFirstGeneration(devices, screen, wait);
}
