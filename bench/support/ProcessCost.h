#pragma once
// What a process has cost so far, read from /proc, and the machine's floor to compare it
// with: on a shared virtual machine the same idle program measures twice as much from one
// minute to the next, so rest figures are given beside a reference measured in the same
// window.

#include <QProcess>
#include <QtGlobal>

struct TProcessCost {
  // CPU time of all its threads, from the scheduler's own account (nanosecond exact;
  // /proc/PID/stat counts whole 10 ms clock ticks, too coarse for a process at rest).
  double CpuSeconds = 0;
  // Voluntary context switches of all its threads: each one is a sleep that ended.
  qint64 WakeUps = 0;
};

TProcessCost ReadProcessCost(qint64 pid);

// The cost of a 25 ms tick and nothing else: a Qt program whose one timer fires every 25 ms
// (as the console's pages tick) with an empty handler. Started beside the measured process,
// its CPU over the same window is the floor no console that ticks can go below here.
class TIdleTickReference {
 public:
  TIdleTickReference() = default;
  ~TIdleTickReference();
  TIdleTickReference(const TIdleTickReference&) = delete;
  TIdleTickReference& operator=(const TIdleTickReference&) = delete;

  bool Start();
  TProcessCost Cost() const { return ReadProcessCost(fProcess.processId()); }

 private:
  QProcess fProcess;
};

// Percent of one core and wake-ups a second between two readings over wallSeconds.
inline double CpuPercent(const TProcessCost& before, const TProcessCost& after, double wallSeconds) {
  return 100.0 * (after.CpuSeconds - before.CpuSeconds) / wallSeconds;
}
inline double WakeUpsPerSecond(const TProcessCost& before, const TProcessCost& after, double wallSeconds) {
  return double(after.WakeUps - before.WakeUps) / wallSeconds;
}
