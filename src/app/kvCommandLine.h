#pragma once
// The command line of the console application. The one switch the console understands is
// "-exe FILE [ARGUMENT]": run FILE (with ARGUMENT unless that begins with "-"), wait for
// it to end, then start the application. Two options serve rehearsal and the run
// command: "--screenshots FOLDER" writes a picture of every page as it becomes active,
// and "--run-time MS" ends the application after that time (also KORVA_SCREENSHOTS and
// KORVA_RUN_TIME_MS in the environment); "--demo" starts the automatic player once the
// start-up is over (the demo user's show, played by itself).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct TkvExeRequest {
  QString Program;
  QString Argument;  // empty: started without argument
  friend bool operator==(const TkvExeRequest&, const TkvExeRequest&) = default;
};

// Arguments without the program name. The request exists when there are at least two
// arguments, the first is "-exe" in any letter case and the file named by the second exists.
std::optional<TkvExeRequest> ParseExeSwitch(const QStringList& arguments,
                                            const std::function<bool(const QString&)>& fileExists);

struct TkvRunOptions {
  QString ScreenshotFolder;  // empty: no screenshots
  int RunTimeMs = 0;         // 0: run until closed
  bool Demo = false;         // the automatic player starts after the start-up
};

// Reads the rehearsal options from the arguments (without the program name) and, for
// what they do not give, from the environment. A run time that is not a positive number
// is ignored.
TkvRunOptions ParseRunOptions(const QStringList& arguments);
