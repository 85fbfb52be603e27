// An update as the operator runs it: korva (in this process, on korva-sim's console)
// takes the signed setup program from a USB folder through System -> Update and ends
// 5 s later; setup installs the carried korva and the firmware; after the restart the
// session start runs setup's second stage, which starts the new korva, and the new korva
// reads the new firmware's version. The refusals leave korva running with nothing started.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

#include "FakeConsoleTransport.h"
#include "FormCreation.h"
#include "LogOn.h"
#include "Main.h"
#include "RecordingDialogs.h"
#include "ShellTestSupport.h"
#include "SimProcess.h"
#include "SystemConfig.h"
#include "TestSupport.h"
#include "UpdateSigning.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvPageControl.h"
#include "kvProgramSettings.h"
#include "kvRegistry.h"
#include "kvSingleInstance.h"
#include "kvUser.h"

namespace {

const QByteArray kEarlierProgram = "the earlier program";

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return false;
  file.close();
  return !permissions || file.setPermissions(permissions);
}

// Process ids of the running processes of that program.
QList<qint64> ProcessesRunning(const QString& program) {
  QList<qint64> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isNumber = false;
    const qint64 pid = entry.toLongLong(&isNumber);
    if (isNumber && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == program) found << pid;
  }
  return found;
}

QString SetupProgram() { return BuildDir() + QStringLiteral("/src/updater/setup"); }

class UpdateFromKorva : public ::testing::Test {
 public:
  QString Path(const QString& name) const { return fDir.filePath(name); }

