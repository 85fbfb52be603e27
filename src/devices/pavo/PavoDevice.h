#pragma once
// TPavoDevice: one Pavo switcher as a screen's Pavo multi-driver sees it. Smaller than the
// other families' device objects: it owns the driver and keeps only the device's name, its
// connection settings and the waiting status with which the multi-driver follows a running
// operation (the multi-driver sets it, the device's variable changes end it).
//
// Main thread only. Event handlers may close the driver; they must not delete the device
// (use deleteLater).

#include <QString>

#include "DeviceObject.h"
#include "PavoComDriver.h"
#include "kvEvent.h"

class TLogCommander;

class TPavoDevice : public TComDeviceObject<TPavoComDriver> {
 public:
  static inline const QString kDefaultName = QStringLiteral("PavoDevice");

  explicit TPavoDevice(TLogCommander* logCommander = nullptr);
  explicit TPavoDevice(const QString& name, TLogCommander* logCommander = nullptr);

  // Adds a child named NodeName to Node and writes the settings into it, one child element
  // each; an empty NodeName writes into Node itself.
  void WriteObject(const QString& nodeName, QDomElement node) const;
  // Reads each setting separately: a missing or broken one takes its default.
  void ReadObject(const QDomElement& node);

 private:
  bool WaitingEndedBy(int varIndex) override;
};
