#pragma once
// TkvConnectionSupervisor: the connection cycle of one device, the same for both protocol
// generations. It opens the transport, pings a device that has been quiet for more than a
// second, decides from the family's handshake whether the device is connected, starts the
// read-back, notices a silent device and a closed link, and reopens 10 s after the link
// was lost.
//
// The driver hands it two small interfaces: the transport (open, close, is it open) and the
// family handshake (ping, acknowledge, read-back, disconnection notice). It reports through
// two events: the connection info (ciClosed .. ciClosing) and the connected flag.
//
// Time comes in as arguments: Step(now) is one supervisor step, and the driver tells it
// when bytes arrived (ReceptionArrived), when a TCP link came up (TransportConnected) and
// when the link was lost (TransportFailed). While the cycle runs, the driver's step handler
// is called every second by one step timer that all supervisors of the program share
// (one wake-up a second for a whole show of devices); a supervisor given another interval
// (tests park it) runs its own timer. Tests step it on the fake clock.
//
// Answers are acted on when they arrive: once the transport is open, and once the family
// says the ping was answered or the read-back reported its end, one extra step is deferred
// (run with the deliveries of that loop pass) instead of waiting for the next second. The
// time-outs stay those of the steps.
// A supervisor given another interval is stepped by its owner and gets no extra steps,
// unless the owner asks for them (SetActOnArrival).
//
// Main thread only. Event handlers may close or reopen the driver, not delete it.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "KvDeviceType.h"
#include "kvTimer.h"
#include "kvEvent.h"

// What opening the transport gave.
enum class TTransportOpenResult {
  None,        // no connection type: nothing to open
  Failed,      // the open failed (reason logged by the transport)
  Open,        // open and able to carry bytes (RS-232, UDP, a TCP link that is up)
  Connecting,  // a TCP connect is under way: TransportConnected or TransportFailed follows
};

class IkvSupervisedTransport {
 public:
  virtual ~IkvSupervisedTransport() = default;
  virtual TTransportOpenResult OpenTransport() = 0;
  virtual void CloseTransport() = 0;
  // RS-232 open, UDP bound, TCP connected or connecting.
  virtual bool IsTransportOpen() const = 0;
};

// The family's handshake, as the supervisor calls it.
class IkvConnectionHandshake {
 public:
  virtual ~IkvConnectionHandshake() = default;
  // Pings the device.
  virtual void SendConnectionRequest() = 0;
  // Whether the last ping was answered by a supported device. May close the driver.
  virtual bool IsConnectionAcknowledged() = 0;
  // Asks the device for all its values.
  virtual void QueryAllVars() = 0;
  // Whether the read-back is complete.
  virtual bool QueryAllVarsDone() = 0;
  // The device is lost (silent, unsupported or its link closed).
  virtual void NotifyDisconnection() = 0;
  // Whether an answer to the last ping is in (supported or not), without side effects:
  // the acknowledgement is then checked at once [false: on the next step].
  virtual bool IsConnectionAnswered() { return false; }
  // Whether the device has reported the end of its read-back, without side effects
  // [false: looked at on the next step].
  virtual bool IsQueryAllVarsReported() { return false; }
};

// The supervised transport of a driver whose link has the transport's calls (TComTransport,
// TDeviceComDriver): written once for both generations.
template <class TLink>
class TkvSupervisedLink final : public IkvSupervisedTransport {
 public:
  explicit TkvSupervisedLink(TLink& link) : fLink(link) {}
  TTransportOpenResult OpenTransport() override {
    if (fLink.GetConType() == ctNONE) return TTransportOpenResult::None;
    if (!fLink.Open()) return TTransportOpenResult::Failed;
    return fLink.GetConType() != ctTCP || fLink.IsTCPConnected() ? TTransportOpenResult::Open
                                                                  : TTransportOpenResult::Connecting;
  }
  void CloseTransport() override { fLink.Close(); }
  bool IsTransportOpen() const override { return fLink.GetOpened(); }

 private:
  TLink& fLink;
};

class TkvConnectionSupervisor {
 public:
  using TEvent = std::function<void()>;
  using TLog = std::function<void(const QString& tag, const QString& text)>;

  static constexpr int kStepIntervalMs = 1000;
  // A device is pinged only after it has been quiet for longer than this.
  static constexpr qint64 kQuietBeforePingMs = 1000;
  static constexpr qint64 kReconnectDelayMs = 10000;

