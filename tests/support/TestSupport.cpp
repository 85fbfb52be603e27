/*
 * Test helpers: a wait that pumps Qt events between checks until a condition holds or a deadline
 * passes, build and source folders taken from the environment or from compiled-in defaults, and
 * text made into a test name.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <cctype>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    // One last check, so a condition met during the final pause still counts.
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// The environment wins, so that a test program can be pointed at another tree.
QString BuildDir() { return qEnvironmentVariable("KORVA_BUILD_DIR", QStringLiteral(KORVA_DEFAULT_BUILD_DIR)); }
QString SourceDir() { return qEnvironmentVariable("KORVA_SOURCE_DIR", QStringLiteral(KORVA_DEFAULT_SOURCE_DIR)); }

std::string TestNameOf(std::string_view text) {
  std::string name(text);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name.empty() ? std::string("Empty") : name;
}
