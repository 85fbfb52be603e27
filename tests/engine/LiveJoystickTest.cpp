// The joystick on the live page: binding with the frame's adjustment, deflections as the
// driver's signed deltas, the 75 ms step on the coders, the button's cycling.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "FakeMultiDriver.h"
#include "FakeSourceContext.h"
#include "KeyboardConsts.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvLiveJoystick.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each of the six screens gets one of these, so every screen reports a single device at placement
// 0 with eight video inputs.
class TUnit : public TFakeMultiDriver {
 public:
  int GetNbDevices() override { return 1; }
  int GetDevicePlacement(int) override { return 0; }
  int GetMaxVideoInputs() override { return 8; }
};

// A frame that is only shown or hidden.
class TFrame : public IkvSelectionFrame {
 public:
  void SetDisplayed(bool value) override { fDisplayed = value; }
  bool Displayed() const override { return fDisplayed; }
  // These three calls do nothing, so the tests can observe only the displayed flag.
  void CheckChange() override {}
  void ActualOnCurrent() override {}
  void Select(int) override {}

 private:
  bool fDisplayed = false;
};

// A coder's value, bounds and step as the joystick reads them through the Coder links; the
// defaults give a range of 0 to 255 stepping by 1.
struct TCoder {
  qint32 Value = 0, Mini = 0, Maxi = 255, Step = 1;
};

class LiveJoystick : public ::testing::Test {
 protected:
  // Sources 0 to 3 are live inputs 1 to 4, source 5 is a frame and source 6 a logo; the selection
  // is built first because the joystick is constructed on it.
  void SetUp() override {
    fContext.Sources = &fSources;
    for (int s = 0; s < 4; ++s) Source(s, stLive, s + 1);
    Source(5, stFrame, 1);
    Source(6, stLogo, 1);
    for (int i = 0; i < 6; ++i) Screen(i).SetSubstituteMultiDriver(&fUnits[i]);
    fScreens.SetItemIndex(0);
    TkvSelectionLinks links;
    links.Screens = &fScreens;
    links.Sources = &fSources;
    for (int f = 0; f < lfCount; ++f) links.Frames[f] = &fFrames[f];
    fSelection = std::make_unique<TkvShowSelection>(links);
    fSelection->fInShow = true;

    TkvLiveJoystickLinks joy;
    joy.Active = [this] { return fActive; };
    joy.KeyLightOn = [this](int key) { return fLit[key]; };
    // AxisDelta hands back whatever the test puts in fDriverDelta, and the centre is fixed at 128,
    // so a position event of 138 should read as +10.
    joy.AxisDelta = [this](int axis) { return fDriverDelta[axis]; };
    joy.AxisCentre = [](int) { return 128; };
    joy.CoderValue = [this](int c) { return fCoders[c].Value; };
    joy.CoderMini = [this](int c) { return fCoders[c].Mini; };
    joy.CoderMaxi = [this](int c) { return fCoders[c].Maxi; };
    joy.CoderStep = [this](int c) { return fCoders[c].Step; };
    // Every coder write is logged as "coder=value" in fTurns, in call order, which is what the
    // tests compare.
    joy.SetCoderByUser = [this](int c, qint32 value) {
      fCoders[c].Value = value;
      fTurns << QStringLiteral("%1=%2").arg(c).arg(value);
    };
    joy.FrameAdjust = [this] { return fAdjust; };
    // Each switch is recorded in fAdjustments so a test can count how often the frame changed its
    // adjustment.
    joy.SetFrameAdjust = [this](int adjust) {
      fAdjust = adjust;
      fAdjustments << adjust;
      // The frame reports its new joystick key back to the page, as it does on its own.
      fJoystick->SetJoyStickKey(adjust == faWindow ? kkSettingsEltPos : adjust == faMask ? kkSettingsEltMaskPos : 0);
    };
    joy.Refresh = [this] { ++fRefreshes; };
    // Showing the element frame goes through the selection's DisplayProgElement, as the tests that
    // prepare coders also call it directly.
    joy.ShowElementFrame = [this] { fSelection->DisplayProgElement(); };
    fJoystick = std::make_unique<TkvLiveJoystick>(*fSelection, joy);
    // Every key starts lit; a test turns one off to show that the joystick drops a binding whose
    // key is dark.
    fLit.fill(true);
  }

