#pragma once
// Console-side drivers of the three families for the simulator tests and benchmark: the
// communication framework's drivers filled from the family tables, with the families'
// handshakes ("?" answered by DEV; "#" or "1#" reads everything back; DIESE 0 ends it).
// The supervisor timer is parked: tests step ConnectionProcess/OnTimerUpdate themselves.

#include "ComDriver.h"
#include "KvDeviceDriver.h"
#include "PavoConsts.h"
#include "PavoVarTable.h"
#include "Tern2Consts.h"
#include "Tern2VarTable.h"
#include "TernConsts.h"
#include "TernVarTable.h"

inline constexpr int kParkedSupervisorMs = 3600 * 1000;

// First generation: Tern ("#") or Pavo ("1#").
class TSimTestComDriver : public TComDriver {
 public:
  enum class TFamily { Tern, Pavo };

  explicit TSimTestComDriver(TFamily family) : fFamily(family) {
    if (family == TFamily::Tern)
      CreateVariables(TernVarTable);
    else
      CreateVariables(PavoVarTable);
    fDevRow = family == TFamily::Tern ? TernVarIndex(TTernVar::DEV) : PavoVarIndex(TPavoVar::DEV);
    fDieseRow = family == TFamily::Tern ? TernVarIndex(TTernVar::DIESE) : PavoVarIndex(TPavoVar::DIESE);
    SetSupervisorInterval(kParkedSupervisorMs);
  }

  bool DevSupported(TDeviceType type) override {
    return fFamily == TFamily::Tern ? TernModel(ConvertDevsToTernGamme(type)).Supported
                                    : PavoModel(ConvertDevsToPavoGamme(type)).Supported;
  }
  int DieseRow() const { return fDieseRow; }

 protected:
  void SendConnectionRequest() override {
    GetVarData(fDevRow)->SetValue(0);
    QueryVar(fDevRow);
  }
  bool IsConnectionAcknowledged() override {
    SetDeviceType(TDeviceType(GetVar(fDevRow)));
    const bool supported = GetOpened() && DevSupported(GetDeviceType());
    if (!supported && GetDeviceType() != dUnknown) Close();
    return supported;
  }
  void QueryAllVars() override {
    if (GetConMode() == cmVAR) Send(fFamily == TFamily::Tern ? "#" : "1#");
  }
  bool QueryAllVarsDone() override { return GetVar(fDieseRow) == 0; }
  void NotifyDisconnection() override { GetVarData(fDevRow)->SetValue(0); }

 private:
  TFamily fFamily;
  int fDevRow;
  int fDieseRow;
};

// Second generation: Tern2 ("1#").
class TSimTestTern2Driver : public TDeviceDriver {
 public:
  TSimTestTern2Driver() {
    CreateVariables(Tern2VarTable);
    SetSupervisorInterval(kParkedSupervisorMs);
  }
  bool CheckDeviceSupported(TDeviceType type) override { return Tern2Model(ConvertDevsToTern2Gamme(type)).Supported; }

  int debugLines = 0;

 protected:
  void OnDeviceComDriverAfterDebugReceived(TDeviceComDriver* sender, const QByteArray& text) override {
    ++debugLines;
    TDeviceDriver::OnDeviceComDriverAfterDebugReceived(sender, text);
  }
  bool CheckConnectionAcknowledged() override {
    SetDeviceType(TDeviceType(GetVar(Tern2VarIndex(TTern2Var::DEV), {})));
    const bool supported = GetComDriver()->GetOpened() && CheckDeviceSupported(GetDeviceType());
    if (!supported && GetDeviceType() != dUnknown) CloseConnection();
    return supported;
  }
  bool CheckQueryAllVarsDone() override { return GetVar(Tern2VarIndex(TTern2Var::DIESE), {}) == 0; }
  void SendConnectionRequest() override {
    SetVar(Tern2VarIndex(TTern2Var::DEV), {}, 0);
    QueryVar(Tern2VarIndex(TTern2Var::DEV), {});
  }
  void SendQueryAllVars() override {
    if (GetComDriver()->GetConMode() == cmVAR) GetComDriver()->Send("1#");
  }
};
