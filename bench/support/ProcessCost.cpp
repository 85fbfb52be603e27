/*
 * Sums a process's cost over every thread listed under /proc/PID/task, and runs the idle-tick
 * reference program as a child process that is killed when its holder is destroyed.
 */
#include "ProcessCost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

TProcessCost ReadProcessCost(qint64 pid) {
  TProcessCost cost;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
    if (schedstat.open(QIODevice::ReadOnly))
      cost.CpuSeconds += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    QFile status(tasks.filePath(task + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:")) cost.WakeUps += line.mid(24).trimmed().toLongLong();
  }
  return cost;
}

TIdleTickReference::~TIdleTickReference() {
  fProcess.kill();
  fProcess.waitForFinished(5000);
}

bool TIdleTickReference::Start() {
  fProcess.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../support/bench_idle_tick"), {});
  return fProcess.waitForStarted(5000);
}