  TkvScreen& Screen(int index) { return *fScreens.GetItem(index); }
  TkvElement& Element(int index) { return *Screen(0).GetElements().GetItem(index); }
  TkvSource& Source(int index, TkvSourceType kind, int value) {
    TkvSource& source = *fSources.GetItem(index);
    source.SetSType(kind);
    source.SetValue(value);
    return source;
  }
  // Preset 1 current, with element 0 a background-like title and the given layers.
  void Preset(std::initializer_list<std::pair<int, int>> layers) {
    // Only preset 0 is set up; each listed element becomes a layer, joins preset 0 and takes the
    // given source with that source's own type.
    Screen(0).GetPresets().SetItemIndex(0);
    for (const auto& [element, source] : layers) {
      Element(element).SetElementType(aetLayer);
      Screen(0).SetPresetElement(0, element, true);
      Screen(0).SetPresetElementSource(0, element, source, fSources.GetItem(source)->GetSType());
    }
  }
  // Slot 0 stays default, so the four coders are numbered 1 to 4 as in the fTurns log: "1=108" is
  // the first coder.
  void Coders(TCoder c1, TCoder c2, TCoder c3, TCoder c4) { fCoders = {TCoder{}, c1, c2, c3, c4}; }

  TkvScopedFakeClock fClock;
  TkvSourceList fSources;
  TFakeSourceContext fContext;
  TkvScreenList fScreens;
  std::array<TUnit, 6> fUnits;
  std::array<TFrame, lfCount> fFrames;
  std::unique_ptr<TkvShowSelection> fSelection;
  std::unique_ptr<TkvLiveJoystick> fJoystick;
  bool fActive = true;
  std::array<bool, kKeyboardKeyCount> fLit{};
  std::array<int, 3> fDriverDelta{};
  std::array<TCoder, 5> fCoders{};
  // Starts at faTransition, the adjustment the binding test expects again once the key is unbound.
  int fAdjust = faTransition;
  QList<int> fAdjustments;
  QStringList fTurns;
  int fRefreshes = 0;
};

// With no current element, binding the size key picks element 3, the lowest layer, switches the
// frame to window adjustment once and refreshes once.
TEST_F(LiveJoystick, BindingSelectsTheFirstLayerAndSwitchesTheFrameOnce) {
  Preset({{3, 0}, {7, 1}});
  Screen(0).GetElements().SetItemIndex(-1);
  fJoystick->SetJoyStickKey(kkSettingsEltSize);
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 3);
  // The frame's report of key 15 during its switch does not undo the size binding.
  EXPECT_EQ(fJoystick->GetJoyStickKey(), kkSettingsEltSize);
  EXPECT_THAT(fAdjustments, ElementsAre(faWindow));
  EXPECT_EQ(fRefreshes, 1);

  // Already in window adjustment, so SetFrameAdjust is not called again and the list keeps one
  // entry.
  fJoystick->SetJoyStickKey(kkSettingsEltPos);  // already in window adjustment
  EXPECT_THAT(fAdjustments, ElementsAre(faWindow));
  fJoystick->SetJoyStickKey(kkSettingsEltMaskSize);
  EXPECT_EQ(fJoystick->GetJoyStickKey(), kkSettingsEltMaskSize);
  fJoystick->SetJoyStickKey(0);
  EXPECT_EQ(fJoystick->GetJoyStickKey(), 0);
  // The mask key switches to faMask, and unbinding with 0 returns the frame to faTransition.
  EXPECT_THAT(fAdjustments, ElementsAre(faWindow, faMask, faTransition));
}

// Element 2 carries frame source 5 and element 4 logo source 6.
TEST_F(LiveJoystick, AFrameLayerCannotBeBoundAndALogoLayerOnlyMoves) {
  Preset({{2, 5}, {4, 6}});
  Screen(0).GetElements().SetItemIndex(2);
  fJoystick->SetJoyStickKey(kkSettingsEltPos);
  EXPECT_EQ(fJoystick->GetJoyStickKey(), 0);
  Screen(0).GetElements().SetItemIndex(4);
  fJoystick->SetJoyStickKey(kkSettingsEltSize);
  EXPECT_EQ(fJoystick->GetJoyStickKey(), 0);
  fJoystick->SetJoyStickKey(kkSettingsEltPos);
  EXPECT_EQ(fJoystick->GetJoyStickKey(), kkSettingsEltPos);
}

