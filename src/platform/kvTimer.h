#pragma once
// TkvTimer: a periodic timer whose handler keeps running inside nested event loops
// (SleepAndProcess, modal dialogs). The handler runs straight from the timer, with no
// posted call in between (each post costs a wake-up signal and one more pass over every
// socket). Qt does not fire a timer again while its own event is being handled, so when a
// nested loop inside the handler is about to wait, the timer is started afresh: the loop
// then gets its ticks, and the handler may re-enter, which callers guard with flags.

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

class TkvTimer : public QObject {
  Q_OBJECT
 public:
  explicit TkvTimer(std::function<void()> handler, int intervalMs = 1000, QObject* parent = nullptr);
  ~TkvTimer() override;

  void SetInterval(int ms);
  int GetInterval() const { return fTimer.interval(); }
  void SetEnabled(bool value);
  bool GetEnabled() const { return fTimer.isActive(); }
  void SetHandler(std::function<void()> handler) { fHandler = std::move(handler); }
  // Precise by default; a timer that needs no precision goes coarse and lets the system
  // group its wake-ups with others.
  void SetTimerType(Qt::TimerType type) { fTimer.setTimerType(type); }

 private:
  friend class TkvNestedWaitWatch;
  void OnTimeout();
  // A nested loop inside the handler is about to wait: start the timer afresh so that loop
  // gets ticks (Qt holds back the timer whose event is being handled).
  void FreeForNestedLoop();

  QTimer fTimer;
  std::function<void()> fHandler;
};

// Calls `call` each time an event loop of the program (a nested one too) is about to wait
// for events: work that a nested wait must not hold up is handed on there. Registering
// the same call again does nothing; it is also how a new application's loop gets watched.
void KvWatchLoopWaits(void (*call)());

// Waits the given milliseconds while processing events (timers, sockets, posted
// events keep running). Returns early when the application is closing.
void SleepAndProcess(int ms);

// True once the application has begun to close; every wait loop returns then.
bool KorvaIsClosing();
// Setting it ends every TkvWaitLoop running, however deeply nested.
void KorvaSetClosing(bool value);
// The exit code the closing program ends with (its application loop may not be running).
int KorvaExitCode();
void KorvaSetExitCode(int code);

// A nested event loop for waits: Run() returns on Quit(), when the application quits,
// or when it begins to close (at once if it already has).
class TkvWaitLoop {
 public:
  TkvWaitLoop();
  ~TkvWaitLoop();
  TkvWaitLoop(const TkvWaitLoop&) = delete;
  TkvWaitLoop& operator=(const TkvWaitLoop&) = delete;

  void Run();
  void Quit() { fLoop.quit(); }
  QEventLoop& Loop() { return fLoop; }

 private:
  QEventLoop fLoop;
};
