// The simulated matrix routers without sockets: how each vendor's stream is split, what the
// router answers and keeps, and the control lines that create and inspect them.
#include <gtest/gtest.h>

#include <ostream>

#include "SimCommandReader.h"
#include "SimControl.h"
#include "SimRouter.h"

namespace {

struct TRouterCase {
  const char* name;
  TMatrixSupported model;
  std::vector<QByteArray> chunks;
  QByteArray answers;
  // Each entry is one output in order and holds the input routed to it, 0 for none. For example,
  // "[I03O02]" on a two-output router gives "0,3".
  QString crosspoints;
  qint64 skipped;
  qint64 refused;
};
// gtest prints a failing parameter through this, so the case name is shown instead of the struct's
// bytes.
void PrintTo(const TRouterCase& c, std::ostream* os) { *os << c.name; }

class SimRouterStream : public ::testing::TestWithParam<TRouterCase> {};

TEST_P(SimRouterStream, SplitsAnswersAndKeepsCrosspoints) {
  const TRouterCase& c = GetParam();
  TSimRouter router(c.model, 1);
  // The router parses through the reader it is given, so skipped bytes and pending frame text are
  // read from the reader afterwards.
  TSimCommandReader reader(TSimProtocol::Of(TSimFamily::Tern));
  QByteArray answers;
  for (const QByteArray& chunk : c.chunks) answers += router.Receive(reader, chunk);
  EXPECT_EQ(answers, c.answers);
  EXPECT_EQ(router.CrosspointsText(), c.crosspoints);
  EXPECT_EQ(reader.SkippedBytes(), c.skipped);
  EXPECT_EQ(router.Refused(), c.refused);
  // However long a frame grows, the unfinished text the reader holds never exceeds kMaxCommand.
  EXPECT_LE(reader.FramePending().size(), TSimRouter::kMaxCommand);
}

// In AltinexCutAnywhere, "xx" is the two skipped bytes and "[I05O01]" and "[I1O1]" are the two
// refusals. In EndlessCommand, '[' plus 8192 'Z' plus ']' makes 8194 skipped bytes.
INSTANTIATE_TEST_SUITE_P(
    Vendors, SimRouterStream,
    ::testing::Values(
        TRouterCase{"AltinexBackToBack", Altinex_Max_42, {"[VERN][UID1][SEL0][I03O02]"},
                    "PONG Altinex_Max_42\r\nOK [UID1]\r\nOK [SEL0]\r\nROUTE IN3 OUT2\r\n", "0,3", 0, 0},
        TRouterCase{"AltinexCutAnywhereAndJunkBetween", Altinex_Max_42, {"xx[I0", "1O", "01]", "\r\n[I05O01][I1O1]"},
                    "ROUTE IN1 OUT1\r\n", "1,0", 2, 2},
        TRouterCase{"ExtronLineAndTie", Extron_Matrix_Switcher_1616, {"S\n3*12!\n", "16*1", "6!"},
                    "PONG Extron_Matrix_Switcher_1616\r\nROUTE IN3 OUT12\r\nROUTE IN16 OUT16\r\n",
                    "0,0,0,0,0,0,0,0,0,0,0,3,0,0,0,16", 0, 0},
        TRouterCase{"ExtronJunkLineAndOutOfRange", Extron_Matrix_Switcher_1616, {"JUNK?!\r\n17*1!\nhello\n1*1!"},
                    "ROUTE IN1 OUT1\r\n", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 0, 3},
        TRouterCase{"PureLinkAddressedToItsId", PureLink_DS_99M, {"!010130*!010101010304*", "!010201010101*"},
                    "PONG PureLink_DS_99M\r\nROUTE IN3 OUT4\r\n", "0,0,0,3,0,0,0,0,0", 0, 1},
        TRouterCase{"SierraOutputFirstOptionalLf", Sierra_Lassen_HDSDI_1616, {"**!!**Y12,3!!\n*", "*Y1,2!!", "*x"},
                    "PONG Sierra_Lassen_HDSDI_1616\r\nROUTE IN3 OUT12\r\nROUTE IN2 OUT1\r\n",
                    "2,0,0,0,0,0,0,0,0,0,0,3,0,0,0,0", 2, 0},
        // An endless command is dropped in pieces; the router reads on afterwards.
        TRouterCase{"EndlessCommandStaysBounded", Altinex_Max_44, {"[" + QByteArray(8192, 'Z'), "][I01O01]"},
                    "ROUTE IN1 OUT1\r\n", "1,0,0,0", 8194, 0},
        TRouterCase{"NulBytesAreSeparators", Extron_Matrix_Switcher_1616, {QByteArray("\0\0" "2*2!\0", 7)},
                    "ROUTE IN2 OUT2\r\n", "0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimRouterControl, DefinitionsAndCommands) {
  struct TCase {
    const char* definition;
    bool ok;
    int routerModel;
    int id;
    TSimFamily family;
  };
  const TCase cases[] = {
      {"matrix:tcp:127.0.0.2:10600:model=Extron_Matrix_Switcher_3216", true, 6, 1, TSimFamily::Tern},
      {"matrix:tcp:model=10:id=7", true, 10, 7, TSimFamily::Tern},
      {"matrix:tcp:model=BrellinCo_Tern", true, -1, 1, TSimFamily::Tern},
      {"matrix:udp:model=1", false, 0, 0, TSimFamily::Tern},
      {"matrix:tcp", false, 0, 0, TSimFamily::Tern},
      {"matrix:tcp:model=15", false, 0, 0, TSimFamily::Tern},
      {"matrix:tcp:model=1:id=100", false, 0, 0, TSimFamily::Tern},
      {"matrix:tcp:192.168.0.10:model=1", false, 0, 0, TSimFamily::Tern},
      {"matrix:tcp:model=1:echo=off", false, 0, 0, TSimFamily::Tern},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.definition);
    TSimUnitSettings settings;
    QString error;
    ASSERT_EQ(TSimControl::ParseDeviceDefinition(c.definition, 3, settings, &error), c.ok) << error.toStdString();
    // Only parse failures are checked here, not their messages.
    if (!c.ok) continue;
    EXPECT_EQ(settings.RouterModel, c.routerModel);
    EXPECT_EQ(settings.RouterId, c.id);
    EXPECT_EQ(settings.Transport, TSimTransportKind::Tcp);
  }

  TSimControl control;
  ASSERT_EQ(control.Execute("add matrix:tcp:127.0.0.1:0:model=1").left(5), "error") << "port 0 refused";
  const QString added = control.Execute("add matrix:tcp:127.0.0.1:10599:model=Sierra_Lassen_HDSDI_88:name=r");
  // The answer names the unit, its kind, model name, id, transport and address.
  ASSERT_TRUE(added.startsWith("ok added r matrix Sierra_Lassen_HDSDI_88 id=1 tcp 127.0.0.1:10599")) << added.toStdString();
  // The router has eight outputs, and every one starts unrouted.
  EXPECT_TRUE(control.Execute("state r").contains(" crosspoints=0,0,0,0,0,0,0,0 "));
  // get is refused for a router.
  EXPECT_TRUE(control.Execute("get r DEV").startsWith("error get is for switchers"));
  EXPECT_EQ(control.Execute("silent r on"), "ok r silent=on");
  EXPECT_EQ(control.Execute("reboot r"), "ok r rebooted");
}

}  // namespace
