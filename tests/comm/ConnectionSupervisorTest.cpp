// The connection cycle both driver generations share, stepped on a fake clock against a
// scripted transport and handshake: every event and every call the supervisor makes is
// recorded in order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <ostream>

#include "kvClock.h"
#include "kvConnectionSupervisor.h"

namespace {

class TScriptedLink : public IkvSupervisedTransport, public IkvConnectionHandshake {
 public:
  TTransportOpenResult OpenTransport() override {
    fTrace << "open";
    fOpen = fOpenResult == TTransportOpenResult::Open || fOpenResult == TTransportOpenResult::Connecting;
    return fOpenResult;
  }
  void CloseTransport() override {
    fTrace << "close";
    fOpen = false;
  }
  bool IsTransportOpen() const override { return fOpen; }
  void SendConnectionRequest() override { fTrace << "ping"; }
  bool IsConnectionAcknowledged() override { return fAcknowledge; }
  void QueryAllVars() override { fTrace << "query-all"; }
  bool QueryAllVarsDone() override { return fReadBackDone; }
  void NotifyDisconnection() override { fTrace << "notice"; }
  bool IsConnectionAnswered() override { return fAnswered; }
  bool IsQueryAllVarsReported() override { return fReported; }

  bool fAnswered = false;
  bool fReported = false;
  TTransportOpenResult fOpenResult = TTransportOpenResult::Open;
  bool fOpen = false;
  bool fAcknowledge = false;
  bool fReadBackDone = false;
  QStringList& fTrace;
  explicit TScriptedLink(QStringList& trace) : fTrace(trace) {}
};

// One case: a script of words run in order, and the trace it must leave.
//   open:ok|fail|none|connecting   Open() with that transport outcome
//   step / step:MS                 the clock moves (1000 ms unless given), then Step
//   rx                             bytes arrive now
//   ack:1|0  done:1|0              what the next acknowledge / read-back check answers
//   up  lost                       the TCP link comes up / is lost
//   close  force  no-readback      Close(), SetForceConnection(true), SetQueryAllVarsOnConnect(false)
//   mark                           writes "|" into the trace, to show where a step left nothing
//   answered:1|0  reported:1|0     whether the ping's answer / the read-back's end is in
//   applied                        what arrived has been applied (ReceptionApplied)
//   posted                         the event loop runs the steps posted so far (no time passes)
//   act                            answers post a step, as on the default interval of the running program
//                                  (otherwise only the script's own steps run)
struct TSupervisorCase {
  const char* name;
  QStringList script;
  QStringList trace;
  bool steppingAtEnd;
};

void PrintTo(const TSupervisorCase& c, std::ostream* os) { *os << c.name; }

const QStringList kHandshake = {"open:ok", "step", "ack:1", "step", "done:1", "step"};
const QStringList kHandshakeTrace = {"ciOpening",    "open",         "ping",   "query-all",
                                     "ciInitializing", "connected:1", "ciReady"};

QStringList operator+(QStringList a, const QStringList& b) {
  a.append(b);
  return a;
}

const TSupervisorCase kCases[] = {
    {"HandshakeReadsBackThenReady", kHandshake, kHandshakeTrace, true},
    {"WithoutReadBackReadyOnAcknowledge",
     {"no-readback", "open:ok", "step", "ack:1", "step"},
     {"ciOpening", "open", "ping", "ciReady", "connected:1"},
     true},
    {"QuietDeviceIsPingedEveryOtherSecond",
     kHandshake + QStringList{"step", "mark", "step", "mark", "step"},
     kHandshakeTrace + QStringList{"ping", "|", "|", "ping"},
     true},
    {"TalkingDeviceIsNeverPinged",
     kHandshake + QStringList{"rx", "step:900", "rx", "step:900", "rx", "step:900"},
     kHandshakeTrace,
     true},
    {"SilentDeviceIsLost",
     kHandshake + QStringList{"ack:0", "step:1001", "step"},
     kHandshakeTrace + QStringList{"ping", "notice", "ciClosed", "connected:0"},
     true},
    {"SilenceDuringTheReadBackLosesTheDevice",
     {"open:ok", "step", "ack:1", "step", "step:1001"},
     {"ciOpening", "open", "ping", "query-all", "ciInitializing", "connected:1", "notice", "ciClosed",
      "connected:0"},
     true},
    {"LostLinkLosesTheDeviceAndReopensTenSecondsLater",
     kHandshake + QStringList{"lost", "step:9999", "mark", "step:1"},
     kHandshakeTrace + QStringList{"notice", "ciClosed", "connected:0", "|", "ciOpening", "open"},
     true},
    {"RefusedLinkIsRetriedWithoutANotice",
     {"open:connecting", "lost", "step:10000"},
     {"ciOpening", "open", "ciClosed", "ciOpening", "open"},
     true},
    {"ConnectingLinkStepsOnlyOnceUp", {"open:connecting"}, {"ciOpening", "open"}, false},
    {"LinkUpStartsTheSteps", {"open:connecting", "up", "step"}, {"ciOpening", "open", "ping"}, true},
    {"FailedOpenIsClosed", {"open:fail", "step"}, {"ciOpening", "open", "ciClosed"}, false},
    {"NoConnectionTypeCloses", {"open:none"}, {"ciOpening", "open", "ciClosing", "close"}, false},
    {"CloseStopsStepsAndReconnection",
     kHandshake + QStringList{"lost", "close", "step:20000"},
     kHandshakeTrace + QStringList{"notice", "ciClosed", "connected:0", "ciClosing", "close"},
     false},
    {"ReopenRunsTheWholeCycleAgain",
     kHandshake + QStringList{"open:ok", "step:1001", "step", "step"},
     kHandshakeTrace + QStringList{"ciOpening", "open", "ping", "query-all", "ciInitializing", "connected:1",
                                   "ciReady"},
     true},
    {"AnswersAreActedOnWhenTheyArrive",
     {"act", "open:ok", "posted", "rx", "applied", "posted", "mark", "answered:1", "ack:1", "rx", "applied", "posted",
      "reported:1", "done:1", "rx", "applied", "posted"},
     {"ciOpening", "open", "ping", "|", "query-all", "ciInitializing", "connected:1", "ciReady"},
     true},
    {"LinkUpSendsTheRequestAtOnce", {"act", "open:connecting", "posted", "up", "posted"},
     {"ciOpening", "open", "ping"},
     true},
    {"HandSteppedSupervisorWaitsForItsOwnersStep",
     {"open:ok", "posted", "mark", "step", "answered:1", "ack:1", "rx", "applied", "posted", "mark", "step"},
     {"ciOpening", "open", "|", "ping", "|", "query-all", "ciInitializing", "connected:1"},
     true},
    {"NoPostedStepAfterClose", {"act", "open:ok", "close", "posted"}, {"ciOpening", "open", "ciClosing", "close"}, false},
    {"ForcedConnectionLeavesTheStepsIdle", {"open:ok", "force", "step:5000", "step:5000"}, {"ciOpening", "open"}, true},
};

class ConnectionSupervisorTable : public ::testing::TestWithParam<TSupervisorCase> {};

TEST_P(ConnectionSupervisorTable, RunsTheScript) {
  const TSupervisorCase& c = GetParam();
  QStringList trace;
  TScriptedLink link(trace);
  TkvFakeClock clock(100000);
  TkvConnectionSupervisor supervisor(link, link, [&] { supervisor.Step(clock.NowMs()); });
  supervisor.SetStepInterval(3600 * 1000);  // stepped by the script
  supervisor.SetOnConnectionChange([&] { trace << ConnectionInfoName(supervisor.GetConnectionInfo()); });
  supervisor.SetOnConnectedChange([&] { trace << QString("connected:%1").arg(supervisor.GetConnected()); });

  for (const QString& word : c.script) {
    const QString verb = word.section(':', 0, 0);
    const QString arg = word.section(':', 1);
    if (verb == "open") {
      link.fOpenResult = arg == "ok"     ? TTransportOpenResult::Open
                         : arg == "fail" ? TTransportOpenResult::Failed
                         : arg == "none" ? TTransportOpenResult::None
                                         : TTransportOpenResult::Connecting;
      supervisor.Open();
    } else if (verb == "step") {
      clock.Advance(arg.isEmpty() ? 1000 : arg.toLongLong());
      supervisor.Step(clock.NowMs());
    } else if (verb == "rx") {
      supervisor.ReceptionArrived(clock.NowMs());
    } else if (verb == "ack") {
      link.fAcknowledge = arg == "1";
    } else if (verb == "done") {
      link.fReadBackDone = arg == "1";
    } else if (verb == "up") {
      supervisor.TransportConnected();
    } else if (verb == "lost") {
      supervisor.TransportFailed(clock.NowMs());
    } else if (verb == "close") {
      supervisor.Close();
    } else if (verb == "force") {
      supervisor.SetForceConnection(true);
    } else if (verb == "no-readback") {
      supervisor.SetQueryAllVarsOnConnect(false);
    } else if (verb == "mark") {
      trace << "|";
    } else if (verb == "answered") {
      link.fAnswered = arg == "1";
    } else if (verb == "reported") {
      link.fReported = arg == "1";
    } else if (verb == "applied") {
      supervisor.ReceptionApplied();
    } else if (verb == "act") {
      supervisor.SetActOnArrival(true);
    } else if (verb == "posted") {
      QCoreApplication::processEvents();
    } else {
      FAIL() << "unknown script word " << word.toStdString();
    }
  }
  EXPECT_EQ(trace, c.trace) << trace.join(' ').toStdString();
  EXPECT_EQ(supervisor.GetStepping(), c.steppingAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Cycle, ConnectionSupervisorTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSupervisorCase>& info) { return info.param.name; });

// A handler that destroys the supervisor ends the step that raised it without touching it.
TEST(ConnectionSupervisor, HandlerMayDestroyTheSupervisor) {
  QStringList trace;
  TScriptedLink link(trace);
  auto supervisor = std::make_unique<TkvConnectionSupervisor>(link, link, [] {});
  supervisor->SetOnConnectionChange([&] {
    if (supervisor->GetConnectionInfo() == ciClosed) supervisor.reset();
  });
  link.fAcknowledge = true;
  supervisor->Open();
  supervisor->Step(10000);
  supervisor->Step(11000);
  link.fReadBackDone = false;
  supervisor->Step(20000);  // silent during the read-back: lost, and the handler destroys it
  EXPECT_EQ(supervisor, nullptr);
  EXPECT_EQ(trace, QStringList({"open", "ping", "query-all", "notice"}));
}

// Every supervisor on the default interval steps from the program's one step timer; a
// parked one keeps its own.
TEST(ConnectionSupervisor, DefaultIntervalSharesTheProgramsStepTimer) {
  QStringList trace;
  TScriptedLink first(trace), second(trace), parked(trace);
  const int before = TkvConnectionSupervisor::SharedStepMembers();
  {
    TkvConnectionSupervisor a(first, first, [] {}), b(second, second, [] {}), c(parked, parked, [] {});
    c.SetStepInterval(3600 * 1000);
    a.Open();
    b.Open();
    c.Open();
    EXPECT_TRUE(c.GetStepping());
    EXPECT_TRUE(a.GetActOnArrival()) << "the running program acts on answers at once";
    EXPECT_FALSE(c.GetActOnArrival()) << "a parked supervisor sees only its owner's steps";
    EXPECT_EQ(TkvConnectionSupervisor::SharedStepMembers(), before + 2);
    a.Close();
    EXPECT_EQ(TkvConnectionSupervisor::SharedStepMembers(), before + 1);
    b.SetStepInterval(3600 * 1000);
    EXPECT_TRUE(b.GetStepping()) << "still stepping, from its own timer";
    EXPECT_EQ(TkvConnectionSupervisor::SharedStepMembers(), before);
    b.SetStepInterval(TkvConnectionSupervisor::kStepIntervalMs);
    EXPECT_EQ(TkvConnectionSupervisor::SharedStepMembers(), before + 1);
  }
  EXPECT_EQ(TkvConnectionSupervisor::SharedStepMembers(), before) << "a destroyed supervisor leaves the shared step";
}

}  // namespace
