#include "kvConnectionSupervisor.h"

#include <algorithm>
#include <vector>

#include "kvDeferredCalls.h"

// The one step timer of the program: every supervisor on the default interval is stepped
// from it, in the order they started stepping.
class TkvSharedSupervisorStep {
 public:
  static TkvSharedSupervisorStep& Instance() {
    // Never destroyed: supervisors may outlive static destruction order at exit.
    static auto* instance = new TkvSharedSupervisorStep;
    return *instance;
  }
  void Add(TkvConnectionSupervisor* supervisor) {
    if (std::find(fMembers.begin(), fMembers.end(), supervisor) != fMembers.end()) return;
    fMembers.push_back(supervisor);
    if (!fTimer) {
      fTimer = std::make_unique<TkvTimer>([this] { Run(); }, TkvConnectionSupervisor::kStepIntervalMs);
      // A second step needs no millisecond precision; the system may group the wake-up.
      fTimer->SetTimerType(Qt::CoarseTimer);
    }
    fTimer->SetEnabled(true);
  }
  void Remove(TkvConnectionSupervisor* supervisor) {
    std::erase(fMembers, supervisor);
    if (fMembers.empty() && fTimer) fTimer->SetEnabled(false);
  }
  int Count() const { return int(fMembers.size()); }

 private:
  void Run() {
    // A step may close, open or destroy other drivers (or run a nested loop that steps
    // again): only those still members when their turn comes are stepped.
    const std::vector<TkvConnectionSupervisor*> members = fMembers;
    for (TkvConnectionSupervisor* supervisor : members)
      if (std::find(fMembers.begin(), fMembers.end(), supervisor) != fMembers.end() && supervisor->fStepHandler)
        supervisor->fStepHandler();
  }

  std::vector<TkvConnectionSupervisor*> fMembers;
  std::unique_ptr<TkvTimer> fTimer;
};

TkvConnectionSupervisor::TkvConnectionSupervisor(IkvSupervisedTransport& transport, IkvConnectionHandshake& handshake,
                                                 TEvent stepHandler)
    : fTransport(transport), fHandshake(handshake), fStepHandler(std::move(stepHandler)) {}

TkvConnectionSupervisor::~TkvConnectionSupervisor() {
  *fAlive = false;
  SetStepping(false);
}

int TkvConnectionSupervisor::SharedStepMembers() { return TkvSharedSupervisorStep::Instance().Count(); }

void TkvConnectionSupervisor::SetStepping(bool value) {
  fStepping = value;
  if (fStepInterval == kStepIntervalMs) {
    if (value)
      TkvSharedSupervisorStep::Instance().Add(this);
    else
      TkvSharedSupervisorStep::Instance().Remove(this);
    return;
  }
  if (!fOwnTimer) {
    fOwnTimer = std::make_unique<TkvTimer>([this] { if (fStepHandler) fStepHandler(); }, fStepInterval);
    fOwnTimer->SetTimerType(Qt::CoarseTimer);
  }
  fOwnTimer->SetEnabled(value);
}

void TkvConnectionSupervisor::SetStepInterval(int ms) {
  if (ms <= 0 || ms == fStepInterval) return;
  const bool stepping = fStepping;
  SetStepping(false);
  fStepInterval = ms;
  if (fOwnTimer) fOwnTimer->SetInterval(ms);
  SetStepping(stepping);
}

void TkvConnectionSupervisor::PostStep() {
  if (fStepPosted || !GetActOnArrival()) return;
  fStepPosted = true;
  KvDeferCall(&fPostContext, [this] {
    fStepPosted = false;
    if (fStepping && fStepHandler) fStepHandler();
  });
}

bool TkvConnectionSupervisor::Open() {
  const std::shared_ptr<bool> alive = fAlive;
  SetConnectionInfo(ciOpening);
  if (!*alive) return false;
  // Always restart the cycle, also on a driver that is open already.
  fPreviousConnected = false;
  fConnectionState = csSEND;
  fReconnectPending = false;
  // A new cycle starts from a device not heard from yet: the request leaves at once.
  fHasReceived = false;
  switch (fTransport.OpenTransport()) {
    case TTransportOpenResult::None:
      Close();
      return false;
    case TTransportOpenResult::Failed:
      SetStepping(false);
      SetConnectionInfo(ciClosed);
      return false;
    case TTransportOpenResult::Open:
      SetStepping(true);
      PostStep();  // the connection request leaves now, not a second later
      return true;
    case TTransportOpenResult::Connecting:
      // Stepping starts once the link is up (TransportConnected).
      return true;
  }
  return false;
}

