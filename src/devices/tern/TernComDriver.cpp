/*
 * Wires the Tern table and handshake into the family driver and judges reported models.
 */
#include "TernComDriver.h"

#include "TernConsts.h"

TTernComDriver::TTernComDriver(TLogCommander* logCommander, QObject* parent)
    : TFamilyComDriver({TernVarTable, kDevVar, kDieseVar, kQueryAllVarsRequest}, logCommander, parent) {}

bool TTernComDriver::DevSupported(TDeviceType deviceType) {
  // Unmapped codes give model 0, which is unsupported.
  return TernModel(ConvertDevsToTernGamme(deviceType)).Supported;
}
