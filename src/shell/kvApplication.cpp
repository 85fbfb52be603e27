/*
 * Catches any exception thrown while an event is dispatched, reports it on stderr and in every log
 * unit, and ends the program with EXIT_FAILURE.
 */
#include "kvApplication.h"

#include <cstdio>
#include <exception>

#include "LogCommander.h"
#include "Main.h"
#include "kvCoreVars.h"

void KvFatalException(const QString& message) {
  std::fprintf(stderr, "korva: Exception : %s\n", qUtf8Printable(message));
  // The log dump happens only while the core services and their log commander exist.
  if (TkvCoreVars* coreVars = KvCoreVars())
    if (TLogCommander* commander = coreVars->GetLogCommander()) commander->DumpAllUnit(QStringLiteral("Exception : ") + message);
  KvTerminateApplication(EXIT_FAILURE);
}

TkvApplication::TkvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TkvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    KvFatalException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    KvFatalException(QStringLiteral("Unknown exception"));
  }
  return true;
}
