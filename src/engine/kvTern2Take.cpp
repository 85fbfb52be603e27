/*
 * Runs the Tern2 take as two nested state machines over the take record: StateStep advances
 * fTakeState and SubStateStep advances fTakeSubState. A step returning true has left a wait in the
 * record through Wait. A direct take switches the matrix and fires one device take. A sequenced
 * take first resets the program elements that cannot stay, copies program to preview, fires an
 * intermediate device take, switches the matrix, then reloads the next preset's layers and fires
 * the final take. The sequencing checks reuse the multi take's removal tests, with forCheck set.
 */
#include "kvTern2Take.h"

#include <deque>

#include "LogUnit.h"
#include "SourceKeying.h"
#include "kvClock.h"
#include "kvScreenGeometry.h"
#include "kvTern2PreviewLoad.h"

namespace {

// These match the memory numbers kvTern2PreviewLoad.h defines; the take's own device calls use
// these local copies.
constexpr int kProgramMemory = 1;
constexpr int kPreviewMemory = 2;
// Passed as the layer type when the multi take empties logo layers of the preview memory.
constexpr int kLogoLayers = 3;

// Device lookups give an out-of-range element for a layer that holds none; the removal tests read
// that as an empty layer.
bool ValidElement(int element) { return element >= 0 && element < TkvElementList::kElementCount; }

// Used only to guard against a cross-slide, where a sliding in-transition differs from the leaving
// element's out-transition.
bool IsSlide(TTransitionType transition) {
  return transition == trSlideLeftToRight || transition == trSlideRightToLeft || transition == trSlideBottomToUp ||
         transition == trSlideUpToBottom;
}

// Element numbers are logged 1-based: Removing("Live", 2, "Matrix Switch") gives "...Removing Live
// 3 - Matrix Switch". A non-empty result is what tells callers to remove the element.
QString Removing(const char* what, int element, const char* reason) {
  return QStringLiteral("stTake_CheckLayerTransitionOut: Removing %1 %2 - %3")
      .arg(QLatin1String(what))
      .arg(element + 1)
      .arg(QLatin1String(reason));
}

}  // namespace

// Snapshots the program preset, or null when fActualPresetIndex is negative, plus the next preset
// and both indices for this one call. The screen must have a driver. fContent is declared before
// fChecks, so it is built first.
TkvTern2Take::TkvTern2Take(TkvScreen& screen, TkvTakeRecord& record, TkvTakeTBar& tbar, bool multi, TLogUnit* logger)
    : fScreen(screen),
      fRecord(record),
      fTBar(tbar),
      fMulti(multi),
      fLogger(logger),
      fDevices(*screen.GetIMultiDriver()),
      fContent(screen.GetScreenContent()),
      fChecks(fContent),
      fProgram(screen.fActualPresetIndex >= 0 ? screen.GetPresets().GetItem(screen.fActualPresetIndex) : nullptr),
      fNext(screen.GetCurrentPreset()),
      fProgramIndex(screen.fActualPresetIndex),
      fNextIndex(screen.GetPresets().GetItemIndex()) {}

void TkvTern2Take::Log(const QString& tag, const QString& text) const { KvLog(fLogger, tag, text); }

// Null when there is no preset, the element is not in it, or there is no source list.
const TkvSource* TkvTern2Take::SourceOf(const TkvPreset* preset, int element) const {
  if (!preset || !preset->GetElementInPreset(element) || !fContent.Sources) return nullptr;
  return fContent.Sources->GetItem(preset->GetSourceNumber(element));
}

// stBlack stands in for a missing source, so stLive and stLogo tests treat the element as neither.
TkvSourceType TkvTern2Take::SourceType(const TkvPreset* preset, int element) const {
  const TkvSource* source = SourceOf(preset, element);
  return source ? source->GetSType() : stBlack;
}