void TkvConnectionSupervisor::Close() {
  const std::shared_ptr<bool> alive = fAlive;
  SetConnectionInfo(ciClosing);
  if (!*alive) return;
  fPreviousConnected = false;
  fConnectionState = csSEND;
  fReconnectPending = false;
  SetStepping(false);
  fTransport.CloseTransport();
}

void TkvConnectionSupervisor::ReceptionArrived(qint64 now) {
  fLastReception = now;
  fHasReceived = true;
}

void TkvConnectionSupervisor::ReceptionApplied() {
  if (!fStepping || fForceConnection || fReconnectPending) return;
  if ((fConnectionState == csWAIT && fHandshake.IsConnectionAnswered()) ||
      (fConnectionState == csRETREIVING && fHandshake.IsQueryAllVarsReported()))
    PostStep();
}

void TkvConnectionSupervisor::TransportConnected() {
  fReconnectPending = false;
  SetStepping(true);
  PostStep();
}

void TkvConnectionSupervisor::TransportFailed(qint64 now) {
  // The reopen is planned first: a handler of the events below may still close the driver.
  fReconnectPending = true;
  fReconnectDue = now + kReconnectDelayMs;
  SetStepping(true);
  fConnectionState = csSEND;
  if (fPreviousConnected) {
    LoseDevice();
  } else {
    fConnected = false;
    SetConnectionInfo(ciClosed);
  }
}

bool TkvConnectionSupervisor::QuietForMoreThan(qint64 ms, qint64 now) const {
  return !fHasReceived || now - fLastReception > ms;
}

void TkvConnectionSupervisor::Step(qint64 now) {
  if (fReconnectPending) {
    if (now >= fReconnectDue) {
      fReconnectPending = false;
      Open();
    }
    return;
  }
  if (!fTransport.IsTransportOpen() || fForceConnection) return;

  switch (fConnectionState) {
    case csSEND:
      // While the device keeps talking it needs no ping.
      if (QuietForMoreThan(kQuietBeforePingMs, now)) {
        fConnectionState = csWAIT;
        fHandshake.SendConnectionRequest();
      }
      break;

    case csWAIT:
      CheckAcknowledge();
      break;

    case csRETREIVING:
      if (fHandshake.QueryAllVarsDone()) {
        fConnectionState = csSEND;
        SetConnectionInfo(ciReady);
      } else if (QuietForMoreThan(kQuietBeforePingMs, now)) {
        // Silent during the read-back: lost, and pinged again from the next step.
        LoseDevice();
      }
      break;
  }
}

void TkvConnectionSupervisor::CheckAcknowledge() {
  const std::shared_ptr<bool> alive = fAlive;
  const bool connected = fHandshake.IsConnectionAcknowledged();  // may close the driver
  if (!*alive) return;
  fConnected = connected;
  fConnectionState = csSEND;
  if (connected == fPreviousConnected) return;
  fPreviousConnected = connected;
  if (!connected) {
    fHandshake.NotifyDisconnection();
    if (!*alive) return;
    SetConnectionInfo(ciClosed);
  } else if (fQueryAllVarsOnConnect) {
    fConnectionState = csRETREIVING;
    fHandshake.QueryAllVars();
    if (!*alive) return;
    SetConnectionInfo(ciInitializing);
  } else {
    // Nothing to read back: the device is ready as soon as it answers.
    SetConnectionInfo(ciReady);
  }
  if (*alive && fOnConnectedChange) fOnConnectedChange();
}

void TkvConnectionSupervisor::LoseDevice() {
  const std::shared_ptr<bool> alive = fAlive;
  fPreviousConnected = false;
  fConnected = false;
  fConnectionState = csSEND;
  fHandshake.NotifyDisconnection();
  if (!*alive) return;
  SetConnectionInfo(ciClosed);
  if (*alive && fOnConnectedChange) fOnConnectedChange();
}

void TkvConnectionSupervisor::SetConnectionInfo(TConnectionInfo value) {
  if (value == fConnectionInfo) return;
  fConnectionInfo = value;
  Log(QStringLiteral("SetConnectionInfo"), QStringLiteral("Status: ") + ConnectionInfoName(value));
  if (fOnConnectionChange) fOnConnectionChange();
}

void TkvConnectionSupervisor::SetForceConnection(bool value) {
  fForceConnection = value;
  if (value) fConnected = true;
}

void TkvConnectionSupervisor::Log(const QString& tag, const QString& text) const {
  if (fLog) fLog(tag, text);
}
