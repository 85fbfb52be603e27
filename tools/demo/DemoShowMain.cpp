// korva-demo-show DATA_FOLDER [--first ADDRESS] [--units N] [--screens N] [--seb] [--port PORT]
//                 [--duration TENTHS] [--router ADDRESS | --no-router]
// Writes user "Demo" with show "Demo" into the data folder for the run command: N screens of
// N units each (mixer walls, or soft-edge blended screens with --seb) and a router.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "kvDemoShow.h"

namespace {
const char* const kUsage =
    "usage: korva-demo-show DATA_FOLDER [--first ADDRESS] [--units N] [--screens N] [--seb] [--port PORT]\n"
    "                       [--duration TENTHS] [--router ADDRESS | --no-router]\n";
}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  TkvDemoShowSpec rig;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == QLatin1String("--first") && hasValue)
      rig.FirstAddress = arguments[++i];
    else if (argument == QLatin1String("--units") && hasValue)
      rig.Units = arguments[++i].toInt();
    else if (argument == QLatin1String("--screens") && hasValue)
      rig.Screens = arguments[++i].toInt();
    else if (argument == QLatin1String("--seb"))
      rig.Mode = asmSEB;
    else if (argument == QLatin1String("--port") && hasValue)
      rig.Port = arguments[++i].toInt();
    else if (argument == QLatin1String("--duration") && hasValue)
      rig.PresetDuration = arguments[++i].toInt();
    else if (argument == QLatin1String("--router") && hasValue)
      rig.RouterAddress = arguments[++i];
    else if (argument == QLatin1String("--no-router"))
      rig.RouterModel.clear();
    else if (!argument.startsWith(QLatin1String("--")) && rig.DataFolder.isEmpty())
      rig.DataFolder = argument;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (rig.DataFolder.isEmpty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QString error;
  if (!KvWriteDemoShow(rig, &error)) {
    std::fprintf(stderr, "korva-demo-show: %s\n", qUtf8Printable(error));
    return 1;
  }
  std::printf("demo show written: user %s, show %s, %d screen(s) of %d units from %s, presets of %d.%d s",
              qUtf8Printable(kDemoUserName), qUtf8Printable(kDemoShowName), rig.Screens, rig.Units,
              qUtf8Printable(rig.FirstAddress), rig.PresetDuration / 10, rig.PresetDuration % 10);
  if (!rig.RouterModel.isEmpty())
    std::printf(", router %s at %s", qUtf8Printable(rig.RouterModel), qUtf8Printable(KvDemoRouterAddress(rig)));
  std::printf("\n");
  return 0;
}
