// A screen's files: "Screens.xml" and the screen folders round trip, a missing folder
// leaves the screen as it was, and a change of family or mode resets what depends on it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kvScreen.h"

namespace {

// Each comparison adds 1 when true, so the sum is the number of elements of that type.
int CountOfType(const TkvElementList& elements, TKorvaElementType type) {
  int count = 0;
  for (int i = 0; i < elements.Count(); ++i) count += elements.GetItem(i)->GetElementType() == type;
  return count;
}

// Counts the presets holding at least one element.
int PresetsWithElements(const TkvPresetList& presets) {
  int count = 0;
  for (int i = 0; i < presets.Count(); ++i) count += presets.GetItem(i)->GetElementCount() > 0;
  return count;
}

// Each test gets a fresh temporary folder, which QTemporaryDir removes when the fixture is
// destroyed.
class ScreenFiles : public ::testing::Test {
 protected:
  QString ShowFolder() const { return fFolder.path(); }
  // A first-family SEB screen with something in each of its lists.
  static void Program(TkvScreen& screen) {
    screen.SetName(QStringLiteral("Left wall"));
    screen.SetScreenType(astTern);
    screen.SetScreenMode(asmSEB);
    screen.SetSoftedgeType(astVertical);
    screen.SetSoftedgeCovering(64);
    TkvPreset& preset = *screen.GetPresets().GetItem(4);
    preset.SetElementInPreset(15, true);
    preset.SetSourceNumber(15, 7);
    preset.SetElementInPreset(2, true);
    screen.GetElements().GetItem(15)->SetHPos(99);
    screen.GetInputs().GetItem(3)->SetVCRMode(true);
    screen.GetOutputs().GetItem(1)->SetTernFormatRate(36);
    screen.GetTallys().GetItem(2)->SetTrigger(5);
  }

