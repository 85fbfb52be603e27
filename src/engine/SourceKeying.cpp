/*
 * Turns one source's keying description into a sequence of multi-driver setter calls. Each call
 * carries the same filtered flag and source index, so the devices receive only the fields the
 * chosen keying type uses.
 */
#include "SourceKeying.h"

#include "KvMultiDriver.h"
#include "kvSource.h"

void KvSendSourceKeyingSettings(IMultiDriver& devices, bool filtered, int sourceIndex, const TkvSource& source) {
  const TkvSourceKeyingType type = source.GetKeyingType();
  if (type == sktNone) return;
  devices.SetDevicesSourceSettingsKeyingType(filtered, sourceIndex, int(type));
  devices.SetDevicesSourceSettingsKeyingInvert(filtered, sourceIndex, source.GetKeyingInvert());
  // Luma types, plain or downstream, get one luma level on channel 0. Every other type that is not
  // none is treated as chroma and gets the red, green and blue levels. Both branches send the
  // tolerance last.
  if (type == sktLuma || type == sktDSKLuma) {
    devices.SetDevicesSourceSettingsKeyingLumaLevel(filtered, sourceIndex, 0, source.GetKeyingLumaLevel());
    devices.SetDevicesSourceSettingsKeyingTolerance(filtered, sourceIndex, source.GetKeyingTolerance());
  } else {
    devices.SetDevicesSourceSettingsKeyingChromaRedLevel(filtered, sourceIndex, source.GetKeyingChromaRedLevel());
    devices.SetDevicesSourceSettingsKeyingChromaGreenLevel(filtered, sourceIndex, source.GetKeyingChromaGreenLevel());
    devices.SetDevicesSourceSettingsKeyingChromaBlueLevel(filtered, sourceIndex, source.GetKeyingChromaBluelevel());
    devices.SetDevicesSourceSettingsKeyingTolerance(filtered, sourceIndex, source.GetKeyingTolerance());
  }
  // Only the two downstream types carry the shadow value, which is sent as the keyer's alpha.
  if (type == sktDSKLuma || type == sktDSKChroma)
    devices.SetDevicesSourceSettingsKeyingDSKAlpha(filtered, sourceIndex, source.GetKeyingShadow());
}
