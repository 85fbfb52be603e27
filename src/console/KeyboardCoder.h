#pragma once
// TCoder: a rotary coder. Every report raises the change event; the delta is handed out
// once (GetDelta resets it), so no movement is applied twice.

#include <functional>

#include "kvEvent.h"

class TCoder {
 public:
  using TOnChange = std::function<void(TCoder* sender)>;

  void SetDelta(int delta) {
    fDelta = delta;
    if (fOnChange) fOnChange(this);
  }
  int GetDelta() {
    const int delta = fDelta;
    fDelta = 0;
    return delta;
  }
  void SetOnChange(TOnChange handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  int fDelta = 0;
  TOnChange fOnChange;
};
