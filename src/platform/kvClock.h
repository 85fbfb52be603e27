#pragma once
// The one clock of the program: 64-bit monotonic milliseconds, injectable in tests.
// The 32-bit "tick" exists only where a time is shown or written (log records, file
// names, elapsed times). Deadlines are 64-bit times (TkvDeadline), never 32-bit sums.

#include <QtGlobal>

class IkvClock {
 public:
  virtual ~IkvClock() = default;
  virtual qint64 NowMs() const = 0;
};

// Milliseconds since the system started, like the system tick counter.
class TkvSteadyClock : public IkvClock {
 public:
  qint64 NowMs() const override;
};

// A clock that only moves when told to.
class TkvFakeClock : public IkvClock {
 public:
  explicit TkvFakeClock(qint64 startMs = 1000) : fNow(startMs) {}
  qint64 NowMs() const override { return fNow; }
  void Advance(qint64 ms) { fNow += ms; }
  void Set(qint64 ms) { fNow = ms; }

 private:
  qint64 fNow;
};

namespace KorvaClock {
// The clock in use; the steady clock unless a test installed another.
IkvClock& Instance();
// Installs a clock (not owned); nullptr restores the steady clock.
void Install(IkvClock* clock);
inline qint64 NowMs() { return Instance().NowMs(); }
// The 32-bit tick view of now, for log records and file names only.
inline quint32 Tick32() { return static_cast<quint32>(NowMs()); }
}  // namespace KorvaClock

// Installs a fake clock for the lifetime of a test scope.
class TkvScopedFakeClock : public TkvFakeClock {
 public:
  explicit TkvScopedFakeClock(qint64 startMs = 1000) : TkvFakeClock(startMs) { KorvaClock::Install(this); }
  ~TkvScopedFakeClock() override { KorvaClock::Install(nullptr); }
  TkvScopedFakeClock(const TkvScopedFakeClock&) = delete;
  TkvScopedFakeClock& operator=(const TkvScopedFakeClock&) = delete;
};

// A time-out: a 64-bit due time plus a pending flag.
class TkvDeadline {
 public:
  void Start(qint64 delayMs) { fDue = KorvaClock::NowMs() + delayMs; fPending = true; }
  void Cancel() { fPending = false; }
  bool Pending() const { return fPending; }
  // True once the deadline is pending and its due time has come.
  bool Expired() const { return fPending && KorvaClock::NowMs() >= fDue; }
  qint64 RemainingMs() const { return fPending ? qMax<qint64>(0, fDue - KorvaClock::NowMs()) : 0; }

 private:
  qint64 fDue = 0;
  bool fPending = false;
};
