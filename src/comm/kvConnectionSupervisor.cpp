#include "kvConnectionSupervisor.h"

TkvConnectionSupervisor::TkvConnectionSupervisor(IkvSupervisedTransport& transport, IkvConnectionHandshake& handshake,
                                                 TEvent stepHandler)
    : fTransport(transport), fHandshake(handshake), fTimer(std::move(stepHandler), kStepIntervalMs) {}

TkvConnectionSupervisor::~TkvConnectionSupervisor() {
  *fAlive = false;
  fTimer.SetEnabled(false);
}

bool TkvConnectionSupervisor::Open() {
  const std::shared_ptr<bool> alive = fAlive;
  SetConnectionInfo(ciOpening);
  if (!*alive) return false;
  // Always restart the cycle, also on a driver that is open already.
  fPreviousConnected = false;
  fConnectionState = csSEND;
  fReconnectPending = false;
  switch (fTransport.OpenTransport()) {
    case TTransportOpenResult::None:
      Close();
      return false;
    case TTransportOpenResult::Failed:
      fTimer.SetEnabled(false);
      SetConnectionInfo(ciClosed);
      return false;
    case TTransportOpenResult::Open:
      fTimer.SetEnabled(true);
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
  fTimer.SetEnabled(false);
  fTransport.CloseTransport();
}

void TkvConnectionSupervisor::ReceptionArrived(qint64 now) {
  fLastReception = now;
  fHasReceived = true;
}

void TkvConnectionSupervisor::TransportConnected() {
  fReconnectPending = false;
  fTimer.SetEnabled(true);
}

void TkvConnectionSupervisor::TransportFailed(qint64 now) {
  // The reopen is planned first: a handler of the events below may still close the driver.
  fReconnectPending = true;
  fReconnectDue = now + kReconnectDelayMs;
  fTimer.SetEnabled(true);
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
