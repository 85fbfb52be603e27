// The live page offscreen with a small show: screens initialise from the 25 ms tick,
// console keys select presets, elements and sources, the frames show the selection, and
// nothing acts while the page pumps messages inside a wait.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "../../model/ModelTestSupport.h"
#include "FakeMultiDriver.h"
#include "FormCoder.h"
#include "FormShowRoot.h"
#include "KeyboardEvents.h"
#include "MainWindowHook.h"
#include "ProgLayer.h"
#include "RecordingConsoleOutput.h"
#include "ShowInfoFrame.h"
#include "Status.h"
#include "TestSupport.h"
#include "kvAppMessage.h"
#include "kvClock.h"

namespace {

class ShowRootPage : public ::testing::Test {
 protected:
  // Source 2 becomes "Camera", live and enabled on screen 0. Only screen 0 ("Main") has a device
  // that answers as ready. Screens 1 to 5 use a driver with no answers. Element 0 of preset 0
  // shows the camera. The open show, console output and wait function are all set before show() so
  // the page starts with them.
  void SetUp() override {
    fContext.Sources = &fSources;
    TkvSource& camera = *fSources.GetItem(2);
    camera.SetName("Camera");
    camera.SetSType(stLive);
    camera.SetValue(1);
    camera.SetScreenEnabled(0, true);
    fDevices.SetAnswer("GetNbDevices", 1);
    fDevices.SetAnswer("CheckDevicesReady", true);
    TkvScreen& main = *fScreens.GetItem(0);
    main.SetName("Main");
    main.SetSubstituteMultiDriver(&fDevices);
    for (int i = 1; i < 6; ++i) fScreens.GetItem(i)->SetSubstituteMultiDriver(&fNoDevices);
    main.SetPresetElement(0, 0, true);
    main.SetPresetElementSource(0, 0, 2, stLive);
    // As a loaded show has it: the element keys follow the element status.
    main.UpdateAllPresetsElementStatus();

    fPage.SetOpenShow(&fScreens, &fSources);
    // The page lights the keys it offers; a key that is not lit does nothing.
    fPage.SetConsoleOutput(&fConsole);
    // Stands in for the page's waits. It records each timeout and runs fDuringWait once at the
    // start. It then moves the fake clock in 25 ms steps until done() holds or the timeout is
    // spent. For example, a 200 ms wait takes at most 8 steps.
    fPage.SetWaitFunction([this](const std::function<bool()>& done, int timeoutMs) {
      fWaits << timeoutMs;
      if (fDuringWait) fDuringWait();
      for (int waited = 0; waited < timeoutMs && !done(); waited += 25) fClock.Advance(25);
      return done();
    });
    fPage.show();
  }
  // A press followed by a release. Some keys act on release only, so most tests send both.
  void Press(int key) {
    fPage.MessageKeyboardEvent(key, true);
    fPage.MessageKeyboardEvent(key, false);
  }
  TkvScreen& Main() { return *fScreens.GetItem(0); }

  TkvScopedFakeClock fClock;
  TkvSourceList fSources;
  TFakeSourceContext fContext;
  TkvScreenList fScreens;
  TFakeMultiDriver fDevices;
  TFakeMultiDriver fNoDevices;
  TRecordingConsoleOutput fConsole;
  TShowRoot fPage;
  QList<int> fWaits;
  std::function<void()> fDuringWait;
};

TEST_F(ShowRootPage, OpensOnTheFirstScreenWithDevicesAndInitialisesItFromTheTick) {
  EXPECT_EQ(fScreens.GetItemIndex(), 0);
  EXPECT_FALSE(Main().fScreenInitialized);
  EXPECT_EQ(fPage.GetStatus()->GetMessage(), "No device connection");

  // One 25 ms tick of the internal timer is enough to initialise the screen and report every
  // device ready.
  fPage.OnInternalTimerUpdate(nullptr, 25);

  EXPECT_TRUE(Main().fScreenInitialized);
  EXPECT_EQ(fPage.GetStatus()->GetMessage(), "All devices connected and initialized");
  // The processing timer is left enabled once the tick is over.
  EXPECT_FALSE(fPage.GetDisableProcessingTimer());
}

TEST_F(ShowRootPage, ConsoleKeysSelectAndTheFramesShowTheSelection) {
  fPage.OnInternalTimerUpdate(nullptr, 25);

  // The first preset key selects preset 0 of Main and marks it next. The preset frame then
  // describes it with the screen name and status.
  Press(kkPreset1);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 0);
  EXPECT_EQ(Main().GetCurrentPreset()->GetPresetStatus(), apsNext);
  ASSERT_TRUE(fPage.Frame(lfProgPreset)->Displayed());
  EXPECT_TRUE(fPage.Frame(lfProgPreset)->DescriptionText().startsWith("Main : Preset1 (apsNext)"));

