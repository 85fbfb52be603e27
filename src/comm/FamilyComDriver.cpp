#include "FamilyComDriver.h"

TFamilyComDriver::TFamilyComDriver(const TFamilyProtocol& protocol, TLogCommander* logCommander, QObject* parent)
    : TComDriver(logCommander, parent),
      fDevVar(protocol.DevVar),
      fDieseVar(protocol.DieseVar),
      fQueryAllVarsRequest(protocol.QueryAllVarsRequest) {
  CreateVariables(protocol.Table);
}

void TFamilyComDriver::SendConnectionRequest() {
  // DEV reads 0 until the device answers this ping with its model code.
  GetVarData(fDevVar)->SetValue(0);
  QueryVar(fDevVar);
}

bool TFamilyComDriver::IsConnectionAcknowledged() {
  SetDeviceType(TDeviceType(GetVar(fDevVar)));
  const bool supported = DevSupported(GetDeviceType());
  if (!supported && GetDeviceType() != dUnknown) {
    Log("IsConnectionAcknowledged", QString("Device type %1 not supported, closing").arg(int(GetDeviceType())));
    Close();
    return false;
  }
  return GetOpened() && supported;
}

void TFamilyComDriver::NotifyDisconnection() { GetVarData(fDevVar)->SetValue(0); }

void TFamilyComDriver::QueryAllVars() {
  if (GetConMode() != cmVAR) return;
  // DIESE still reads 0 from creation or from the last read-back: the read-back counts as
  // complete only once the device has reported 0 again.
  GetVarData(fDieseVar)->SetValue(1);
  Send(fQueryAllVarsRequest);
}

bool TFamilyComDriver::QueryAllVarsDone() { return GetVar(fDieseVar) == 0; }
