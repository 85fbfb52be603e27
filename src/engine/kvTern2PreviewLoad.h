#pragma once
// Writing a preset's layers into a third-family device's preview memory: the nine layer
// setters of one element, and the keyer of each device. The live page sends them when a
// preset is put on preview; the take sends the same sequences when it reloads layers.

#include "KvMultiDriver.h"
#include "kvElement.h"
#include "kvSource.h"

inline constexpr int kTern2ProgramMemory = 1;
inline constexpr int kTern2PreviewMemory = 2;

// The element, fed by source 0..47 (or -1) of that kind with that input value (1 + input
// for a live source, else the frame or logo number), into layer L of the preview memory of
// the filtered device.
void KvTern2LayerLoad(IMultiDriver& devices, int layer, const TkvElement& element, int source, TkvSourceType sourceType,
                      int inputValue);

// The keyer of the filtered device for the keyed live source 0..47 that the preset uses on
// it, or keying off for any other value.
void KvTern2DeviceKeying(IMultiDriver& devices, int keyedSource, const TkvSourceList* sources);
