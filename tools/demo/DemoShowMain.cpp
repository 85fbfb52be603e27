// korva-demo-show DATA_FOLDER [--first ADDRESS] [--units N] [--port PORT] [--router ADDRESS[:PORT[:MODEL]]]
// Writes user "Demo" with show "Demo" into the data folder for the run command; --router
// adds a matrix router (default port 10500, model Extron_Matrix_Switcher_1616).

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "kvDemoShow.h"

namespace {

constexpr const char* kUsage =
    "usage: korva-demo-show DATA_FOLDER [--first ADDRESS] [--units N] [--port PORT] "
    "[--router ADDRESS[:PORT[:MODEL]]]\n";

// ADDRESS[:PORT[:MODEL]] into the spec; false for a port or model that does not read.
bool ParseRouter(const QString& text, TkvDemoShowSpec& spec) {
  const QStringList parts = text.split(u':');
  if (parts.size() > 3 || parts[0].isEmpty()) return false;
  spec.RouterAddress = parts[0];
  if (parts.size() >= 2) {
    bool ok = false;
    spec.RouterPort = parts[1].toInt(&ok);
    if (!ok) return false;
  }
  if (parts.size() == 3) {
    const std::optional<TMatrixSupported> model = MatrixModelFromText(parts[2]);
    if (!model) return false;
    spec.RouterModel = *model;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  TkvDemoShowSpec spec;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == QLatin1String("--first") && hasValue)
      spec.FirstAddress = arguments[++i];
    else if (argument == QLatin1String("--units") && hasValue)
      spec.Units = arguments[++i].toInt();
    else if (argument == QLatin1String("--port") && hasValue)
      spec.Port = arguments[++i].toInt();
    else if (argument == QLatin1String("--router") && hasValue && ParseRouter(arguments[i + 1], spec))
      ++i;
    else if (!argument.startsWith(QLatin1String("--")) && spec.DataFolder.isEmpty())
      spec.DataFolder = argument;
    else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  if (spec.DataFolder.isEmpty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  QString error;
  if (!KvWriteDemoShow(spec, &error)) {
    std::fprintf(stderr, "korva-demo-show: %s\n", qUtf8Printable(error));
    return 1;
  }
  std::printf("demo show written: user %s, show %s, %d units from %s", qUtf8Printable(kDemoUserName),
              qUtf8Printable(kDemoShowName), spec.Units, qUtf8Printable(spec.FirstAddress));
  if (!spec.RouterAddress.isEmpty())
    std::printf(", router %s on %s:%d", qUtf8Printable(MatrixMemberName(spec.RouterModel)),
                qUtf8Printable(spec.RouterAddress), spec.RouterPort);
  std::printf("\n");
  return 0;
}
