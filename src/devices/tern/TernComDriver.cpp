#include "TernComDriver.h"

#include "TernConsts.h"

TTernComDriver::TTernComDriver(TLogCommander* logCommander, QObject* parent) : TComDriver(logCommander, parent) {
  CreateVariables(TernVarTable);
}

bool TTernComDriver::DevSupported(TDeviceType deviceType) {
  return TernModel(ConvertDevsToTernGamme(deviceType)).Supported;
}

void TTernComDriver::SendConnectionRequest() {
  // DEV reads 0 until the device answers this ping with its model code.
  GetVarData(kDevVar)->SetValue(0);
  QueryVar(kDevVar);
}

bool TTernComDriver::IsConnectionAcknowledged() {
  SetDeviceType(TDeviceType(GetVar(kDevVar)));
  const bool supported = DevSupported(GetDeviceType());
  if (!supported && GetDeviceType() != dUnknown) {
    Log("IsConnectionAcknowledged", QString("Device type %1 not supported, closing").arg(int(GetDeviceType())));
    Close();
    return false;
  }
  return GetOpened() && supported;
}

void TTernComDriver::NotifyDisconnection() { GetVarData(kDevVar)->SetValue(0); }

void TTernComDriver::QueryAllVars() {
  if (GetConMode() != cmVAR) return;
  // DIESE still reads 0 from creation or from the last read-back: the read-back counts as
  // complete only once the device has reported 0 again.
  GetVarData(kDieseVar)->SetValue(1);
  Send(kQueryAllVarsRequest);
}

bool TTernComDriver::QueryAllVarsDone() { return GetVar(kDieseVar) == 0; }
