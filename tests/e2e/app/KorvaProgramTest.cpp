// The korva program itself against korva-sim: one instance only, the "-exe" switch, the
// log-on dialog on the home page, and the time it takes to get there.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "SimProcess.h"
#include "TestSupport.h"

namespace {

// Each test gets its own temporary folder holding korva.ini, a data folder and Setup.xml, and its
// own korva-sim console; Start runs the built korva binary offscreen against that ini, and
// WaitForLine watches its standard output for the screenshot file names it prints.
class KorvaProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSim.StartConsole()) << "korva-sim console did not start: " << fSim.Error().toStdString();
    // QFile does not create folders, so data must exist before Setup.xml is written into it.
    QDir(fFolder.path()).mkpath(QStringLiteral("data"));
    QFile ini(Path(QStringLiteral("korva.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Data and Usb_Root point into the test's folder and Port at the simulated console; the usb
    // folder itself is not created here.
    ini.write("[RUN]\nOn_Board=false\n[PATH]\nData=" + Path(QStringLiteral("data")).toUtf8() + "\nUsb_Root=" +
              Path(QStringLiteral("usb")).toUtf8() + "\n[COM]\nPort=" + fSim.Port().toUtf8() + "\n");
    ini.close();
    // The PC keeps its address: no network change in a test.
    QFile setup(Path(QStringLiteral("data/Setup.xml")));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("<?xml version=\"1.0\"?>\n<Korva><Setup><IpAddress>127.0.0.1</IpAddress></Setup></Korva>\n");
  }

  QString Path(const QString& name) const { return QDir(fFolder.path()).filePath(name); }

  // The environment is the system's, with KORVA_INI naming this test's ini and the offscreen
  // platform, so no display is needed.
  void Start(QProcess& korva, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVA_INI"), Path(QStringLiteral("korva.ini")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The instance lock then lives in this test's data folder, apart from any other run.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    korva.setProcessEnvironment(environment);
    korva.setProgram(BuildDir() + QStringLiteral("/src/shell/korva"));
    korva.setArguments(arguments);
    korva.start();
    ASSERT_TRUE(korva.waitForStarted(5000));
  }

  // Waits for a line of korva's standard output that contains Text.
  static bool WaitForLine(QProcess& korva, const QString& text, int timeoutMs, QString* line = nullptr) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Reads every complete line already buffered before waiting again, then waits at most 100 ms
    // for more, so the timeout can be overrun by up to that much; lines that do not match are
    // consumed and a later call will not see them.
    while (elapsed.elapsed() < timeoutMs) {
      while (korva.canReadLine()) {
        const QString next = QString::fromUtf8(korva.readLine()).trimmed();
        if (next.contains(text)) {
          if (line) *line = next;
          return true;
        }
      }
      // Checked after draining the buffer, so a line written just before korva exits is still
      // found.
      if (korva.state() == QProcess::NotRunning) return false;
      korva.waitForReadyRead(100);
    }
    return false;
  }

  TSimProcess fSim;
  QTemporaryDir fFolder;
};

// The first instance runs up to 20 s; the second, started while it runs, must end at once with
// code 0, print nothing and create no screenshot folder.
TEST_F(KorvaProgramTest, HomePageAsksForAUserAndASecondInstanceEndsSilently) {
  QProcess first;
  QElapsedTimer elapsed;
  elapsed.start();
  Start(first, {QStringLiteral("--screenshots"), Path(QStringLiteral("shots")), QStringLiteral("--run-time"),
                QStringLiteral("20000")});
  ASSERT_TRUE(WaitForLine(first, QStringLiteral("-TLogOn.png"), 15000)) << "the log-on dialog did not open by itself";
  // The picture is taken 150 ms after the page became active.
  std::printf("[ measure ] start to log-on dialog: %lld ms\n", static_cast<long long>(elapsed.elapsed() - 150));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("shots/01-TSplashScreen.png"))));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("shots/02-TMain.png"))));

  QProcess second;
  Start(second, {QStringLiteral("--screenshots"), Path(QStringLiteral("shots2"))});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  // The screenshot folder is only created when a page is shown, so its absence means the second
  // instance showed nothing.
  EXPECT_FALSE(QDir(Path(QStringLiteral("shots2"))).exists()) << "the second instance showed nothing";
  EXPECT_EQ(first.state(), QProcess::Running) << "the first instance is untouched";

  // Killed here rather than waited for, since its 20 s run time would outlast the test.
  first.kill();
  first.waitForFinished(5000);
}

// The script sleeps 0.3 s before writing ran.txt, so finding the file by the time the splash
// screenshot appears shows korva waited for it; "1 show one" shows the quoted words came through
// as a single argument.
TEST_F(KorvaProgramTest, ExeSwitchRunsTheProgramToItsEndFirst) {
  const QString script = Path(QStringLiteral("first.sh"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\nsleep 0.3\necho \"$# $1\" > \"$(dirname \"$0\")/ran.txt\"\n");
  file.close();
  // Owner execute permission is needed for korva to run the script directly.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  QProcess korva;
  Start(korva, {QStringLiteral("-EXE"), script, QStringLiteral("show one"), QStringLiteral("--screenshots"),
                Path(QStringLiteral("shots")), QStringLiteral("--run-time"), QStringLiteral("3000")});
  ASSERT_TRUE(WaitForLine(korva, QStringLiteral("-TSplashScreen.png"), 15000));
  QFile ran(Path(QStringLiteral("ran.txt")));
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << "the program had not ended when the application started";
  EXPECT_EQ(ran.readAll().trimmed(), QByteArray("1 show one")) << "one argument, as given";
  EXPECT_TRUE(korva.waitForFinished(15000)) << "the run time ends the application";
  EXPECT_EQ(korva.exitCode(), 0);
}

TEST_F(KorvaProgramTest, RunTimeEndsTheProgramWhileABoxIsOpen) {
  // The log-on dialog opens by itself (a modal loop inside the page tick) ...
  QProcess withLogOn;
  Start(withLogOn, {QStringLiteral("--screenshots"), Path(QStringLiteral("shots")), QStringLiteral("--run-time"),
                    QStringLiteral("2500")});
  ASSERT_TRUE(WaitForLine(withLogOn, QStringLiteral("-TLogOn.png"), 15000));
  EXPECT_TRUE(withLogOn.waitForFinished(10000)) << "the run time did not end the log-on dialog";
  EXPECT_EQ(withLogOn.exitCode(), 0);
  // Kill and wait make sure no process is left behind if the wait above timed out; on a finished
  // process they do nothing.
  withLogOn.kill();
  withLogOn.waitForFinished(5000);

  // ... and the start-up's box about the console, open before the application loop runs.
  QFile ini(Path(QStringLiteral("korva.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Rewriting the ini with Port naming a path that does not exist makes start-up open its box
  // about the console before the application loop runs; this ini also has no Usb_Root.
  ini.write("[RUN]\nOn_Board=false\n[PATH]\nData=" + Path(QStringLiteral("data")).toUtf8() +
            "\n[COM]\nPort=" + Path(QStringLiteral("no-such-port")).toUtf8() + "\n");
  ini.close();
  QProcess withFatalBox;
  // No screenshots here: only the exit within the run time and the zero exit code are checked.
  Start(withFatalBox, {QStringLiteral("--run-time"), QStringLiteral("1500")});
  EXPECT_TRUE(withFatalBox.waitForFinished(10000)) << "the run time did not end the start-up's box";
  EXPECT_EQ(withFatalBox.exitCode(), 0);
  withFatalBox.kill();
  withFatalBox.waitForFinished(5000);
}

}  // namespace
