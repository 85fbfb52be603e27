// The live page's keys as data: (edit mode, key, pressed) -> operation.
#include <gtest/gtest.h>

#include <ostream>

#include "KeyboardConsts.h"
#include "kvLiveKeyMap.h"

// Lets googletest print a TkvLiveKeyAction by its name from KvLiveKeyActionName, so a failed
// EXPECT_EQ in the table shows which operations differ and not raw bytes.
inline void PrintTo(const TkvLiveKeyAction& action, std::ostream* os) {
  *os << KvLiveKeyActionName(action).toStdString();
}

namespace {

// One row of the key table: the three inputs (Mode, Key, Pressed) and the Action they must map to;
// Name becomes the generated test name.
struct TKeyCase {
  const char* Name;
  TEditMode Mode;
  int Key;
  bool Pressed;
  // Rows write the action as {operation, argument}; rows that expect nothing write {}, so the map
  // must return a value-initialised action for keys that do nothing in that mode.
  TkvLiveKeyAction Action;
};
// Prints only the row's name, so a failing row is reported by name and not as a dump of its
// fields.
void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }

// Parameterised over TKeyCase; each INSTANTIATE_TEST_SUITE_P below adds its rows to this one test.
class LiveKeyMapTable : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(LiveKeyMapTable, KeyStartsItsOperation) {
  const TKeyCase& c = GetParam();
  // The fixture sets up no state, so each row checks only what KvLiveKeyAction returns for its
  // mode, key and pressed flag.
  const TkvLiveKeyAction action = KvLiveKeyAction(c.Mode, c.Key, c.Pressed);
  EXPECT_EQ(action, c.Action);
}

// Names for the Pressed column, so each row reads as press or release.
constexpr bool kPress = true;
constexpr bool kRelease = false;

