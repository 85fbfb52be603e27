#pragma once
// KvDeferCall: runs a call as soon as the event loop is free again, after the code that
// asked for it has returned (a socket's own signal, a parse in progress).
//
// Every call deferred while the loop is busy shares one posted event, and they run in the
// order they were asked for: a burst of answers from many devices costs one wake-up signal
// and one pass of the loop, not one of each per device. A call whose context object is gone
// by its turn is skipped. When a call runs a nested loop, the calls after it run inside that
// loop, still in order.

#include <QObject>
#include <functional>

void KvDeferCall(QObject* context, std::function<void()> call);
