// The coder panel: its four coders, the lights of their selection keys, and the slide in
// and out as the dispatcher's 25 ms tick drives it, with the live page under it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>

#include "FakeConsoleTransport.h"
#include "FormCoder.h"
#include "KeyboardEvents.h"
#include "RecordingConsoleOutput.h"
#include "kvClock.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvRuntimeLinks.h"
#include "kvTunerCoder.h"
#include "kvUser.h"

namespace {

// The page the panel covers: only its wait flag matters here.
class TLivePageStandIn : public TkvForm, public IkvLiveShowPage {
 public:
  // Test 619 sets this to hold off the panel's idle slide-out.
  bool DisableProcessingTimer = false;
  bool GetDisableProcessingTimer() const override { return DisableProcessingTimer; }
  bool IsPageVisible() const override { return isVisible(); }
  bool CheckTakeRunning() const override { return false; }
  bool CheckTakeRunningByTBar() const override { return false; }
  void MessageKeyboardEvent(int, bool) override {}
  void MessageTBarEvent(int) override {}
  void MessageJoyPosEvent(int, int) override {}
  void MessageJoyBtnEvent(bool) override {}
  void MessageCoderEvent(int) override {}
  bool IsBeingShown() const override { return TkvForm::IsBeingShown(); }
};

class FormCoderTest : public ::testing::Test {
 protected:
  // The fastest password cost keeps user setup short; it is restored in TearDown.
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    // The ini uses the temporary directory as the data path, so each test starts from an empty
    // one.
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fDispatch = std::make_unique<TkvDispatch>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr));
    // With the timers off, time moves only through Tick, so panel positions are exact.
    fDispatch->SetTimersEnabled(false);
    fDispatch->GetCoreVars()->SetConsoleOutput(&fOutput);
    fLive = std::make_unique<TLivePageStandIn>();
    fPanel = std::make_unique<TFormCoder>();
    // The panel must know the live page before InitForms, since the page is what it covers.
    fPanel->SetLiveShowPage(fLive.get());
    fDispatch->InitForms();
    fLive->show();
    // One tick lets the dispatcher settle on the live page as the active page.
    Tick();
    // Registered last, so setup does not report any user change.
    fPanel->SetOnCoderUserChange([this](int coder) { fUserChanges.push_back(coder); });
  }
  void TearDown() override {
    // The panel goes first, while the live page and dispatcher it uses still exist.
    fPanel.reset();
    fLive.reset();
    fDispatch.reset();
    KvSetPasswordCost(TkvPasswordCost::Interactive);
  }

  void Tick() {
    // Advances the fake clock by one timer period and then runs the update the disabled timer
    // would have run.
    fClock.Advance(TkvDispatch::kInternalTimerMs);
    fDispatch->OnInternalTimerUpdate();
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
  void TurnCoder(int coder, int delta) {
    TKeyboardEventCoder event;
    event.CoderNumber = coder;
    event.Delta = delta;
    // Goes through the dispatcher, as a hardware coder event would, so the active page routes it.
    fDispatch->OnReceiveKeyboardEvent(fDispatch.get(), event);
  }
  IkvPage* Active() const { return fDispatch->GetActivePage(); }
  int PanelX() const { return fPanel->pos().x(); }

  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvScopedFakeClock fClock{5'000'000'000};
  TRecordingConsoleOutput fOutput;
  std::unique_ptr<TkvDispatch> fDispatch;
  std::unique_ptr<TLivePageStandIn> fLive;
  std::unique_ptr<TFormCoder> fPanel;
  std::vector<int> fUserChanges;
};

TEST_F(FormCoderTest, OnlyCodersOneToFourExist) {
  fOutput.ClearCalls();
  // 0, 5 and -1 fall outside coders 1 to 4, so every setter is ignored and every getter returns 0.
  for (int index : {0, 5, -1}) {
    fPanel->SetCoderProperties(index, QStringLiteral("X"), false, 10, 20, 2, 15);
    fPanel->SetCoderMaxi(index, 1000);
    fPanel->SetCoderValue(index, 5, true);
    fPanel->SetCoderVisible(index, false);
    EXPECT_EQ(fPanel->GetCoderValue(index), 0) << index;
    EXPECT_EQ(fPanel->GetCoderMaxi(index), 0) << index;
    EXPECT_EQ(fPanel->GetCoderStep(index), 0) << index;
  }
  EXPECT_TRUE(fOutput.Calls().isEmpty()) << "no light for a coder that does not exist";
  for (int index = 1; index <= 4; ++index) {
    // Coders 1 to 4 start with a maximum of 255, and each tuner carries its own coder number.
    EXPECT_EQ(fPanel->GetCoderMaxi(index), 255) << "until a frame sets its range";
    EXPECT_EQ(fPanel->Tuner(index)->GetCoderNumber(), index);
  }
  EXPECT_TRUE(fUserChanges.empty());
}

TEST_F(FormCoderTest, ValuesOutsideTheRangeAreIgnoredAndOnlyUserChangesAreReported) {
  fPanel->SetCoderProperties(3, QStringLiteral("Width"), false, 10, 200, 5, 50);
  EXPECT_EQ(fPanel->GetCoderCaption(3), QStringLiteral("Width"));
  EXPECT_EQ(fPanel->GetCoderMini(3), 10);
  EXPECT_EQ(fPanel->GetCoderStep(3), 5);
  EXPECT_EQ(fPanel->GetCoderValue(3), 50);

  fPanel->SetCoderValue(1, 300, true);
  EXPECT_EQ(fPanel->GetCoderValue(1), 0) << "300 is above coder 1's maximum of 255";
  // 9 is below the minimum of 10 and 201 is above the maximum of 200, so the value stays 50.
  fPanel->SetCoderValue(3, 9, true);
  fPanel->SetCoderValue(3, 201, false);
  EXPECT_EQ(fPanel->GetCoderValue(3), 50);
  fPanel->SetCoderValue(3, 120, false);
  EXPECT_TRUE(fUserChanges.empty()) << "a programmatic change is not the operator's";
  // Only a call with the last argument true reaches the user-change callback.
  fPanel->SetCoderValue(3, 200, true);
  EXPECT_EQ(fPanel->GetCoderValue(3), 200);
  EXPECT_EQ(fUserChanges, std::vector<int>{3});
}

TEST_F(FormCoderTest, VisibilityLightsTheCoderSelectionKeyUnforced) {
  fOutput.ClearCalls();
  fPanel->SetCoderVisible(2, true);
  fPanel->SetCoderVisible(2, false);
  fPanel->SetCoderVisible(4, true);
  EXPECT_EQ(fOutput.Calls(),
            (QStringList{"KeyLight(kkSettingsSet2, 0x0000, 0x2AAA)", "KeyLight(kkSettingsSet2, 0x0000, 0x0000)",
                         "KeyLight(kkSettingsSet4, 0x0000, 0x2AAA)"}));
  EXPECT_FALSE(fPanel->GetCoderVisible(2));
  EXPECT_TRUE(fPanel->GetCoderVisible(4));
}

TEST_F(FormCoderTest, SlidesInCoversTheLivePageThenSlidesOutWhenIdle) {
  ASSERT_EQ(Active(), static_cast<IkvPage*>(fLive.get()));
  ASSERT_TRUE(fLive->isEnabled());
  EXPECT_FALSE(fPanel->isVisible());
  // The panel starts just off the 800-pixel-wide screen and covers 200 by 480 when in.
  EXPECT_EQ(fPanel->pos(), QPoint(800, 0));
  EXPECT_EQ(fPanel->size(), QSize(200, 480));

  fPanel->setAnimationSlideTransition(astSlideIn);
  EXPECT_TRUE(fPanel->isVisible());
  EXPECT_EQ(Active(), static_cast<IkvPage*>(fPanel.get())) << "the panel takes the console while shown";
  EXPECT_FALSE(fLive->isEnabled());
  EXPECT_EQ(fPanel->pos(), QPoint(800, 0));
  Tick();
  // The slide starts slowly: 1 px after 25 ms, 55 px after 250 ms, and 200 px at 750 ms.
  EXPECT_EQ(fPanel->pos(), QPoint(799, 0));
  Ticks(9);
  EXPECT_EQ(fPanel->pos(), QPoint(745, 0));
  Ticks(20);
  EXPECT_EQ(fPanel->pos(), QPoint(600, 0)) << "750 ms after the start";
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone);
  EXPECT_FALSE(fLive->isEnabled()) << "the live page's own tick does not enable it under the panel";

  Ticks(30);
  // Thirty ticks are exactly 750 ms, and slide-out needs strictly more.
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone) << "750 ms idle is not yet more than 750 ms";
  Tick();
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideOut);
  Ticks(30);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone);
  EXPECT_FALSE(fPanel->isVisible());
  // After a full 750 ms slide-out the panel is hidden back at x 800 and the live page is active
  // and enabled again.
  EXPECT_EQ(fPanel->pos(), QPoint(800, 0));
  EXPECT_EQ(Active(), static_cast<IkvPage*>(fLive.get()));
  EXPECT_TRUE(fLive->isEnabled());
}

