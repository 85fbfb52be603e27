// The dispatcher: event log texts, fan-out in creation order, the active page stack.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FakeConsoleTransport.h"
#include "KeyboardDriverHard.h"
#include "LogCommander.h"
#include "RecordingConsoleOutput.h"
#include "RecordingDialogs.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvClock.h"
#include "kvFakeSystem.h"
#include "kvUser.h"

namespace {

// Each event kind has its own text. The home key's state is never set, so ksReleased is what a
// default key event reports.
TEST(DispatchEventText, NamesEveryEventKind) {
  TKeyboardEventKey take;
  take.KeyNumber = kkTransitionTake;
  take.KeyState = ksPressed;
  TKeyboardEventKey home;
  home.KeyNumber = kkSettingsHome;
  TKeyboardEventCoder coder;
  coder.CoderNumber = 2;
  coder.Delta = -3;
  TKeyboardEventJoystickPos joystick;
  joystick.AxisNumber = jaZ;
  joystick.Position = 140;
  TKeyboardEventJoystickBtn button;
  button.State = jbsPressed;
  TKeyboardEventTBar tbar;
  tbar.Position = 1024;
  const struct {
    // Held by reference: the events are locals of this test and outlive the array.
    const TKeyboardEvent& event;
    const char* text;
  } cases[] = {
      {take, "kkTransitionTake -> ksPressed"}, {home, "kkSettingsHome -> ksReleased"}, {coder, "Coder 2 -> -3"},
      {joystick, "jaZ -> 140"},                {button, "JBtn -> jbsPressed"},          {tbar, "TBar -> 1024"},
  };
  for (const auto& c : cases) EXPECT_EQ(TkvDispatch::KeyboardEventText(c.event), QString::fromLatin1(c.text));
}

// Records every call into a journal shared by all pages, so the order of calls across pages can be
// compared as one list.
struct TRecordingPage : IkvPage {
  TRecordingPage(std::string name, std::vector<std::string>& journal) : Name(std::move(name)), Journal(journal) {}
  QString PageName() const override { return QString::fromStdString(Name); }
  void SetCoreVars(TkvCoreVars* coreVars) override { CoreVars = coreVars; }
  void OnKeyboardEvent(QObject*, const TKeyboardEvent&) override { Journal.push_back(Name + " key"); }
  void OnDisplayEvent(QObject*) override { Journal.push_back(Name + " display"); }
  void OnInternalTimerUpdate(QObject*, int interval) override {
    Journal.push_back(Name + " internal " + std::to_string(interval));
    // OnTick lets a test change the page list in the middle of a fan-out.
    if (OnTick) OnTick();
  }
  void OnExternalTimerUpdate(QObject*, int interval) override {
    Journal.push_back(Name + " external " + std::to_string(interval));
  }
  void SetLogEvents(TLogUnit* unit) override { LogUnit = unit; }
  void OnPageActivated() override { Journal.push_back(Name + " activated"); }

  std::string Name;
  std::vector<std::string>& Journal;
  TkvCoreVars* CoreVars = nullptr;
  TLogUnit* LogUnit = nullptr;
  std::function<void()> OnTick;
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    const QByteArray ini = "[PATH]\nData=" + fData.path().toUtf8() + "\n";
    // The factory stores the console transport it creates in fConsole, which a later test checks.
    fDispatch = std::make_unique<TkvDispatch>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(&fConsole));
    // Timers are off so ticks come only from the test's explicit calls.
    fDispatch->SetTimersEnabled(false);
  }
  void TearDown() override {
    // The dispatcher is destroyed before the password cost is restored.
    fDispatch.reset();
    KvSetPasswordCost(TkvPasswordCost::Interactive);
  }

  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  // Time comes from the scoped clock and moves only when a test calls Advance.
  TkvScopedFakeClock fClock{100000};
  std::vector<std::string> fJournal;
  TFakeConsoleTransport* fConsole = nullptr;
  std::unique_ptr<TkvDispatch> fDispatch;
};

TEST_F(DispatchTest, CoreServicesAreReachableFromEverywhere) {
  EXPECT_EQ(KvDispatch(), fDispatch.get());
  EXPECT_EQ(KvCoreVars(), fDispatch->GetCoreVars());
  ASSERT_NE(fDispatch->GetLogger(), nullptr);
  EXPECT_EQ(fDispatch->GetLogger()->GetSource(), QStringLiteral("Dispatch"));
  EXPECT_FALSE(fDispatch->GetLogger()->GetActivated()) << "until a show is opened";
}

TEST_F(DispatchTest, FansOutToEveryPageInCreationOrder) {
  TRecordingPage main("Main", fJournal), logOn("LogOn", fJournal);
  fDispatch->AddForm(&main);
  fDispatch->AddForm(&logOn);
  // InitForms hands each added page the core variables and the dispatch logger.
  fDispatch->InitForms();
  EXPECT_EQ(main.CoreVars, fDispatch->GetCoreVars());
  EXPECT_EQ(logOn.LogUnit, fDispatch->GetLogger());

  TKeyboardEventKey key;
  fDispatch->OnReceiveKeyboardEvent(fDispatch.get(), key);
  fDispatch->OnInternalTimerUpdate();
  fDispatch->OnExternalTimerUpdate();
  fDispatch->OnReceiveDisplayEvent();
  // Each event reaches Main before LogOn, the order they were added in. The internal update
  // reports 25 and the external 75.
  EXPECT_EQ(fJournal, (std::vector<std::string>{"Main key", "LogOn key", "Main internal 25", "LogOn internal 25",
                                                "Main external 75", "LogOn external 75", "Main display",
                                                "LogOn display"}));
}

