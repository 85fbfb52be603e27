#pragma once
// TkvTimer: a periodic timer whose handler keeps running inside nested event loops
// (SleepAndProcess, modal dialogs). The QTimer slot only posts one queued call of the
// handler, at most one pending at a time, like a coalesced timer message; the handler
// itself may then re-enter through a nested loop, which callers guard with flags.

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

class TkvTimer : public QObject {
  Q_OBJECT
 public:
  explicit TkvTimer(std::function<void()> handler, int intervalMs = 1000, QObject* parent = nullptr);

  void SetInterval(int ms);
  int GetInterval() const { return fTimer.interval(); }
  void SetEnabled(bool value);
  bool GetEnabled() const { return fTimer.isActive(); }
  void SetHandler(std::function<void()> handler) { fHandler = std::move(handler); }
  // Precise by default; a timer that needs no precision goes coarse and lets the system
  // group its wake-ups with others.
  void SetTimerType(Qt::TimerType type) { fTimer.setTimerType(type); }

 private:
  void OnTimeout();
  void RunHandler();

  QTimer fTimer;
  std::function<void()> fHandler;
  bool fCallPending = false;
};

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
