// Core services: the console clock, device address proposal and checks, the PC's address.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FakeConsoleTransport.h"
#include "KeyboardDriverHard.h"
#include "kvCoreVars.h"
#include "kvDialogs.h"
#include "kvFakeSystem.h"
#include "RecordingDialogs.h"
#include "kvUser.h"

namespace {

// The offset is added to the local time and wraps at midnight, so 00:00:00 with -23 and -59 gives
// 00:01:00. A minute offset of 300 acts as 59: 10:30 plus 0:59 gives 11:29.
TEST(KorvaTime, OffsetArithmetic) {
  const struct {
    QTime local;
    int hour, minute;
    const char* expected;
  } cases[] = {
      {QTime(0, 0, 30), 0, -1, "23:59:30"},  {QTime(23, 45, 0), 1, 30, "01:15:00"},
      {QTime(12, 0, 0), 0, 0, "12:00:00"},   {QTime(0, 10, 5), -1, 0, "23:10:05"},
      {QTime(0, 0, 0), -23, -59, "00:01:00"}, {QTime(23, 59, 59), 23, 59, "23:58:59"},
      {QTime(10, 30, 0), 0, -45, "09:45:00"}, {QTime(10, 30, 0), 0, 300, "11:29:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TkvCoreVars::FormatKorvaTime(c.local, c.hour, c.minute), QString::fromLatin1(c.expected))
        << c.local.toString().toStdString() << " " << c.hour << ":" << c.minute;
}

// Gives each of six screens and the matrices a list of device addresses. QList::value returns an
// empty list for a screen index outside the six.
struct TFakeShowAddresses : IkvShowAddresses {
  QList<QStringList> Screens{{}, {}, {}, {}, {}, {}};
  QStringList Matrices;
  QStringList ScreenDeviceAddresses(int screen) const override { return Screens.value(screen); }
  QStringList MatrixAddresses() const override { return Matrices; }
};

class CoreVarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cheapest password cost keeps creating the administrator fast; TearDown restores the
    // interactive cost.
    KvSetPasswordCost(TkvPasswordCost::Fastest);
    fNetwork.LocalIP = QStringLiteral("10.0.0.5");
    // The settings text points the data folder at the temporary directory, so users and setup are
    // created there.
    const QByteArray ini = "[PATH]\nData=" + fData.path().toUtf8() + "\n";
    fCoreVars = std::make_unique<TkvCoreVars>(TkvProgramSettings::FromText(ini, fData.path()), nullptr,
                                              FakeConsoleFactory(nullptr, false));
    fCoreVars->SetDialogs(&fDialogs);
  }
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }

  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  // The scoped services are declared before fCoreVars. They are registered when it is built in
  // SetUp and, since members die in reverse order, still registered when it is destroyed first.
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeHardwareInfo fHardware;
  TkvScopedSystemService<IkvHardwareInfo> fHardwareScope{fHardware};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TRecordingDialogs fDialogs;
  TFakeShowAddresses fShow;
  std::unique_ptr<TkvCoreVars> fCoreVars;
};

TEST_F(CoreVarsTest, CreationLoadsUsersAndSetupFromTheDataFolder) {
  EXPECT_EQ(fCoreVars->GetDataPath(), fData.path());
  // A fresh data folder yields a single user, the administrator, holding the built-in default
  // password.
  ASSERT_EQ(fCoreVars->GetUsers()->Count(), 1);
  EXPECT_TRUE(fCoreVars->GetUsers()->GetItem(0)->CheckPassword(kDefaultAdministratorPassword));
  EXPECT_EQ(fCoreVars->GetCurrentUser(), nullptr);
  EXPECT_EQ(fCoreVars->GetCurrentShow(), nullptr);
  EXPECT_FALSE(fCoreVars->GetRefreshClock());
  EXPECT_EQ(fCoreVars->GetKeyboard()->GetKeyCount(), 137);
  EXPECT_EQ(fCoreVars->GetKeyboard()->GetCoderCount(), 5);
}

