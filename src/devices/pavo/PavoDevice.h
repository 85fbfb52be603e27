#pragma once
// TPavoDevice: one Pavo switcher as a screen's Pavo multi-driver sees it. Smaller than the
// other families' device objects: it owns the driver and keeps only the device's name, its
// connection settings and the waiting status with which the multi-driver follows a running
// operation (the multi-driver sets it, the device's variable changes end it).
//
// Main thread only. Event handlers may close the driver; they must not delete the device
// (use deleteLater).

#include <QDomElement>
#include <QObject>
#include <QString>
#include <memory>

#include "KvDeviceType.h"
#include "PavoComDriver.h"

class TLogCommander;

class TPavoDevice : public QObject {
 public:
  using TNotifyEvent = TComDriver::TNotifyEvent;
  using TBeforeVarChangeEvent = TComDriver::TBeforeVarChangeEvent;
  using TVarEvent = TComDriver::TVarEvent;

  static inline const QString kDefaultName = QStringLiteral("PavoDevice");

  // With a commander the driver logs (the commander must outlive the device). Every device
  // starts with the default settings and its driver's events bound, so that the waiting
  // status works whichever way the device was made.
  explicit TPavoDevice(TLogCommander* logCommander = nullptr);
  explicit TPavoDevice(const QString& name, TLogCommander* logCommander = nullptr);
  ~TPavoDevice() override;

  TPavoComDriver* GetDriver() const { return fDriver.get(); }

  TDeviceWaiting GetWaitingStatus() const { return fWaitingStatus; }
  void SetWaitingStatus(TDeviceWaiting value) { fWaitingStatus = value; }
  QString GetName() const { return fName; }
  void SetName(const QString& value) { fName = value; }

  // Adds a child named NodeName to Node and writes the settings into it, one child element
  // each; an empty NodeName writes into Node itself.
  void WriteObject(const QString& nodeName, QDomElement node) const;
  // Reads each setting separately: a missing or broken one takes its default.
  void ReadObject(const QDomElement& node);

  // --- events (the sender is the driver) ---------------------------------------------------

  void SetOnDeviceBeforeVarChange(TBeforeVarChangeEvent handler) { fOnDeviceBeforeVarChange = std::move(handler); }
  void SetOnDeviceAfterVarChange(TVarEvent handler) { fOnDeviceAfterVarChange = std::move(handler); }
  void SetOnDeviceVarReceived(TVarEvent handler) { fOnDeviceVarReceived = std::move(handler); }
  void SetOnDeviceConnectionChange(TNotifyEvent handler) { fOnDeviceConnectionChange = std::move(handler); }

 private:
  void OnDriverBeforeVarChange(TComDriver* sender, int varIndex, quint16 value);
  void OnDriverAfterVarChange(TComDriver* sender, int varIndex);
  void OnDriverVarReceived(TComDriver* sender, int varIndex);
  void OnDriverConnectionChange(TComDriver* sender);
  // Ends the waiting status when the change is the one awaited.
  void UpdateWaitingStatus(int varIndex);

  std::unique_ptr<TPavoComDriver> fDriver;
  TDeviceWaiting fWaitingStatus = dwNothing;
  QString fName;
  TBeforeVarChangeEvent fOnDeviceBeforeVarChange;
  TVarEvent fOnDeviceAfterVarChange, fOnDeviceVarReceived;
  TNotifyEvent fOnDeviceConnectionChange;
};
