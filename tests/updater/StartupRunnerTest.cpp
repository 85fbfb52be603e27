/*
 * Tests the startup runner and its command-line text. ParseStartupCommandLine splits a stored
 * entry into an absolute program and its arguments, honouring quotes but expanding nothing, and
 * StartupCommandLine writes the same format back. TkvStartupRunner reads RunOnce entries from a
 * registry and removes each one before waiting for its program. It then starts Run entries without
 * waiting and returns one report line per entry. The fake starter's Handler takes a snapshot of
 * the store at each request, so the tests see what the runner had already removed when each
 * program ran. The INI-backed registry is checked for name order, letter case and quote
 * round-trips.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <sys/stat.h>

#include "StartupRunner.h"
#include "kvFakeSystem.h"

namespace {

const QString kRun = TkvStartupRunner::kRunKey;
const QString kRunOnce = TkvStartupRunner::kRunOnceKey;

// ---- Entry texts ----------------------------------------------------------------------

struct TCommandCase {
  const char* Name;
  QString Text;
  // Program and Arguments are compared only when Valid is true; refused cases leave them empty.
  bool Valid;
  QString Program;
  QStringList Arguments;
};
void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }

class StartupEntryText : public ::testing::TestWithParam<TCommandCase> {};

TEST_P(StartupEntryText, GivesProgramAndArgumentsOrRefuses) {
  const TCommandCase& c = GetParam();
  QString error;
  const auto command = ParseStartupCommandLine(c.Text, &error);
  // The ASSERT ends the case when validity is wrong, so the comparisons below never run on a
  // missing value.
  ASSERT_EQ(command.has_value(), c.Valid) << error.toStdString();
  if (!command) {
    EXPECT_FALSE(error.isEmpty());
    return;
  }
  EXPECT_EQ(command->Program, c.Program);
  EXPECT_EQ(command->Arguments, c.Arguments);
}

// QuotedBlanks shows that quotes group words and that runs of blanks or tabs separate them.
// EmptyQuotedArgument shows that "" gives one empty argument rather than none, while an empty
// quoted program is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, StartupEntryText,
    ::testing::Values(
        TCommandCase{"PlainProgram", "/opt/korva/korva", true, "/opt/korva/korva", {}},
        TCommandCase{"ProgramAndArgument", "/opt/korva/setup -stp2", true, "/opt/korva/setup", {"-stp2"}},
        TCommandCase{
            "QuotedBlanks", "\"/opt/my korva/setup\"  \"-a b\"\t-c", true, "/opt/my korva/setup", {"-a b", "-c"}},
        TCommandCase{"EmptyQuotedArgument", "/bin/x \"\"", true, "/bin/x", {""}},
        // Shell syntax is plain text: nothing expands, nothing chains.
        TCommandCase{"ShellSyntaxIsText", "/bin/echo $HOME;reboot|x", true, "/bin/echo", {"$HOME;reboot|x"}},
        TCommandCase{"Empty", "", false, {}, {}}, TCommandCase{"OnlyBlanks", "   ", false, {}, {}},
        TCommandCase{"EmptyProgram", "\"\" -stp2", false, {}, {}},
        TCommandCase{"RelativeProgram", "setup -stp2", false, {}, {}},
        TCommandCase{"QuoteNotClosed", "\"/opt/korva/setup -stp2", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StartupCommandLineText, ReadsBackWhatItWrites) {
  // The third list holds an empty argument and one containing a blank, so the writer must quote
  // both for the parser to give back four words.
  for (const QStringList& words : {QStringList{"/opt/korva/setup", "-stp2"}, QStringList{"/opt/my korva/korva"},
                                   QStringList{"/a", "", "b c", "d"}}) {
    const QString text = StartupCommandLine(words.front(), words.mid(1));
    const auto command = ParseStartupCommandLine(text);
    ASSERT_TRUE(command) << text.toStdString();
    EXPECT_EQ(QStringList{command->Program} + command->Arguments, words) << text.toStdString();
  }
  // A plain word is written without quotes.
  EXPECT_EQ(StartupCommandLine("/opt/korva/setup", {"-stp2"}), "/opt/korva/setup -stp2");
}

// ---- Running the entries --------------------------------------------------------------

// Refuses to delete values, as a read-only store would.
class TStuckRegistry : public TkvMemoryRegistry {
 public:
  // Every delete fails, while writes and reads still go to the memory store.
  bool DeleteValue(const QString&, const QString&) override { return false; }
};

struct StartupRunnerFixture : ::testing::Test {
  QTemporaryDir fDir;
  TkvFakeProcessStarter fStarter;
  TkvMemoryRegistry fRegistry;
  // What the store held when each program ran: "RunOnce names|Run names".
  QStringList fStoreAtRun;

  void SetUp() override {
    // The snapshot is taken before the result is returned, so it shows the store exactly as the
    // runner left it just before starting the program.
    fStarter.Handler = [this](const TkvProcessRequest& request) {
      fStoreAtRun << fRegistry.ValueNames(kRunOnce).join(',') + '|' + fRegistry.ValueNames(kRun).join(',');
      TkvProcessResult result;
      result.Started = true;
      // Only waited requests end. A program whose path ends in "crash" reports not ended with exit
      // code -1, which the runner reports as a crash or a timeout.
      result.Ended = request.Wait && !request.Program.endsWith("crash");
      result.ExitCode = result.Ended ? 0 : -1;
      return result;
    };
  }

  // An empty file is enough because the fake starter never executes it; mode 0644 gives the
  // non-executable entry used in the refusal test.
  QString Program(const QString& name, int mode = 0755) {
    const QString path = fDir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
  }

  // Each request as "name arguments", "&" marking one not waited for.
  QStringList Calls() const {
    QStringList calls;
    // An empty argument list still leaves the separating blank, so korva, not waited for and with
    // no arguments, reads "korva  &" with two blanks.
    for (const TkvProcessRequest& request : fStarter.Requests)
      calls << (QFileInfo(request.Program).fileName() + ' ' + request.Arguments.join(' ') + (request.Wait ? "" : " &"));
    return calls;
  }
};

TEST_F(StartupRunnerFixture, RunOnceEntriesRunOnceAndWaitedThenRunEntriesStart) {
  fRegistry.WriteString(kRun, "Korva", Program("korva"));
  fRegistry.WriteString(kRunOnce, "KorvaUpdater", StartupCommandLine(Program("setup"), {"-stp2"}));
  fRegistry.WriteString(kRunOnce, "Other", Program("other") + " a");

  const QStringList report = TkvStartupRunner(fRegistry, fStarter).RunAll();

  // Calls and snapshots line up one to one. When setup ran, RunOnce still held Other and Run held
  // Korva ("Other|Korva"). When other ran, RunOnce was already empty ("|Korva"), and it was still
  // empty when korva was started.
  EXPECT_EQ(Calls(), QStringList({"setup -stp2", "other a", "korva  &"}));
  // Each RunOnce entry left the store before its program ran; the Run entry stays.
  EXPECT_EQ(fStoreAtRun, QStringList({"Other|Korva", "|Korva", "|Korva"}));
  EXPECT_EQ(report, QStringList({"RunOnce KorvaUpdater: ended (0)", "RunOnce Other: ended (0)", "Run Korva: started"}));

  // The next session start runs the application only.
  fStarter.Requests.clear();
  TkvStartupRunner(fRegistry, fStarter).RunAll();
  EXPECT_EQ(Calls(), QStringList({"korva  &"}));
}

TEST_F(StartupRunnerFixture, BadEntriesAreReportedAndTheOthersStillRun) {
  fRegistry.WriteString(kRunOnce, "Crashes", Program("crash"));
  fRegistry.WriteString(kRunOnce, "Relative", "setup -stp2");
  fRegistry.WriteString(kRunOnce, "Missing", fDir.filePath("gone") + " -stp2");
  fRegistry.WriteString(kRunOnce, "NotExecutable", Program("data", 0644));
  fRegistry.WriteString(kRunOnce, "Folder", fDir.path());
  fRegistry.WriteString(kRun, "Korva", Program("korva"));

  const QStringList report = TkvStartupRunner(fRegistry, fStarter).RunAll();

  // Only crash reaches the starter; the four bad entries are refused without any request. "crash "
  // ends in a blank because it has no arguments.
  EXPECT_EQ(Calls(), QStringList({"crash ", "korva  &"}));
  ASSERT_EQ(report.size(), 6);
  EXPECT_EQ(report[0], "RunOnce Crashes: did not end in time or crashed");
  // Reports 1 to 4 are the refused RunOnce entries in written order; report 5 is the Run entry.
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(report[i].contains(": not run, ")) << report[i].toStdString();
  // A bad entry is gone as well: it would only fail again at every start.
  EXPECT_EQ(fRegistry.ValueNames(kRunOnce), QStringList());
}

TEST_F(StartupRunnerFixture, AnEntryThatCannotLeaveTheStoreNeverRuns) {
  TStuckRegistry stuck;
  stuck.WriteString(kRunOnce, "KorvaUpdater", Program("setup") + " -stp2");
  stuck.WriteString(kRun, "Korva", Program("korva"));

  const QStringList report = TkvStartupRunner(stuck, fStarter).RunAll();

  EXPECT_EQ(Calls(), QStringList({"korva  &"}));
  // The RunOnce program whose entry could not be deleted is never started, yet the Run entry still
  // is.
  EXPECT_EQ(report.front(), "RunOnce KorvaUpdater: not run, it could not be taken out of the store");
}

TEST_F(StartupRunnerFixture, RunOnceProgramsGetTheTimeLimit) {
  fRegistry.WriteString(kRunOnce, "KorvaUpdater", Program("setup") + " -stp2");
  // The third constructor argument becomes TimeLimitMs on each waited RunOnce request.
  TkvStartupRunner(fRegistry, fStarter, 1234).RunAll();
  ASSERT_EQ(fStarter.Requests.size(), 1u);
  EXPECT_TRUE(fStarter.Requests[0].Wait);
  EXPECT_EQ(fStarter.Requests[0].TimeLimitMs, 1234);
}

TEST(IniRegistryValueNames, ListsNamesInWrittenOrderAcrossReloads) {
  QTemporaryDir dir;
  TkvIniRegistry registry(dir.path());
  EXPECT_EQ(registry.ValueNames(kRun), QStringList());
  registry.WriteString(kRun, "Korva", "/a");
  registry.WriteString(kRunOnce, "KorvaUpdater", "/b");
  registry.WriteString(kRun, "Beta", "/c");
  // The key in upper case with name korva overwrites Korva instead of adding a third name. The
  // expected list shows that the first spelling and position are kept.
  registry.WriteString(kRun.toUpper(), "korva", "/d");  // same value, other letter case
  // A fresh TkvIniRegistry reads the file again, so order and letter case are checked after a
  // reload, with the key given in lower case.
  EXPECT_EQ(TkvIniRegistry(dir.path()).ValueNames(kRun.toLower()), QStringList({"Korva", "Beta"}));
  // Deleting KORVA removes Korva, so names match without regard to case.
  registry.DeleteValue(kRun, "KORVA");
  EXPECT_EQ(registry.ValueNames(kRun), QStringList({"Beta"}));
}

}  // namespace

namespace {

// A path with blanks is written in quotes; the file store must give the quotes back.
TEST(IniRegistryStartupEntry, QuotedEntrySurvivesTheFile) {
  QTemporaryDir dir;
  const QString text = StartupCommandLine("/opt/my korva/korva", {});
  // Writing and reading go through separate instances, so the text must pass through the file and
  // not just through memory.
  ASSERT_TRUE(TkvIniRegistry(dir.path()).WriteString(kRun, "Korva", text));
  const auto command = ParseStartupCommandLine(TkvIniRegistry(dir.path()).ReadString(kRun, "Korva", {}));
  ASSERT_TRUE(command);
  EXPECT_EQ(command->Program, "/opt/my korva/korva");
  EXPECT_EQ(command->Arguments, QStringList());
}

}  // namespace
