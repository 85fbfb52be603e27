// The "-exe" switch and the rehearsal options of the command line.
#include <gtest/gtest.h>

#include "kvCommandLine.h"

namespace {

// Each case feeds an argument list to ParseExeSwitch. The switch matches in any letter case, but
// only as the first argument. The path after it must pass the existence check. Only the next
// argument is kept as the data file, and only if it does not begin with a dash. A missing path, a
// missing value or an empty list gives no request.
TEST(ExeSwitch, Cases) {
  // Only "/missing" counts as absent, so every other path passes the existence check.
  const auto exists = [](const QString& file) { return file != QLatin1String("/missing"); };
  const struct {
    QStringList args;
    std::optional<TkvExeRequest> expected;
  } cases[] = {
      {{"-exe", "/bin/tool"}, TkvExeRequest{"/bin/tool", ""}},
      {{"-EXE", "/bin/tool"}, TkvExeRequest{"/bin/tool", ""}},
      {{"-Exe", "/bin/tool", "data.txt"}, TkvExeRequest{"/bin/tool", "data.txt"}},
      {{"-exe", "/bin/tool", "-quiet"}, TkvExeRequest{"/bin/tool", ""}},
      {{"-exe", "/bin/tool", "a b", "ignored"}, TkvExeRequest{"/bin/tool", "a b"}},
      {{"-exe", "/missing"}, std::nullopt},
      {{"-exe"}, std::nullopt},
      {{"/bin/tool", "-exe"}, std::nullopt},
      {{}, std::nullopt},
  };
  // The joined arguments name the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(ParseExeSwitch(c.args, exists), c.expected) << c.args.join(' ').toStdString();
}

TEST(RunOptions, ArgumentsWinOverTheEnvironment) {
  qputenv("KORVA_SCREENSHOTS", "/tmp/env-shots");
  qputenv("KORVA_RUN_TIME_MS", "9000");
  // With no arguments the options come from the environment variables.
  TkvRunOptions fromEnv = ParseRunOptions({});
  EXPECT_EQ(fromEnv.ScreenshotFolder, QStringLiteral("/tmp/env-shots"));
  EXPECT_EQ(fromEnv.RunTimeMs, 9000);
  TkvRunOptions fromArgs = ParseRunOptions({"--screenshots", "/tmp/shots", "--run-time", "1500"});
  EXPECT_EQ(fromArgs.ScreenshotFolder, QStringLiteral("/tmp/shots"));
  EXPECT_EQ(fromArgs.RunTimeMs, 1500);
  // An argument that does not parse as a number, such as "soon", leaves the environment's 9000 in
  // place.
  EXPECT_EQ(ParseRunOptions({"--run-time", "soon"}).RunTimeMs, 9000) << "a bad number is ignored";
  qunsetenv("KORVA_SCREENSHOTS");
  qunsetenv("KORVA_RUN_TIME_MS");
  // Once the variables are unset, a run time of -5 comes out as 0.
  EXPECT_EQ(ParseRunOptions({"--run-time", "-5"}).RunTimeMs, 0);
}

TEST(RunOptions, DemoSwitchStandsAnywhereAndTakesNoValue) {
  EXPECT_FALSE(ParseRunOptions({}).Demo);
  EXPECT_TRUE(ParseRunOptions({"--demo"}).Demo);
  const TkvRunOptions both = ParseRunOptions({"--screenshots", "/tmp/shots", "--demo", "--run-time", "20000"});
  EXPECT_TRUE(both.Demo);
  EXPECT_EQ(both.ScreenshotFolder, QStringLiteral("/tmp/shots"));
  EXPECT_EQ(both.RunTimeMs, 20000);
  // --screenshots takes the next argument as its value even when it looks like a switch, so no
  // demo is set here.
  EXPECT_FALSE(ParseRunOptions({"--screenshots", "--demo"}).Demo) << "a folder named --demo";
}

}  // namespace
