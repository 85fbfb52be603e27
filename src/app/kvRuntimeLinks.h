#pragma once
// What the application spine needs of two objects that live in the show runtime: the
// live show page (the main window hands console messages back to it) and the automatic
// player (the main window starts and stops the demo). The runtime implements both; until
// a live page exists the spine works with none.

enum TBotMode : int { bmDemo = 0 };

class IkvBot {
 public:
  virtual ~IkvBot() = default;
  virtual TBotMode GetMode() const = 0;
  virtual void SetMode(TBotMode mode) = 0;
  virtual bool GetActivated() const = 0;
  virtual void SetActivated(bool value) = 0;
  virtual bool GetPause() const = 0;
  virtual void SetPause(bool value) = 0;
  // The live page's internal timer runs the player.
  virtual void OnTimerUpdate() = 0;
};

// A player that never plays: the core services always have a bot to ask.
class TkvIdleBot : public IkvBot {
 public:
  TBotMode GetMode() const override { return fMode; }
  void SetMode(TBotMode mode) override { fMode = mode; }
  bool GetActivated() const override { return false; }
  void SetActivated(bool) override {}
  bool GetPause() const override { return fPause; }
  void SetPause(bool value) override { fPause = value; }
  void OnTimerUpdate() override {}

 private:
  TBotMode fMode = bmDemo;
  bool fPause = false;
};

class IkvLiveShowPage {
 public:
  virtual ~IkvLiveShowPage() = default;
  // The page is in the middle of being shown (its show handler has not returned yet).
  virtual bool IsBeingShown() const = 0;
  // Set while the page pumps messages inside a wait; console messages are dropped then.
  virtual bool GetDisableProcessingTimer() const = 0;
  virtual bool IsPageVisible() const = 0;
  // A take runs on some screen; and whether the running take is driven by the T-bar.
  virtual bool CheckTakeRunning() const = 0;
  virtual bool CheckTakeRunningByTBar() const = 0;

  virtual void MessageKeyboardEvent(int key, bool pressed) = 0;
  virtual void MessageTBarEvent(int position) = 0;
  virtual void MessageJoyPosEvent(int axis, int position) = 0;
  virtual void MessageJoyBtnEvent(bool pressed) = 0;
  virtual void MessageCoderEvent(int coder) = 0;
};
