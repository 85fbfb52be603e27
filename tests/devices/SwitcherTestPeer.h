#pragma once
// A first-generation switcher (Tern or Pavo) played by the test on a loopback TCP port, and
// the steps of the family handshake. The driver's supervisor timer is parked: the tests
// step ConnectionProcess themselves with the fake clock.

#include <gtest/gtest.h>

#include <QDomDocument>

#include "ComDriver.h"
#include "LoopbackPeers.h"
#include "TestSupport.h"
#include "kvClock.h"

inline constexpr int kParkedSupervisorMs = 3600 * 1000;

// Points the driver at the peer, parks its supervisor and opens it; true once connected.
inline bool ConnectToPeer(TComDriver& driver, TLoopbackTcpPeer& peer) {
  driver.SetConType(ctTCP);
  driver.SetIPRemoteAddress("127.0.0.1");
  driver.SetIPRemotePort(peer.Port());
  driver.SetSupervisorInterval(kParkedSupervisorMs);
  return driver.Open() && WaitUntil([&] { return peer.Connected() && driver.GetSupervisorRunning(); });
}

// One supervisor cycle, a second later.
inline void StepSupervisor(TkvFakeClock& clock, TComDriver& driver) {
  clock.Advance(1000);
  driver.ConnectionProcess();
}

// The peer answers the ping with the model code; true once the driver holds it.
inline bool AnswerPing(TkvFakeClock& clock, TComDriver& driver, TLoopbackTcpPeer& peer, int devVar, int modelCode) {
  StepSupervisor(clock, driver);
  if (!peer.TakeExpected("?")) return false;
  peer.AnswerLines({"DEV" + QByteArray::number(modelCode)});
  return WaitUntil([&] { return driver.GetVar(devVar) == modelCode; });
}

// The names of an element's children, in document order.
inline QStringList ChildNames(const QDomElement& element) {
  QStringList names;
  for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    names << child.tagName();
  return names;
}

// A document with one "Device" element holding the given children (name, text).
inline QDomElement DeviceElement(QDomDocument& document, const std::vector<std::pair<QString, QString>>& children) {
  QDomElement device = document.createElement("Device");
  document.appendChild(device);
  for (const auto& [name, text] : children) {
    QDomElement child = document.createElement(name);
    child.appendChild(document.createTextNode(text));
    device.appendChild(child);
  }
  return device;
}
