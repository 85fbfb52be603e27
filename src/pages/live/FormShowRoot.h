#pragma once
// TShowRoot: the page the console shows while a show is open. It holds the operator's
// selection (TkvShowSelection) and shows it: the menu bar, one of eight frames and the
// status bar. Console events come in through the main window as posted messages and are
// handled one at a time; the 25 ms tick initialises the screens whose devices became
// ready. The page owns the take engine and reaches it through TShowRootTakes: the page
// hands it the Take keys and the T-bar, asks it whether a take runs, and steps it from
// the 25 ms and 75 ms ticks (tests may hand the page other hooks).

#include <QPointer>
#include <functional>
#include <memory>

#include "kvForm.h"
#include "kvLiveDisplay.h"
#include "kvLiveJoystick.h"
#include "kvLiveKeyMap.h"
#include "kvRuntimeLinks.h"
#include "kvScreenInit.h"
#include "kvShowSelection.h"
#include "kvTakeEngine.h"
#include "kvTakePage.h"

class QLabel;
class TFormCoder;
class TProgLayer;
class TkvMsgBox;
class TkvFrmMenu;
class TStatus;
class TShowInfoFrame;
class TkvScreenList;
class TkvSourceList;

// Where the T-bar stands when a show opens: at an end a movement may start at once,
// anywhere else the bar must first reach an end.
struct TkvTBarStart {
  bool AtEnd = true;
  int StartValue = 0;
  int PrevValue = 0;
  int CurrValue = 0;
};
TkvTBarStart KvTBarStartAt(int position);

// What the page needs of the take engine; each missing hook means "no take engine":
// nothing runs, the Take keys do nothing.
struct TShowRootTakes {
  std::function<bool(int screen)> TakeRunning;
  std::function<bool()> TakeRunningByTBar;
  // The 25 ms work: waits resolved, pending takes fired.
  std::function<void()> OnInternalTimer;
  // The 75 ms work: missed T-bar events replayed.
  std::function<void()> OnExternalTimer;
  // kkTransitionTake, kkTransitionTakeBack, kkTransitionStepBack, kkTransitionTakeTBar.
  std::function<void(int key)> TakeKey;
  std::function<void(int position)> TBarEvent;
  // Puts the screen's preview preset on air as soon as its devices are ready.
  std::function<void(int screen)> DoTakeWhenReady;
  // A newly opened show: every take record idle, the T-bar tracking started from the console's position.
  std::function<void(const TkvTBarStart& start)> InitShow;
};

// What the menu buttons reach of the show library and its dialogs; a missing hook does
// nothing.
struct TShowRootShowLinks {
  // The matrix routers' list, shown modally; the show's matrices are saved afterwards.
  std::function<void()> ShowMatrixList;
  // The screen properties dialog: true when the operator changed the screen.
  std::function<bool(int screen)> ShowScreenProperties;
  std::function<void(int screen)> SaveScreen;
  // Closes the open show in the user's show list.
  std::function<void()> CloseShow;
};

class TShowRoot : public TkvForm, public IkvLiveShowPage, public IkvTakePage {
  Q_OBJECT
 public:
  // The longest pause a sequence makes while the devices end a take.
  static constexpr int kSleepTakeMaxMs = 3000;

  explicit TShowRoot(QWidget* parent = nullptr);
  ~TShowRoot() override;

  // The open show's screens and sources (not owned); none: no show open.
  void SetOpenShow(TkvScreenList* screens, TkvSourceList* sources);
  void SetTakes(TShowRootTakes takes) { fTakes = std::move(takes); }
  TkvTakeEngine& TakeEngine() { return *fTakeEngine; }
  void SetShowLinks(TShowRootShowLinks links) { fShowLinks = std::move(links); }

  // The three menu buttons: matrix routers, screen properties, close the show (the
  // automatic player closes without asking).
  void MenuMatrixList();
  void MenuScreenProperties();
  void MenuCloseShow(bool byPlayer);
  // The waits of device sequences; processing events by default (tests: the fake clock).
  void SetWaitFunction(TkvWaitFunction wait);

  TkvShowSelection& Selection() { return *fSelection; }
  // The console's feedback and the joystick of the page.
  TkvLiveDisplay& Display() { return *fDisplay; }
  TkvLiveJoystick& Joystick() { return *fJoystick; }
  // The coder panel the page slides in and the layer frame shows its coders on (not owned).
  void SetCoderPanel(TFormCoder* panel);
  TProgLayer* LayerFrame() const { return fProgLayer; }
  // Where the page lights keys and writes the LCDs: the core services' console unless
  // another one is given (tests).
  void SetConsoleOutput(IkvConsoleOutput* output);
  IkvConsoleOutput* LiveConsole() const;
  // Binds the joystick to a settings key (15..19) or unbinds it (0).
  void SetJoyStickKey(int key) { fJoystick->SetJoyStickKey(key); }
  const TkvTBarStart& GetTBarStart() const { return fTBarStart; }
  TStatus* GetStatus() const { return fStatus; }
  TShowInfoFrame* Frame(TkvLiveFrame frame) const { return fFrames[frame]; }