TEST_F(FormCoderTest, TurningACoderKeepsThePanelInAndReversesASlideOut) {
  fPanel->SetCoderProperties(1, QStringLiteral("H"), false, 0, 255, 1, 100);
  fPanel->setAnimationSlideTransition(astSlideIn);
  Ticks(30);
  Ticks(20);
  TurnCoder(1, 1);
  // Step 1 on coder 1 moves 100 to 101.
  EXPECT_EQ(fPanel->GetCoderValue(1), 101) << "the tuner of coder 1 took the turn";
  EXPECT_EQ(fUserChanges, std::vector<int>{1});
  Ticks(30);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone) << "the turn restarted the idle time";

  Ticks(1);
  ASSERT_EQ(fPanel->GetNextSlideTransition(), astSlideOut);
  const qint64 slideOutStart = fClock.NowMs();
  // Twelve ticks, 300 ms into the slide-out, put the panel 88 px out at x 688.
  Ticks(12);
  EXPECT_EQ(fPanel->pos(), QPoint(688, 0)) << "the tick that starts a slide also moves it";
  TurnCoder(2, -1);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideIn);
  // The reversal sets the slide-in clock to 750 - 300 = 450 ms, so the panel carries on from where
  // it is.
  EXPECT_EQ(fPanel->GetAnimationSlide().Elapsed(fClock.NowMs()), 450);
  ASSERT_EQ(fClock.NowMs() - slideOutStart, 300);
  Ticks(11);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideIn);
  // Twelve ticks after the reversal the slide-in reaches 750 ms and stops at x 600.
  Tick();
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone) << "300 ms after the reversal";
  EXPECT_EQ(fPanel->pos(), QPoint(600, 0));
  EXPECT_TRUE(fPanel->isVisible());

  // Coder 0 is not one of the panel's, so this turn does not restart the idle time.
  TurnCoder(0, 1);
  Ticks(31);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideOut) << "coder 0 is not one of the panel's";
}

TEST_F(FormCoderTest, NoIdleSlideOutWhileTheLivePageWaitsOrASlideRuns) {
  fPanel->setAnimationSlideTransition(astSlideIn);
  Ticks(30);
  fLive->DisableProcessingTimer = true;
  // 100 ticks, 2.5 s, pass with no slide-out while the flag is set.
  Ticks(100);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astNone);
  EXPECT_EQ(fPanel->pos(), QPoint(600, 0));
  fLive->DisableProcessingTimer = false;
  Tick();
  // The idle time already exceeds 750 ms, so the first tick after clearing the flag starts the
  // slide-out.
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideOut);
  Ticks(29);
  EXPECT_EQ(fPanel->GetNextSlideTransition(), astSlideOut) << "a running slide is not restarted";
  Tick();
  // The 30th tick of the slide-out completes it and hides the panel.
  EXPECT_FALSE(fPanel->isVisible());
}

}  // namespace
