#pragma once
// A Tern2 device played by the test on a loopback TCP port, and a fixture that brings a
// driver through the handshake to ciReady. The supervisor timer is parked: the tests step
// OnTimerUpdate themselves with the fake clock.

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

// Steps the handshake: "?" answered with the model code, then the read-back ("1#", "#1", "#0").
// Returns the connection info reached.
inline TConnectionInfo RunHandshake(TkvFakeClock& clock, TTern2Driver& driver, TLoopbackTcpPeer& peer, int modelCode) {
  TDeviceComDriver* com = driver.GetComDriver();
  com->SetConType(ctTCP);
  com->SetIPRemoteAddress("127.0.0.1");
  com->SetIPRemotePort(peer.Port());
  driver.SetSupervisorInterval(kParkedSupervisorMs);
  if (!driver.OpenConnection()) return driver.GetConnectionInfo();
  if (!WaitUntil([&] { return peer.Connected() && com->IsTCPConnected(); })) return driver.GetConnectionInfo();

  clock.Advance(1500);
  driver.OnTimerUpdate();  // ping
  if (!peer.WaitReceived("?")) return driver.GetConnectionInfo();
  peer.Take();
  peer.Answer("DEV" + QByteArray::number(modelCode));
  if (!WaitUntil([&] { return driver.GetReportedDeviceCode() == modelCode; })) return driver.GetConnectionInfo();
  driver.OnTimerUpdate();  // acknowledge
  if (driver.GetConnectionInfo() != ciInitializing) return driver.GetConnectionInfo();
  if (!peer.WaitReceived(TTern2Driver::kQueryAllVarsRequest)) return driver.GetConnectionInfo();
  peer.Take();
  // The shortest read-back a device makes: it starts, then reports DIESE 0.
  peer.Answer("#1");
  peer.Answer("#0");
  const int diese = Tern2VarIndex(TTern2Var::DIESE);
  if (!WaitUntil([&] { return driver.GetVar(diese, {}) == 0; })) return driver.GetConnectionInfo();
  driver.OnTimerUpdate();  // the read-back is done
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
