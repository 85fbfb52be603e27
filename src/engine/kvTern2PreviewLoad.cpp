/*
 * Sends the settings of one preset element, and the keyer setup of each device, into a device's
 * preview memory. Callers first select the device with the driver's filter, and each setter's
 * leading true applies to that filtered device. KvTern2LayerLoad writes one layer's transitions,
 * geometry, mask, border, alpha, source and input. KvTern2DeviceKeying turns the keyer on only for
 * a keyed live source.
 */
#include "kvTern2PreviewLoad.h"

#include "SourceKeying.h"

void KvTern2LayerLoad(IMultiDriver& devices, int layer, const TkvElement& element, int source, TkvSourceType sourceType,
                      int inputValue) {
  const int memory = kTern2PreviewMemory;
  // The layer opens with the element's in-transition and closes with its out-transition.
  devices.SetDevicesPresetLayerTransition(true, memory, layer, element.GetTransitionIn(),
                                          element.GetTransitionDurationIn(), element.GetTransitionOut(),
                                          element.GetTransitionDurationOut());
  // The driver takes each horizontal/vertical pair as a QPoint, with x as H and y as V; the same
  // holds for size, mask position, mask size and border size.
  devices.SetDevicesPresetLayerPosition(true, memory, layer, QPoint(element.GetHPos(), element.GetVPos()));
  devices.SetDevicesPresetLayerSize(true, memory, layer, QPoint(element.GetHSize(), element.GetVSize()));
  devices.SetDevicesPresetLayerMaskPosition(true, memory, layer, QPoint(element.GetMaskHPos(), element.GetMaskVPos()));
  devices.SetDevicesPresetLayerMaskSize(true, memory, layer, QPoint(element.GetMaskHSize(), element.GetMaskVSize()));
  devices.SetDevicesPresetLayerBorder(true, memory, layer, element.GetBorderType(),
                                      QPoint(element.GetBorderSizeH(), element.GetBorderSizeV()),
                                      element.GetBorderAlpha(), element.GetBorderColor(), element.GetBorderPosition());
  devices.SetDevicesPresetLayerAlpha(true, memory, layer, element.GetTransparency());
  // The source number and the input value go out in separate calls. The input value is 1 + input
  // for a live source, or the frame or logo number otherwise.
  devices.SetDevicesPresetLayerSource(true, memory, layer, source);
  devices.SetDevicesPresetLayerInput(true, memory, layer, sourceType, inputValue);
}

void KvTern2DeviceKeying(IMultiDriver& devices, int keyedSource, const TkvSourceList* sources) {
  const int memory = kTern2PreviewMemory;
  const TkvSource* source = sources ? sources->GetItem(keyedSource) : nullptr;
  // A null list, a missing item or a source that is not live only switches keying off. No keying
  // source or settings are sent in that case.
  if (!source || source->GetSType() != stLive) {
    devices.SetDevicesPresetKeyingEnable(true, memory, false);
    return;
  }
  // A live source with sktNone still gets its source and settings sent, with keying disabled.
  const bool keyed = source->GetKeyingType() != sktNone;
  devices.SetDevicesPresetKeyingEnable(true, memory, keyed);
  devices.SetDevicesPresetKeyingSource(true, memory, keyedSource);
  KvSendSourceKeyingSettings(devices, true, keyedSource, *source);
}
