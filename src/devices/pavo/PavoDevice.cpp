/*
 * Implements the Pavo device object. The constructors hand the name and logger to the shared base.
 * Persistence writes and reads only the head that the base handles. WaitingEndedBy decides which
 * variable change ends the waiting status that the multi-driver set.
 */
#include "PavoDevice.h"

#include <QDomDocument>

#include "LogUnit.h"
#include "kvXml.h"

namespace {

// Row index of TAKEEVA, which is compared with the index of each changed variable.
constexpr int kTakeAvailable = PavoVarIndex(TPavoVar::TAKEEVA);

}  // namespace

TPavoDevice::TPavoDevice(TLogCommander* logCommander) : TPavoDevice(kDefaultName, logCommander) {}

TPavoDevice::TPavoDevice(const QString& name, TLogCommander* logCommander)
    : TComDeviceObject(name, logCommander) {}

// --- persistence --------------------------------------------------------------------------

void TPavoDevice::WriteObject(const QString& nodeName, QDomElement node) const { WriteHead(nodeName, node); }

// A missing name falls back to kDefaultName.
void TPavoDevice::ReadObject(const QDomElement& element) { ReadHead(element, kDefaultName); }

// --- waiting status -----------------------------------------------------------------------

bool TPavoDevice::WaitingEndedBy(int varIndex) {
  switch (fWaitingStatus) {
    case dwSwitchPreview:
    case dwPIPOut:
    case dwPIPIn:  // the first change of any kind ends these
      return true;
    case dwTakeAvailable:
      // Both conditions must hold: the changed variable is TAKEEVA and it now reads 1. A change of
      // any other variable, or TAKEEVA dropping to 0, keeps the waiting.
      return varIndex == kTakeAvailable && fDriver->GetVar(kTakeAvailable) == 1;
    case dwSwitchMode:
    case dwTakeStarted:  // the multi-driver ends these itself
    case dwNothing:
      break;
  }
  // The statuses that the multi-driver ends itself, and dwNothing, never end here.
  return false;
}
