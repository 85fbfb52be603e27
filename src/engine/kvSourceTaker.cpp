/*
 * Runs a full-screen take of one source, or of black, as a timed state machine that advances one
 * step per timer call. TakeSource or TakeBlack put it in tsInitialize. Each OnTimerUpdate then
 * looks the screen up through fScreenOf and hands the step to the family's stepper. The stepper
 * sends device commands and opens a wait (fTick, fTimeOut) that later calls poll. LiveSource and
 * ReserveInput choose the input channel, where 0 is black, and End puts the fields back to idle
 * before it calls the end handler.
 */
#include "kvSourceTaker.h"

#include <QStringList>

#include "IntegerList.h"
#include "KvMultiDriver.h"
#include "SourceKeying.h"
#include "kvClock.h"
#include "kvElement.h"
#include "kvScreen.h"
#include "kvSource.h"
#include "kvSourceContext.h"

namespace {
// Device memory numbers: for the third family, the take is loaded into preview memory, and its
// element assignment is then copied onto program memory.
constexpr int kProgramMemory = 1;
constexpr int kPreviewMemory = 2;
constexpr int kLiveLayers = 1;
}  // namespace

// Reset sets every field to its idle value before the first step.
TkvSourceTaker::TkvSourceTaker(TScreenOf screenOf) : fScreenOf(std::move(screenOf)) { Reset(); }

void TkvSourceTaker::SetOnTakeEnd(std::function<void()> handler) {
  KvSetHandler(fOnTakeEnd, std::move(handler), Q_FUNC_INFO);
}

// Drops a running take silently: the end handler is not called.
void TkvSourceTaker::Reset() {
  fState = tsIdle;
  fTick = 0;
  fTimeOut = 0;
  fScreenIndex = -1;
  fSourceIndex = -1;
  fInputIndex = 0;
}

// A call during a take is dropped, not queued; an owner that wants the next take starts it from
// the end handler.
void TkvSourceTaker::TakeSource(int screenIndex, int sourceIndex) {
  if (CheckTakeRunning() || screenIndex < 0 || screenIndex > 5 || sourceIndex < 0 ||
      sourceIndex >= TkvSourceList::kSourceCount)
    return;
  fScreenIndex = screenIndex;
  fSourceIndex = sourceIndex;
  fState = tsInitialize;
}

void TkvSourceTaker::TakeBlack(int screenIndex) {
  if (CheckTakeRunning() || screenIndex < 0 || screenIndex > 5) return;
  fScreenIndex = screenIndex;
  // With source -1, LiveSource finds nothing, so ReserveInput keeps input 0 (black) and opens a
  // zero wait.
  fSourceIndex = -1;
  fState = tsInitialize;
}

void TkvSourceTaker::StartWait(qint64 timeOutMs) {
  fTick = KorvaClock::NowMs();
  fTimeOut = timeOutMs;
}

// The test is strict: with fTick 1000 and fTimeOut 5000 the wait is over only from 6001 ms, so a
// zero wait still lasts until the clock has moved on.
bool TkvSourceTaker::WaitOver() const { return KorvaClock::NowMs() - fTick > fTimeOut; }

void TkvSourceTaker::End() {
  // Reset comes first so that CheckTakeRunning is already false when the handler runs.
  Reset();
  // The owner may start the next take from here.
  if (fOnTakeEnd) fOnTakeEnd();
}

const TkvSource* TkvSourceTaker::LiveSource() const {
  // A missing context, source list or item gives none, and so does a source whose type is not
  // stLive.
  const IkvSourceContext* context = KvSourceContext();
  const TkvSourceList* sources = context ? context->GetShowSources() : nullptr;
  const TkvSource* source = sources ? sources->GetItem(fSourceIndex) : nullptr;
  return source && source->GetSType() == stLive ? source : nullptr;
}