  Press(kkElement1);
  ASSERT_TRUE(fPage.Frame(lfProgLayer)->Displayed());
  // The element frame shows the element's source, source 2, through the source list's own text.
  EXPECT_EQ(fPage.Frame(lfProgLayer)->SourceText(), "Source : " + fSources.GetSourceInfo(2));

  // kkSource1 + 2 selects source index 2, the camera.
  Press(kkSource1 + 2);
  ASSERT_TRUE(fPage.Frame(lfProgSource)->Displayed());
  EXPECT_EQ(fPage.Frame(lfProgSource)->DescriptionText(), "Camera");

  // The Down key moves the display back from the source frame to the preset frame.
  Press(kkSettingsDown);  // source -> preset
  EXPECT_TRUE(fPage.Frame(lfProgPreset)->Displayed());

  // The stage key of the first screen toggles Main's stage selection, whichever way it stood.
  const bool stage = Main().fStageSelected;
  Press(kkTransitionScreen1);
  EXPECT_NE(Main().fStageSelected, stage);

  // The second screen has no device: its stage key is dark and does nothing.
  EXPECT_EQ(fConsole.GetKeyLight(kkTransitionScreen1 + 1), TKeyLight{});
  Press(kkTransitionScreen1 + 1);
  EXPECT_FALSE(fScreens.GetItem(1)->fStageSelected);
}

TEST_F(ShowRootPage, AKeyWhoseLightIsOffDoesNothingAndAHeldKeyShowsItIsPressed) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  // The fifth preset key is put out first, so its press is dropped and no preset is selected.
  fConsole.SetKeyLight(kkPreset1 + 4, TKeyLight{});
  Press(kkPreset1 + 4);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), -1);

  // UpdateDisplay lights the key again. While it is held it shows the Selected light, and only its
  // release selects preset 4.
  fPage.UpdateDisplay();
  fPage.MessageKeyboardEvent(kkPreset1 + 4, true);
  EXPECT_EQ(fConsole.GetKeyLight(kkPreset1 + 4), KvLight::Selected) << "feedback while held";
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), -1) << "a preset key acts on release";
  fPage.MessageKeyboardEvent(kkPreset1 + 4, false);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 4);
}

TEST_F(ShowRootPage, SleepAndProcessPausesTwiceTheTimeAndDropsKeysMeanwhile) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  Press(kkPreset1);
  fWaits.clear();
  bool guardSeen = false;
  // Runs inside the first wait. It records whether the processing guard is up and presses the
  // sixth preset key.
  fDuringWait = [&] {
    guardSeen = fPage.GetDisableProcessingTimer();
    Press(kkPreset1 + 5);
  };
  // The take is reported running twice and then stopped, so the second wait ends before its
  // timeout.
  fDevices.SetAnswerSequence("CheckDevicesTakeRunning", {true, true, false});

  fPage.SleepAndProcess(100, true, 0);

  // The first wait is 200 ms, twice the 100 asked. The second waits for the take with the
  // kSleepTakeMaxMs bound.
  EXPECT_EQ(fWaits, (QList<int>{200, TShowRoot::kSleepTakeMaxMs}));
  EXPECT_TRUE(guardSeen);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 0) << "the key pressed during the wait was dropped";
  // The guard is lowered again once SleepAndProcess returns.
  EXPECT_FALSE(fPage.GetDisableProcessingTimer());
}