// An input index of -1 means no source on that side. The source moves only when its input holds a
// different, real source.
bool TkvTern2Take::SourceMoves(int source) const {
  const TkvInputList& inputs = fScreen.GetInputs();
  // Retaking the on-air preset looks at the next side's input against what is on air. Otherwise it
  // looks at the on-air input against what comes next. Example: source 5's input will carry source
  // 7 next, so 5 moves.
  if (fProgram == fNext) {
    // Taking the preset that is on air again: the source moves when the input reserved
    // for it carries another source on air.
    const TkvInput* input = inputs.GetItem(inputs.GetSourceInput(apsNext, source));
    return input && input->actualSourceIndex != -1 && input->actualSourceIndex != source;
  }
  const TkvInput* input = inputs.GetItem(inputs.GetSourceInput(apsActual, source));
  return input && input->nextSourceIndex != -1 && input->nextSourceIndex != source;
}

// With placement < 0, any other element using the source counts. Otherwise only elements that
// concern that device placement count. Callers pass the same element twice when only one is
// excluded.
bool TkvTern2Take::NextUsesElsewhere(int source, int exceptA, int exceptB, int placement) const {
  if (!fNext) return false;
  for (int element = fNext->GetFirstElementIndex(); element >= 0; element = fNext->GetNextElementIndex(element)) {
    if (element == exceptA || element == exceptB || fNext->GetSourceNumber(element) != source) continue;
    if (placement < 0) return true;
    const TkvElement* item = fScreen.GetElements().GetItem(element);
    if (item && KvElementConcernsDevice(fContent, placement, *item, SourceOf(fNext, element))) return true;
  }
  return false;
}

// The keyed live source the next preset uses at this device's placement. Callers read -1 as none.
int TkvTern2Take::KeyedSourceOnDevice(int deviceIndex) const {
  return TkvPresetDeviceUse(fContent, fNextIndex).KeyedSourceUsed(fDevices.GetDevicePlacement(deviceIndex));
}

// Example: logo 2 sits on layer 4 of device 0 in program, and preview layer 4 holds logo 5. That
// assignment is mixed.
bool TkvTern2Take::AssignmentMixed(int elementA, int elementB, TkvSourceType type) {
  for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
    const int layer = fDevices.GetDevicePresetElementLayer(d, kProgramMemory, type, elementA);
    if (layer >= 0 && fDevices.GetDevicePresetLayerElement(d, kPreviewMemory, type, layer) != elementB) return true;
  }
  return false;
}

// The wait starts at the current clock time and expires after timeOutMs.
void TkvTern2Take::Wait(TTake_Wait wait, int timeOutMs) { fRecord.Wait(wait, KorvaClock::NowMs(), timeOutMs); }

// --- sub-states ------------------------------------------------------------------------

