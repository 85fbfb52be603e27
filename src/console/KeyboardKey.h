#pragma once
// TKey: one console key. Every report raises the change event, also when the state repeats
// (a key held down and reported again is a new press for the pages).

#include <QString>
#include <functional>

#include "kvEvent.h"

enum TKeyState { ksReleased = 0, ksPressed = 1 };

// "ksReleased", "ksPressed".
QString KeyStateName(TKeyState state);

class TKey {
 public:
  using TOnChange = std::function<void(TKey* sender)>;

  void SetKeyState(TKeyState state) {
    fState = state;
    if (fOnChange) fOnChange(this);
  }
  TKeyState GetKeyState() const { return fState; }
  void SetOnChange(TOnChange handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  TKeyState fState = ksReleased;
  TOnChange fOnChange;
};
