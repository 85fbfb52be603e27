#pragma once
// A Tern2 device played by the test on a loopback TCP port, and a fixture that brings a
// driver through the handshake to ciReady. The supervisor timer is parked: the tests step
// OnTimerUpdate themselves with the fake clock where they need the second's step.

#include <gtest/gtest.h>

#include "LoopbackPeers.h"
#include "Tern2Driver.h"
#include "TestSupport.h"
#include "kvClock.h"

inline constexpr int kParkedSupervisorMs = 3600 * 1000;

// Everything the driver wrote up to now: a query of DOLLAR ("$", a code nothing else uses)
// goes last, and TCP keeps the order, so once it arrives everything before it has too.
inline QByteArray DrainWire(TTern2Driver& driver, TLoopbackTcpPeer& peer) {
  driver.QueryVar(Tern2VarIndex(TTern2Var::DOLLAR), {});
  if (!peer.WaitReceived("$")) return "<no marker>";
  QByteArray text = peer.Take();
  text.chop(1);
  return text;
}

// How many times a request code went out.
inline int CountSent(const QByteArray& wire, const QByteArray& request) { return int(wire.count(request)); }

// Runs the handshake: "?" answered with the model code, then the read-back ("1#", "#1",
// "#0"). The supervisor is never stepped and the clock never moves: the request leaves as
// soon as the link is up and every answer is acted on when it arrives. Returns the
// connection info reached.
inline TConnectionInfo RunHandshake(TkvFakeClock& clock, TTern2Driver& driver, TLoopbackTcpPeer& peer, int modelCode) {
  Q_UNUSED(clock);
  TDeviceComDriver* com = driver.GetComDriver();
  com->SetConType(ctTCP);
  com->SetIPRemoteAddress("127.0.0.1");
  com->SetIPRemotePort(peer.Port());
  driver.SetSupervisorInterval(kParkedSupervisorMs);
  driver.SetSupervisorActsOnArrival(true);
  if (!driver.OpenConnection()) return driver.GetConnectionInfo();
  if (!peer.WaitReceived("?")) return driver.GetConnectionInfo();
  peer.Take();
  peer.Answer("DEV" + QByteArray::number(modelCode));
  if (!WaitUntil([&] { return driver.GetConnectionInfo() != ciOpening; })) return driver.GetConnectionInfo();
  if (driver.GetConnectionInfo() != ciInitializing) return driver.GetConnectionInfo();
  if (!peer.WaitReceived(TTern2Driver::kQueryAllVarsRequest)) return driver.GetConnectionInfo();
  peer.Take();
  // The shortest read-back a device makes: it starts, then reports DIESE 0.
  peer.Answer("#1");
  peer.Answer("#0");
  WaitUntil([&] { return driver.GetConnectionInfo() == ciReady; });
  return driver.GetConnectionInfo();
}

// A driver that is ready and lets sets through.
class Tern2ReadyDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunHandshake(clock, driver, peer, 71), ciReady);
    driver.SetFilterSend(false);
  }

  TkvScopedFakeClock clock{100000};
  TLoopbackTcpPeer peer;
  TTern2Driver driver;
};
