/*
 * Reports a handler set over another one: logs a critical line, then asserts in debug builds.
 */
#include "kvEvent.h"

#include <QtGlobal>
#include <cassert>

void KvReportHandlerOverwrite(const char* setter) {
  qCritical("Event: %s set a handler over another one; the first subscriber no longer hears the event", setter);
  assert(!"an event handler was set over another one: the owner must fan out");
}