bool TkvTern2Take::SubStateStep() {
  // Waits chain: copy start leads to copy end, then to Nop, each pair under kTakeCopyTimeOutMs. A
  // sub-state that does not apply returns false, meaning no wait was left.
  switch (fRecord.fTakeSubState) {
    case stSubTake_WaitPresetCopyStart:
      fRecord.fTakeSubState = stSubTake_WaitPresetCopyEnd;
      Wait(waitTake_PresetCopyStarted, kTakeCopyTimeOutMs);
      return true;
    case stSubTake_WaitPresetCopyEnd:
      fRecord.fTakeSubState = stSubTake_Nop;
      Wait(waitTake_PresetCopyEnded, kTakeCopyTimeOutMs);
      return true;
    case stSubTake_WaitLayerCopyStart:
      // Layer copies only follow the multi machine's reorder, so the simple machine ignores these
      // sub-states.
      if (!fMulti) return false;
      fRecord.fTakeSubState = stSubTake_WaitLayerCopyEnd;
      Wait(waitTake_LayerCopyStarted, kTakeCopyTimeOutMs);
      return true;
    case stSubTake_WaitLayerCopyEnd:
      if (!fMulti) return false;
      fRecord.fTakeSubState = stSubTake_Nop;
      Wait(waitTake_LayerCopyEnded, kTakeCopyTimeOutMs);
      return true;
    case stSubTake_WaitTakeReady:
      // Ends the presets-updating mode that stTake_ReorderMain opened, before waiting for the
      // devices to be ready.
      if (fMulti) fDevices.SetDevicesPresetsUpdating(false, false);
      fRecord.fTakeSubState = stSubTake_WaitTakeStart;
      Wait(waitTake_Takeeva1, kTakeReadyTimeOutMs);
      return true;
    case stSubTake_WaitTakeStart:
      // Arms the take-started wait on the devices before firing the take, then waits for the end.
      fDevices.SetDevicesWaiting(false, dwTakeStarted);
      fDevices.SetDevicesTake(false);
      fRecord.fTakeSubState = stSubTake_WaitTakeEnd;
      Wait(waitTake_Started, kTakeStartedTimeOutMs);
      return true;
    case stSubTake_WaitTakeEnd:
      fRecord.fTakeSubState = stSubTake_Nop;
      Wait(waitTake_Takeeva1, kTakeEndedTimeOutMs);
      return true;
    case stSubTake_WaitTBar:
      // The start position is sent only on the first move. Every event then sends the current
      // position.
      if (fTBar.fState == stTBar_wait_start) fDevices.SetDevicesTBarStartPosition(false);
      fDevices.SetDevicesTBarPosition(false, fTBar.fCurrValue);
      // Position 0 cancels the take; kTBarEnd completes it. Both leave the sub-state at Nop
      // without a wait.
      if (fTBar.fCurrValue == 0) fTBar.fTakeCanceled = true;
      if (fTBar.fCurrValue == 0 || fTBar.fCurrValue == kTBarEnd) {
        fRecord.fTakeSubState = stSubTake_Nop;
        return false;
      }
      // No wait: the next T-bar event re-enters the machine.
      return true;
    default:
      return false;
  }
}

// --- states ----------------------------------------------------------------------------

bool TkvTern2Take::StateStep() {
  // Each state needing both presets and an initialized screen falls through to stTake_End when any
  // is missing.
  const bool needsProgram = fScreen.fScreenInitialized && fProgram && fNext;
  switch (fRecord.fTakeState) {
    case stTake_Start:
      return StartStep();
    case stTake_ReorderMain:
      if (!fMulti) break;
      // The next state is set before the device call, so a reorder that needs no layer moves goes
      // straight on.
      if (!needsProgram) break;
      fRecord.fTakeSubState = stSubTake_Nop;
      fRecord.fTakeState = stTake_CheckLayerTransitionOut;
      fDevices.SetDevicesPresetsUpdating(false, true);
      // Reorders the program memory's layers after the preview's; the devices then move
      // their layers, which the take waits for.
      if (fDevices.SetDevicesOptimizePresetElementsAssignment(false, kProgramMemory))
        fRecord.fTakeSubState = stSubTake_WaitLayerCopyStart;
      return false;
    case stTake_CheckLayerTransitionOut:
      if (!needsProgram) break;
      // The simple check leaves a wait itself, while the multi check only picks the next state.
      if (!fMulti) return CheckLayerTransitionOutSimple();
      CheckLayerTransitionOutMulti();
      return false;
    case stTake_SwitchMatrixForPreset:
      // The take-ready sub-state is set before the matrix switch. The device take fires after the
      // router delay, or at once when none is needed.
      fRecord.fTakeSubState = stSubTake_WaitTakeReady;
      fRecord.fTakeState = stTake_Next;
      return SwitchMatrix();
    case stTake_ReloadMain:
      if (!needsProgram) break;
      // The preview memory starts from what is on air, minus the elements taken out.
      fDevices.SetDevicesPresetCopy(false, kProgramMemory, kPreviewMemory);
      fRecord.fTakeSubState = stSubTake_WaitPresetCopyStart;
      fRecord.fTakeState = stTake_LayerTransitionOut;
      return false;
    case stTake_LayerTransitionOut:
      if (!needsProgram) break;
      // The take-ready sub-state that follows fires this intermediate device take, which puts the
      // emptied preview on air.
      fDevices.SetDevicesPresetEmpty(false, kProgramMemory, kPreviewMemory);
      if (fMulti) fDevices.SetDevicesPresetLayerTypeEmpty(false, kLogoLayers, kPreviewMemory, kPreviewMemory);
      fRecord.fTakeSubState = stSubTake_WaitTakeReady;
      fRecord.fTakeState = stTake_SwitchMatrixForLayers;
      return false;
    case stTake_SwitchMatrixForLayers:
      if (!needsProgram) break;
      // Only the multi machine tries source-only switches before loading the remaining layers.
      fRecord.fTakeState = fMulti ? stTake_LayerSwitchSource : stTake_LayerTransitionIn;
      return SwitchMatrix();
    case stTake_LayerSwitchSource:
      if (!fMulti) break;
      if (!needsProgram) break;
      LayerSwitchSource();
      fRecord.fTakeState = stTake_LayerTransitionIn;
      return false;
    case stTake_LayerTransitionIn:
      if (!needsProgram) break;
      LayerTransitionIn();
      fRecord.fTakeSubState = stSubTake_WaitTakeReady;
      // The final device take puts the fully loaded preview on air.
      fRecord.fTakeState = stTake_Next;
      return false;
    default:
      break;
  }
  // Any state not handled above, or a failed precondition, ends the take.
  fRecord.fTakeState = stTake_End;
  return false;
}