  // Pauses a device sequence for twice ms, then, when waitTake, while the screen's
  // devices still run a take (3000 ms at most); timers and console events are held off
  // meanwhile. Nothing for a screen outside 0..5.
  void SleepAndProcess(int ms, bool waitTake, int screen);

  // IkvPage
  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  void OnInternalTimerUpdate(QObject* sender, int interval) override;
  void OnExternalTimerUpdate(QObject* sender, int interval) override;

  // IkvLiveShowPage
  bool IsBeingShown() const override { return TkvForm::IsBeingShown(); }
  bool GetDisableProcessingTimer() const override { return fDisableProcessingTimer > 0; }
  bool IsPageVisible() const override { return isVisible(); }
  bool CheckTakeRunning() const override;
  bool CheckTakeRunningByTBar() const override;
  void MessageKeyboardEvent(int key, bool pressed) override;
  void MessageTBarEvent(int position) override;
  void MessageJoyPosEvent(int axis, int position) override;
  void MessageJoyBtnEvent(bool pressed) override;
  void MessageCoderEvent(int coder) override;

  // IkvTakePage, and the refresh of the frame captions and the selection's status.
  void UpdateDisplay() override;
  void SetStatusText(const QString& text, int level) override;
  void OnBeforeSelectionChange() override { fSelection->OnBeforeSelectionChange(); }
  bool InShow() const override { return fSelection->fInShow; }
  void SetBargraphActive(bool active) override { SetBargraphType(active ? btBargraph : btInactive); }
  // The T-bar's position as the console last reported it (0..1024; 0 without a console).
  int GetTBarPosition() override;
  void ClearJoyMovingIncrement() override { fJoystick->ClearJoyMovingIncrement(); }
  bool GetMultiScreenEdit() const override { return fSelection->GetEditMode() == emMultiScreen; }
  // Makes the screen current (when it is not) and puts the preset on its preview.
  void SelectPresetOnPreview(int screen, int preset) override;

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool ShowOpen() const { return fScreens != nullptr; }
  // The automatic player when it plays the demo now; none otherwise.
  IkvBot* RunningDemoPlayer() const;
  bool TakeRunningOn(int screen) const { return fTakes.TakeRunning && fTakes.TakeRunning(screen); }
  // What a lit key starts (FormShowRootKeys.cpp).
  void ActOnKey(const TkvLiveKeyAction& action);
  void ActOnKeyOfMode(const TkvLiveKeyAction& action);
  TkvLiveDisplayLinks DisplayLinks();
  TkvLiveJoystickLinks JoystickLinks();
  // Processing allowed: a show is shown, the page is in it, no wait holds it.
  bool ProcessingAllowed() const { return ShowOpen() && fSelection->fInShow && fDisableProcessingTimer == 0; }
  // A screen key in a copy: only a screen of the same family and mode can take the copy.
  void SelectCopyScreen(int screen);
  void CycleFrames(int direction);
  void HookSelectionChanges();
  TkvSelectionLinks MakeLinks();
  // The hooks that drive the page's own take engine.
  TShowRootTakes EngineTakes();
  QPair<QString, QString> DescribePreset() const;
  QPair<QString, QString> DescribeElement() const;
  QPair<QString, QString> DescribeSource() const;
  QPair<QString, QString> DescribeScreens() const;

  TkvScreenList* fScreens = nullptr;
  TkvSourceList* fSources = nullptr;
  TShowRootTakes fTakes;
  TShowRootShowLinks fShowLinks;
  TkvWaitFunction fWait;
  int fDisableProcessingTimer = 0;  // shared with the take engine
  std::unique_ptr<TkvTakeEngine> fTakeEngine;
  TkvTBarStart fTBarStart;
  TLogUnit* fLogger = nullptr;
  std::unique_ptr<TkvShowSelection> fSelection;
  QLabel* fBackground;
  TkvFrmMenu* fMenu;
  TStatus* fStatus;
  std::array<TShowInfoFrame*, lfCount> fFrames{};
  QPointer<TkvMsgBox> fDialogBoxCpy;
  IkvConsoleOutput* fConsoleOverride = nullptr;
  std::unique_ptr<TkvLiveDisplay> fDisplay;
  std::unique_ptr<TkvLiveJoystick> fJoystick;
  QPointer<TFormCoder> fCoderPanel;
  TProgLayer* fProgLayer = nullptr;
};
