#include "kvCommandLine.h"

#include <QtGlobal>

std::optional<TkvExeRequest> ParseExeSwitch(const QStringList& arguments,
                                            const std::function<bool(const QString&)>& fileExists) {
  if (arguments.size() < 2) return std::nullopt;
  if (arguments.at(0).compare(QLatin1String("-exe"), Qt::CaseInsensitive) != 0) return std::nullopt;
  if (!fileExists(arguments.at(1))) return std::nullopt;
  TkvExeRequest request{arguments.at(1), QString()};
  if (arguments.size() > 2 && !arguments.at(2).startsWith(QLatin1Char('-'))) request.Argument = arguments.at(2);
  return request;
}

namespace {
int PositiveNumber(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value > 0 ? value : 0;
}
}  // namespace

TkvRunOptions ParseRunOptions(const QStringList& arguments) {
  TkvRunOptions options;
  options.ScreenshotFolder = qEnvironmentVariable("KORVA_SCREENSHOTS");
  options.RunTimeMs = PositiveNumber(qEnvironmentVariable("KORVA_RUN_TIME_MS"));
  for (int i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments.at(i) == QLatin1String("--screenshots")) options.ScreenshotFolder = arguments.at(i + 1);
    else if (arguments.at(i) == QLatin1String("--run-time") && PositiveNumber(arguments.at(i + 1)) > 0)
      options.RunTimeMs = PositiveNumber(arguments.at(i + 1));
  }
  return options;
}