bool TkvTern2Take::StartStep() {
  fTBar.fTakeCanceled = false;
  fRecord.fTakeRunning = true;
  // Without an initialized screen or a next preset, the take ends at once with fTakeRunning still
  // set.
  if (!fScreen.fScreenInitialized || !fNext) {
    fRecord.fTakeState = stTake_End;
    return false;
  }
  Log(QLatin1String(Name()), QStringLiteral("Actual sources : ") + fScreen.GetInputs().GetSourcesInfo(apsActual));
  Log(QLatin1String(Name()), QStringLiteral("Next sources : ") + fScreen.GetInputs().GetSourcesInfo(apsNext));
  fRecord.fTakeSubState = stSubTake_Nop;
  // A sequenced take ignores the T-bar. The simple machine goes straight to removal, while the
  // multi machine first waits for the devices to be ready, then reorders.
  if (fMulti ? CheckMultiTakeSequenced() : CheckSimpleTakeSequenced()) {
    if (!fMulti) {
      fRecord.fTakeState = stTake_CheckLayerTransitionOut;
      return false;
    }
    fRecord.fTakeState = stTake_ReorderMain;
    Wait(waitTake_Takeeva1, kTakeReadyTimeOutMs);
    return true;
  }
  // A T-bar take leaves the state at stTake_End; only the T-bar sub-state drives the devices until
  // it finishes.
  if (fRecord.fTakeByTBar) {
    fRecord.fTakeSubState = stSubTake_WaitTBar;
    fRecord.fTakeState = stTake_End;
  } else {
    fRecord.fTakeState = stTake_SwitchMatrixForPreset;
  }
  return false;
}

bool TkvTern2Take::SwitchMatrix() {
  if (!fNext) return false;
  int largestDelay = 0;
  for (int element = fNext->GetFirstElementIndex(); element >= 0; element = fNext->GetNextElementIndex(element)) {
    const int source = fNext->GetSourceNumber(element);
    // SetNextSource returns each router's delay. Example: delays 40 and 120 give a 120 ms wait.
    if (source >= 0) largestDelay = std::max(largestDelay, fScreen.SetNextSource(source));
  }
  // No delay means no wait: the caller's state change takes effect immediately.
  if (largestDelay <= 0) return false;
  // Only the deadline ends this wait: it is the time the slowest router needs.
  Wait(waitTake_SwitchMatrix, largestDelay);
  return true;
}

void TkvTern2Take::RemoveFromProgram(int element, TkvSourceType type) {
  for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
    if (fDevices.GetDevicePresetElementLayer(d, kProgramMemory, type, element) < 0) continue;
    // The element is removed from every device holding it in program, each selected in turn by the
    // filter.
    fDevices.FilterDeviceByIndex(d);
    fDevices.SetDeviceResetPresetElementAssignment(d, kProgramMemory, type, element);
  }
}