TEST_F(LiveJoystick, AxisEventsKeepTheSignedDeltaFromTheDriversCentre) {
  Preset({{0, 0}});
  fSelection->fJoyStickKey = kkSettingsEltPos;
  // 138 and 118 lie 10 either side of the centre 128, and 128 itself gives 0.
  fJoystick->MessageJoyPosEvent(0, 138);
  fJoystick->MessageJoyPosEvent(1, 118);
  fJoystick->MessageJoyPosEvent(2, 128);
  EXPECT_EQ(fJoystick->GetIncrement(0), 10);
  EXPECT_EQ(fJoystick->GetIncrement(1), -10);
  EXPECT_EQ(fJoystick->GetIncrement(2), 0);

  // RefreshJoyMovingIncrement takes the driver's deltas as they are, with no centre subtracted.
  fDriverDelta = {3, 0, -4};
  fJoystick->RefreshJoyMovingIncrement();
  EXPECT_EQ(fJoystick->GetIncrement(0), 3);
  EXPECT_EQ(fJoystick->GetIncrement(2), -4);

  // The bound key's light went off: the joystick does nothing any more.
  fLit[kkSettingsEltPos] = false;
  // Once the key is dark, even a new event leaves every increment at 0, including the one axis 2
  // held before.
  fJoystick->MessageJoyPosEvent(0, 200);
  EXPECT_EQ(fJoystick->GetIncrement(0), 0);
  EXPECT_EQ(fJoystick->GetIncrement(2), 0);
}

// A deflection of one either way (129 and 127) with step 8 moves coder 1 from 100 to 108 to 116
// and coder 2 from 50 to 42 to 34, one step per Apply; at rest nothing is written.
TEST_F(LiveJoystick, ASmallDeflectionMovesTheLayerOneStepPerTickAndNothingAtRest) {
  Preset({{0, 0}});
  Screen(0).GetElements().SetItemIndex(0);
  fSelection->fJoyStickKey = kkSettingsEltPos;
  fSelection->DisplayProgElement();
  Coders({100, -32768, 32768, 8}, {50, -32768, 32768, 8}, {}, {});
  fJoystick->Apply();
  EXPECT_THAT(fTurns, IsEmpty());
  fJoystick->MessageJoyPosEvent(0, 129);
  fJoystick->MessageJoyPosEvent(1, 127);
  fJoystick->Apply();
  fJoystick->Apply();
  EXPECT_THAT(fTurns, ElementsAre("1=108", "2=42", "1=116", "2=34"));
}

// At rest Apply remembers the 400 by 300 proportion; pushing axis 2 by 64 then grows the width,
// and the height follows at three quarters of it.
TEST_F(LiveJoystick, ZoomKeepsTheProportionsTakenAtRest) {
  Preset({{0, 0}});
  Screen(0).GetElements().SetItemIndex(0);
  fSelection->fJoyStickKey = kkSettingsEltSize;
  fSelection->DisplayProgElement();
  Coders({}, {}, {400, 0, 32768, 1}, {300, 0, 32768, 1});
  fJoystick->Apply();  // at rest: 3/4 remembered
  Coders({}, {}, {400, 0, 32768, 1}, {300, 0, 32768, 1});
  fJoystick->MessageJoyPosEvent(2, 128 + 64);
  fJoystick->Apply();
  ASSERT_EQ(fTurns.size(), 2);
  const qint32 width = fCoders[3].Value;
  EXPECT_GT(width, 400);
  EXPECT_EQ(fCoders[4].Value, qRound(width * 0.75));
}

// On a Tern screen the PIP's mask coders stop at 0 and 255 at full deflection even though their
// own range reaches 60000.
TEST_F(LiveJoystick, PipCodersRunOverTheByteRange) {
  fSelection->fJoyStickKey = kkSettingsEltMaskSize;
  Screen(0).SetScreenType(astTern);
  Screen(0).GetPresets().SetItemIndex(0);
  Element(1).SetElementType(aetPip);
  Screen(0).SetPresetElement(0, 1, true);
  Screen(0).GetElements().SetItemIndex(1);
  fSelection->DisplayProgElement();
  Coders({}, {}, {2, 0, 60000, 1}, {250, 0, 60000, 1});
  fJoystick->MessageJoyPosEvent(0, 0);    // far left
  fJoystick->MessageJoyPosEvent(1, 255);  // far down
  fJoystick->Apply();
  EXPECT_THAT(fTurns, ElementsAre("3=0", "4=255"));
}

// Presses step the current element through the layers 3 and 40, passing over background element
// 10, and wrap back to 3; releases change nothing, and an inactive joystick ignores presses.
TEST_F(LiveJoystick, TheButtonStepsThroughTheMovableElementsAndWraps) {
  Preset({{3, 0}, {40, 1}});
  Element(10).SetElementType(aetBackground);
  Screen(0).SetPresetElement(0, 10, true);
  Screen(0).GetElements().SetItemIndex(3);
  fJoystick->MessageJoyBtnEvent(true);
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 40);
  fJoystick->MessageJoyBtnEvent(false);
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 40);
  fJoystick->MessageJoyBtnEvent(true);
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 3);
  fActive = false;
  fJoystick->MessageJoyBtnEvent(true);
  EXPECT_EQ(Screen(0).GetElements().GetItemIndex(), 3);
}

}  // namespace
