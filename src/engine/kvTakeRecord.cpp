/*
 * Answers, for one take record's wait, whether the devices now meet its condition, by mapping each
 * wait to one or two device checks; the 25 ms tick uses the answer to resume a waiting take before
 * its deadline.
 */
#include "kvTakeRecord.h"

// Voie reaches only the channel waits (Ichm, Ichp, Ichp_Takeeva1); every other case ignores it.
bool KvTakeWaitMet(IMultiDriver& devices, TTake_Wait wait, int voie) {
  switch (wait) {
    case waitTake_Nothing:
    case waitTake_SwitchMatrix:
    case waitTake_Tpo:
      // These return false whatever the devices report, so such a take resumes only once
      // TkvTakeRecord::TimedOut finds its deadline passed.
      return false;
    case waitTake_Started:
    // The Singles waits are tested here only by the waiting mark, not by channel, take-available
    // or T-bar position.
    case waitTake_Singles_Ichp:
    case waitTake_Singles_Takeeva1:
    case waitTake_Singles_Tbar16383:
    case waitTake_Singles_Effon0_Tbar0:
      // The devices clear their waiting mark once they did what they were told.
      return !devices.CheckDevicesWaiting(false);
    case waitTake_Ended:
      return !devices.CheckDevicesTakeRunning(false);
    case waitTake_Ichm:
      return devices.CheckDevicesMainChannel(false, voie);
    case waitTake_Ichp:
      return devices.CheckDevicesPreviewChannel(false, voie);
    case waitTake_Takeeva0:
      return devices.CheckDevicesAllNotTakeAvailable(false);
    case waitTake_Takeeva1:
      return devices.CheckDevicesTakeAvailable(false);
    case waitTake_Ichp_Takeeva1:
      return devices.CheckDevicesPreviewChannel(false, voie) && devices.CheckDevicesTakeAvailable(false);
    case waitTake_Effon0:
      return !devices.CheckDevicesEffectOn(false);
    case waitTake_Effon1:
      return devices.CheckDevicesAllEffectOn(false);
    case waitTake_Tbar16383:
      return devices.CheckDevicesTBarPosition(false, 16383);
    case waitTake_Effon0_Tbar0:
      return !devices.CheckDevicesEffectOn(false) && devices.CheckDevicesTBarPosition(false, 0);
    case waitTake_PresetCopyStarted:
      return devices.CheckDevicesPresetCopy(false);
    case waitTake_PresetCopyEnded:
      return !devices.CheckDevicesPresetCopy(false);
    case waitTake_LayerCopyStarted:
      return devices.CheckDevicesPresetLayerCopy(false);
    case waitTake_LayerCopyEnded:
      return !devices.CheckDevicesPresetLayerCopy(false);
  }
  return false;
}
