#pragma once
// TTernComDriver: the driver of one Tern switcher/scaler over the first-generation
// protocol. It holds the Tern variable table and the family handshake: the supervisor
// pings with "?" (the device answers DEV and its model code), a supported model is asked
// for everything with "#", and the read-back is complete when DIESE reads 0. A device that
// reports a model the family does not drive is disconnected and stays closed until it is
// opened again.
//
// Main thread only.

#include <QByteArray>

#include "FamilyComDriver.h"
#include "TernVarTable.h"

class TLogCommander;

class TTernComDriver : public TFamilyComDriver {
 public:
  static constexpr int kDevVar = TernVarIndex(TTernVar::DEV);
  static constexpr int kDieseVar = TernVarIndex(TTernVar::DIESE);
  // The read-back request.
  static inline const QByteArray kQueryAllVarsRequest = QByteArrayLiteral("#");

  // With a commander the driver logs (the commander must outlive the driver).
  explicit TTernComDriver(TLogCommander* logCommander = nullptr, QObject* parent = nullptr);

  // A Tern model code: every model index but 0 ("Unknown").
  bool DevSupported(TDeviceType deviceType) override;
};