void TkvSourceTaker::ReserveInput(TkvScreen& screen) {
  // Black and non-live sources keep input 0 and a zero wait. A live source gets the first free
  // input, and the time SetNextSource returns becomes the matrix wait, with a negative value
  // counted as 0.
  fInputIndex = 0;
  StartWait(0);
  if (!LiveSource()) return;
  screen.AssignNextSourceToFirstFreeInput(fSourceIndex);
  StartWait(qMax(0, screen.SetNextSource(fSourceIndex)));
  // No free input leaves black on the layer rather than another source.
  fInputIndex = 1 + screen.GetInputs().GetSourceInput(apsNext, fSourceIndex);
}

void TkvSourceTaker::OnTimerUpdate() {
  // Every call makes at most one step. The screen is fetched again on each call, so a show closed
  // during a take ends up at the Reset below.
  if (fState == tsIdle) return;
  TkvScreen* screen = fScreenOf ? fScreenOf(fScreenIndex) : nullptr;
  if (!screen || !screen->fScreenInitialized) {
    Reset();
    return;
  }
  IMultiDriver& devices = *screen->GetIMultiDriver();
  try {
    switch (screen->GetScreenType()) {
      case astTern:
        StepTern(*screen, devices);
        break;
      case astPavo:
        // This family does nothing on the devices: the take ends at its first step and the end
        // handler is still called.
        End();
        break;
      case astTern2:
        StepTern2(*screen, devices);
        break;
    }
  } catch (const EMultiDriverRangeError&) {
    // The state moved on before the devices were called: the take still runs to its end.
  }
}

// The first family switches the preview channel to the reserved input and starts the take with the
// devices' start effect. Each wait moves on either when its device condition holds or when its
// time limit runs out.
void TkvSourceTaker::StepTern(TkvScreen& screen, IMultiDriver& devices) {
  switch (fState) {
    case tsIdle:
      break;
    case tsInitialize:
      fState = tsWaitMatrix;
      devices.SetDevicesBackgroundEffect(false, trFading, kFadeDuration);
      if (LiveSource()) screen.GetInputs().SwapNResetNextSourcesToActual();
      ReserveInput(screen);
      break;
    case tsWaitMatrix:
      if (!WaitOver()) break;
      fState = tsWaitReady;
      StartWait(kWaitReadyMs);
      devices.SetDevicesPreviewChannel(false, fInputIndex);
      break;
    case tsWaitReady:
      // The start effect is sent only once the preview channel shows the reserved input and the
      // devices accept a take.
      if (devices.CheckDevicesPreviewChannel(false, fInputIndex) && devices.CheckDevicesTakeAvailable(false)) {
        fState = tsWaitStart;
        StartWait(kWaitStartMs);
        devices.SetDevicesStartEffect(false);
      } else if (WaitOver()) {
        fState = tsWaitEnd;
      }
      break;
    case tsWaitStart:
      if (devices.CheckDevicesTakeRunning(false)) {
        fState = tsWaitEnd;
        StartWait(kWaitEndMs);
      } else if (WaitOver()) {
        fState = tsWaitEnd;
      }
      break;
    case tsWaitEnd:
      // A take that stopped, or a wait that ran out, leads to a 1.5 s extra wait before End.
      if (!devices.CheckDevicesTakeRunning(false) || WaitOver()) {
        fState = tsWaitXtra;
        StartWait(kWaitXtraMs);
      }
      break;
    case tsWaitXtra:
      if (WaitOver()) End();
      break;
  }
}

