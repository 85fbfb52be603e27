#pragma once
// Console events reach the live show page as messages posted to the main window and
// handled one at a time from the event queue, after whatever the page was doing has
// returned. The message numbers are the console's own: 2025 key, 2026 T-bar,
// 2028 joystick axis, 2029 joystick button, 2030 coder (2027 is not used).

#include <QEvent>
#include <QtGlobal>
#include <functional>

class QObject;
class IkvBot;
class IkvLiveShowPage;

enum TkvConsoleMessage : int {
  WM_CONSOLE_KEY = 2025,
  WM_CONSOLE_TBAR = 2026,
  WM_CONSOLE_JOYPOS = 2028,
  WM_CONSOLE_JOYBTN = 2029,
  WM_CONSOLE_CODER = 2030,
};

// A posted console message: the message number is the event type.
class TkvConsoleMessageEvent : public QEvent {
 public:
  TkvConsoleMessageEvent(TkvConsoleMessage message, qint64 wParam, qint64 lParam)
      : QEvent(QEvent::Type(message)), WParam(wParam), LParam(lParam) {}
  TkvConsoleMessage Message() const { return TkvConsoleMessage(type()); }
  const qint64 WParam;
  const qint64 LParam;
};

// True for the five console message numbers.
bool IsConsoleMessage(int type);

// Posts a console message to the registered main window (dropped when none is registered).
void PostConsoleMessage(TkvConsoleMessage message, qint64 wParam, qint64 lParam);
void SetConsoleMessageTarget(QObject* mainWindow);
QObject* GetConsoleMessageTarget();

// The main window's message hook: decides what each console message does. The bot runs
// in demo when its mode is bmDemo and it is activated; in demo only Cancel (stop) and
// Save (pause) keys act. A message that may not act now is dropped, never deferred.
class TkvAppMessageRouter {
 public:
  // liveShow and bot may be null (no live page yet); cancelHeld tells whether the
  // console's Cancel key is down right now.
  TkvAppMessageRouter(IkvLiveShowPage* liveShow, IkvBot* bot, std::function<bool()> cancelHeld)
      : fLiveShow(liveShow), fBot(bot), fCancelHeld(std::move(cancelHeld)) {}

  void SetLiveShow(IkvLiveShowPage* liveShow) { fLiveShow = liveShow; }
  void SetBot(IkvBot* bot) { fBot = bot; }

  // Returns true (handled) for the five console messages, false for any other.
  bool Route(int message, qint64 wParam, qint64 lParam);

 private:
  bool BotRunsDemo() const;
  bool TakeRunning() const;
  void RouteKey(int key, bool pressed);

  IkvLiveShowPage* fLiveShow;
  IkvBot* fBot;
  std::function<bool()> fCancelHeld;
};
