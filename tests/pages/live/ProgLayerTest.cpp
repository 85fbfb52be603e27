// The layer frame on the coder panel: the mode's coders shown, a turn applied to the element
// and its devices, a refused turn shown put back, and the panel let go while hidden.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "FakeMultiDriver.h"
#include "FakeShowSources.h"
#include "FormCoder.h"
#include "LogCapture.h"
#include "ProgLayer.h"
#include "kvButton.h"
#include "kvCheckBox.h"
#include "kvClock.h"
#include "kvComboBox.h"
#include "kvScreen.h"
#include "kvScreenGeometry.h"

namespace {

// Units at their own placement.
class TWallDevices : public TFakeMultiDriver {
 public:
  // Each device reports its own index as its placement, so device 0 sits at placement 0 and device
  // 1 at placement 1.
  int GetDevicePlacement(int device) override { return device; }
};

class ProgLayerTest : public ::testing::Test {
 protected:
  // The fake answers give two devices of four layers each, and element layer 1. Every source is
  // made live with the value i + 1. Preset 0 is set as next and holds element 0 at (10, 10). The
  // panel is attached and bound before Edit opens element 0 of screen 0, so the test bodies start
  // on a frame that already drives the panel.
  void SetUp() override {
    fScreen.SetScreenType(astTern2);
    fScreen.SetSubstituteMultiDriver(&fDevices);
    fDevices.SetAnswer("GetNbDevices", 2);
    fDevices.SetAnswer("GetMaxLayers", 4);
    fDevices.SetAnswer("GetDevicePresetElementLayer", 1);
    for (int i = 0; i < TkvSourceList::kSourceCount; ++i) {
      fShow.Sources.GetItem(i)->SetSType(stLive);
      fShow.Sources.GetItem(i)->SetValue(i + 1);
    }
    // Half the wall's width. The wall holds the two devices, so 2 * fUnit is the full width that
    // the grid test checks against.
    fUnit = KvWallSize(fScreen.GetScreenContent().Wall).width() / 2;
    Preset().SetPresetStatus(apsNext);
    AddLayer(0, 0, 10);
    fFrame.SetCoderPanel(&fPanel);
    fFrame.SetDisplayedAndBound(true);
    fFrame.Edit(&fScreen, 0, 0);
  }
  TkvPreset& Preset() { return *fScreen.GetPresets().GetItem(0); }
  TkvElement& Element(int e) { return *fScreen.GetElements().GetItem(e); }
  // Puts the element at (x, 10) with a 100 by 100 size and cut transitions in and out. It assigns
  // the source in preset 0 and enables the element there, so every element added this way starts
  // from the same shape.
  void AddLayer(int element, int source, int x) {
    TkvElement& e = Element(element);
    e.SetHPos(x);
    e.SetVPos(10);
    e.SetHSize(100);
    e.SetVSize(100);
    e.SetTransitionIn(trCut);
    e.SetTransitionOut(trCut);
    Preset().SetSourceNumber(element, source);
    fScreen.SetPresetElement(0, element, true);
  }

  TkvScopedFakeClock fClock;
  TFakeShowSources fShow;
  TWallDevices fDevices;
  TkvScreen fScreen;
  TFormCoder fPanel;
  TProgLayer fFrame;
  int fUnit = 0;
};

TEST_F(ProgLayerTest, TheWindowModeShowsItsFourCodersAndATurnMovesTheLayer) {
  fFrame.ModeButton(lpmWindow)->Click();
  EXPECT_TRUE(fFrame.ModeButton(lpmWindow)->isChecked());
  EXPECT_FALSE(fFrame.ModeButton(lpmTransition)->isChecked());
  EXPECT_EQ(fFrame.GetTitle(), QStringLiteral("Element #1"));
  const QStringList captions{"HPos", "VPos", "HSize", "VSize"};
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(fPanel.GetCoderCaption(c), captions[c - 1]);
    EXPECT_TRUE(fPanel.GetCoderVisible(c));
  }
  EXPECT_EQ(fPanel.GetCoderValue(1), 10);
  // Only the calls made by the turn are left to search.
  fDevices.ClearCalls();

  fPanel.SetCoderValue(1, 30, true);

  EXPECT_EQ(Element(0).GetHPos(), 30);
  // The expected call carries the new position (30, 10): the HPos from the turn and the VPos of 10
  // from AddLayer.
  EXPECT_TRUE(fDevices.Calls().contains("SetDevicesPresetLayerPosition(True, 2, 1, (30, 10))"));
}

TEST_F(ProgLayerTest, ARefusedTurnShowsTheOldValueAgain) {
  // Elements 1 to 4 land at fUnit + 100 up to fUnit + 400, all on the second half of the wall.
  // That is as many layers as the GetMaxLayers answer of 4.
  for (int e = 1; e <= 4; ++e) AddLayer(e, e, fUnit + 100 * e);
  fFrame.SetMode(lpmWindow);

  // Moving element 0 to fUnit + 600 would add it to that crowded half. The frame keeps HPos at 10
  // and puts the old value back on coder 1.
  fPanel.SetCoderValue(1, fUnit + 600, true);

  EXPECT_EQ(Element(0).GetHPos(), 10);
  EXPECT_EQ(fPanel.GetCoderValue(1), 10);
}

