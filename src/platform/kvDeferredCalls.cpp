#include "kvDeferredCalls.h"

#include <QCoreApplication>
#include <QPointer>
#include <deque>

#include "kvTimer.h"

namespace {

class TkvDeferredCalls : public QObject {
 public:
  static TkvDeferredCalls& Instance() {
    // Never destroyed: contexts may defer calls during static destruction at exit.
    static auto* instance = new TkvDeferredCalls;
    return *instance;
  }

  void Add(QObject* context, std::function<void()> call) {
    fQueue.push_back({context, std::move(call)});
    // A drain running now takes it in turn; a drain waiting in a nested loop is handed on
    // before that loop waits.
    if (fDraining == 0) PostDrain();
  }

  static void BeforeLoopWaits() {
    TkvDeferredCalls& calls = Instance();
    if (!calls.fQueue.empty()) calls.PostDrain();
  }

 private:
  struct TCall {
    QPointer<QObject> context;
    std::function<void()> call;
  };

  void PostDrain() {
    // A posted drain dies with the application that held it.
    if (fPostedIn && fPostedIn == QCoreApplication::instance()) return;
    fPostedIn = QCoreApplication::instance();
    if (!fPostedIn) return;
    KvWatchLoopWaits(&TkvDeferredCalls::BeforeLoopWaits);
    QMetaObject::invokeMethod(
        this, [this] { Drain(); }, Qt::QueuedConnection);
  }

  void Drain() {
    fPostedIn = nullptr;
    // Counted down also when a call throws, or later calls would never be posted again.
    struct TDraining {
      int& depth;
      explicit TDraining(int& value) : depth(++value) {}
      ~TDraining() { --depth; }
    } draining(fDraining);
    while (!fQueue.empty()) {
      TCall next = std::move(fQueue.front());
      fQueue.pop_front();
      if (next.context) next.call();
    }
  }

  std::deque<TCall> fQueue;
  int fDraining = 0;
  // The application whose loop holds the posted drain (null when none is posted).
  QPointer<QCoreApplication> fPostedIn;
};

}  // namespace

void KvDeferCall(QObject* context, std::function<void()> call) {
  if (context && call) TkvDeferredCalls::Instance().Add(context, std::move(call));
}