bool TkvTern2Take::CheckLayerTransitionOutSimple() {
  // Only live elements whose matrix input moves are removed, which is the same test that made the
  // take sequenced.
  for (int element = fProgram->GetFirstElementIndex(); element >= 0; element = fProgram->GetNextElementIndex(element)) {
    const TkvSource* source = SourceOf(fProgram, element);
    if (!source || source->GetSType() != stLive || !SourceMoves(fProgram->GetSourceNumber(element))) continue;
    Log(QLatin1String(Name()),
        QStringLiteral("stTake_CheckLayerTransitionOut: Removing Elt%1 - Matrix Switch").arg(element + 1));
    RemoveFromProgram(element, stLive);
  }
  fRecord.fTakeSubState = stSubTake_Nop;
  fRecord.fTakeState = stTake_ReloadMain;
  // Always waits for ready and reloads, even when no element was removed.
  Wait(waitTake_Takeeva1, kTakeReadyTimeOutMs);
  return true;
}

void TkvTern2Take::CheckLayerTransitionOutMulti() {
  // With no removal reason the take stays direct. Any reason, or a scaler shortage found by
  // ScalerCount(true), switches it to the reload path.
  fRecord.fTakeState = stTake_SwitchMatrixForPreset;
  for (int element = fProgram->GetFirstElementIndex(); element >= 0; element = fProgram->GetNextElementIndex(element)) {
    const QString reason = RemovalReason(element, false);
    if (reason.isEmpty()) continue;
    Log(QLatin1String(Name()), reason);
    RemoveFromProgram(element, SourceType(fProgram, element));
    fRecord.fTakeSubState = stSubTake_Nop;
    fRecord.fTakeState = stTake_ReloadMain;
  }
  ScalerCount(true);
}

// The tests run in order and the first reason found is returned. Sources other than live and logo
// never give a reason. fNext is non-null on both the take and the check paths.
QString TkvTern2Take::RemovalReason(int element, bool forCheck) {
  const TkvSource* source = SourceOf(fProgram, element);
  if (!source) return {};
  const int s = fProgram->GetSourceNumber(element);
  if (source->GetSType() == stLive) {
    if (SourceMoves(s)) return Removing("Live", element, "Matrix Switch");
    // A background live element is tested across devices as a whole, not per device layer.
    if (fChecks.CheckPresetLayerBackground(fProgramIndex, element)) {
      if (NextUsesElsewhere(s, element, element))
        return Removing("BGLive", element, "Source used in another Elt on same device");
      // Removed when the next preset keeps the element but no longer as background.
      if (fNext->GetElementInPreset(element) && !fChecks.CheckPresetLayerBackground(fNextIndex, element))
        return Removing("BGLive", element, "not a Background anymore");
      // Only a keyed background source can clash with another keyed source on the same device.
      if (IsKeyed(source)) {
        for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
          const int keyed = KeyedSourceOnDevice(d);
          if (keyed != -1 && keyed != s)
            return Removing("BGLive", element, "Keyer used for different source on same device");
        }
      }
      return {};
    }
    for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
      const QString reason = LiveRemovalOnDevice(element, s, d, forCheck);
      if (!reason.isEmpty()) return reason;
    }
    return {};
  }
  if (source->GetSType() == stLogo) {
    for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
      const QString reason = LogoRemovalOnDevice(element, s, d, forCheck);
      if (!reason.isEmpty()) return reason;
    }
  }
  return {};
}