TEST_F(DispatchTest, OneTimerGivesTheExternalTickOnEveryThirdInternalTick) {
  TRecordingPage main("Main", fJournal);
  fDispatch->AddForm(&main);
  fDispatch->InitForms();
  // Six ticks give six internal updates, and an external update follows the third and the sixth,
  // so 3 × 25 = 75 is the external interval.
  for (int tick = 0; tick < 6; ++tick) fDispatch->OnTimerTick();
  EXPECT_EQ(fJournal, (std::vector<std::string>{"Main internal 25", "Main internal 25", "Main internal 25",
                                                "Main external 75", "Main internal 25", "Main internal 25",
                                                "Main internal 25", "Main external 75"}));
}

TEST_F(DispatchTest, PagesMayComeAndGoDuringAFanOut) {
  TRecordingPage main("Main", fJournal), box("Box", fJournal), late("Late", fJournal);
  fDispatch->AddForm(&main);
  fDispatch->AddForm(&box);
  // Main removes Box and adds Late during its own tick, and the journal expects neither of them to
  // get that tick.
  main.OnTick = [&] {
    fDispatch->RemoveForm(&box);
    fDispatch->AddForm(&late);
  };
  fDispatch->OnInternalTimerUpdate();
  EXPECT_EQ(fJournal, (std::vector<std::string>{"Main internal 25"}));
}

TEST_F(DispatchTest, TheTopOfThePageStackIsActiveAndIsActivatedAgainWhenUncovered) {
  TRecordingPage main("Main", fJournal), dialog("Dialog", fJournal);
  std::vector<IkvPage*> changes;
  // The callback gets each page that becomes active, including one uncovered by a removal.
  fDispatch->SetOnActivePageChange([&](IkvPage* page) { changes.push_back(page); });
  fDispatch->PushActivePage(&main);
  fDispatch->PushActivePage(&dialog);
  EXPECT_EQ(fDispatch->GetActivePage(), &dialog);
  fDispatch->RemoveActivePage(&dialog);
  EXPECT_EQ(fDispatch->GetActivePage(), &main);
  EXPECT_EQ(fJournal, (std::vector<std::string>{"Main activated", "Dialog activated", "Main activated"}));
  EXPECT_EQ(changes, (std::vector<IkvPage*>{&main, &dialog, &main}));
}

TEST_F(DispatchTest, UserAfkDumpsOnlyWhileTheDispatchUnitIsActive) {
  TLogUnit* unit = fDispatch->GetLogger();
  TLogCommander* commander = fDispatch->GetCoreVars()->GetLogCommander();
  // With the dispatch unit off, 60000 clock units without activity write no log file.
  unit->SetActivated(false);
  fClock.Advance(60000);
  fDispatch->OnInternalTimerUpdate();
  EXPECT_TRUE(commander->GetLogFiles().empty());

  commander->ActivateAllUnit();
  unit->AddToLog(QStringLiteral("Test"), QStringLiteral("record"));
  // Once all units are on and a record exists, an update after 30001 more writes at least one log
  // file. A second update straight after writes none, since the dump resets the idle time.
  fClock.Advance(30001);
  fDispatch->OnInternalTimerUpdate();
  const size_t dumped = commander->GetLogFiles().size();
  ASSERT_GE(dumped, 1u);
  fDispatch->OnInternalTimerUpdate();
  EXPECT_EQ(commander->GetLogFiles().size(), dumped) << "the dump counts as activity";
}

TEST_F(DispatchTest, StartUpWithASilentConsoleSaysSoAndStillSetsTheStartUpLights) {
  ASSERT_NE(fConsole, nullptr);
  EXPECT_TRUE(fConsole->open) << "the link runs over the factory's transport";
  TRecordingDialogs dialogs;
  TRecordingConsoleOutput output;
  TkvCoreVars* core = fDispatch->GetCoreVars();
  core->SetDialogs(&dialogs);
  core->SetConsoleOutput(&output);
  // The wait function calls the check once and returns its answer, so the silent console is
  // detected without any waiting.
  core->GetKeyboard()->SetWaitFunction([](const std::function<bool()>& done, int) { return done(); });

  fDispatch->Init();

  // The first message names the port of the console that did not answer.
  EXPECT_EQ(dialogs.Messages().value(0),
            QStringLiteral("Fatal Error: No keyboard communication\r\nPort \"/dev/ttyS0\" : the console does not answer"));
  const QString usable = QStringLiteral("0x0000, 0xAAAA)"), off = QStringLiteral("0x0000, 0x0000)");
  // Help gets the pattern called usable here, and every other settings and screen key is set off,
  // in this order. Every section then gets rhythm 0xFFFF and the clock refresh is switched on.
  EXPECT_EQ(output.CallsStartingWith(QStringLiteral("KeyLight(")),
            (QStringList{"KeyLight(kkSettingsHelp, " + usable, "KeyLight(kkSettingsExit, " + off,
                         "KeyLight(kkSettingsEnter, " + off, "KeyLight(kkSettingsLeft, " + off,
                         "KeyLight(kkSettingsRight, " + off, "KeyLight(kkSettingsUp, " + off,
                         "KeyLight(kkSettingsDown, " + off, "KeyLight(kkScreen1, " + off, "KeyLight(kkScreen2, " + off,
                         "KeyLight(kkScreen3, " + off, "KeyLight(kkScreen4, " + off, "KeyLight(kkScreen5, " + off,
                         "KeyLight(kkScreen6, " + off}));
  for (int section = 0; section < kKeyboardSectionCount; ++section)
    EXPECT_EQ(output.GetSectionLight(section).Rythm, 0xFFFF) << "section " << section;
  EXPECT_TRUE(core->GetRefreshClock());
}

}  // namespace
