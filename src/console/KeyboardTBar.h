#pragma once
// TTBar: the transition lever. Only a new position raises the change event.

#include <functional>

#include "kvEvent.h"

class TTBar {
 public:
  using TOnChange = std::function<void(TTBar* sender)>;

  void SetPosition(int position) {
    if (position == fPosition) return;
    fPosition = position;
    if (fOnChange) fOnChange(this);
  }
  int GetPosition() const { return fPosition; }
  void SetOnChange(TOnChange handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  int fPosition = 0;
  TOnChange fOnChange;
};
