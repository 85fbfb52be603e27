/*
 * Holds the installed source context in one file-local pointer, which it does not own.
 */
#include "kvSourceContext.h"

namespace {

IkvSourceContext* gSourceContext = nullptr;

}  // namespace

IkvSourceContext* KvSourceContext() { return gSourceContext; }

void KvInstallSourceContext(IkvSourceContext* context) { gSourceContext = context; }
