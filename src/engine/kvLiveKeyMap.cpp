/*
 * Maps a console key event on the live page, in a given edit mode, to one operation and an index.
 * Presses follow fixed rules in KvLiveKeyAction. Releases take the kReleaseMap row whose mode mask
 * holds the mode and whose key range holds the key, and compile-time checks make that row unique.
 * KvLiveKeyActionName renders a result as text through kOpNames.
 */
#include "kvLiveKeyMap.h"

#include <array>

#include "KeyboardConsts.h"

namespace {

// Which edit modes a row of the map applies to.
enum : unsigned {
  // One bit per edit mode, so one row can serve several modes and a lookup tests the mode with a
  // single AND.
  mStandard = 1u << emStandard,
  mCopyPreset = 1u << emCopyPreset,
  mCopyElement = 1u << emCopyElement,
  mMultiScreen = 1u << emMultiScreen,
};

// Keys First..Last start Op on release; Index = key - First + IndexBase, or the key itself.
struct TKeyRow {
  unsigned Modes;
  int First, Last;
  TkvLiveKeyOp Op;
  int IndexBase;
  // IndexIsKey passes the raw key on, as the joystick binding and the step-back take do.
  bool IndexIsKey;
};

constexpr int kNoBase = 0;

// Screen keys share ranges across modes: standard selects, the copy modes copy, and multi-screen
// toggles. For example, in emStandard, releasing kkPreset1 + 4 gives lkoSelectPreset with index 4
// + 0 = 4.
constexpr std::array kReleaseMap{
    // Settings.
    TKeyRow{mStandard, kkSettingsLeft, kkSettingsLeft, lkoSelectPreviousItem, kNoBase, false},
    TKeyRow{mStandard, kkSettingsRight, kkSettingsRight, lkoSelectNextItem, kNoBase, false},
    TKeyRow{mStandard, kkSettingsDown, kkSettingsDown, lkoCycleFramesForward, kNoBase, false},
    TKeyRow{mStandard, kkSettingsUp, kkSettingsUp, lkoCycleFramesBackward, kNoBase, false},
    TKeyRow{mStandard, kkSettingsSet1, kkSettingsSet4, lkoCoderPanelIn, kNoBase, false},
    TKeyRow{mStandard, kkSettingsEltPos, kkSettingsLogoPos, lkoBindJoystick, kNoBase, true},
    // Screens.
    TKeyRow{mStandard, kkScreen1, kkScreen6, lkoSelectScreen, 0, false},
    TKeyRow{mCopyPreset | mCopyElement, kkScreen1, kkScreen6, lkoCopyScreen, 0, false},
    TKeyRow{mMultiScreen, kkScreen1, kkScreen6, lkoToggleScreenSelected, 0, false},
    TKeyRow{mStandard, kkScreenSelectMode, kkScreenSelectMode, lkoMultiScreenOn, kNoBase, false},
    TKeyRow{mMultiScreen, kkScreenSelectMode, kkScreenSelectMode, lkoMultiScreenOff, kNoBase, false},
    // Presets.
    TKeyRow{mStandard | mMultiScreen, kkPreset1, kkPreset30, lkoSelectPreset, 0, false},
    TKeyRow{mCopyPreset, kkPreset1, kkPreset30, lkoCopyPresetDestination, 0, false},
    TKeyRow{mStandard | mCopyPreset | mMultiScreen, kkPresetSet1, kkPresetSet3, lkoPresetPage, 0, false},
    TKeyRow{mStandard, kkPresetSave, kkPresetSave, lkoShowFreeElements, 0, false},
    TKeyRow{mStandard, kkPresetSaveTo, kkPresetSaveTo, lkoCopyPreset, kNoBase, false},
    TKeyRow{mStandard | mMultiScreen, kkPresetActual, kkPresetActual, lkoActualPreset, kNoBase, false},
    TKeyRow{mStandard, kkPresetNext, kkPresetNext, lkoToggleNextStatus, kNoBase, false},
    // Elements.
    TKeyRow{mStandard, kkElement1, kkElement26, lkoSelectElement, 0, false},
    TKeyRow{mCopyElement, kkElement1, kkElement26, lkoCopyElementDestination, 0, false},
    TKeyRow{mStandard, kkElementSaveTo, kkElementSaveTo, lkoCopyElement, kNoBase, false},
    TKeyRow{mStandard, kkElementShift, kkElementShift, lkoElementPage, kNoBase, false},
    TKeyRow{mCopyElement, kkElementShift, kkElementShift, lkoCopyElementPage, kNoBase, false},
    // Sources.
    TKeyRow{mStandard, kkSource1, kkSource24, lkoSelectSource, 0, false},
    TKeyRow{mStandard, kkSourceFreeze, kkSourceFreeze, lkoFreeze, kNoBase, false},
    TKeyRow{mStandard, kkSourceShift, kkSourceShift, lkoSourcePage, kNoBase, false},
    // Transitions.
    TKeyRow{mStandard | mMultiScreen, kkTransitionSelectMode, kkTransitionSelectMode, lkoStageScreenMode, kNoBase,
            false},
    TKeyRow{mStandard | mMultiScreen, kkTransitionScreen1, kkTransitionScreen6, lkoSelectStageScreen, 0, false},
    TKeyRow{mStandard | mMultiScreen, kkTransitionStepBack, kkTransitionStepBack, lkoTakeKey, kNoBase, true},
};

// Two rows clash only when they share a mode bit and their key ranges intersect. The static_assert
// below then fails the build, so the lookup loop never has two candidates.
constexpr bool RowsDoNotOverlap() {
  for (std::size_t i = 0; i < kReleaseMap.size(); ++i)
    for (std::size_t j = i + 1; j < kReleaseMap.size(); ++j)
      if ((kReleaseMap[i].Modes & kReleaseMap[j].Modes) != 0 && kReleaseMap[i].First <= kReleaseMap[j].Last &&
          kReleaseMap[j].First <= kReleaseMap[i].Last)
        return false;
  return true;
}
static_assert(RowsDoNotOverlap(), "a key has one operation per edit mode");
// Each index is an offset from the first key, so these ranges must be contiguous: 30 presets, 26
// elements and 24 sources.
static_assert(kkPreset30 - kkPreset1 == 29 && kkElement26 - kkElement1 == 25 && kkSource24 - kkSource1 == 23);

bool IsTakeKey(int key) {
  return key == kkTransitionTake || key == kkTransitionTakeBack || key == kkTransitionTakeTBar;
}

// Indexed by the TkvLiveKeyOp value, so this list must follow that enum's order up to lkoTakeKey.
constexpr std::array<const char*, lkoTakeKey + 1> kOpNames{
    "lkoNone",
    "lkoPressedFeedback",
    "lkoSelectPreviousItem",
    "lkoSelectNextItem",
    "lkoCycleFramesForward",
    "lkoCycleFramesBackward",
    "lkoCoderPanelIn",
    "lkoBindJoystick",
    "lkoSelectScreen",
    "lkoMultiScreenOn",
    "lkoMultiScreenOff",
    "lkoToggleScreenSelected",
    "lkoCopyScreen",
    "lkoSelectPreset",
    "lkoPresetPage",
    "lkoShowFreeElements",
    "lkoCopyPreset",
    "lkoCopyPresetDestination",
    "lkoActualPreset",
    "lkoToggleNextStatus",
    "lkoSelectElement",
    "lkoCopyElement",
    "lkoCopyElementDestination",
    "lkoElementPage",
    "lkoCopyElementPage",
    "lkoSelectSource",
    "lkoSourcePage",
    "lkoFreeze",
    "lkoStageScreenMode",
    "lkoSelectStageScreen",
    "lkoTakeKey",
};

}  // namespace