QString TkvTern2Take::LiveRemovalOnDevice(int element, int s, int d, bool forCheck) {
  // Program and preview share layer numbers, so e2 is whatever the next preset puts on this layer.
  const int layer = fDevices.GetDevicePresetElementLayer(d, kProgramMemory, stLive, element);
  if (layer < 0) return {};
  const TkvSource* source = SourceOf(fProgram, element);
  const int placement = fDevices.GetDevicePlacement(d);
  const auto keyerTaken = [&] {
    const int keyed = KeyedSourceOnDevice(d);
    return IsKeyed(source) && keyed != -1 && keyed != s;
  };
  const int e2 = fDevices.GetDevicePresetLayerElement(d, kPreviewMemory, stLive, layer);
  // An empty preview layer always removes the element during the take. The check counts it only
  // when the source is reused elsewhere on this device or the keyer clashes.
  if (!ValidElement(e2)) {
    if (!forCheck) return Removing("Live", element, "Empty or Depth Change");
    if (NextUsesElsewhere(s, element, element, placement))
      return Removing("Live", element, "Source used in another Elt on same device");
    if (keyerTaken()) return Removing("Live", element, "Keyer used for different source on same device");
    return {};
  }
  const int s2 = fNext->GetSourceNumber(e2);
  if (!fChecks.CheckLayerOnSameDevices(element, s, s2, e2))
    return Removing("Live", element, "different devices concerned");
  // The same source on the same layer stays, unless the checks call it sequenced or another next
  // element on the device also needs the source.
  if (s2 == s) {
    if (fChecks.CheckPresetLayersSequenced(element, e2, stLive))
      return Removing("Live", element, "I believe I can't fly");
    if (NextUsesElsewhere(s, element, e2, placement))
      return Removing("Live", element, "Source used in another Elt on same device");
    return {};
  }
  // A different source on the same layer: any element or source difference removes it.
  if (fChecks.CheckPresetLayersDifferences(element, e2, stLive) >= 1)
    return Removing("Live", element, "(element + source) <>");
  if (NextUsesElsewhere(s, element, e2, placement))
    return Removing("Live", element, "Source used in another Elt on same device");
  if (keyerTaken()) return Removing("Live", element, "Keyer used for different source on same device");
  const TkvElement* from = fScreen.GetElements().GetItem(element);
  const TkvElement* to = fScreen.GetElements().GetItem(e2);
  // A sliding-in element whose in-transition differs from the old out-transition is removed,
  // unless the source is on all devices.
  if (from && to && IsSlide(to->GetTransitionIn()) && to->GetTransitionIn() != from->GetTransitionOut() &&
      !fChecks.CheckLayerOnAllDevices(element, s))
    return Removing("Live", element, "Avoid wrong CrossSlide effect");
  return {};
}

QString TkvTern2Take::LogoRemovalOnDevice(int element, int s, int d, bool forCheck) {
  const int layer = fDevices.GetDevicePresetElementLayer(d, kProgramMemory, stLogo, element);
  if (layer < 0) return {};
  const int e2 = fDevices.GetDevicePresetLayerElement(d, kPreviewMemory, stLogo, layer);
  // As with live layers, an empty preview layer removes the logo only during the take, never in
  // the check.
  if (!ValidElement(e2)) return forCheck ? QString() : Removing("Logo", element, "Empty or Depth Change");
  const int s2 = fNext->GetSourceNumber(e2);
  if (s2 == s) {
    if (fChecks.CheckPresetLayersSequenced(element, e2, stLogo))
      return Removing("Logo", element, "I believe I can't fly");
    if (!fChecks.CheckLayerOnSameDevices(element, s, s2, e2))
      return Removing("Logo", element, "different devices concerned");
    // Even an identical logo must leave when its layer assignment differs on any device.
    if (AssignmentMixed(element, e2, stLogo))
      return QStringLiteral("stTake_CheckLayerTransitionOut: Removing Logo%1 - mixed layer assignment")
          .arg(element + 1);
    return {};
  }
  if (fChecks.CheckPresetLayersDifferences(element, e2, stLogo) > 0)
    return Removing("Logo", element, "(element + source) <>");
  return {};
}