TEST_F(ProgLayerTest, ATransitionModeHidesTheCodersOfCutsAndAFrameCannotOpenTheWindowMode) {
  // The frame opens in the transition mode. Both transitions are cuts, so coders 1 and 2 start
  // hidden.
  EXPECT_FALSE(fPanel.GetCoderVisible(1));
  EXPECT_FALSE(fPanel.GetCoderVisible(2));
  fFrame.TransitionInList()->Choose(1);  // Fading, the second offered
  EXPECT_EQ(Element(0).GetTransitionIn(), trFading);
  EXPECT_TRUE(fPanel.GetCoderVisible(2));
  EXPECT_EQ(fPanel.GetCoderCaption(2), QStringLiteral("Time In"));

  // Source 0 becomes a frame, and Edit reads element 0 again so that the frame sees the new source
  // type.
  fShow.Sources.GetItem(0)->SetSType(stFrame);
  fFrame.Edit(&fScreen, 0, 0);
  fFrame.ModeButton(lpmWindow)->Click();
  // The Window button is refused for a frame, so the mode stays on transitions.
  EXPECT_EQ(fFrame.Programmer().GetMode(), lpmTransition);
  // A frame may not slide: the list shows the element's own transition again.
  fFrame.TransitionInList()->Choose(2);
  EXPECT_EQ(Element(0).GetTransitionIn(), trFading);
  EXPECT_EQ(fFrame.TransitionInList()->GetItemIndex(), 1);
}

TEST_F(ProgLayerTest, ACheckBoxWhoseChangeTheDevicesRefuseIsPutBack) {
  fFrame.SetMode(lpmWindow);
  // A range error on SetDevicesPresetEmpty makes the devices refuse the check box change. The
  // element keeps false and the box is unticked again.
  fDevices.SetRangeError("SetDevicesPresetEmpty");
  fFrame.ExtendFlyingBox()->click();
  EXPECT_FALSE(Element(0).GetExtendFlying());
  EXPECT_FALSE(fFrame.ExtendFlyingBox()->isChecked());
  // With the error cleared, the same click is applied to both the element and the box.
  fDevices.SetRangeError("SetDevicesPresetEmpty", false);
  fFrame.ExtendFlyingBox()->click();
  EXPECT_TRUE(Element(0).GetExtendFlying());
  EXPECT_TRUE(fFrame.ExtendFlyingBox()->isChecked());
}

TEST_F(ProgLayerTest, WhileHiddenThePanelIsNotBound) {
  fFrame.SetMode(lpmWindow);
  // Unbound, the frame ignores the panel: a turn to 50 leaves HPos at 10 until the frame is bound
  // again.
  fFrame.SetDisplayedAndBound(false);
  fPanel.SetCoderValue(1, 50, true);
  EXPECT_EQ(Element(0).GetHPos(), 10);
  fFrame.SetDisplayedAndBound(true);
  fPanel.SetCoderValue(1, 50, true);
  EXPECT_EQ(Element(0).GetHPos(), 50);
}

TEST_F(ProgLayerTest, APanelThatOutlivesTheFrameIsLetGo) {
  TLogCapture log;
  {
    TProgLayer other;
    // fFrame lets go of the panel first, so another frame can take it. That frame binds it and is
    // then destroyed at the end of the block.
    fFrame.SetDisplayedAndBound(false);
    other.SetCoderPanel(&fPanel);
    other.SetDisplayedAndBound(true);
  }
  // Still bound to the destroyed frame, the panel would report this over the old handler.
  fFrame.SetDisplayedAndBound(true);
  // No warning is logged when fFrame binds again, and the turn after that reaches fFrame's
  // element.
  EXPECT_TRUE(TLogCapture::Containing(QStringLiteral("set a handler over another one")).isEmpty());
  fFrame.SetMode(lpmWindow);
  fPanel.SetCoderValue(1, 1, true);
  EXPECT_EQ(Element(0).GetHPos(), 1);
}

TEST_F(ProgLayerTest, TheGridHasOnePlaceMoreThanItsCells) {
  // Four grid places need a maximum of 4 because the grid counts one place more than its cells.
  EXPECT_EQ(fFrame.GridX()->maximum(), 4);
  fFrame.SetMode(lpmWindow);
  fFrame.GridX()->setValue(4);
  // 2 * fUnit is the full wall width. Minus the element's HSize of 100, the last grid place puts
  // the element's right edge on the wall's right edge.
  EXPECT_EQ(Element(0).GetHPos(), 2 * fUnit - 100);
}

}  // namespace