// The third family has no preview channel. The source is loaded as one layer into preview memory,
// and the devices' own take brings it to program; tsWaitXtra is never entered here.
void TkvSourceTaker::StepTern2(TkvScreen& screen, IMultiDriver& devices) {
  switch (fState) {
    case tsIdle:
      break;
    case tsInitialize:
      fState = tsWaitMatrix;
      // The next-side source assignments are cleared before ReserveInput makes its own.
      screen.GetInputs().ResetSourcesAssignment(apsNext);
      ReserveInput(screen);
      break;
    case tsWaitMatrix:
      if (!WaitOver()) break;
      fState = tsWaitReady;
      StartWait(kWaitReadyMs);
      LoadTern2Preview(screen, devices);
      break;
    case tsWaitReady:
      if (devices.CheckDevicesTakeAvailable(false)) {
        fState = tsWaitStart;
        StartWait(kWaitStartMs);
        // The waiting mark is set just before the take, so tsWaitStart can tell the take has
        // started when the devices clear it.
        devices.SetDevicesWaiting(false, dwTakeStarted);
        devices.SetDevicesTake(false);
      } else if (WaitOver()) {
        fState = tsWaitEnd;
      }
      break;
    case tsWaitStart:
      if (!devices.CheckDevicesWaiting(false)) {
        fState = tsWaitEnd;
        StartWait(kWaitEndMs);
      } else if (WaitOver()) {
        fState = tsWaitEnd;
      }
      break;
    case tsWaitEnd:
      if (devices.CheckDevicesTakeRunning(false) && !WaitOver()) break;
      // Reached once the take has stopped or the wait has run out.
      screen.GetInputs().SwapNResetNextSourcesToActual();
      try {
        devices.SetDevicesCopyPresetElementsAssignment(false, kPreviewMemory, kProgramMemory);
      } catch (const EMultiDriverRangeError&) {
        // The end comes all the same.
      }
      End();
      break;
    case tsWaitXtra:  // not a state of this family
      End();
      break;
  }
}

void TkvSourceTaker::LoadTern2Preview(TkvScreen& screen, IMultiDriver& devices) {
  // Both memories' element assignments are reset, and each device is given element 1000 with the
  // source and the input. Preview memory is then emptied. For each device in turn, the layer that
  // the element landed on gets fades, alpha 0, the source and the input; a device without it
  // (layer below 0) is skipped.
  devices.SetDevicesResetPresetElementsAssignment(false, kProgramMemory);
  devices.SetDevicesResetPresetElementsAssignment(false, kPreviewMemory);
  const int deviceCount = devices.GetNbDevices();
  TIntegerList ids;
  ids.Add(kTakeElementId);
  TIntegerList sources;
  sources.Add(fSourceIndex);
  TIntegerList inputs;
  inputs.Add(fInputIndex);
  const QStringList tags{QString::number(kTakeElementId)};
  for (int d = 0; d < deviceCount; ++d)
    devices.SetDeviceAssignPresetElementsToLayers(d, int(screen.GetScreenMode()), kPreviewMemory, kLiveLayers, ids,
                                                  tags, sources, inputs);
  devices.SetDevicesPresetEmpty(false, kPreviewMemory, kPreviewMemory);
  for (int d = 0; d < deviceCount; ++d) {
    const int layer = devices.GetDevicePresetElementLayer(d, kPreviewMemory, kLiveLayers, kTakeElementId);
    if (layer < 0) continue;
    // The layer calls below pass true after this filter, once for each device.
    devices.FilterDeviceByIndex(d);
    devices.SetDevicesPresetLayerTransition(true, kPreviewMemory, layer, trFading, kFadeDuration, trFading,
                                            kFadeDuration);
    devices.SetDevicesPresetLayerAlpha(true, kPreviewMemory, layer, 0);
    devices.SetDevicesPresetLayerSource(true, kPreviewMemory, layer, fSourceIndex);
    devices.SetDevicesPresetLayerInput(true, kPreviewMemory, layer, kLiveLayers, fInputIndex);
  }
  if (const TkvSource* source = LiveSource()) {
    devices.SetDevicesPresetKeyingEnable(false, kPreviewMemory, source->GetKeyingType() != sktNone);
    devices.SetDevicesPresetKeyingSource(false, kPreviewMemory, fSourceIndex);
    KvSendSourceKeyingSettings(devices, false, fSourceIndex, *source);
  } else {
    devices.SetDevicesPresetKeyingEnable(false, kPreviewMemory, false);
  }
}
