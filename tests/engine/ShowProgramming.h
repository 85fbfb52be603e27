#pragma once
// Programming a test's show as the programming pages do, for the engine's fixtures that hold
// their own screens and sources. Header-only: it reaches the model through the test.

#include "kvScreen.h"
#include "kvSource.h"

// Every source may show on every screen.
inline void EnableSourcesOnEveryScreen(TkvSourceList& sources) {
  for (int s = 0; s < TkvSourceList::kSourceCount; ++s)
    for (int screen = 0; screen < 6; ++screen) sources.GetItem(s)->SetScreenEnabled(screen, true);
}

// Gives the source its type and value.
inline TkvSource& ProgramSource(TkvSourceList& sources, int index, TkvSourceType kind, int value) {
  TkvSource& source = *sources.GetItem(index);
  source.SetSType(kind);
  source.SetValue(value);
  return source;
}

// Puts the element in the preset with that source.
inline void UseInPreset(TkvScreen& screen, TkvSourceList& sources, int preset, int element, int source) {
  screen.SetPresetElement(preset, element, true);
  screen.SetPresetElementSource(preset, element, source, sources.GetItem(source)->GetSType());
}
