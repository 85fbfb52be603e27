/*
 * Covers the address helpers through case tables, then TkvLinuxNetwork with its interface list
 * replaced by TestNetwork::List and its process starts caught by TkvFakeProcessStarter. That way
 * the interface choice, the nmcli argument list and each refusal show up as recorded requests. The
 * last test installs fakes through TkvScopedSystemService and checks that the core's free
 * functions reach them.
 */
#include <gtest/gtest.h>

#include <array>

#include "UtilsNetwork.h"
#include "kvFakeSystem.h"

namespace {

// Each part takes one to three decimal digits with a value up to 255. So leading zeros pass (010
// gives 10), while a fourth digit, a sign, blanks, hex or a non-ASCII digit fail.
TEST(SplitIPAddress, Table) {
  const struct {
    const char* text;
    bool valid;
    std::array<int, 4> parts;
  } cases[] = {
      {"192.168.0.9", true, {192, 168, 0, 9}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"010.001.000.009", true, {10, 1, 0, 9}},
      {"256.1.1.1", false, {}},
      {"1.1.1.1000", false, {}},
      {"0001.1.1.1", false, {}},
      {"1.1.1", false, {}},
      {"1.1.1.1.1", false, {}},
      {"1..1.1", false, {}},
      {".1.1.1", false, {}},
      {"1.1.1.", false, {}},
      {"", false, {}},
      {"-1.1.1.1", false, {}},
      {"+1.1.1.1", false, {}},
      {" 1.1.1.1", false, {}},
      {"1.1.1.1 ", false, {}},
      {"1.1.1.1/24", false, {}},
      {"a.b.c.d", false, {}},
      {"0x1.1.1.1", false, {}},
      {"4294967297.1.1.1", false, {}},
      {"\xD9\xA1.1.1.1", false, {}},  // an Arabic-Indic digit
      {"localhost", false, {}},
  };
  for (const auto& c : cases) {
    // Outputs start at -1 so a failed split can be seen to leave them as they were.
    int a = -1, b = -1, cc = -1, d = -1;
    EXPECT_EQ(SplitIPAddress(QString::fromUtf8(c.text), a, b, cc, d), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ((std::array<int, 4>{a, b, cc, d}), c.parts) << c.text;
    } else {
      EXPECT_EQ(a + b + cc + d, -4) << c.text << ": outputs changed";
    }
  }
}

TEST(MaskPrefixLength, Table) {
  const struct {
    const char* mask;
    int prefix;
  } cases[] = {
      {"255.255.255.0", 24}, {"255.255.255.255", 32}, {"255.0.0.0", 8},   {"255.255.254.0", 23},
      {"128.0.0.0", 1},      {"0.0.0.0", -1},         {"255.0.255.0", -1}, {"255.255.255.1", -1},
      {"24", -1},            {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskPrefixLength(c.mask), c.prefix) << c.mask;
}

TEST(ChooseNetworkInterface, Table) {
  const QList<TkvInterfaceInfo> interfaces = {
      {"lo", true, true, {"127.0.0.1"}},
      {"docker0", false, false, {"172.17.0.1"}},
      {"eth0", true, false, {}},
      {"eth1", true, false, {"10.0.0.5", "10.0.0.6"}},
  };
  // With no name given, lo and docker0 (whose second flag is false) are passed over, and eth1 at
  // index 3 is taken whether or not an address is required.
  EXPECT_EQ(ChooseNetworkInterface(interfaces, "", true), 3);
  EXPECT_EQ(ChooseNetworkInterface(interfaces, "", false), 3);
  // A named interface is taken by name even without an address; an unknown name gives -1.
  EXPECT_EQ(ChooseNetworkInterface(interfaces, "eth0", true), 2);
  EXPECT_EQ(ChooseNetworkInterface(interfaces, "wlan0", false), -1);
  const QList<TkvInterfaceInfo> unconfigured = {{"lo", true, true, {"127.0.0.1"}}, {"eth0", true, false, {}}};
  // Requiring an address leaves no candidate here, while without that requirement eth0 at index 1
  // is chosen.
  EXPECT_EQ(ChooseNetworkInterface(unconfigured, "", true), -1);
  EXPECT_EQ(ChooseNetworkInterface(unconfigured, "", false), 1);
  EXPECT_EQ(ChooseNetworkInterface({}, "", false), -1);
}

// The Linux implementation on a made-up machine.
class TestNetwork : public TkvLinuxNetwork {
 public:
  using TkvLinuxNetwork::TkvLinuxNetwork;
  QList<TkvInterfaceInfo> List;

 protected:
  QList<TkvInterfaceInfo> Interfaces() const override { return List; }
};

class LinuxNetwork : public ::testing::Test {
 protected:
  // Each call reads its settings from the given text with / as base, and starts with the loopback
  // and enp1s0 at 192.168.0.20.
  TestNetwork Make(const QByteArray& ini = {}) {
    TestNetwork network(TkvProgramSettings::FromText(ini, "/"), &starter);
    network.List = {{"lo", true, true, {"127.0.0.1"}}, {"enp1s0", true, false, {"192.168.0.20"}}};
    return network;
  }
  TkvFakeProcessStarter starter;
};

TEST_F(LinuxNetwork, LocalAddressOfTheChosenInterface) {
  EXPECT_EQ(Make().GetLocalIP(), "192.168.0.20");
  // Interface=lo picks the loopback. A named interface that is absent, or a machine with only the
  // loopback, gives an empty address.
  EXPECT_EQ(Make("[NETWORK]\nInterface=lo\n").GetLocalIP(), "127.0.0.1");
  EXPECT_EQ(Make("[NETWORK]\nInterface=wlan0\n").GetLocalIP(), "");
  TestNetwork offline = Make();
  offline.List = {{"lo", true, true, {"127.0.0.1"}}};
  EXPECT_EQ(offline.GetLocalIP(), "");
}

TEST_F(LinuxNetwork, SetsTheAddressWithNmcli) {
  TestNetwork network = Make("[TOOLS]\nNmcli=/opt/nm/nmcli\n");
  EXPECT_TRUE(network.SetIpConfig("10.1.2.3", ""));  // empty mask: 255.255.255.0
  EXPECT_TRUE(network.SetIpConfig("010.1.2.3", "255.255.0.0"));
  ASSERT_EQ(starter.Requests.size(), 2u);
  const TkvProcessRequest& request = starter.Requests[0];
  EXPECT_EQ(request.Program, "/opt/nm/nmcli");
  EXPECT_TRUE(request.Wait);
  EXPECT_EQ(request.Arguments, QStringList({"device", "modify", "enp1s0", "ipv4.method", "manual",
                                            "ipv4.addresses", "10.1.2.3/24"}));
  EXPECT_EQ(starter.Requests[1].Arguments.last(), "10.1.2.3/16");
}

// Text from the setup file never reaches nmcli unless it is a plain address and mask.
TEST_F(LinuxNetwork, RefusesBadAddressesAndReportsFailures) {
  TestNetwork network = Make();
  for (const char* address : {"", "10.1.2", "10.1.2.3 ipv4.gateway 6.6.6.6", "host.example", "10.1.2.300"})
    EXPECT_FALSE(network.SetIpConfig(address, "")) << address;
  EXPECT_FALSE(network.SetIpConfig("10.1.2.3", "255.0.255.0"));
  // All six refusals, five addresses and one mask, happen before anything is started.
  EXPECT_TRUE(starter.Requests.empty());

  starter.Handler = [](const TkvProcessRequest&) {
    TkvProcessResult result;
    result.Started = result.Ended = true;
    result.ExitCode = 10;
    return result;
  };
  // A started program that ends with exit code 10 counts as failure, as does a result that never
  // started.
  EXPECT_FALSE(network.SetIpConfig("10.1.2.3", ""));
  starter.Handler = [](const TkvProcessRequest&) { return TkvProcessResult(); };  // nmcli missing
  EXPECT_FALSE(network.SetIpConfig("10.1.2.3", ""));

  TestNetwork noInterface = Make();
  noInterface.List = {{"lo", true, true, {"127.0.0.1"}}};
  const size_t before = starter.Requests.size();
  // Without a usable interface nothing is run.
  EXPECT_FALSE(noInterface.SetIpConfig("10.1.2.3", ""));
  EXPECT_EQ(starter.Requests.size(), before);
}

// The core's free functions reach the installed service.
TEST(SystemServices, FreeFunctionsUseTheInstalledFakes) {
  TkvFakeNetwork network;
  TkvScopedSystemService<IkvNetwork> scopedNetwork(network);
  network.LocalIP = "10.0.0.5";
  EXPECT_EQ(GetLocalIP(), "10.0.0.5");
  // Setting an address on the fake changes what GetLocalIP returns next.
  EXPECT_TRUE(SetIpConfig("10.0.0.7"));
  EXPECT_EQ(GetLocalIP(), "10.0.0.7");

  TkvFakeDisplays displays;
  TkvScopedSystemService<IkvDisplays> scopedDisplays(displays);
  displays.Count = 2;
  EXPECT_EQ(GetNbDisplayDevices(), 2);
  EXPECT_FALSE(SetExtendedDesktop(true, 1280, 1024));
  ASSERT_EQ(displays.Calls.size(), 1u);

  TkvFakeHardwareInfo hardware;
  TkvScopedSystemService<IkvHardwareInfo> scopedHardware(hardware);
  EXPECT_EQ(GetHardwareVersionKorva(), "x86 Family 6 Model 15 Stepping 13");
}

}  // namespace
