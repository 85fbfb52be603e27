#pragma once
// The keying settings of one live source, sent to a screen's devices: the keying type,
// its inversion, then the levels that type uses (luma level or the three chroma levels,
// with the tolerance) and, for the downstream keyers, the shadow's alpha.

class IMultiDriver;
class TkvSource;

// Sends the settings of source 0..47 when its keying type is not none; nothing otherwise.
void KvSendSourceKeyingSettings(IMultiDriver& devices, bool filtered, int sourceIndex, const TkvSource& source);
