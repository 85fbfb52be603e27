#pragma once
// OnXxx events have one subscriber each. The owner sets a handler once, or clears it with
// nullptr before another party sets its own. Setting a handler over one that is set is a
// programming error: the party that came first would go deaf without a word. Where
// several parties watch the same thing, the owner fans out to them itself.
//
//   void SetOnChange(TOnChange handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

#include <QtGlobal>
#include <type_traits>
#include <utility>

// A handler was set over another one: asserts in debug builds, logs in release builds
// (the new handler then replaces the old one, so the program goes on as before).
void KvReportHandlerOverwrite(const char* setter);

template <typename THandler>
void KvSetHandler(THandler& slot, std::type_identity_t<THandler> handler, const char* setter) {
  if (slot && handler) KvReportHandlerOverwrite(setter);
  slot = std::move(handler);
}
