// korva-session: the console PC's session start. It runs the start-up entries of the
// key/value store once, as the system runs its Run and RunOnce entries at log-on: the
// "RunOnce" ones (the updater's second stage after an update) first, each once and
// waited for, then the "Run" ones (the console application). Started by the kiosk
// session, once per start of the PC.
// The settings are read from the file named by KORVA_INI, else /opt/korva/korva.ini.
#include <QCoreApplication>
#include <cstdio>

#include "StartupRunner.h"
#include "kvProcess.h"
#include "kvProgramSettings.h"
#include "kvRegistry.h"
#include "kvSingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString iniFile = qEnvironmentVariableIsSet("KORVA_INI") ? qEnvironmentVariable("KORVA_INI")
                                                                 : QStringLiteral("/opt/korva/korva.ini");
  const TkvProgramSettings settings = TkvProgramSettings::FromFile(iniFile);
  // Two session starts at once would each run the entries.
  TkvSingleInstance instance(TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexSession"), settings.DataPath()));
  if (instance.TryAcquire() == ilHeldElsewhere) return 0;

  TkvIniRegistry registry(settings.RegistryPath());
  TkvProcessStarter starter;
  TkvStartupRunner runner(registry, starter);
  for (const QString& line : runner.RunAll()) std::fprintf(stderr, "korva-session: %s\n", qPrintable(line));
  return 0;
}
