#pragma once
// TPavoComDriver: the driver of one Pavo switcher over the first-generation protocol. It
// holds the Pavo variable table and the family handshake: the supervisor pings with "?"
// (the device answers DEV and its model code), a supported model is asked for everything
// with "1#", and the read-back is complete when DIESE reads 0. A device that reports a
// model the family does not drive is disconnected and stays closed until it is opened
// again; a device that answers 0 is not identified yet and keeps being pinged.
//
// Main thread only.

#include <QByteArray>

#include "FamilyComDriver.h"
#include "PavoVarTable.h"

class TLogCommander;

class TPavoComDriver : public TFamilyComDriver {
 public:
  static constexpr int kDevVar = PavoVarIndex(TPavoVar::DEV);
  static constexpr int kDieseVar = PavoVarIndex(TPavoVar::DIESE);
  // The read-back request: DIESE set to 1.
  static inline const QByteArray kQueryAllVarsRequest = QByteArrayLiteral("1#");

  // With a commander the driver logs (the commander must outlive the driver).
  explicit TPavoComDriver(TLogCommander* logCommander = nullptr, QObject* parent = nullptr);

  // A supported Pavo model code.
  bool DevSupported(TDeviceType deviceType) override;
};
