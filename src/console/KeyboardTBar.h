#pragma once
// TTBar: the transition lever. Only a new position raises the change event.

#include <functional>

class TTBar {
 public:
  using TOnChange = std::function<void(TTBar* sender)>;

  void SetPosition(int position) {
    if (position == fPosition) return;
    fPosition = position;
    if (fOnChange) fOnChange(this);
  }
  int GetPosition() const { return fPosition; }
  void SetOnChange(TOnChange handler) { fOnChange = std::move(handler); }

 private:
  int fPosition = 0;
  TOnChange fOnChange;
};
