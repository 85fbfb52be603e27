/*
 * Hands the family driver the Pavo table, its DEV and DIESE indexes and "1#", and accepts a DEV
 * code whose Pavo model is supported.
 */
#include "PavoComDriver.h"

#include "PavoConsts.h"

TPavoComDriver::TPavoComDriver(TLogCommander* logCommander, QObject* parent)
    : TFamilyComDriver({PavoVarTable, kDevVar, kDieseVar, kQueryAllVarsRequest}, logCommander, parent) {}

bool TPavoComDriver::DevSupported(TDeviceType deviceType) {
  return PavoModel(ConvertDevsToPavoGamme(deviceType)).Supported;
}
