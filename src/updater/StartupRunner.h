#pragma once
// TkvStartupRunner: runs the start-up entries of the key/value store as the session start
// of the console PC runs them. Each "RunOnce" entry runs once, waited for, and is taken
// out of the store before it runs, so an entry that crashes the PC never runs again; then
// every "Run" entry is started and left running. An entry is a command line: an absolute
// program path and its arguments, separated by blanks, each in double quotes when it
// holds a blank. It is started with an argument list, never through a shell.

#include <QString>
#include <QStringList>
#include <optional>

class IkvProcessStarter;
class IkvRegistry;

struct TkvStartupCommand {
  QString Program;
  QStringList Arguments;
};

// The entry text for a program and its arguments (quotes only where a blank needs them).
QString StartupCommandLine(const QString& program, const QStringList& arguments);
// The program and arguments of an entry; nullopt (reason in *error) when the text is
// empty, its quotes do not pair, or the program is not an absolute path.
std::optional<TkvStartupCommand> ParseStartupCommandLine(const QString& text, QString* error = nullptr);

class TkvStartupRunner {
 public:
  static inline const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  static inline const QString kRunOnceKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");

  // runOnceTimeLimitMs: a "RunOnce" program still running after this is stopped, so
  // that the "Run" entries (the console application) always come.
  TkvStartupRunner(IkvRegistry& registry, IkvProcessStarter& starter, int runOnceTimeLimitMs = 10 * 60 * 1000);

  // Runs every entry; returns one line per entry: "RunOnce KorvaUpdater: ended (0)",
  // "Run Korva: started", or the reason it was not run.
  QStringList RunAll();

 private:
  QString RunEntry(const QString& keyName, const QString& name, const QString& text, bool wait);

  IkvRegistry& fRegistry;
  IkvProcessStarter& fStarter;
  int fRunOnceTimeLimitMs;
};