  QTemporaryDir fFolder;
};

TEST_F(ScreenFiles, ListAndFoldersRoundTrip) {
  TkvScreenList saved;
  ASSERT_EQ(saved.Count(), 6);
  EXPECT_EQ(saved.GetItem(0)->GetName(), QStringLiteral("Screen 1"));
  EXPECT_EQ(saved.GetItem(5)->GetName(), QStringLiteral("Screen 6"));
  Program(*saved.GetItem(1));
  // Every screen gets a folder Screen0 to Screen5 holding all six files, untouched screens
  // included.
  ASSERT_TRUE(saved.SaveScreens(ShowFolder()));
  for (const char* file : {"Devices.xml", "Presets.xml", "Elements.xml", "Inputs.xml", "Outputs.xml", "Tallys.xml"})
    for (int n = 0; n < 6; ++n)
      EXPECT_TRUE(QFile::exists(QDir(ShowFolder()).filePath(QStringLiteral("Screen%1/%2").arg(n).arg(file))))
          << n << file;

  TkvScreenList loaded;
  ASSERT_TRUE(loaded.LoadScreens(ShowFolder()));
  // After loading, no screen of the list is current.
  EXPECT_EQ(loaded.GetItemIndex(), -1);
  const TkvScreen& screen = *loaded.GetItem(1);
  EXPECT_EQ(screen.GetName(), QStringLiteral("Left wall"));
  EXPECT_EQ(screen.GetScreenType(), astTern);
  EXPECT_EQ(screen.GetScreenMode(), asmSEB);
  EXPECT_EQ(screen.GetSoftedgeType(), astVertical);
  EXPECT_EQ(screen.GetSoftedgeCovering(), 64);
  auto& mutableScreen = *loaded.GetItem(1);
  const TkvPreset& preset = *mutableScreen.GetPresets().GetItem(4);
  EXPECT_TRUE(preset.GetElementInPreset(15));
  EXPECT_EQ(preset.GetSourceNumber(15), 7);
  // Each preset's current element is its first element after a load.
  EXPECT_EQ(preset.GetCurrentElementIndex(), 2);
  EXPECT_EQ(mutableScreen.GetPresets().GetItem(0)->GetCurrentElementIndex(), -1);
  // 20 PIPs, the first family's two banks of 10.
  EXPECT_EQ(CountOfType(mutableScreen.GetElements(), aetPip), 20);
  EXPECT_EQ(mutableScreen.GetElements().GetItem(15)->GetHPos(), 99);
  EXPECT_TRUE(mutableScreen.GetInputs().GetItem(3)->GetVCRMode());
  EXPECT_EQ(mutableScreen.GetOutputs().GetItem(1)->GetTernFormatRate(), 36);
  EXPECT_EQ(mutableScreen.GetTallys().GetItem(2)->GetTrigger(), 5);
  // Untouched screens load with the family a new screen has.
  EXPECT_EQ(loaded.GetItem(0)->GetScreenType(), astTern2);
}

TEST_F(ScreenFiles, StoredKeysInOrderAndDefaultsForWhatIsMissingOrBroken) {
  TkvScreenList screens;
  ASSERT_TRUE(screens.SaveToFile(QDir(ShowFolder()).filePath(kScreensFileName)));
  QFile written(QDir(ShowFolder()).filePath(kScreensFileName));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // simplified() collapses whitespace and replace drops the remaining spaces, so "Screen 1" is
  // compared as "Screen1".
  const QByteArray text = written.readAll().simplified().replace(" ", "");
  EXPECT_TRUE(
      text.contains("<Item0><Name>Screen1</Name><Type>astTern2</Type><Mode>asmMixer</Mode>"
                    "<SoftedgeType>astHorizontal</SoftedgeType><SoftedgeCovering>0</SoftedgeCovering></Item0>"))
      << text.toStdString();

  QFile file(QDir(ShowFolder()).filePath(kScreensFileName));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Only Item2 is written, with an unknown mode and a covering that is not a number.
  file.write(
      "<?xml version=\"1.0\"?>\n<Korva><Screens><Item2><Type>astPavo</Type><Mode>asmWrong</Mode>"
      "<SoftedgeCovering>x</SoftedgeCovering></Item2></Screens></Korva>\n");
  file.close();
  TkvScreenList loaded;
  // There are no screen folders, so the load returns false; the six screens still take what the
  // file gave.
  EXPECT_FALSE(loaded.LoadScreens(ShowFolder()));  // no screen folder
  ASSERT_EQ(loaded.Count(), 6);
  // An item present without a Name gets "Screen", unlike the "Screen 4" of an item missing from
  // the file.
  EXPECT_EQ(loaded.GetItem(2)->GetName(), QStringLiteral("Screen"));
  EXPECT_EQ(loaded.GetItem(2)->GetScreenType(), astPavo);
  // An unknown mode falls back to asmMixer, and a non-numeric covering falls back to 0.
  EXPECT_EQ(loaded.GetItem(2)->GetScreenMode(), asmMixer);
  EXPECT_EQ(loaded.GetItem(2)->GetSoftedgeCovering(), 0);
  // A missing item has its creation content; reading a type keeps the elements.
  EXPECT_EQ(loaded.GetItem(3)->GetName(), QStringLiteral("Screen 4"));
  EXPECT_EQ(CountOfType(loaded.GetItem(2)->GetElements(), aetLayer), 52);
}

TEST_F(ScreenFiles, MissingScreenFolderChangesNothingAndTheOthersStillLoad) {
  TkvScreenList saved;
  Program(*saved.GetItem(4));
  ASSERT_TRUE(saved.SaveScreens(ShowFolder()));
  // Only screen 2's folder is removed after all six were saved.
  ASSERT_TRUE(QDir(TkvScreen::ScreenFolder(ShowFolder(), 2)).removeRecursively());

  TkvScreen alone;
  alone.GetPresets().GetItem(0)->SetElementInPreset(3, true);
  // The load fails and leaves the screen's preset content as it was.
  EXPECT_FALSE(alone.LoadScreen(ShowFolder(), 2));
  EXPECT_TRUE(alone.GetPresets().GetItem(0)->GetElementInPreset(3));

  TkvScreenList loaded;
  // The missing folder makes the whole load return false, yet screen 4 still loads its family and
  // tallies.
  EXPECT_FALSE(loaded.LoadScreens(ShowFolder()));
  EXPECT_EQ(loaded.GetItem(4)->GetScreenType(), astTern);
  EXPECT_EQ(loaded.GetItem(4)->GetTallys().GetItem(2)->GetTrigger(), 5);
}

TEST(ScreenFamily, ChangeResetsElementsPresetsAndWall) {
  TkvScreen screen;
  screen.GetPresets().GetItem(10)->SetElementInPreset(0, true);
  screen.GetInputs().GetItem(0)->SetVCRMode(true);
  screen.SetSoftedgeCovering(100);
  screen.fScreenInitialized = true;

  // A new screen already has this family, so the preset content, covering and flag are untouched.
  screen.SetScreenType(astTern2);  // the same family: nothing changes
  EXPECT_EQ(PresetsWithElements(screen.GetPresets()), 1);
  EXPECT_EQ(screen.GetSoftedgeCovering(), 100);
  EXPECT_TRUE(screen.fScreenInitialized);

  screen.SetScreenType(astTern);
  // The reset rebuilds the first family's two banks: 2 × 7 backgrounds, 2 × 6 titles, 2 × 10 PIPs,
  // 2 × 3 logos.
  EXPECT_EQ(CountOfType(screen.GetElements(), aetBackground), 14);
  EXPECT_EQ(CountOfType(screen.GetElements(), aetTitle), 12);
  EXPECT_EQ(CountOfType(screen.GetElements(), aetPip), 20);
  EXPECT_EQ(CountOfType(screen.GetElements(), aetLogo), 6);
  EXPECT_EQ(PresetsWithElements(screen.GetPresets()), 0);
  EXPECT_FALSE(screen.GetInputs().GetItem(0)->GetVCRMode());
  EXPECT_EQ(screen.GetSoftedgeCovering(), 0);
  EXPECT_FALSE(screen.fScreenInitialized);
  // The status follows the new family: an empty preset offers its backgrounds only.
  for (int p : {0, 89}) {
    EXPECT_EQ(screen.GetPresets().GetItem(p)->ElementStatus[0].state, esEnable);
    // Element 0 is a first-family background and element 13 its first PIP.
    EXPECT_EQ(screen.GetPresets().GetItem(p)->ElementStatus[13].state, esDisable);
  }
  screen.SetScreenType(astTern2);
  EXPECT_EQ(screen.GetPresets().GetItem(0)->ElementStatus[13].state, esEnable);
}

TEST(ScreenFamily, ModeChangeKeepsInputsButClearsPresets) {
  TkvScreen screen;
  screen.SetScreenType(astTern);
  screen.GetPresets().GetItem(10)->SetElementInPreset(0, true);
  screen.GetInputs().GetItem(0)->SetVCRMode(true);
  screen.SetSoftedgeType(astVertical);
  // The screen already has this mode, so nothing is cleared.
  screen.SetScreenMode(asmMixer);  // unchanged
  EXPECT_EQ(PresetsWithElements(screen.GetPresets()), 1);
  screen.SetScreenMode(asmMatrix);
  EXPECT_EQ(PresetsWithElements(screen.GetPresets()), 0);
  EXPECT_TRUE(screen.GetInputs().GetItem(0)->GetVCRMode());
  // A mode change also puts the softedge type back to astHorizontal.
  EXPECT_EQ(screen.GetSoftedgeType(), astHorizontal);
  EXPECT_EQ(CountOfType(screen.GetElements(), aetPip), 20);
}

TEST(ScreenDevices, LostDeviceOnAnInitialisedScreenIsReportedOnce) {
  TkvScreen screen;
  screen.SetName(QStringLiteral("Main"));
  std::vector<std::pair<QString, int>> messages;
  screen.SetOnStatusMessage([&](const QString& text, int level) { messages.emplace_back(text, level); });
  // The added device never connects, so the devices report not ready.
  screen.GetTern2MultiDriver()->AddDevice();  // never connected: not ready
  screen.OnMultiDriverConnectionChange();
  // The screen is not initialised, so the change is not reported.
  EXPECT_TRUE(messages.empty());
  screen.fScreenInitialized = true;
  screen.OnMultiDriverConnectionChange();
  screen.OnMultiDriverConnectionChange();
  ASSERT_EQ(messages.size(), 1u);
  // The second change finds the flag already cleared, so there is one message, at level 2.
  EXPECT_EQ(messages[0].first, QStringLiteral("WARNING : TCP/IP deconnection of Main"));
  EXPECT_EQ(messages[0].second, 2);
  EXPECT_FALSE(screen.fScreenInitialized);
}

}  // namespace

