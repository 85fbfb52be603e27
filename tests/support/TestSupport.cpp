#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

QString BuildDir() { return qEnvironmentVariable("KORVA_BUILD_DIR", QStringLiteral(".")); }
QString SourceDir() { return qEnvironmentVariable("KORVA_SOURCE_DIR", QStringLiteral(".")); }
