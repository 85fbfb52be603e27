#include "kvTimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The calls made each time an event loop of the program is about to wait.
std::vector<void (*)()> gBeforeWaitCalls;
QPointer<QAbstractEventDispatcher> gWatchedDispatcher;
}  // namespace

void KvWatchLoopWaits(void (*call)()) {
  if (std::find(gBeforeWaitCalls.begin(), gBeforeWaitCalls.end(), call) == gBeforeWaitCalls.end())
    gBeforeWaitCalls.push_back(call);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher || dispatcher == gWatchedDispatcher) return;
  gWatchedDispatcher = dispatcher;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
    for (void (*before)() : gBeforeWaitCalls) before();
  });
}

// Before a loop waits, every timer whose handler is still running from its own tick is
// started afresh, so a nested loop inside the handler gets that timer's ticks.
class TkvNestedWaitWatch {
 public:
  // The timer's handler runs from its tick: Qt holds the timer's next ticks back until it
  // returns.
  static void Enter(TkvTimer* timer) {
    KvWatchLoopWaits(&FreeHeldTimers);
    gHeld.push_back(timer);
  }
  // The handler returned, or the timer was started afresh (a new tick Qt does not hold).
  static void Leave(TkvTimer* timer) { std::erase(gHeld, timer); }

 private:
  static void FreeHeldTimers() {
    if (gHeld.empty()) return;
    for (TkvTimer* timer : std::exchange(gHeld, {})) timer->FreeForNestedLoop();
  }

  // The timers whose handlers run from their own tick now, outermost first.
  static inline std::vector<TkvTimer*> gHeld;
};

TkvTimer::TkvTimer(std::function<void()> handler, int intervalMs, QObject* parent)
    : QObject(parent), fHandler(std::move(handler)) {
  fTimer.setInterval(intervalMs);
  fTimer.setTimerType(Qt::PreciseTimer);
  connect(&fTimer, &QTimer::timeout, this, &TkvTimer::OnTimeout);
}

TkvTimer::~TkvTimer() { TkvNestedWaitWatch::Leave(this); }

void TkvTimer::SetInterval(int ms) {
  // An active QTimer starts afresh on a new interval.
  fTimer.setInterval(ms);
  TkvNestedWaitWatch::Leave(this);
}

void TkvTimer::SetEnabled(bool value) {
  if (value) {
    if (!fTimer.isActive()) fTimer.start();
  } else {
    fTimer.stop();
    TkvNestedWaitWatch::Leave(this);
  }
}

void TkvTimer::OnTimeout() {
  if (!fHandler) return;
  const QPointer<TkvTimer> self(this);
  TkvNestedWaitWatch::Enter(this);
  fHandler();
  // The handler may have destroyed its timer.
  if (self) TkvNestedWaitWatch::Leave(this);
}

void TkvTimer::FreeForNestedLoop() {
  TkvNestedWaitWatch::Leave(this);
  if (fTimer.isActive()) fTimer.start();
}

namespace {
bool gClosing = false;
int gExitCode = 0;
// The wait loops running now, innermost last.
std::vector<TkvWaitLoop*> gWaitLoops;
}  // namespace

bool KorvaIsClosing() { return gClosing; }

int KorvaExitCode() { return gExitCode; }
void KorvaSetExitCode(int code) { gExitCode = code; }

void KorvaSetClosing(bool value) {
  gClosing = value;
  if (value)
    for (TkvWaitLoop* loop : gWaitLoops) loop->Quit();
}

TkvWaitLoop::TkvWaitLoop() {
  gWaitLoops.push_back(this);
  if (QCoreApplication::instance())
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &fLoop, &QEventLoop::quit);
}

TkvWaitLoop::~TkvWaitLoop() { std::erase(gWaitLoops, this); }

void TkvWaitLoop::Run() {
  if (!gClosing && QCoreApplication::instance()) fLoop.exec();
}

void SleepAndProcess(int ms) {
  if (gClosing || ms <= 0 || !QCoreApplication::instance()) return;
  TkvWaitLoop wait;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake, &QTimer::timeout, &wait.Loop(), &QEventLoop::quit);
  wake.start(ms);
  wait.Run();
}