TkvLiveKeyAction KvLiveKeyAction(TEditMode mode, int key, bool pressed) {
  // Keys outside the keyboard give the empty action.
  if (key < 0 || key >= kKeyboardKeyCount) return {};
  const bool takeMode = mode == emStandard || mode == emMultiScreen;
  if (pressed) {
    // Take keys act on press, and only in the modes that take (standard and multi-screen). Their
    // release does nothing.
    if (IsTakeKey(key)) return takeMode ? TkvLiveKeyAction{lkoTakeKey, key} : TkvLiveKeyAction{};
    // Pressing save in standard mode gives index 1. Its release row gives the same op with index
    // 0, because First equals the key and the base is 0.
    if (key == kkPresetSave && mode == emStandard) return {lkoShowFreeElements, 1};
    // These keys give no press feedback; every other key lights as pressed, with the key as index.
    if ((key >= kkSettingsSet1 && key <= kkSettingsSet4) || key == kkPresetActual || key == kkPresetNext) return {};
    return {lkoPressedFeedback, key};
  }
  if (IsTakeKey(key)) return {};
  const unsigned modeBit = 1u << mode;
  // No matching row means the key does nothing on release in this mode.
  for (const TKeyRow& row : kReleaseMap)
    if ((row.Modes & modeBit) != 0 && key >= row.First && key <= row.Last)
      return {row.Op, row.IndexIsKey ? key : key - row.First + row.IndexBase};
  return {};
}

QString KvLiveKeyActionName(const TkvLiveKeyAction& action) {
  // An op outside the table prints as ?. For example, lkoSelectPreset with index 4 gives
  // lkoSelectPreset(4).
  const char* name = action.Op >= 0 && action.Op < int(kOpNames.size()) ? kOpNames[action.Op] : "?";
  return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(action.Index);
}
