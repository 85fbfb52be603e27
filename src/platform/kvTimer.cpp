#include "kvTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <vector>

TkvTimer::TkvTimer(std::function<void()> handler, int intervalMs, QObject* parent)
    : QObject(parent), fHandler(std::move(handler)) {
  fTimer.setInterval(intervalMs);
  fTimer.setTimerType(Qt::PreciseTimer);
  connect(&fTimer, &QTimer::timeout, this, &TkvTimer::OnTimeout);
}

void TkvTimer::SetInterval(int ms) { fTimer.setInterval(ms); }

void TkvTimer::SetEnabled(bool value) {
  if (value) {
    if (!fTimer.isActive()) fTimer.start();
  } else {
    fTimer.stop();
  }
}

void TkvTimer::OnTimeout() {
  if (fCallPending) return;
  fCallPending = true;
  QMetaObject::invokeMethod(this, &TkvTimer::RunHandler, Qt::QueuedConnection);
}

void TkvTimer::RunHandler() {
  fCallPending = false;
  // A timer switched off after the call was posted does not run its handler.
  if (fTimer.isActive() && fHandler) fHandler();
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
