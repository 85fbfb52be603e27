// korva-probe: the field engineer's tool. It connects to one device of a family, waits
// until it is ready, and shows and sets its variables through the family driver, exactly
// as the console drives the device.

#include <QCoreApplication>
#include <cstdio>

#include "ProbeArguments.h"
#include "ProbeDevice.h"
#include "ProbeMatrix.h"
#include "ProbeSession.h"

namespace {

void PrintTo(std::FILE* stream, const QString& line) {
  std::fprintf(stream, "%s\n", line.toUtf8().constData());
  std::fflush(stream);
}

int BadArguments(const QString& error) {
  PrintTo(stderr, QStringLiteral("korva-probe: ") + error);
  std::fputs(ProbeUsage().toUtf8().constData(), stderr);
  return 2;
}

int RunMatrixMode(QCoreApplication& app) {
  TProbeMatrixOptions options;
  QString error;
  if (!ParseProbeMatrixArguments(app.arguments().mid(2), options, error)) {
    PrintTo(stderr, QStringLiteral("korva-probe: ") + error);
    std::fputs(ProbeMatrixUsage().toUtf8().constData(), stderr);
    return 2;
  }
  if (options.Help) {
    std::fputs(ProbeMatrixUsage().toUtf8().constData(), stdout);
    return 0;
  }
  TProbeMatrixSession session(
      options, [](const QString& line) { PrintTo(stdout, line); }, [](const QString& line) { PrintTo(stderr, line); },
      [](int status) { QMetaObject::invokeMethod(qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection); });
  session.Start();
  return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (app.arguments().value(1) == QLatin1String("matrix")) return RunMatrixMode(app);

  TProbeOptions options;
  QString error;
  if (!ParseProbeArguments(app.arguments().mid(1), options, error)) return BadArguments(error);
  if (options.Help) {
    std::fputs(ProbeUsage().toUtf8().constData(), stdout);
    return 0;
  }

  const std::unique_ptr<TProbeDevice> device = CreateProbeDevice(options.Family);
  if (!device) return BadArguments(ProbeFamilyName(options.Family) + QStringLiteral(" is not available in this build"));

  TProbeSession session(
      options, *device, [](const QString& line) { PrintTo(stdout, line); },
      [](const QString& line) { PrintTo(stderr, line); },
      [](int status) { QMetaObject::invokeMethod(qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection); });
  if (!session.Resolve(error)) return BadArguments(error);
  session.Start();
  return app.exec();
}
