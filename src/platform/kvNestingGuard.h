#pragma once
// Guard flags that nested event loops can re-enter (DisableProcessingTimer and its kin)
// are nesting counts: each wait raises the count for its lifetime, so an inner wait that
// ends never clears the flag while an outer one still pumps messages.

class TkvNestingGuard {
 public:
  // A missing counter raises nothing.
  explicit TkvNestingGuard(int* counter) : fCounter(counter) {
    if (fCounter) ++*fCounter;
  }
  ~TkvNestingGuard() {
    if (fCounter) --*fCounter;
  }
  TkvNestingGuard(const TkvNestingGuard&) = delete;
  TkvNestingGuard& operator=(const TkvNestingGuard&) = delete;

 private:
  int* fCounter;
};
