/*
 * Reads start-up commands from the RunOnce and Run keys of the store, splits each one with a small
 * quote-aware parser, and starts it through the process starter. RunOnce entries are deleted
 * before they run and are waited for one at a time; Run entries stay in the store and are started
 * without waiting. RunAll returns one report line for each entry, except a Run value that cannot
 * be read.
 */
#include "StartupRunner.h"

#include <QDir>
#include <QFileInfo>

#include "kvProcess.h"
#include "kvRegistry.h"

namespace {

// Empty words and words holding a space are wrapped in quotes, so the output of StartupCommandLine
// parses back into the same words; a word holding a tab or a quote does not.
QString Quoted(const QString& word) { return word.isEmpty() || word.contains(u' ') ? u'"' + word + u'"' : word; }

bool SetError(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

QString StartupCommandLine(const QString& program, const QStringList& arguments) {
  QStringList words{Quoted(program)};
  for (const QString& argument : arguments) words << Quoted(argument);
  return words.join(u' ');
}

std::optional<TkvStartupCommand> ParseStartupCommandLine(const QString& text, QString* error) {
  // Blanks separate words; double quotes keep blanks inside one word. Nothing else is
  // special: no variables, no escapes, no redirections.
  QStringList words;
  QString word;
  bool inWord = false, quoted = false;
  for (const QChar c : text) {
    if (c == u'"') {
      // A quote toggles quoting and starts a word even if nothing follows, so the text "" x gives
      // the words "" and x.
      quoted = !quoted;
      inWord = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      // Runs of blanks collapse: a word is pushed only if a character or quote has started it.
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    SetError(error, QStringLiteral("a quote is not closed"));
    return std::nullopt;
  }
  if (inWord) words << word;
  // An empty first word, for example from a leading "", is refused like no words at all.
  if (words.isEmpty() || words.front().isEmpty()) {
    SetError(error, QStringLiteral("no program"));
    return std::nullopt;
  }
  if (!QDir::isAbsolutePath(words.front())) {
    SetError(error, QStringLiteral("the program is not an absolute path"));
    return std::nullopt;
  }
  return TkvStartupCommand{words.front(), words.mid(1)};
}

TkvStartupRunner::TkvStartupRunner(IkvRegistry& registry, IkvProcessStarter& starter, int runOnceTimeLimitMs)
    : fRegistry(registry), fStarter(starter), fRunOnceTimeLimitMs(runOnceTimeLimitMs) {}

QStringList TkvStartupRunner::RunAll() {
  QStringList report;
  // The names are listed once, before any entry is read, deleted or run.
  for (const QString& name : fRegistry.ValueNames(kRunOnceKey)) {
    const std::optional<QString> text = fRegistry.ReadValue(kRunOnceKey, name);
    // Out of the store before it runs: an entry that never comes back (a restart, a
    // crash) must not run at every start. One that cannot be taken out does not run.
    if (!text || !fRegistry.DeleteValue(kRunOnceKey, name)) {
      report << QStringLiteral("RunOnce %1: not run, it could not be taken out of the store").arg(name);
      continue;
    }
    report << RunEntry(QStringLiteral("RunOnce"), name, *text, true);
  }
  for (const QString& name : fRegistry.ValueNames(kRunKey)) {
    const std::optional<QString> text = fRegistry.ReadValue(kRunKey, name);
    // A Run value that cannot be read is skipped without a report line.
    if (text) report << RunEntry(QStringLiteral("Run"), name, *text, false);
  }
  return report;
}

QString TkvStartupRunner::RunEntry(const QString& keyName, const QString& name, const QString& text, bool wait) {
  const QString head = keyName + u' ' + name + QStringLiteral(": ");
  QString error;
  const std::optional<TkvStartupCommand> command = ParseStartupCommandLine(text, &error);
  if (!command) return head + QStringLiteral("not run, ") + error;
  const QFileInfo program(command->Program);
  // Checked here so that a missing or non-executable program gets its own report line instead of a
  // failed start.
  if (!program.isFile() || !program.isExecutable())
    return head + QStringLiteral("not run, %1 is not an executable file").arg(command->Program);

  TkvProcessRequest request;
  request.Program = command->Program;
  request.Arguments = command->Arguments;
  request.Wait = wait;
  // The same time limit is passed for Run entries, which are not waited for.
  request.TimeLimitMs = fRunOnceTimeLimitMs;
  const TkvProcessResult result = fStarter.Run(request);
  if (!result.Started) return head + QStringLiteral("could not be started");
  if (!wait) return head + QStringLiteral("started");
  // Ended false covers both a timeout and a crash; the exit code is reported only when the program
  // has ended.
  if (!result.Ended) return head + QStringLiteral("did not end in time or crashed");
  return head + QStringLiteral("ended (%1)").arg(result.ExitCode);
}
