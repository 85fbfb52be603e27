#pragma once
// TkvTimer: a periodic timer whose handler keeps running inside nested event loops
// (SleepAndProcess, modal dialogs). The QTimer slot only posts one queued call of the
// handler, at most one pending at a time, like a coalesced timer message; the handler
// itself may then re-enter through a nested loop, which callers guard with flags.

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
void KorvaSetClosing(bool value);