TEST_F(CoreVarsTest, ProposesTheFirstFreeAddressOfTheFirstScreensNetwork) {
  // Screen 0 has no addresses, so screen 1 gives the network 10.0.0. With .1 and .2 in use and the
  // PC on .5, the first free host is .3. Then the PC takes .3 and the matrix .004, read as 4, so
  // .5 is the first free host.
  fShow.Screens[1] = {"10.0.0.1", "10.0.0.2"};
  fShow.Screens[2] = {"172.16.0.9"};
  fCoreVars->SetShowAddresses(&fShow);
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QStringLiteral("10.0.0.3"));
  fNetwork.LocalIP = QStringLiteral("10.0.0.3");
  fShow.Matrices = {"10.0.0.004"};
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QStringLiteral("10.0.0.5")) << "addresses compare as numbers";
}

TEST_F(CoreVarsTest, BaseFallsBackToThePcThenTheSetupThenNothing) {
  fShow.Screens[0] = {"not an address"};
  fCoreVars->SetShowAddresses(&fShow);
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QStringLiteral("10.0.0.1"));
  fNetwork.LocalIP.clear();
  fCoreVars->GetSetup()->SetIpAddress(QStringLiteral("192.168.7.20"));
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QStringLiteral("192.168.7.1"));
  fCoreVars->GetSetup()->SetIpAddress(QStringLiteral("192.168.7"));
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QString());
}

TEST_F(CoreVarsTest, FullNetworkGivesTheBarePrefix) {
  // Hosts 1 to 253 are all taken, so no host number is appended and only the prefix is returned.
  for (int host = 1; host <= 253; ++host) fShow.Screens[0] << QStringLiteral("10.1.2.%1").arg(host);
  fCoreVars->SetShowAddresses(&fShow);
  EXPECT_EQ(fCoreVars->GetNewDeviceIPAddress(), QStringLiteral("10.1.2."));
}

