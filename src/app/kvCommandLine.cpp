/*
 * Reads the arguments two separate ways: ParseExeSwitch looks only at the first ones for -exe,
 * while ParseRunOptions scans them all, starting from the environment so that arguments override
 * it.
 */
#include "kvCommandLine.h"

#include <QtGlobal>

std::optional<TkvExeRequest> ParseExeSwitch(const QStringList& arguments,
                                            const std::function<bool(const QString&)>& fileExists) {
  if (arguments.size() < 2) return std::nullopt;
  if (arguments.at(0).compare(QLatin1String("-exe"), Qt::CaseInsensitive) != 0) return std::nullopt;
  if (!fileExists(arguments.at(1))) return std::nullopt;
  TkvExeRequest request{arguments.at(1), QString()};
  // "-exe setup.sh full" passes "full"; "-exe setup.sh -x" passes no argument.
  if (arguments.size() > 2 && !arguments.at(2).startsWith(QLatin1Char('-'))) request.Argument = arguments.at(2);
  return request;
}

namespace {
int PositiveNumber(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // "250" gives 250; "0", "-5" and "abc" give 0, which callers treat as not set.
  return ok && value > 0 ? value : 0;
}
}  // namespace

TkvRunOptions ParseRunOptions(const QStringList& arguments) {
  TkvRunOptions options;
  options.ScreenshotFolder = qEnvironmentVariable("KORVA_SCREENSHOTS");
  options.RunTimeMs = PositiveNumber(qEnvironmentVariable("KORVA_RUN_TIME_MS"));
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // An option in last place has no value and is ignored; ++i below consumes the value so it is
    // not read as an option.
    const bool hasValue = i + 1 < arguments.size();
    if (argument == QLatin1String("--demo")) {
      options.Demo = true;
    } else if (argument == QLatin1String("--screenshots") && hasValue) {
      options.ScreenshotFolder = arguments.at(++i);
    } else if (argument == QLatin1String("--run-time") && hasValue) {
      // An invalid value keeps whatever the environment gave.
      if (const int ms = PositiveNumber(arguments.at(++i)); ms > 0) options.RunTimeMs = ms;
    }
  }
  return options;
}
