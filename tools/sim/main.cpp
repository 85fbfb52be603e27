// korva-sim: simulators of the console micro-controller and of the devices.
//   korva-sim console [options]   the console on the master side of a pseudo-terminal
//   korva-sim devices [options]   switchers and routers on loopback TCP/UDP or a pseudo-terminal
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#if __has_include("console/ConsoleSimMain.h")
#include "console/ConsoleSimMain.h"
#define KORVA_SIM_HAS_CONSOLE 1
#endif
#if __has_include("devices/DeviceSimMain.h")
#include "devices/DeviceSimMain.h"
#define KORVA_SIM_HAS_DEVICES 1
#endif

static int Usage() {
  std::fprintf(stderr, "usage: korva-sim console|devices [options]  (korva-sim MODE --help)\n");
  return 2;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  if (args.size() < 2) return Usage();
  const QString mode = args.at(1);
  args.remove(0, 2);
#ifdef KORVA_SIM_HAS_CONSOLE
  if (mode == QLatin1String("console")) return RunConsoleSim(app, args);
#endif
#ifdef KORVA_SIM_HAS_DEVICES
  if (mode == QLatin1String("devices")) return RunDeviceSim(app, args);
#endif
  return Usage();
}