namespace {

TEST(ScreenDevices, InitialisingRaisesTheGuardWhileItWaits) {
  TkvScreen screen;
  int guard = 0;
  std::vector<int> guardDuringWaits;
  // The screen gets a pointer to this counter. During every wait of InitDevices it is 1, and
  // afterwards it is back to 0.
  screen.SetDisableProcessingTimer(&guard);
  screen.SetWaitFunction([&](const std::function<bool()>& done, int) {
    guardDuringWaits.push_back(guard);
    return done();
  });
  screen.InitDevices();
  EXPECT_FALSE(guardDuringWaits.empty());
  for (int during : guardDuringWaits) EXPECT_EQ(during, 1);
  EXPECT_EQ(guard, 0);
  EXPECT_TRUE(screen.fScreenInitialized);
}

}  // namespace

namespace {

TEST(ScreenListChecks, SelectedScreensAgreeOrNot) {
  TkvScreenList screens;
  // With none selected, the actual-preset check holds, while the preset-valid check fails.
  EXPECT_TRUE(screens.CheckSameActualPresetIndexOnSelected());  // none selected
  EXPECT_FALSE(screens.CheckPresetValidOnSelected(0));
  screens.GetItem(1)->SetSelected(true);
  screens.GetItem(4)->SetSelected(true);
  screens.GetItem(1)->fActualPresetIndex = 3;
  screens.GetItem(4)->fActualPresetIndex = 3;
  // Screen 0 is not selected, so its index 8 does not stop the selected screens from agreeing.
  screens.GetItem(0)->fActualPresetIndex = 8;  // not selected
  screens.GetItem(4)->fPreviousPresetIndex = 2;
  EXPECT_TRUE(screens.CheckSameActualPresetIndexOnSelected());
  EXPECT_FALSE(screens.CheckSamePreviousPresetIndexOnSelected());

  screens.SetItemIndex(2);
  // Screen 2 is the list's current screen but not selected; its offset and preset index are the
  // ones the selected screens take.
  screens.GetItem(2)->fCurrentPresetOffset = 10;
  screens.GetItem(2)->GetPresets().SetItemIndex(12);
  screens.GetItem(4)->GetPresets().SetItemIndex(1);
  EXPECT_FALSE(screens.CheckSamePresetIndexOnSelected());
  screens.SetSamePresetOffsetAndIndexOnSelected();
  EXPECT_EQ(screens.GetItem(4)->GetPresets().GetItemIndex(), 12);
  EXPECT_EQ(screens.GetItem(1)->fCurrentPresetOffset, 10);
  // Screen 0 is not selected and keeps no current preset.
  EXPECT_EQ(screens.GetItem(0)->GetPresets().GetItemIndex(), -1);
  EXPECT_TRUE(screens.CheckSamePresetIndexOnSelected());
}

TEST(ScreenListChecks, MatrixOutputsAndInitialisation) {
  TkvScreenList screens;
  screens.GetItem(5)->GetInputs().GetItem(7)->SetMatrixId(2);
  screens.GetItem(5)->GetInputs().GetItem(7)->SetMatrixOuput(4);
  // A match needs both the matrix id and the output.
  EXPECT_TRUE(screens.CheckMatrixOutputUsed(2, 4));
  EXPECT_FALSE(screens.CheckMatrixOutputUsed(2, 3));
  EXPECT_FALSE(screens.CheckMatrixOutputUsed(1, 4));
  EXPECT_EQ(screens.GetItem(5)->GetNbInputsToMatrix(2), 1);

  // The check holds when no screen has a device. Once screen 3 has one, that screen also needs its
  // initialised flag.
  EXPECT_TRUE(screens.CheckAllInitialized());  // no screen has a device
  screens.GetItem(3)->GetTern2MultiDriver()->AddDevice();
  EXPECT_FALSE(screens.CheckAllInitialized());
  screens.GetItem(3)->fScreenInitialized = true;
  EXPECT_TRUE(screens.CheckAllInitialized());
}

TEST(ScreenListChecks, ElementUseAndLiveElements) {
  TkvScreen screen;
  screen.GetPresets().GetItem(2)->SetElementInPreset(5, true);
  screen.GetPresets().GetItem(7)->SetElementInPreset(5, true);
  // Counts the presets containing the element: presets 2 and 7.
  EXPECT_EQ(screen.CheckElementUsed(5), 2);
  EXPECT_FALSE(screen.IsElementLive(5));
  screen.fActualPresetIndex = 7;
  // An element is live only when the screen's actual preset contains it.
  EXPECT_TRUE(screen.IsElementLive(5));
  EXPECT_FALSE(screen.IsElementLive(6));
}

}  // namespace
