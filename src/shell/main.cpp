// korva: the console application.
//   korva [-exe PROGRAM [ARGUMENT]] [--screenshots FOLDER] [--run-time MS] [--demo]
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>

#include "FormCreation.h"
#include "Main.h"
#include "kvApplication.h"
#include "kvCommandLine.h"
#include "kvDispatch.h"
#include "kvProgramSettings.h"
#include "kvScreenshots.h"
#include "kvSingleInstance.h"
#include "kvTimer.h"

namespace {
constexpr int kDemoPictureIntervalMs = 4000;
}  // namespace

int main(int argc, char** argv) {
  TkvApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);

  if (const auto request = ParseExeSwitch(arguments, [](const QString& file) { return QFileInfo::exists(file); }))
    TMain::ExecNewProcess(request->Program, true, request->Argument);

  const TkvProgramSettings settings = TkvProgramSettings::FromDefaultFile();
  // A second console application never shows a window.
  TkvSingleInstance instance(TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexKorva"), settings.DataPath()));
  if (instance.TryAcquire() == ilHeldElsewhere) return 0;

  const TkvRunOptions options = ParseRunOptions(arguments);
  std::unique_ptr<TKorvaForms> forms;
  std::unique_ptr<TkvScreenshots> screenshots;
  try {
    forms = std::make_unique<TKorvaForms>(settings);
    if (!options.ScreenshotFolder.isEmpty())
      screenshots = std::make_unique<TkvScreenshots>(options.ScreenshotFolder, forms->Main()->GetDispatch());
    if (options.RunTimeMs > 0) forms->Main()->CloseAfter(options.RunTimeMs);
    forms->StartUp();
    // The automatic player starts once the start-up is over, as the console's chord would.
    if (options.Demo && !KorvaIsClosing()) {
      forms->StartDemo();
      // The live page changes as the player takes: a picture every few seconds.
      if (screenshots) screenshots->SetInterval(kDemoPictureIntervalMs);
    }
    // The run time may have ended inside a box of the start-up (a silent console): the
    // application loop would start afresh and never end.
    const int exitCode = KorvaIsClosing() ? KorvaExitCode() : app.exec();
    screenshots.reset();
    forms.reset();
    return exitCode;
  } catch (const std::exception& error) {
    KvFatalException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    KvFatalException(QStringLiteral("Unknown exception"));
  }
  return EXIT_FAILURE;
}