// Per device, counts the scalers needed. Program live elements on the device count, and so do next
// live elements on a preview layer that is empty in program or holds a different source there.
bool TkvTern2Take::ScalerCount(bool apply) {
  const auto isLive = [&](const TkvPreset* preset, int element) { return SourceType(preset, element) == stLive; };
  bool short_ = false;
  const int maxScalers = fDevices.GetMaxScalers();
  for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
    std::deque<int> candidates;
    int count = 0;
    for (int e = fProgram->GetFirstElementIndex(); e >= 0; e = fProgram->GetNextElementIndex(e)) {
      if (!isLive(fProgram, e) || fDevices.GetDevicePresetElementLayer(d, kProgramMemory, stLive, e) < 0) continue;
      ++count;
      // Elements leaving the screen are the first to go.
      if (fNext->GetElementInPreset(e))
        candidates.push_back(e);
      else
        candidates.push_front(e);
    }
    for (int e = fNext->GetFirstElementIndex(); e >= 0; e = fNext->GetNextElementIndex(e)) {
      if (!isLive(fNext, e)) continue;
      const int layer = fDevices.GetDevicePresetElementLayer(d, kPreviewMemory, stLive, e);
      if (layer < 0) continue;
      const int e1 = fDevices.GetDevicePresetLayerElement(d, kProgramMemory, stLive, layer);
      if (!ValidElement(e1)) {
        ++count;
      } else if (fProgram->GetElementInPreset(e1) && fProgram->GetSourceNumber(e1) != fNext->GetSourceNumber(e)) {
        ++count;
        candidates.push_back(e);
      }
    }
    // Without apply, only reports whether any device exceeds the scaler count.
    if (!apply) {
      if (maxScalers < count) short_ = true;
      continue;
    }
    // Example: 4 scalers and a count of 6 remove the first two program-live entries, bringing the
    // count to 4.
    while (!candidates.empty() && maxScalers < count) {
      const int entry = candidates.front();
      candidates.pop_front();
      // Entries whose program element is not live are skipped without lowering the count.
      if (!isLive(fProgram, entry)) continue;
      --count;
      fRecord.fTakeSubState = stSubTake_Nop;
      fRecord.fTakeState = stTake_ReloadMain;
      // Removes the element from every device holding it, not just device d.
      RemoveFromProgram(entry, stLive);
      Log(QLatin1String(Name()), Removing("Live", entry, "not enough scaler"));
      short_ = true;
    }
  }
  return short_;
}

void TkvTern2Take::LayerLoad(int element, int layer, int source, int inputValue, TkvSourceType type) {
  const TkvElement* elt = fScreen.GetElements().GetItem(element);
  // An element missing from the screen's list loads nothing.
  if (!elt) return;
  // The same load as the preview's: the layer opens with the element's in-transition.
  KvTern2LayerLoad(fDevices, layer, *elt, source, type, inputValue);
}

void TkvTern2Take::LayerTransitionIn() {
  // The preview is emptied before the next preset's layers are loaded into it.
  fDevices.SetDevicesPresetEmpty(false, kPreviewMemory, kPreviewMemory);
  for (int e = fNext->GetFirstElementIndex(); e >= 0; e = fNext->GetNextElementIndex(e)) {
    const TkvSource* source = SourceOf(fNext, e);
    if (!source) continue;
    const int s = fNext->GetSourceNumber(e);
    const TkvSourceType type = source->GetSType();
    // Example: a live source on input 3 gives inputValue 4, while a logo or frame sends its own
    // value.
    const int inputValue = type == stLive ? 1 + fScreen.GetInputs().GetSourceInput(apsNext, s) : source->GetValue();
    for (int d = 0; d < fDevices.GetNbDevices(); ++d) {
      const int layer = fDevices.GetDevicePresetElementLayer(d, kPreviewMemory, type, e);
      if (layer < 0) continue;
      fDevices.FilterDeviceByIndex(d);
      LayerLoad(e, layer, s, inputValue, type);
    }
    Log(QLatin1String(Name()), QStringLiteral("stTake_LayerTransitionIn: Adding Elt%1").arg(e + 1));
  }
  // Each device gets its keyer set, or disabled, after all its layers are loaded.
  for (int d = 0; d < fDevices.GetNbDevices(); ++d) KeyingOnDevice(d);
}