TEST_F(ShowRootPage, AKeyPressedWhileWaitingForTheScreenIsDropped) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  Press(kkPreset1);
  fDuringWait = [&] { Press(kkPreset1 + 5); };
  // The screen is reported waiting twice and then ready, so WaitForScreen returns within one wait.
  // The key pressed during that wait is dropped.
  fDevices.SetAnswerSequence("CheckDevicesWaiting", {true, true, false});

  fPage.Selection().WaitForScreen(0);

  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 0);
  Press(kkPreset1 + 5);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 5) << "keys act again once the wait is over";
}

TEST_F(ShowRootPage, InTheMultiScreenModeAPresetKeyActsOnEverySelectedScreen) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  // The select-mode key switches to the multi-screen mode and shows its frame. Screen keys 3 and 4
  // then add screens 2 and 3 to the selection.
  Press(kkScreenSelectMode);
  ASSERT_EQ(fPage.Selection().GetEditMode(), emMultiScreen);
  EXPECT_TRUE(fPage.Frame(lfViewMultiScreen)->Displayed());
  fScreens.GetItem(2)->SetName("Left");
  fScreens.GetItem(3)->SetName("Right");
  Press(kkScreen1 + 2);
  Press(kkScreen1 + 3);

  // The eighth preset key selects preset 7 on each selected screen and marks it next.
  Press(kkPreset1 + 7);

  for (int screen : {2, 3}) {
    EXPECT_EQ(fScreens.GetItem(screen)->GetPresets().GetItemIndex(), 7) << screen;
    EXPECT_EQ(fScreens.GetItem(screen)->GetCurrentPreset()->GetPresetStatus(), apsNext) << screen;
  }
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), -1) << "a screen not selected keeps its preset";
  // The frame lists the selected screens' names, one per line.
  EXPECT_EQ(fPage.Frame(lfViewMultiScreen)->DescriptionText(), "Left\nRight");

  // A second press of the select-mode key goes back to the standard mode and the preset frame.
  Press(kkScreenSelectMode);
  EXPECT_EQ(fPage.Selection().GetEditMode(), emStandard);
  EXPECT_TRUE(fPage.Frame(lfProgPreset)->Displayed());
}

TEST_F(ShowRootPage, OnlyCodersOneToFourWithTheirKeyLitSlideTheCoderPanelIn) {
  // The panel is local, so it is detached at the end of the test, before it goes out of scope.
  TFormCoder panel;
  fPage.SetCoderPanel(&panel);
  fConsole.SetKeyLight(kkSettingsEnter, KvLight::Usable);
  // Coder 2's key is lit with the coder light. Coder 1's key is left dark.
  fConsole.SetKeyLight(kkSettingsSet2, TFormCoder::kCoderLight);
  fPage.MessageCoderEvent(0);  // tested against the Enter key, lit: still nothing
  fPage.MessageCoderEvent(1);  // its key is dark
  // Coder 5 lies outside 1 to 4, so it does nothing even though the page has a panel.
  fPage.MessageCoderEvent(5);
  EXPECT_EQ(panel.GetNextSlideTransition(), astNone);
  fPage.MessageCoderEvent(2);
  // Only coder 2 schedules the slide-in.
  EXPECT_EQ(panel.GetNextSlideTransition(), astSlideIn);
  fPage.SetCoderPanel(nullptr);
}

