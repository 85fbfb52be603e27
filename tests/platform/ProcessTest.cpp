/*
 * Runs real programs through TkvProcessStarter. It checks that a waiting run reports start, end
 * and exit code, that arguments pass untouched, and that only absolute paths to executable files
 * start. It also checks that the time limit, the output cap, running timers and the closing flag
 * act while waiting. Waiting builds the blocking request most tests use.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "kvProcess.h"
#include "kvTimer.h"

namespace {

const QString kShell = QStringLiteral("/bin/sh");

// Ten seconds by default, ample for the short shell commands used here.
TkvProcessRequest Waiting(const QString& program, const QStringList& arguments, int timeLimitMs = 10000) {
  TkvProcessRequest request;
  request.Program = program;
  request.Arguments = arguments;
  request.Wait = true;
  request.TimeLimitMs = timeLimitMs;
  return request;
}

TEST(ProcessStarter, WaitsAndReportsTheExitCode) {
  TkvProcessStarter starter;
  const TkvProcessResult ok = starter.Run(Waiting(kShell, {"-c", "exit 0"}));
  EXPECT_TRUE(ok.Started);
  EXPECT_TRUE(ok.Succeeded());
  const TkvProcessResult failed = starter.Run(Waiting(kShell, {"-c", "exit 3"}));
  EXPECT_TRUE(failed.Ended);
  EXPECT_EQ(failed.ExitCode, 3);
  EXPECT_FALSE(failed.Succeeded());
  // A program killed by a signal still counts as ended, with ExitCode -1.
  const TkvProcessResult crashed = starter.Run(Waiting(kShell, {"-c", "kill -9 $$"}));
  EXPECT_TRUE(crashed.Ended);
  EXPECT_EQ(crashed.ExitCode, -1);
}

// Each argument reaches the program as it is: no shell splits or expands it.
TEST(ProcessStarter, PassesArgumentsVerbatim) {
  TkvProcessStarter starter;
  const QStringList arguments = {"two words", "a;b", "$(touch /tmp/korva-never)", "\"quoted\"", "*", ""};
  // The "sh" after the script fills $0, so each test argument becomes one positional parameter.
  // printf then prints each on its own line, the empty one as an empty line.
  TkvProcessRequest request = Waiting(kShell, QStringList{"-c", "printf '%s\\n' \"$@\"", "sh"} + arguments);
  request.CaptureOutput = true;
  const TkvProcessResult result = starter.Run(request);
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(QString::fromUtf8(result.Output), arguments.join('\n') + '\n');
  EXPECT_FALSE(QFile::exists("/tmp/korva-never"));
}

TEST(ProcessStarter, RefusesMissingAndRelativePrograms) {
  QTemporaryDir dir;
  QFile notExecutable(dir.filePath("tool"));
  ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
  notExecutable.write("#!/bin/sh\n");
  notExecutable.close();
  TkvProcessStarter starter;
  // The cases are a missing absolute path, a bare name, a relative path, an empty name, a folder
  // and a file that is never made executable.
  for (const QString& program : {QString("/nonexistent/tool"), QString("sh"), QString("bin/sh"), QString(),
                                 dir.path(), notExecutable.fileName()}) {
    EXPECT_FALSE(starter.Run(Waiting(program, {})).Started) << program.toStdString();
    EXPECT_FALSE(starter.StartProcess(program, {}, false)) << program.toStdString();
  }
}

TEST(ProcessStarter, KillsAProgramThatOutlivesItsTimeLimit) {
  TkvProcessStarter starter;
  // sleep 30 against a 200 ms limit is started but never ended, and StartProcess with waiting on
  // reports false for the same program.
  const TkvProcessResult result = starter.Run(Waiting("/bin/sleep", {"30"}, 200));
  EXPECT_TRUE(result.Started);
  EXPECT_FALSE(result.Ended);
  EXPECT_FALSE(starter.StartProcess("/bin/sleep", {"30"}, true, 200));
}

TEST(ProcessStarter, StartsWithoutWaiting) {
  QTemporaryDir dir;
  const QString mark = dir.filePath("mark");
  TkvProcessStarter starter;
  EXPECT_TRUE(starter.StartProcess(kShell, {"-c", "echo done > \"$1\"", "sh", mark}, false));
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(mark); }, 5000));
}

TEST(ProcessStarter, CapturedOutputIsBounded) {
  TkvProcessStarter starter;
  TkvProcessRequest request = Waiting("/usr/bin/head", {"-c", "3000000", "/dev/zero"});
  request.CaptureOutput = true;
  const TkvProcessResult result = starter.Run(request);
  EXPECT_TRUE(result.Succeeded());
  // head emits 3,000,000 bytes and the test expects exactly kMaxCapturedOutput of them, while the
  // run still counts as succeeded.
  EXPECT_EQ(result.Output.size(), IkvProcessStarter::kMaxCapturedOutput);
}

// The console's timers go on while the starter waits for a program.
TEST(ProcessStarter, TimersKeepRunningWhileWaiting) {
  int ticks = 0;
  TkvTimer timer([&] { ++ticks; }, 20);
  timer.SetEnabled(true);
  TkvProcessStarter starter;
  EXPECT_TRUE(starter.Run(Waiting("/bin/sleep", {"0.3"})).Succeeded());
  // 300 ms of sleep with a 20 ms timer would allow about 15 ticks; asking for 3 only shows the
  // timer kept firing.
  EXPECT_GE(ticks, 3);
}

TEST(ProcessStarter, StopsWaitingWhenTheProgramCloses) {
  // The flag is set before the run and cleared right after it, so it does not reach later tests.
  // Even with a 60 s limit, the run returns without Ended.
  KorvaSetClosing(true);
  TkvProcessStarter starter;
  const TkvProcessResult result = starter.Run(Waiting("/bin/sleep", {"1"}, 60000));
  KorvaSetClosing(false);
  EXPECT_TRUE(result.Started);
  EXPECT_FALSE(result.Ended);
}

}  // namespace
