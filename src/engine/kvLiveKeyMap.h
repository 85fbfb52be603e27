#pragma once
// The live page's console keys as data: which operation a key starts in each edit mode,
// and whether it starts it when pressed or when released. A key whose light is off does
// nothing at all; of a lit key the three Take keys act when pressed, the preset-save key
// when pressed and when released, every other key when released. A key that acts on
// release shows the "selected" light while it is held, as feedback, except the coder
// selection keys and the preset status keys, which keep their light.

#include <QString>

#include "kvShowSelection.h"

enum TkvLiveKeyOp : int {
  lkoNone = 0,
  // The pressed key shows the "selected" light until the display is refreshed.
  lkoPressedFeedback,
  // Settings keys.
  lkoSelectPreviousItem,  // PIP frame: previous PIP, else title frame: previous title
  lkoSelectNextItem,
  lkoCycleFramesForward,  // preset -> element -> source -> preset
  lkoCycleFramesBackward,
  lkoCoderPanelIn,
  lkoBindJoystick,  // Index: the settings key
  // Screens.
  lkoSelectScreen,  // Index: screen 0..5
  lkoMultiScreenOn,
  lkoMultiScreenOff,
  lkoToggleScreenSelected,  // Index: screen
  lkoCopyScreen,            // Index: screen (same type and mode only)
  // Presets.
  lkoSelectPreset,      // Index: 0..29 on the current page
  lkoPresetPage,        // Index: page 0..2
  lkoShowFreeElements,  // Index: 1 pressed, 0 released
  lkoCopyPreset,
  lkoCopyPresetDestination,  // Index: 0..29 on the current page
  lkoActualPreset,
  lkoToggleNextStatus,
  // Elements.
  lkoSelectElement,  // Index: 0..25 on the current element page
  lkoCopyElement,
  lkoCopyElementDestination,  // Index: 0..25 on the destination page
  lkoElementPage,
  lkoCopyElementPage,
  // Sources.
  lkoSelectSource,  // Index: 0..23 on the current source page
  lkoSourcePage,
  lkoFreeze,
  // Transitions.
  lkoStageScreenMode,
  lkoSelectStageScreen,  // Index: screen
  lkoTakeKey,            // Index: the key (Take, Take back, Step back, T-bar take)
};

struct TkvLiveKeyAction {
  TkvLiveKeyOp Op = lkoNone;
  int Index = 0;
  bool operator==(const TkvLiveKeyAction&) const = default;
};

// The operation of a lit key in that edit mode, pressed or released; lkoNone when the key
// has none then.
TkvLiveKeyAction KvLiveKeyAction(TEditMode mode, int key, bool pressed);

// The operation's name, for logs and test output ("lkoSelectPreset(3)").
QString KvLiveKeyActionName(const TkvLiveKeyAction& action);