void TkvTern2Take::LayerSwitchSource() {
  const int devices = fDevices.GetNbDevices();
  for (int e = fNext->GetFirstElementIndex(); e >= 0; e = fNext->GetNextElementIndex(e)) {
    const TkvSource* source = SourceOf(fNext, e);
    const int s = fNext->GetSourceNumber(e);
    if (!source || source->GetSType() != stLive || !fProgram->GetElementInPreset(e) ||
        fProgram->GetSourceNumber(e) == s)
      continue;
    // Only a live element in both presets with a changed source, assigned in program on every
    // device (at least one), switches in place.
    bool onEveryDevice = devices > 0;
    for (int d = 0; d < devices && onEveryDevice; ++d)
      onEveryDevice = fDevices.GetDevicePresetElementLayer(d, kProgramMemory, stLive, e) >= 0;
    if (!onEveryDevice) continue;
    // The element stays on its layers and only changes its source: one device take.
    const int inputValue = 1 + fScreen.GetInputs().GetSourceInput(apsNext, s);
    const bool programKeyed = IsKeyed(SourceOf(fProgram, e));
    for (int d = 0; d < devices; ++d) {
      const int layer = fDevices.GetDevicePresetElementLayer(d, kPreviewMemory, stLive, e);
      if (layer < 0) continue;
      fDevices.FilterDeviceByIndex(d);
      LayerLoad(e, layer, s, inputValue, stLive);
      // A keyed new source sends its keying. An unkeyed source replacing a keyed one disables the
      // keyer.
      if (IsKeyed(source))
        SendKeying(s);
      else if (programKeyed)
        fDevices.SetDevicesPresetKeyingEnable(true, kPreviewMemory, false);
    }
    Log(QLatin1String(Name()), QStringLiteral("stTake_LayerSwitchSource: Switching Elt%1").arg(e + 1));
    // Marks that a device take is needed for the switched elements.
    fRecord.fTakeSubState = stSubTake_WaitTakeReady;
  }
}

void TkvTern2Take::KeyingOnDevice(int d) {
  fDevices.FilterDeviceByIndex(d);
  const int keyed = KeyedSourceOnDevice(d);
  // Any keyed value outside 0..kSourceCount-1, including -1, switches this device's keyer off.
  if (keyed >= 0 && keyed < TkvSourceList::kSourceCount)
    SendKeying(keyed);
  else
    fDevices.SetDevicesPresetKeyingEnable(true, kPreviewMemory, false);
}

void TkvTern2Take::SendKeying(int s) {
  const TkvSource* source = fContent.Sources ? fContent.Sources->GetItem(s) : nullptr;
  // A missing source sends nothing and leaves the keyer as it was.
  if (!source) return;
  fDevices.SetDevicesPresetKeyingEnable(true, kPreviewMemory, source->GetKeyingType() != sktNone);
  fDevices.SetDevicesPresetKeyingSource(true, kPreviewMemory, s);
  KvSendSourceKeyingSettings(fDevices, true, s, *source);
}

// --- sequencing checks -----------------------------------------------------------------

bool TkvTern2Take::CheckSimpleTakeSequenced() {
  // Only a next preset with status apsNext can need sequencing. Any live program source whose
  // input moves makes the take sequenced.
  if (!fProgram || !fNext || fNext->GetPresetStatus() != apsNext) return false;
  for (int e = fProgram->GetFirstElementIndex(); e >= 0; e = fProgram->GetNextElementIndex(e)) {
    const TkvSource* source = SourceOf(fProgram, e);
    if (source && source->GetSType() == stLive && SourceMoves(fProgram->GetSourceNumber(e))) return true;
  }
  return false;
}

bool TkvTern2Take::CheckMultiTakeSequenced() {
  // Any removal reason under forCheck, or a scaler shortage on any device, makes the multi take
  // sequenced.
  if (!fProgram || !fNext || fNext->GetPresetStatus() != apsNext) return false;
  for (int e = fProgram->GetFirstElementIndex(); e >= 0; e = fProgram->GetNextElementIndex(e))
    if (!RemovalReason(e, true).isEmpty()) return true;
  return ScalerCount(false);
}