  // StepHandler is what the timer runs every second (the driver's own step, which calls
  // Step); both interfaces must outlive the supervisor.
  TkvConnectionSupervisor(IkvSupervisedTransport& transport, IkvConnectionHandshake& handshake, TEvent stepHandler);
  ~TkvConnectionSupervisor();
  TkvConnectionSupervisor(const TkvConnectionSupervisor&) = delete;
  TkvConnectionSupervisor& operator=(const TkvConnectionSupervisor&) = delete;

  // Starts the cycle: ciOpening, the state reset, the transport opened. A failed open
  // reports ciClosed; no connection type closes (ciClosing). True when the transport is
  // open or connecting. Calling it on an open driver restarts the cycle.
  bool Open();
  // ciClosing until the next Open; stepping and reconnection stopped.
  void Close();

  // One step of the cycle at time Now.
  void Step(qint64 now);
  // Bytes from the device arrived at Now: the device is talking and needs no ping.
  void ReceptionArrived(qint64 now);
  // What arrived has been applied: an answer the cycle waits for is acted on at once
  // (a posted step), not on the next second.
  void ReceptionApplied();
  // The TCP link came up: stepping starts.
  void TransportConnected();
  // The link was lost: ciClosed, a connected device is lost, and a reopen 10 s after Now.
  void TransportFailed(qint64 now);

  // Drivers that report a state themselves (a family closing an unsupported device).
  void SetConnectionInfo(TConnectionInfo value);
  TConnectionInfo GetConnectionInfo() const { return fConnectionInfo; }
  TConnectionState GetConnectionState() const { return fConnectionState; }
  bool GetConnected() const { return fConnected; }
  bool GetForceConnection() const { return fForceConnection; }
  // While forced, the steps do nothing and the device counts as connected.
  void SetForceConnection(bool value);
  bool GetQueryAllVarsOnConnect() const { return fQueryAllVarsOnConnect; }
  void SetQueryAllVarsOnConnect(bool value) { fQueryAllVarsOnConnect = value; }
  bool IsReconnectionPending() const { return fReconnectPending; }

  // The default interval shares the program's step timer; any other runs a timer of its own.
  void SetStepInterval(int ms);
  bool GetStepping() const { return fStepping; }
  // Whether an answer posts a step at once [default: on the default interval only; an
  // owner that steps by hand sees every step it makes and no other].
  void SetActOnArrival(bool value) { fActOnArrival = value; }
  bool GetActOnArrival() const { return fActOnArrival.value_or(fStepInterval == kStepIntervalMs); }
  // How many supervisors step from the shared timer now.
  static int SharedStepMembers();

  void SetOnConnectionChange(TEvent handler) { KvSetHandler(fOnConnectionChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnConnectedChange(TEvent handler) { KvSetHandler(fOnConnectedChange, std::move(handler), Q_FUNC_INFO); }
  void SetLog(TLog handler) { fLog = std::move(handler); }

 private:
  friend class TkvSharedSupervisorStep;
  bool QuietForMoreThan(qint64 ms, qint64 now) const;
  void SetStepping(bool value);
  // One step as soon as the event loop is free again (coalesced).
  void PostStep();
  void CheckAcknowledge();
  // The one way a device is lost: notice, ciClosed, then the connected flag.
  void LoseDevice();
  void Log(const QString& tag, const QString& text) const;

  IkvSupervisedTransport& fTransport;
  IkvConnectionHandshake& fHandshake;
  TEvent fStepHandler;
  int fStepInterval = kStepIntervalMs;
  bool fStepping = false;
  std::unique_ptr<TkvTimer> fOwnTimer;  // only for an interval other than the default
  QObject fPostContext;                  // posted steps die with the supervisor
  bool fStepPosted = false;
  std::optional<bool> fActOnArrival;  // unset: follows the interval
  TConnectionState fConnectionState = csSEND;
  TConnectionInfo fConnectionInfo = ciClosed;
  bool fConnected = false;
  bool fPreviousConnected = false;
  bool fForceConnection = false;
  bool fQueryAllVarsOnConnect = true;
  bool fHasReceived = false;
  qint64 fLastReception = 0;
  bool fReconnectPending = false;
  qint64 fReconnectDue = 0;
  TEvent fOnConnectionChange, fOnConnectedChange;
  TLog fLog;
  // Shared with every call in progress: a handler that destroys the driver ends the call.
  std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
