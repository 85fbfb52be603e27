// The home page's "System" entry reaches the system configuration, and an update
// started from its Update tab ends the application 5 s later, only once it runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeConsoleTransport.h"
#include "FormCreation.h"
#include "Main.h"
#include "RecordingDialogs.h"
#include "ShellTestSupport.h"
#include "SystemConfig.h"
#include "UpdateSigning.h"
#include "VersionedProgram.h"
#include "kvCoreVars.h"
#include "kvDispatch.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvPageControl.h"
#include "kvProgramSettings.h"
#include "kvTimer.h"
#include "kvUser.h"

namespace {

// The version stamped into the program put on the key; its first two parts match the 1.0 in the
// file name Korva-1.0.exe.
const std::array<quint16, 4> kUpdateVersion{1, 0, quint16(KORVA_SETUP_V3), quint16(KORVA_SETUP_V4)};

class SystemPageTest : public ::testing::Test {
 protected:
  // Fastest keeps the administrator's log-on quick, and clearing the closing flag keeps a close
  // from an earlier test out of this one; TearDown puts both back.
  void SetUp() override {
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    KorvaSetClosing(false);
    // PutUpdateOnKey writes into this folder, and QFile does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(Path("usb")));
    // The data and USB paths point into the temporary folder, the mount check is off, and the
    // public key is the test key, so a file signed by SignWithTestKey verifies.
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + Path("data").toUtf8() + "\nUsb_Root=" +
                           Path("usb").toUtf8() + "\nUsb_Check_Mount=false\n[UPDATE]\nPublic_Key=" +
                           TestUpdatePublicKey().toUtf8() + "\n";
    fSettings = TkvProgramSettings::FromText(ini, fDir.path());
  }
  void TearDown() override {
    // The queued exit lets exec run the events posted during the test and then return, so they do
    // not spill into the next test.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    KorvaSetClosing(false);
    KvSetPasswordCost(TkvPasswordCost::Interactive);
  }

  QString Path(const QString& name) const { return fDir.filePath(name); }
  // With sign false the program stays unsigned, which is what the refusal test needs. A failed
  // ASSERT here returns from this function only, not from the test.
  void PutUpdateOnKey(bool sign) {
    QFile file(Path("usb/Korva-1.0.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(ProgramWithVersion(kUpdateVersion)), 0);
    file.close();
    if (sign) ASSERT_TRUE(SignWithTestKey(file.fileName()));
  }
  // Logs the administrator on, opens System, touches the Update tab, picks the key's
  // update and starts it, then leaves with Exit. True when the dialog came up.
  bool UpdateFromSystemPage(TKorvaForms& forms, bool* closeArmedWhileOpen) {
    // ADD_FAILURE and return false are used here instead of ASSERT, because gtest's ASSERT macros
    // only work in functions that return void.
    TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
    TkvUserList* users = coreVars->GetUsers();
    if (users->LogOn(users->AdministratorIndex(), coreVars->GetAdministratorDefaultPassword()) != TkvUserResult::Done) {
      ADD_FAILURE() << "the administrator could not log on";
      return false;
    }
    forms.Main()->OnInternalTimerUpdate(nullptr, 25);  // the home page takes touches from its first tick
    bool opened = false;
    // The single step waits until the System page is shown and active. Its action then runs inside
    // that page's modal loop.
    TUiScript script({{[] { return VisiblePage<TSystemConfig>() && VisiblePage<TSystemConfig>()->IsActivePage(); },
                       [&] {
                         TSystemConfig* page = VisiblePage<TSystemConfig>();
                         opened = true;
                         page->PageControl->setCurrentIndex(TSystemConfig::tabUpdate);
                         // The key holds one file, so item 0 is the update written by
                         // PutUpdateOnKey.
                         page->SystemUpdate->List()->ClickItem(0);
                         page->SystemUpdate->UpdateButton()->Click();
                         *closeArmedWhileOpen = forms.Main()->TimeToClose.Pending();
                         // Ending the modal loop lets the Btn2 click below return.
                         page->CloseModal(mrCancel);
                       }}});
    // Btn2 opens the System page. The click returns only once the script closes it. If no page
    // comes up, opened stays false and the recorded dialog calls are printed.
    forms.Main()->Menu->Btn2->Click();
    EXPECT_TRUE(opened) << fDialogs.Calls().join('\n').toStdString();
    // Done confirms that the script's one step ran.
    return opened && script.Done();
  }

  // Members are destroyed in reverse order, so each scoped service is released before the fake it
  // refers to.
  QTemporaryDir fDir;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TkvFakeProcessStarter fStarter;
  TkvScopedSystemService<IkvProcessStarter> fStarterScope{fStarter};
  TRecordingDialogs fDialogs;
  TkvProgramSettings fSettings;
};

TEST_F(SystemPageTest, AStartedUpdateEndsTheApplicationFiveSecondsLater) {
  PutUpdateOnKey(true);
  // The fake clock starts at 50000 ms and only moves through Advance, so the close time can be hit
  // to the millisecond.
  TkvScopedFakeClock clock(50000);
  TKorvaForms forms(fSettings, FakeConsoleFactory(nullptr, false));
  forms.Main()->GetDispatch()->SetTimersEnabled(false);  // the test ticks the home page itself
  // Dialogs are recorded rather than shown, so their calls and messages can be printed or checked.
  forms.Main()->GetCoreVars()->SetDialogs(&fDialogs);
  forms.StartUp();
  bool armed = false;
  ASSERT_TRUE(UpdateFromSystemPage(forms, &armed));

  // Exactly one process was started.
  ASSERT_EQ(fStarter.Requests.size(), 1u) << fDialogs.Calls().join('\n').toStdString();
  const TkvProcessRequest& request = fStarter.Requests.front();
  EXPECT_FALSE(request.Wait);
  EXPECT_TRUE(request.Arguments.isEmpty());
  // The program runs from data/Update, not from the key.
  EXPECT_EQ(QFileInfo(request.Program).dir().absolutePath(), QDir(Path("data/Update")).absolutePath());
  EXPECT_TRUE(armed);
  EXPECT_FALSE(KorvaIsClosing());  // Exit on the dialog does not end anything by itself

  // The tick at 50000 + kCloseDelayMs - 1 must not close the application; the tick one millisecond
  // later must.
  clock.Advance(TSystemUpdate::kCloseDelayMs - 1);
  forms.Main()->OnInternalTimerUpdate(nullptr, 25);
  EXPECT_FALSE(KorvaIsClosing());
  clock.Advance(1);
  forms.Main()->OnInternalTimerUpdate(nullptr, 25);
  EXPECT_TRUE(KorvaIsClosing());
}

TEST_F(SystemPageTest, ARefusedUpdateLeavesTheApplicationRunning) {
  PutUpdateOnKey(false);  // no signature
  TKorvaForms forms(fSettings, FakeConsoleFactory(nullptr, false));
  forms.Main()->GetDispatch()->SetTimersEnabled(false);
  forms.Main()->GetCoreVars()->SetDialogs(&fDialogs);
  forms.StartUp();
  // armed starts true, so a false afterwards shows the step really wrote it.
  bool armed = true;
  ASSERT_TRUE(UpdateFromSystemPage(forms, &armed));
  EXPECT_TRUE(fStarter.Requests.empty());
  EXPECT_FALSE(armed);
  EXPECT_FALSE(forms.Main()->TimeToClose.Pending());
  // The last recorded message is the refusal text, with its reason on the second line.
  EXPECT_EQ(fDialogs.Messages().last(), "The update's signature is missing or not valid.\r\nThe update was not started.");
}

}  // namespace