TEST_F(ShowRootPage, ASmallDeflectionMovesTheBoundLayerOneStepPerTickAndNothingAtRest) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  TFormCoder panel;
  fPage.SetCoderPanel(&panel);
  Press(kkPreset1);
  Press(kkElement1);
  ASSERT_TRUE(fPage.Frame(lfProgLayer)->Displayed());
  // The element position key puts the layer frame in the window mode and binds the joystick to it.
  // It also draws the binding's picture on the settings display.
  Press(kkSettingsEltPos);
  ASSERT_EQ(fPage.LayerFrame()->Programmer().GetMode(), lpmWindow);
  EXPECT_EQ(fPage.Joystick().GetJoyStickKey(), kkSettingsEltPos);
  EXPECT_FALSE(fConsole.CallsStartingWith("DisplayBitmap(clSettings, 2").isEmpty()) << "the picture of the binding";
  const TkvElement& layer = *Main().GetElements().GetItem(0);
  const int start = layer.GetHPos();

  // At rest, a 75 ms tick of the external timer leaves the layer where it was.
  fPage.OnExternalTimerUpdate(nullptr, 75);
  EXPECT_EQ(layer.GetHPos(), start) << "at rest";
  // Position 129 is one past the centre of 128. Each of the next two ticks moves HPos by one, so
  // HPos ends at start + 2. The settings LCD shows both positions, each left-aligned in five
  // places.
  fPage.MessageJoyPosEvent(0, 129);  // one past the centre
  fPage.OnExternalTimerUpdate(nullptr, 75);
  fPage.OnExternalTimerUpdate(nullptr, 75);
  EXPECT_EQ(layer.GetHPos(), start + 2);
  EXPECT_EQ(fConsole.GetLcdString(clSettings), QString::asprintf("H:%-5d V:%-5d", start + 2, layer.GetVPos()));
  // Back at the centre, further ticks move nothing.
  fPage.MessageJoyPosEvent(0, 128);
  fPage.OnExternalTimerUpdate(nullptr, 75);
  EXPECT_EQ(layer.GetHPos(), start + 2);
  fPage.SetCoderPanel(nullptr);
}

TEST_F(ShowRootPage, AConsoleKeyIsPostedAndActsWhenReleased) {
  fPage.OnInternalTimerUpdate(nullptr, 25);
  // The hook provides the main window that the posted key events go through.
  TMainWindowHook mainWindow(&fPage);
  TKeyboardEventKey key;
  key.KeyNumber = kkPreset1 + 3;
  key.KeyState = ksPressed;

  // OnKeyboardEvent only posts the key. processEvents delivers it, and the preset key still waits
  // for its release before selecting preset 3.
  fPage.OnKeyboardEvent(nullptr, key);
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), -1) << "nothing acts inside the driver's notification";
  QCoreApplication::processEvents();
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), -1) << "a preset key acts on release";

  key.KeyState = ksReleased;
  fPage.OnKeyboardEvent(nullptr, key);
  QCoreApplication::processEvents();
  EXPECT_EQ(Main().GetPresets().GetItemIndex(), 3);
}

TEST_F(ShowRootPage, ThePlayerClosesTheShowButNotInTheMiddleOfAWait) {
  int closed = 0;
  TShowRootShowLinks links;
  // Counts the calls of the show's close link, so the test can see whether the page closed the
  // show.
  links.CloseShow = [&] { ++closed; };
  fPage.SetShowLinks(links);
  // A close asked for from inside a wait is dropped: no close link call, and the page stays
  // visible.
  fDuringWait = [&] { fPage.MenuCloseShow(true); };
  fPage.SleepAndProcess(10, false, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(fPage.isVisible());

  // Asked for outside a wait, the close calls the link once, hides the page and leaves the show.
  fPage.MenuCloseShow(true);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(fPage.isVisible());
  EXPECT_FALSE(fPage.InShow());
}

// One console position of the T-bar, with the end flag and start value it must give.
struct TTBarStartCase {
  const char* name;
  int position;
  bool atEnd;
  int start;
};
// gtest prints the case by its name.
void PrintTo(const TTBarStartCase& c, std::ostream* os) { *os << c.name; }
class TBarStart : public ::testing::TestWithParam<TTBarStartCase> {};

// PrevValue always repeats the position. At 0 and at 1024 the bar is at an end and starts from
// that position. At 500 it is between the ends and starts from 0.
TEST_P(TBarStart, FollowsTheConsolePosition) {
  const TkvTBarStart start = KvTBarStartAt(GetParam().position);
  EXPECT_EQ(start.AtEnd, GetParam().atEnd);
  EXPECT_EQ(start.StartValue, GetParam().start);
  EXPECT_EQ(start.PrevValue, GetParam().position);
}

const TTBarStartCase kTBarStartCases[] = {
    {"AtZero", 0, true, 0}, {"AtFullTravel", 1024, true, 1024}, {"BetweenTheEnds", 500, false, 0}};
// Each row runs as its own test named after the case.
INSTANTIATE_TEST_SUITE_P(Table, TBarStart, ::testing::ValuesIn(kTBarStartCases), TCaseName());

}  // namespace
