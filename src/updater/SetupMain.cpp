// setup: installs the console application and the console firmware that it carries.
//   setup             installation (first stage), then restart of the PC
//   setup -stp2       second stage after the restart
//   setup -rollback   the previous program back in place (the firmware stays)
// The settings are read from the file named by KORVA_INI, else /opt/korva/korva.ini.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QResource>
#include <QSaveFile>
#include <QTimer>

#include "Updater.h"
#include "UpdaterSplash.h"
#include "kvProcess.h"
#include "kvProgramSettings.h"
#include "kvRegistry.h"

namespace {

// The carried files are resources of this program, so its signature covers them.
class TResourcePayload : public IkvUpdaterPayload {
 public:
  bool WriteTo(const QString& resourceName, const QString& fileName) override {
    QFile resource(QStringLiteral(":/updater/") + resourceName);
    if (!resource.open(QIODevice::ReadOnly)) return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    char buffer[1 << 16];
    for (;;) {
      const qint64 got = resource.read(buffer, sizeof buffer);
      if (got < 0) return false;
      if (got == 0) break;
      if (file.write(buffer, got) != got) return false;
    }
    return file.commit();
  }
};

void WaitProcessingEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString iniFile = qEnvironmentVariableIsSet("KORVA_INI") ? qEnvironmentVariable("KORVA_INI")
                                                                  : QStringLiteral("/opt/korva/korva.ini");
  const TkvProgramSettings settings = TkvProgramSettings::FromFile(iniFile);
  TkvUpdaterConfig config = UpdaterConfigFromSettings(settings);
  config.SelfFile = QCoreApplication::applicationFilePath();
  config.ApplicationVersion = {KORVA_APP_V1, KORVA_APP_V2, KORVA_APP_V3, KORVA_APP_V4};

  TkvProcessStarter starter;
  TkvIniRegistry registry(settings.RegistryPath());
  TUpdaterSplash splash;
  TResourcePayload payload;
  TkvUpdater updater(config, starter, registry, splash, payload, WaitProcessingEvents);
  const TkvUpdaterOutcome outcome = updater.Run(app.arguments().mid(1));
  if (!updater.GetError().isEmpty()) qWarning("setup: %s", qPrintable(updater.GetError()));
  switch (outcome) {
    case uoInstalled:
    case uoHibernationCleared:
    case uoSecondStageDone:
    case uoRolledBack:
    case uoAlreadyRunning:
      return 0;
    case uoFailed:
      break;
  }
  return 1;
}
