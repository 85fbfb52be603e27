#pragma once
// TkvBot: the automatic demo player. Once activated it opens the demo user's show, selects
// every screen whose devices are ready and takes the presets one after the other, each
// for its programmed duration, by handing keys to the live page as the console would (so
// the page's own rules decide what a key does). It is stepped by the live page's 25 ms
// tick and reads the time from the program clock.
//
// A preset's Duration is in tenths of a second; the time a preset stays on air is counted
// from the moment its take was seen complete. The first preset is taken at once.

#include <QtGlobal>
#include <functional>

class TkvScreenList;

enum TBotState : int {
  bsDemoWaitScreensReady = 0,
  bsDemoSelectScreens = 1,
  bsDemoWaitTakeReady = 2,
  bsDemoSelectNextPreset = 3,
  bsDemoTake = 4,
};

// How opening the demo show went.
enum class TkvBotOpen {
  Opened,   // the show is open and the live page comes up
  Refused,  // nothing changed: the current user and show stay
  Failed,   // the demo user is logged on but its show could not be opened
};

// What the player needs of the program around it; a missing hook does nothing (and a
// missing question answers no).
struct TkvBotLinks {
  // Logs the demo user on, opens its show and brings up the live page.
  std::function<TkvBotOpen()> OpenDemoShow;
  // Leaves no user logged on; the home page then asks for one.
  std::function<void()> LogOff;
  // The open show's screens; none without a show.
  std::function<TkvScreenList*()> Screens;
  // The live page edits one screen at a time (not the multi-screen or a copy mode).
  std::function<bool()> StandardEditMode;
  // The screen's devices can take and no take runs on it.
  std::function<bool(int screen)> IsTakeReady;
  // A console key handed to the live page (pressed or released).
  std::function<void(int key, bool pressed)> Key;
};

class TkvBot {
 public:
  static constexpr int kScreenCount = 6;
  static constexpr int kPresetCount = 90;
  static constexpr int kPresetsPerPage = 30;
  static constexpr qint64 kMsPerDurationUnit = 100;

  explicit TkvBot(TkvBotLinks links = {});

  void SetLinks(TkvBotLinks links) { fLinks = std::move(links); }
  bool GetActivated() const { return fActivated; }
  // Activating opens the demo show and starts from the first state; when the show cannot
  // be opened the player stays off (after logging off when the demo user got logged on).
  // Deactivating logs off. Setting the same value again changes nothing.
  void SetActivated(bool value);
  bool GetPaused() const { return fPaused; }
  // While paused the player stays in its state and takes nothing.
  void SetPaused(bool value) { fPaused = value; }
  // One step; nothing unless activated and not paused.
  void OnTimerUpdate();

  TBotState GetState() const { return fState; }
  qint64 GetTimeLastTakeDone() const { return fTimeLastTakeDone; }
  qint64 GetTimeBeforeNextPreset() const { return fTimeBeforeNextPreset; }
  qint64 GetNextPresetMaxDuration() const { return fNextPresetMaxDuration; }

  // The preset the player takes after the one shown on the first selected screen: the
  // next one (after 89 comes 0) valid on every selected screen, -1 when none is.
  static int FindNextPreset(TkvScreenList& screens);

 private:
  TkvScreenList* Screens() const { return fLinks.Screens ? fLinks.Screens() : nullptr; }
  void Key(int key, bool pressed) const {
    if (fLinks.Key) fLinks.Key(key, pressed);
  }
  void WaitScreensReady(TkvScreenList& screens);
  void SelectScreens(TkvScreenList& screens);
  void WaitTakeReady(TkvScreenList& screens);
  void SelectNextPreset(TkvScreenList& screens);
  void TakeWhenDue();

  TkvBotLinks fLinks;
  TBotState fState = bsDemoWaitScreensReady;
  bool fActivated = false;
  bool fPaused = false;
  // Program clock, milliseconds.
  qint64 fTimeLastTakeDone = 0;
  qint64 fTimeBeforeNextPreset = 0;
  qint64 fNextPresetMaxDuration = 0;
};