TEST_F(CoreVarsTest, AddressCheck) {
  fShow.Screens[3] = {"10.0.0.7"};
  fShow.Matrices = {"10.0.0.8"};
  fCoreVars->SetShowAddresses(&fShow);
  const struct {
    const char *address, *own;
    bool available;
  } cases[] = {
      {"10.0.0.9", "", true},         {"10.0.0.5", "", false} /* the PC */,
      {"10.0.0.7", "", false},        {"10.0.0.7", "10.0.0.7", true} /* the device being edited */,
      {"10.0.0.07", "10.0.0.7", true}, {"10.0.0.8", "", false},
      {"10.0.0.8", "10.0.0.8", true}, {"10.0.0", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fCoreVars->CheckIPAddressAvailable(c.address, c.own), c.available) << c.address << " own " << c.own;
}

TEST_F(CoreVarsTest, SettingTheLocalAddress) {
  // Setting the PC's present address or the loopback address configures nothing and shows no
  // message, while a new address is applied once under a splash.
  EXPECT_TRUE(fCoreVars->SetLocalIPAddress(QStringLiteral("10.0.0.5")));
  EXPECT_TRUE(fNetwork.Configured.empty()) << "already the PC's address";
  EXPECT_TRUE(fCoreVars->SetLocalIPAddress(QStringLiteral("127.0.0.1")));
  EXPECT_TRUE(fNetwork.Configured.empty());
  EXPECT_TRUE(fDialogs.Messages().isEmpty());

  EXPECT_TRUE(fCoreVars->SetLocalIPAddress(QStringLiteral("10.0.0.40")));
  ASSERT_EQ(fNetwork.Configured.size(), 1u);
  EXPECT_EQ(fNetwork.Configured[0].first, QStringLiteral("10.0.0.40"));
  EXPECT_EQ(fDialogs.Splashes(), QStringList{QStringLiteral("Configuring Network\r\nOne moment please...")});

  // With Fails set the new address does not take effect, so the call returns false and reports it
  // in one message.
  fNetwork.Fails = true;
  EXPECT_FALSE(fCoreVars->SetLocalIPAddress(QStringLiteral("10.0.0.41"))) << "read back, not taken on trust";
  EXPECT_EQ(fDialogs.Messages().size(), 1);

  fDialogs.ClearCalls();
  // With no local address at all, setting an empty address reports that the PC is not on the LAN.
  fNetwork.LocalIP.clear();
  fCoreVars->SetLocalIPAddress(QString());
  EXPECT_EQ(fDialogs.Messages(), QStringList{QStringLiteral("Not connected to LAN")});
}

// With one display nothing is switched, no splash is shown, no change is reported and the mode
// stays the setup's default, extended.
TEST_F(CoreVarsTest, SingleDisplayIsLeftAlone) {
  bool reported = false;
  fCoreVars->SetOnMultipleDisplayEvent([&] { reported = true; });
  fCoreVars->ConfigureMultipleDisplay(admClone, adrXGA);
  EXPECT_TRUE(fDisplays.Calls.empty());
  EXPECT_TRUE(fDialogs.Splashes().isEmpty());
  EXPECT_FALSE(reported);
  EXPECT_EQ(fCoreVars->GetCurrentDisplayMode(), admExtended);
}

TEST_F(CoreVarsTest, TwoDisplaysAreSwitchedBetweenThePausesUnderTheSplash) {
  fDisplays.Count = 2;
  QStringList steps;
  // The pause callback records how many switches were made when it runs. It expects 2000 ms before
  // the switch and 3000 ms after it, both before the change is reported.
  fCoreVars->SetPause([&](int ms) { steps << QStringLiteral("pause %1 after %2 switches").arg(ms).arg(fDisplays.Calls.size()); });
  fCoreVars->SetOnMultipleDisplayEvent([&] { steps << QStringLiteral("reported"); });
  fCoreVars->ConfigureMultipleDisplay(admClone, adrXGA);
  EXPECT_EQ(steps, (QStringList{"pause 2000 after 0 switches", "pause 3000 after 1 switches", "reported"}));
  ASSERT_EQ(fDisplays.Calls.size(), 1u);
  EXPECT_FALSE(fDisplays.Calls[0].Extended);
  // adrXGA is applied as 1024 by 768, with Extended false for clone mode.
  EXPECT_EQ(fDisplays.Calls[0].Width, 1024);
  EXPECT_EQ(fDisplays.Calls[0].Height, 768);
  EXPECT_EQ(fDialogs.Calls(), (QStringList{"Splash: Configuring Display\r\nOne moment please...", "CloseSplash"}));
  EXPECT_EQ(fCoreVars->GetCurrentDisplayMode(), admClone);
  EXPECT_EQ(fCoreVars->GetCurrentDisplayResolution(), adrXGA);
}

TEST_F(CoreVarsTest, KorvaInfoDescribesTheSystem) {
  // The text is built from the hardware and display services registered in the fixture, joined by
  // " / ".
  EXPECT_TRUE(fCoreVars->GetKorvaInfo().startsWith(QStringLiteral("Hard -> x86 Family 6 Model 15 Stepping 13 / Nb Display -> 1 / KeyboardID -> ")));
  EXPECT_TRUE(fCoreVars->GetKorvaInfo().contains(QStringLiteral(" / SoftPC -> ")));
}

}  // namespace

namespace {

// Collects every Qt message text while RecordWarning is installed; cleared just before use.
QStringList gWarnings;
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& text) { gWarnings << text; }

// An empty administrator password in the settings would make an administrator anyone can
// log on as: it is refused, logged, and the built-in default is used instead.
TEST_F(CoreVarsTest, AnEmptyAdministratorPasswordSettingIsRefused) {
  QTemporaryDir data;
  const QByteArray ini = "[PATH]\nData=" + data.path().toUtf8() + "\n[USERS]\nAdministrator_Password=\n";
  gWarnings.clear();
  // The handler is installed only around the construction and the previous one restored, so only
  // messages from creating TkvCoreVars are collected.
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  TkvCoreVars coreVars(TkvProgramSettings::FromText(ini, data.path()), nullptr, FakeConsoleFactory(nullptr, false));
  qInstallMessageHandler(previous);

  EXPECT_EQ(coreVars.GetAdministratorDefaultPassword(), kDefaultAdministratorPassword);
  EXPECT_TRUE(gWarnings.filter(QStringLiteral("Administrator_Password is empty")).size() > 0) << "not logged";
  TkvUserList* users = coreVars.GetUsers();
  const int administrator = users->AdministratorIndex();
  ASSERT_GE(administrator, 0);
  // An empty password does not log the administrator on; the built-in default does.
  EXPECT_EQ(users->LogOn(administrator, QString()), TkvUserResult::WrongPassword);
  EXPECT_EQ(users->LogOn(administrator, kDefaultAdministratorPassword), TkvUserResult::Done);
}

}  // namespace
