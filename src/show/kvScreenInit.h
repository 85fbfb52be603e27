#pragma once
// Bringing a screen's devices into the state the screen describes: switcher mode,
// outputs, inputs, frames, tallies and the soft edge, in the order the devices need
// (a device takes a channel's settings only once that channel is current, and a frame
// only once its channel has had time to switch). Every step goes through the screen's
// IMultiDriver to all its devices; the waits go through the injected wait function, so
// timers and device traffic go on while the sequence waits, and tests run it on the
// fake clock.

#include <functional>

#include "KvMultiDriver.h"
#include "kvInput.h"
#include "kvOutput.h"
#include "kvTally.h"
#include "kvTypes.h"

// Waits until Done answers true or TimeoutMs have passed, processing events; returns
// Done's last answer. A plain wait of n ms is Wait(never, n).
using TkvWaitFunction = std::function<bool(const std::function<bool()>& done, int timeoutMs)>;

// The waits of the sequence, processing events.
TkvWaitFunction KvProcessingWait();

// What the sequence sends: the screen's settings. The lists are not owned.
struct TkvScreenSettings {
  TKorvaScreenType ScreenType = astTern2;
  TKorvaScreenMode ScreenMode = asmMixer;
  TKorvaSoftedgeType SoftedgeType = astHorizontal;
  int SoftedgeCovering = 0;
  const TkvOutputList* Outputs = nullptr;
  const TkvInputList* Inputs = nullptr;
  const TkvTallyList* Tallys = nullptr;
};

inline constexpr int kWaitDevicesMaxMs = 10000;

// Processes events until no device is waiting any more or 10 000 ms have passed.
void KvWaitDevices(IMultiDriver& devices, const TkvWaitFunction& wait);
// Sends the whole sequence of the screen's family to all devices.
void KvInitDevices(IMultiDriver& devices, const TkvScreenSettings& screen, const TkvWaitFunction& wait);
