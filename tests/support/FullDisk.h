#pragma once
// TFullDisk: while it lives, no file of this process can grow past a few bytes; every
// write beyond fails as it would on a full disk (the kernel's file size limit answers
// EFBIG instead of ENOSPC, through the same write and flush paths).

#include <sys/resource.h>

#include <csignal>

class TFullDisk {
 public:
  explicit TFullDisk(rlim_t roomBytes = 16) {
    fOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &fOldLimit);
    rlimit limit = fOldLimit;
    limit.rlim_cur = roomBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFullDisk() {
    setrlimit(RLIMIT_FSIZE, &fOldLimit);
    std::signal(SIGXFSZ, fOldSignal);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

 private:
  rlimit fOldLimit{};
  void (*fOldSignal)(int) = SIG_DFL;
};