// Rows where the direction of the key matters. Most keys act on release, but the Take keys act on
// press, Step back sends only feedback on press and acts on release, and the preset-save key sends
// argument 1 on press and 0 on release. A preset key such as kkPreset1 + 4 sends feedback with its
// own key code on press. A key code outside the table, such as 137, maps to nothing. The lambda
// turns each row's Name into the test name, so names must stay unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    PressAndRelease, LiveKeyMapTable,
    ::testing::Values(
        // The three Take keys act when pressed and never when released; Step back on release.
        TKeyCase{"TakePressed", emStandard, kkTransitionTake, kPress, {lkoTakeKey, kkTransitionTake}},
        TKeyCase{"TakeReleased", emStandard, kkTransitionTake, kRelease, {}},
        TKeyCase{"TakeBackPressed", emStandard, kkTransitionTakeBack, kPress, {lkoTakeKey, kkTransitionTakeBack}},
        TKeyCase{"TakeTBarPressed", emMultiScreen, kkTransitionTakeTBar, kPress, {lkoTakeKey, kkTransitionTakeTBar}},
        TKeyCase{"TakeTBarReleased", emMultiScreen, kkTransitionTakeTBar, kRelease, {}},
        TKeyCase{"StepBackPressedIsFeedback",
                 emStandard,
                 kkTransitionStepBack,
                 kPress,
                 {lkoPressedFeedback, kkTransitionStepBack}},
        TKeyCase{"StepBackReleased", emStandard, kkTransitionStepBack, kRelease, {lkoTakeKey, kkTransitionStepBack}},
        TKeyCase{"TakeInACopyDoesNothing", emCopyPreset, kkTransitionTake, kPress, {}},
        // The preset-save key acts both ways.
        TKeyCase{"PresetSavePressed", emStandard, kkPresetSave, kPress, {lkoShowFreeElements, 1}},
        TKeyCase{"PresetSaveReleased", emStandard, kkPresetSave, kRelease, {lkoShowFreeElements, 0}},
        // Keys that keep their light when pressed.
        TKeyCase{"Set2PressedKeepsItsLight", emStandard, kkSettingsSet2, kPress, {}},
        TKeyCase{"ActualPressedKeepsItsLight", emStandard, kkPresetActual, kPress, {}},
        TKeyCase{"NextPressedKeepsItsLight", emStandard, kkPresetNext, kPress, {}},
        TKeyCase{"PresetPressedIsFeedback", emStandard, kkPreset1 + 4, kPress, {lkoPressedFeedback, kkPreset1 + 4}},
        TKeyCase{"OutOfRangeKey", emStandard, 137, kRelease, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Standard mode, all on release. Keys in a numbered bank pass a zero-based index: kkScreen4 gives
// 3, kkPreset30 gives 29, kkElement26 gives 25, kkPresetSet3 gives 2 and kkTransitionScreen6 gives
// 5. The joystick keys pass their own key code as the argument. Single keys such as Freeze pass 0.
INSTANTIATE_TEST_SUITE_P(
    Standard, LiveKeyMapTable,
    ::testing::Values(
        TKeyCase{"Left", emStandard, kkSettingsLeft, kRelease, {lkoSelectPreviousItem, 0}},
        TKeyCase{"Right", emStandard, kkSettingsRight, kRelease, {lkoSelectNextItem, 0}},
        TKeyCase{"Down", emStandard, kkSettingsDown, kRelease, {lkoCycleFramesForward, 0}},
        TKeyCase{"Up", emStandard, kkSettingsUp, kRelease, {lkoCycleFramesBackward, 0}},
        TKeyCase{"Set3", emStandard, kkSettingsSet3, kRelease, {lkoCoderPanelIn, 2}},
        TKeyCase{"EltMaskSize", emStandard, kkSettingsEltMaskSize, kRelease, {lkoBindJoystick, kkSettingsEltMaskSize}},
        TKeyCase{"LogoPos", emStandard, kkSettingsLogoPos, kRelease, {lkoBindJoystick, kkSettingsLogoPos}},
        TKeyCase{"LogoSizeHasNoAction", emStandard, kkSettingsLogoSize, kRelease, {}},
        TKeyCase{"Screen4", emStandard, kkScreen4, kRelease, {lkoSelectScreen, 3}},
        TKeyCase{"ScreenSelectMode", emStandard, kkScreenSelectMode, kRelease, {lkoMultiScreenOn, 0}},
        TKeyCase{"SequenceHasNoAction", emStandard, kkSequence1, kRelease, {}},
        TKeyCase{"Preset30", emStandard, kkPreset30, kRelease, {lkoSelectPreset, 29}},
        TKeyCase{"PresetSet3", emStandard, kkPresetSet3, kRelease, {lkoPresetPage, 2}},
        TKeyCase{"PresetSaveTo", emStandard, kkPresetSaveTo, kRelease, {lkoCopyPreset, 0}},
        TKeyCase{"Element26", emStandard, kkElement26, kRelease, {lkoSelectElement, 25}},
        TKeyCase{"ElementSaveTo", emStandard, kkElementSaveTo, kRelease, {lkoCopyElement, 0}},
        TKeyCase{"ElementShift", emStandard, kkElementShift, kRelease, {lkoElementPage, 0}},
        TKeyCase{"Source1", emStandard, kkSource1, kRelease, {lkoSelectSource, 0}},
        TKeyCase{"Freeze", emStandard, kkSourceFreeze, kRelease, {lkoFreeze, 0}},
        TKeyCase{"SourceShift", emStandard, kkSourceShift, kRelease, {lkoSourcePage, 0}},
        TKeyCase{"StageMode", emStandard, kkTransitionSelectMode, kRelease, {lkoStageScreenMode, 0}},
        TKeyCase{"StageScreen6", emStandard, kkTransitionScreen6, kRelease, {lkoSelectStageScreen, 5}},
        TKeyCase{"FadeToBlackHasNoAction", emStandard, kkTransitionFadeToBlack, kRelease, {}},
        TKeyCase{"Actual", emStandard, kkPresetActual, kRelease, {lkoActualPreset, 0}},
        TKeyCase{"Next", emStandard, kkPresetNext, kRelease, {lkoToggleNextStatus, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The same keys in the copy and multi-screen modes map to other operations. In emCopyPreset,
// kkScreen2 gives lkoCopyScreen 1 and kkPreset1 + 2 gives destination 2. In emCopyElement,
// kkElement1 + 7 gives destination 7. Each copy mode ignores the bank it is not copying. In
// emMultiScreen a screen key toggles that screen's selection, and pressing Save gives only
// feedback, where standard mode gives lkoShowFreeElements 1.
INSTANTIATE_TEST_SUITE_P(
    OtherModes, LiveKeyMapTable,
    ::testing::Values(
        TKeyCase{"CopyPresetScreen", emCopyPreset, kkScreen2, kRelease, {lkoCopyScreen, 1}},
        TKeyCase{"CopyPresetDestination", emCopyPreset, kkPreset1 + 2, kRelease, {lkoCopyPresetDestination, 2}},
        TKeyCase{"CopyPresetPage", emCopyPreset, kkPresetSet2, kRelease, {lkoPresetPage, 1}},
        TKeyCase{"CopyPresetIgnoresElements", emCopyPreset, kkElement1, kRelease, {}},
        TKeyCase{"CopyPresetIgnoresSelectMode", emCopyPreset, kkScreenSelectMode, kRelease, {}},
        TKeyCase{"CopyElementScreen", emCopyElement, kkScreen6, kRelease, {lkoCopyScreen, 5}},
        TKeyCase{"CopyElementDestination", emCopyElement, kkElement1 + 7, kRelease, {lkoCopyElementDestination, 7}},
        TKeyCase{"CopyElementPage", emCopyElement, kkElementShift, kRelease, {lkoCopyElementPage, 0}},
        TKeyCase{"CopyElementIgnoresPresets", emCopyElement, kkPreset1, kRelease, {}},
        TKeyCase{"MultiScreenToggle", emMultiScreen, kkScreen3, kRelease, {lkoToggleScreenSelected, 2}},
        TKeyCase{"MultiScreenOff", emMultiScreen, kkScreenSelectMode, kRelease, {lkoMultiScreenOff, 0}},
        TKeyCase{"MultiScreenPreset", emMultiScreen, kkPreset1 + 9, kRelease, {lkoSelectPreset, 9}},
        TKeyCase{"MultiScreenPage", emMultiScreen, kkPresetSet1, kRelease, {lkoPresetPage, 0}},
        TKeyCase{"MultiScreenStageMode", emMultiScreen, kkTransitionSelectMode, kRelease, {lkoStageScreenMode, 0}},
        TKeyCase{"MultiScreenStageScreen", emMultiScreen, kkTransitionScreen2, kRelease, {lkoSelectStageScreen, 1}},
        TKeyCase{
            "MultiScreenStepBack", emMultiScreen, kkTransitionStepBack, kRelease, {lkoTakeKey, kkTransitionStepBack}},
        TKeyCase{"MultiScreenActual", emMultiScreen, kkPresetActual, kRelease, {lkoActualPreset, 0}},
        TKeyCase{"MultiScreenNextHasNoAction", emMultiScreen, kkPresetNext, kRelease, {}},
        TKeyCase{"MultiScreenElementsHaveNoAction", emMultiScreen, kkElement1, kRelease, {}},
        TKeyCase{"MultiScreenSaveDoesNotShowFreeElements",
                 emMultiScreen,
                 kkPresetSave,
                 kPress,
                 {lkoPressedFeedback, kkPresetSave}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