 protected:
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    KorvaSetClosing(false);
    // Lock files of korva and setup, apart from any other run; the programs started
    // from here inherit it.
    fSavedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    QDir().mkpath(Path("run"));
    qputenv("XDG_RUNTIME_DIR", Path("run").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* tool : {"ewfmgr", "xpepm", "dismount"})
      ASSERT_TRUE(WriteFile(
          Path(QStringLiteral("tools/%1").arg(tool)),
          QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"%2\"\n").arg(tool, Path("tools.log")).toUtf8(), executable));
    ASSERT_TRUE(WriteFile(Path("opt/korva/korva"), kEarlierProgram, executable));
    QDir().mkpath(Path("sys"));
    QDir().mkpath(Path("usb"));
    QDir().mkpath(Path("data"));
    // The PC keeps its address: no network change in a test.
    ASSERT_TRUE(WriteFile(Path("data/Setup.xml"),
                          "<?xml version=\"1.0\"?>\n<Korva><Setup><IpAddress>127.0.0.1</IpAddress></Setup></Korva>\n"));
  }
  void TearDown() override {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    KorvaSetClosing(false);
    KvSetPasswordCost(TkvPasswordCost::Interactive);
    if (fSavedRuntimeDir.isNull())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", fSavedRuntimeDir);
  }

  // The settings korva runs with, written where KORVA_INI names them for setup.
  TkvProgramSettings WriteSettings(const QString& consolePort, const QString& publicKey) {
    const QString text = QStringLiteral(
                             "[RUN]\nOn_Board=false\n[PATH]\nData=%1\nUsb_Root=%2\nUsb_Check_Mount=false\nInstall=%3\n"
                             "System_Root=%4\n[TOOLS]\nEwfmgr=%5\nXpepm=%6\nDismount=%7\n[COM]\nPort=%8\n[UPDATE]\n"
                             "Public_Key=%9\n")
                             .arg(Path("data"), Path("usb"), Path("opt/korva"), Path("sys"), Path("tools/ewfmgr"),
                                  Path("tools/xpepm"), Path("tools/dismount"), consolePort, publicKey);
    EXPECT_TRUE(WriteFile(Path("korva.ini"), text.toUtf8()));
    qputenv("KORVA_INI", Path("korva.ini").toUtf8());
    return TkvProgramSettings::FromFile(Path("korva.ini"));
  }

  // The built setup on the key under that name, signed with the test key.
  void PutSetupOnKey(const QString& name) {
    ASSERT_TRUE(WriteFile(Path("usb/" + name), ReadFile(SetupProgram()), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(SignWithTestKey(Path("usb/" + name)));
  }

  // System -> Update: the Update tab, the key's first update, "Update from USB Key";
  // arrange runs between listing and starting (the key may change meanwhile). Then Exit.
  TUiScript::TStep UpdateOnSystemPage(TKorvaForms& forms, const std::function<void()>& arrange, bool* armed) {
    return {[] { return VisiblePage<TSystemConfig>() && VisiblePage<TSystemConfig>()->IsActivePage(); },
            [&forms, arrange, armed, this] {
              TSystemConfig* page = VisiblePage<TSystemConfig>();
              page->PageControl->setCurrentIndex(TSystemConfig::tabUpdate);
              if (page->SystemUpdate->List()->GetCount() > 0) page->SystemUpdate->List()->ClickItem(0);
              if (arrange) arrange();
              fStartRequested.start();
              page->SystemUpdate->UpdateButton()->Click();
              *armed = forms.Main()->TimeToClose.Pending();
              page->CloseModal(mrCancel);
            }};
  }

  QTemporaryDir fDir;
  QByteArray fSavedRuntimeDir;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TRecordingDialogs fDialogs;
  QElapsedTimer fStartRequested;
};

TEST_F(UpdateFromKorva, InstallsRestartsAndTheNewKorvaReadsTheNewFirmware) {
  TSimProcess sim;
  ASSERT_TRUE(sim.StartConsole()) << sim.Error().toStdString();
  const TkvProgramSettings settings = WriteSettings(sim.Port(), TestUpdatePublicKey());
  PutSetupOnKey(QStringLiteral("Korva-1.7.exe"));

  // korva as main() runs it: one instance, on the simulated console.
  auto instance = std::make_unique<TkvSingleInstance>(
      TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexKorva"), settings.DataPath()));
  ASSERT_EQ(instance->TryAcquire(), ilAcquired);
  auto forms = std::make_unique<TKorvaForms>(settings);
  TMain* main = forms->Main();
  TkvCoreVars* coreVars = main->GetCoreVars();
  coreVars->SetDialogs(&fDialogs);
  fDialogs.AnswerTexts({kDefaultAdministratorPassword});
  bool armed = false;
  TUiScript script({
      {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
       [] {
         TLogOn* logOn = VisiblePage<TLogOn>();
         logOn->UserList()->ClickItem(0);
         logOn->OkButton()->Click();
       }},
      {[&] {
         return !VisiblePage<TLogOn>() && coreVars->GetCurrentUser() && main->IsActivePage() && main->isEnabled();
       },
       [&] { main->Menu->Btn2->Click(); }},
      UpdateOnSystemPage(*forms, nullptr, &armed),
  });
  forms->StartUp();
  ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, 30000)) << "steps done: " << script.StepsDone() << "\n"
                                                               << fDialogs.Calls().join('\n').toStdString();
  EXPECT_TRUE(armed) << fDialogs.Calls().join('\n').toStdString();
  EXPECT_EQ(fDialogs.Splashes(), QStringList{"One moment please..."});
  EXPECT_TRUE(fDialogs.Messages().isEmpty()) << fDialogs.Messages().join('\n').toStdString();

  // korva ends 5 s after the start, and lets go of the console and its lock.
  ASSERT_TRUE(WaitUntil([] { return KorvaIsClosing(); }, 10000));
  const qint64 endedAfterMs = fStartRequested.elapsed();
  EXPECT_GE(endedAfterMs, TSystemUpdate::kCloseDelayMs);
  EXPECT_LT(endedAfterMs, TSystemUpdate::kCloseDelayMs + 1500);
  std::printf("[ measure ] korva ended %lld ms after starting the update\n", static_cast<long long>(endedAfterMs));
  forms.reset();
  instance.reset();
  // The application's end left every loop told to quit; the test's own waits go on.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  KorvaSetClosing(false);

  // setup's first stage, then the restart it asks for.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path("tools.log")).contains("xpepm"); }, 120000))
      << ReadFile(Path("tools.log")).toStdString();
  EXPECT_EQ(ReadFile(Path("tools.log")),
            "ewfmgr c: -deactivatehorm\newfmgr c: -commitanddisable -live\newfmgr c: -enable\nxpepm -restart\n");
  EXPECT_TRUE(sim.Running());
  EXPECT_EQ(sim.Command("firmware"), "ok firmware version=0107 checksum=FA61 loads=1 refuse=off");
  EXPECT_EQ(ReadFile(Path("opt/korva/korva")), ReadFile(BuildDir() + "/src/updater/payload/korva_exe"));
  EXPECT_EQ(ReadFile(Path("opt/korva/korva.previous")), kEarlierProgram);
  // setup keeps its own copy under the name it was started with.
  EXPECT_EQ(ReadFile(Path("opt/korva/Korva-1.7.exe")), ReadFile(SetupProgram()));
  EXPECT_EQ(QDir(Path("opt/korva/TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
  TkvIniRegistry registry(Path("data/registry"));
  EXPECT_TRUE(registry.ReadBool("Software\\BRELLIN\\KORVA\\ApplyedUpdates", "UPD1.7", false));
  EXPECT_EQ(registry.ReadString("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva", {}),
            QDir(Path("opt/korva")).filePath("korva"));

  EXPECT_EQ(registry.ReadString("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "KorvaUpdater", {}),
            QDir(Path("opt/korva")).filePath("Korva-1.7.exe") + " -stp2");

  // The restart: the session start runs the second stage of the installed setup once,
  // which starts the new korva; then the Run entry starts korva too, and that second
  // one ends at its single-instance lock. The new korva greets the console and reads
  // the new firmware's version.
  QFile::remove(Path("tools.log"));
  ASSERT_TRUE(sim.Command("log clear").startsWith("ok"));
  QProcess session;
  session.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  session.start(BuildDir() + QStringLiteral("/src/updater/korva-session"));
  ASSERT_TRUE(session.waitForFinished(30000));
  EXPECT_EQ(session.exitCode(), 0);
  // What the programs it ran print is mixed in; its own lines say what it ran.
  const QStringList report =
      QString::fromUtf8(session.readAllStandardError()).split('\n').filter(QRegularExpression("^korva-session: "));
  EXPECT_EQ(report.join('\n').toStdString(),
            "korva-session: RunOnce KorvaUpdater: ended (0)\nkorva-session: Run Korva: started");
  EXPECT_EQ(ReadFile(Path("tools.log")), "ewfmgr c: -activatehorm\ndismount d:\n");
  EXPECT_FALSE(TkvIniRegistry(Path("data/registry"))
                   .ValueExists("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "KorvaUpdater"));
  const QString installedKorva = QFileInfo(Path("opt/korva/korva")).canonicalFilePath();
  const QString newKorvaLock = TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexKorva"), settings.DataPath());
  QStringList frames;
  const bool versionRead = WaitUntil(
      [&] {
        frames.clear();
        sim.Command("log", &frames);
        // The answer the console sends: "tx :020000340107C2 KORVA_CMD_VERSION @0 0107".
        return !frames.filter(" tx ").filter("KORVA_CMD_VERSION").filter(" 0107").isEmpty();
      },
      20000);
  // Two starts, one console application.
  EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(installedKorva).size() == 1; }, 10000))
      << ProcessesRunning(installedKorva).size() << " korva running";
  // The new korva is stopped through the process id its instance lock holds.
  qint64 pid = 0;
  QString host, application;
  QLockFile lock(newKorvaLock);
  EXPECT_TRUE(lock.getLockInfo(&pid, &host, &application)) << "the new korva did not start";
  if (pid > 0 && pid != ::getpid()) ::kill(pid_t(pid), SIGTERM);
  for (const qint64 other : ProcessesRunning(installedKorva))
    if (other != pid) ::kill(pid_t(other), SIGTERM);
  EXPECT_TRUE(versionRead) << frames.join('\n').toStdString();
}

// ---- Refusals --------------------------------------------------------------------------

struct TRefusalCase {
  const char* Name;
  QString PublicKey;  // "test": the test key's public half
  // Prepares the key before korva starts.
  std::function<void(UpdateFromKorva&)> OnKey;
  // Changes the key after it was listed.
  std::function<void(UpdateFromKorva&)> AfterListing;
  QString Message;
};
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

class UpdateFromKorvaRefused : public UpdateFromKorva, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(UpdateFromKorvaRefused, KorvaKeepsRunningAndNothingStarts) {
  const TRefusalCase& c = GetParam();
  PutSetupOnKey(QStringLiteral("Korva-1.7.exe"));
  if (c.OnKey) c.OnKey(*this);
  const TkvProgramSettings settings = WriteSettings(
      QStringLiteral("unused"), c.PublicKey == QLatin1String("test") ? TestUpdatePublicKey() : c.PublicKey);
  TKorvaForms forms(settings, FakeConsoleFactory(nullptr, false));
  forms.Main()->GetDispatch()->SetTimersEnabled(false);  // the test ticks the home page itself
  TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
  coreVars->SetDialogs(&fDialogs);
  forms.StartUp();
  TkvUserList* users = coreVars->GetUsers();
  ASSERT_EQ(users->LogOn(users->AdministratorIndex(), kDefaultAdministratorPassword), TkvUserResult::Done);
  forms.Main()->OnInternalTimerUpdate(nullptr, 25);
  bool armed = true;
  std::function<void()> afterListing;
  if (c.AfterListing) afterListing = [this, &c] { c.AfterListing(*this); };
  TUiScript script({UpdateOnSystemPage(forms, afterListing, &armed)});
  fDialogs.ClearCalls();  // the start-up's word about the faked console
  forms.Main()->Menu->Btn2->Click();
  ASSERT_TRUE(script.Done()) << fDialogs.Calls().join('\n').toStdString();

  EXPECT_EQ(fDialogs.Messages().join('\n').toStdString(), c.Message.toStdString());
  EXPECT_FALSE(armed);
  EXPECT_FALSE(forms.Main()->TimeToClose.Pending());
  EXPECT_FALSE(KorvaIsClosing());
  // Nothing ran: a setup would have taken its lock and called the write filter tool.
  QCoreApplication::processEvents();
  TkvSingleInstance setupLock(TkvSingleInstance::LockFileFor(QStringLiteral("MyMutexSetup"), settings.DataPath()));
  EXPECT_EQ(setupLock.TryAcquire(), ilAcquired);
  EXPECT_FALSE(QFile::exists(Path("tools.log")));
  EXPECT_EQ(ReadFile(Path("opt/korva/korva")), kEarlierProgram);
}

const QString kNotSigned =
    QStringLiteral("The update's signature is missing or not valid.\r\nThe update was not started.");
const QString kNoUpdate = QStringLiteral("No update found on USB key.");
const QString kNotStarted = QStringLiteral("The update could not be started.");
void FlipOneByte(const QString& path) {
  QByteArray bytes = ReadFile(path);
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
  WriteFile(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Key, UpdateFromKorvaRefused,
    ::testing::Values(TRefusalCase{"NoPublicKeyConfigured",
                                   {},
                                   {},
                                   {},
                                   QStringLiteral("No update key is configured.\r\nThe update was not started.")},
                      TRefusalCase{"NoSignature",
                                   "test",
                                   [](UpdateFromKorva& f) { QFile::remove(f.Path("usb/Korva-1.7.exe.sig")); },
                                   {},
                                   kNotSigned},
                      TRefusalCase{"SignedWithAnotherKey", QString(64, QLatin1Char('a')), {}, {}, kNotSigned},
                      TRefusalCase{"ByteChangedAfterSigning",
                                   "test",
                                   [](UpdateFromKorva& f) { FlipOneByte(f.Path("usb/Korva-1.7.exe")); },
                                   {},
                                   kNotSigned},
                      TRefusalCase{"NotAnUpdateVersion",
                                   "test",
                                   [](UpdateFromKorva& f) {
                                     // korva itself carries a version note that fails the update test.
                                     WriteFile(f.Path("usb/Korva-1.7.exe"), ReadFile(BuildDir() + "/src/shell/korva"));
                                     SignWithTestKey(f.Path("usb/Korva-1.7.exe"));
                                   },
                                   {},
                                   kNoUpdate},
                      TRefusalCase{"LinkedFile",
                                   "test",
                                   [](UpdateFromKorva& f) {
                                     QFile::rename(f.Path("usb/Korva-1.7.exe"), f.Path("setup.bin"));
                                     QFile::link(f.Path("setup.bin"), f.Path("usb/Korva-1.7.exe"));
                                   },
                                   {},
                                   kNoUpdate},
                      TRefusalCase{"GoneAfterListing",
                                   "test",
                                   {},
                                   [](UpdateFromKorva& f) { QFile::remove(f.Path("usb/Korva-1.7.exe")); },
                                   kNoUpdate},
                      TRefusalCase{"ReplacedByAnOlderBuildAfterListing",
                                   "test",
                                   {},
                                   [](UpdateFromKorva& f) {
                                     WriteFile(f.Path("usb/Korva-1.7.exe"), ReadFile(BuildDir() + "/src/shell/korva"));
                                   },
                                   kNoUpdate},
                      TRefusalCase{"OversizedAfterListing",
                                   "test",
                                   {},
                                   [](UpdateFromKorva& f) {
                                     // Sparse: the size is refused before a byte is read.
                                     EXPECT_EQ(::truncate(QFile::encodeName(f.Path("usb/Korva-1.7.exe")).constData(),
                                                          TkvUpdateLauncher::kMaxUpdateBytes + 1),
                                               0);
                                   },
                                   kNotStarted}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
