#pragma once
// Guard flags that nested event loops can re-enter (DisableProcessingTimer and its kin)
// are nesting counts: each wait raises the count for its lifetime, so an inner wait that
// ends never clears the flag while an outer one still pumps messages.

class TkvRaisedCount {
 public:
  // A missing counter raises nothing.
  explicit TkvRaisedCount(int* counter) : fCounter(counter) {
    if (fCounter) ++*fCounter;
  }
  ~TkvRaisedCount() {
    if (fCounter) --*fCounter;
  }
  TkvRaisedCount(const TkvRaisedCount&) = delete;
  TkvRaisedCount& operator=(const TkvRaisedCount&) = delete;

 private:
  int* fCounter;
};
