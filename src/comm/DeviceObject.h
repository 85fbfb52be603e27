#pragma once
// What every device object of a screen shares, whatever its family: the head of its element
// in "Devices.xml" (the name, then the connection settings), and for the first-generation
// families (Tern, Pavo) the whole frame of the object: the owned family driver started with
// the settings of a new device, its events relayed with the driver as sender, the device's
// name, and the waiting status with which the multi-driver follows a running operation (the
// multi-driver sets it, the device's variable changes end it).
//
// Main thread only. Event handlers may close the driver; they must not delete the device
// (use deleteLater).

#include <QDomElement>
#include <QObject>
#include <QString>
#include <memory>

#include "ComDriver.h"
#include "ConnectionSettings.h"
#include "KvDeviceType.h"
#include "kvEvent.h"
#include "kvXml.h"

class TLogCommander;

// Adds a child named NodeName to Node (an empty NodeName writes into Node itself), writes the
// name and the connection settings into it, and returns it for the family's own keys.
TkvPropertyNode WriteDeviceHead(const QString& nodeName, QDomElement node, const QString& name,
                                const TConnectionSettings& connection);
// Reads the name (DefaultName when missing) and the connection settings, each on its own.
void ReadDeviceHead(const TkvPropertyNode& node, const QString& defaultName, QString& name,
                    TConnectionSettings& connection);
// Logs the end of a waiting status through the driver's log unit (may be null).
void LogWaitingEnded(TLogUnit* logger, TDeviceWaiting status);

template <class TDriver>
class TComDeviceObject : public QObject {
 public:
  using TNotifyEvent = TComDriver::TNotifyEvent;
  using TBeforeVarChangeEvent = TComDriver::TBeforeVarChangeEvent;
  using TVarEvent = TComDriver::TVarEvent;

  TComDeviceObject(const TComDeviceObject&) = delete;
  TComDeviceObject& operator=(const TComDeviceObject&) = delete;

  TDriver* GetDriver() const { return fDriver.get(); }
  TDeviceWaiting GetWaitingStatus() const { return fWaitingStatus; }
  void SetWaitingStatus(TDeviceWaiting value) { fWaitingStatus = value; }
  QString GetName() const { return fName; }
  void SetName(const QString& value) { fName = value; }

  // --- events (the sender is the driver) ---------------------------------------------------

  void SetOnDeviceBeforeVarChange(TBeforeVarChangeEvent handler) { KvSetHandler(fOnDeviceBeforeVarChange, std::move(handler), Q_FUNC_INFO); }
  // Raised after the waiting status has seen the change.
  void SetOnDeviceAfterVarChange(TVarEvent handler) { KvSetHandler(fOnDeviceAfterVarChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnDeviceVarReceived(TVarEvent handler) { KvSetHandler(fOnDeviceVarReceived, std::move(handler), Q_FUNC_INFO); }
  void SetOnDeviceConnectionChange(TNotifyEvent handler) { KvSetHandler(fOnDeviceConnectionChange, std::move(handler), Q_FUNC_INFO); }

 protected:
  // With a commander the driver logs (the commander must outlive the device). Every device
  // starts with the default settings and its driver's events bound, so that the waiting
  // status works whichever way the device was made.
  TComDeviceObject(const QString& name, TLogCommander* logCommander)
      : fDriver(std::make_unique<TDriver>(logCommander)), fName(name) {
    TConnectionSettings().ApplyTo(*fDriver);
    fDriver->SetOnBeforeVarChange([this](TComDriver* sender, int varIndex, quint16 value) {
      if (fOnDeviceBeforeVarChange) fOnDeviceBeforeVarChange(sender, varIndex, value);
    });
    fDriver->SetOnAfterVarChange([this](TComDriver* sender, int varIndex) {
      if (fWaitingStatus != dwNothing && WaitingEndedBy(varIndex)) EndWaiting();
      if (fOnDeviceAfterVarChange) fOnDeviceAfterVarChange(sender, varIndex);
    });
    fDriver->SetOnVarReceived([this](TComDriver* sender, int varIndex) {
      if (fOnDeviceVarReceived) fOnDeviceVarReceived(sender, varIndex);
    });
    fDriver->SetOnConnectionChange([this](TComDriver* sender) {
      if (fOnDeviceConnectionChange) fOnDeviceConnectionChange(sender);
    });
  }
  ~TComDeviceObject() override {
    // Closing the driver may still raise events: nothing reaches this half-destroyed object.
    fDriver->SetOnBeforeVarChange(nullptr);
    fDriver->SetOnAfterVarChange(nullptr);
    fDriver->SetOnVarReceived(nullptr);
    fDriver->SetOnConnectionChange(nullptr);
  }

  // Whether the change of the variable is the one the waiting status awaits.
  virtual bool WaitingEndedBy(int varIndex) = 0;

 private:
  void EndWaiting() {
    LogWaitingEnded(fDriver->GetLogger(), fWaitingStatus);
    fWaitingStatus = dwNothing;
  }

 protected:

  TkvPropertyNode WriteHead(const QString& nodeName, QDomElement node) const {
    return WriteDeviceHead(nodeName, node, fName, TConnectionSettings::From(*fDriver));
  }
  void ReadHead(const TkvPropertyNode& node, const QString& defaultName) {
    TConnectionSettings connection;
    ReadDeviceHead(node, defaultName, fName, connection);
    connection.ApplyTo(*fDriver);
  }

  std::unique_ptr<TDriver> fDriver;
  TDeviceWaiting fWaitingStatus = dwNothing;
  QString fName;

 private:
  TBeforeVarChangeEvent fOnDeviceBeforeVarChange;
  TVarEvent fOnDeviceAfterVarChange, fOnDeviceVarReceived;
  TNotifyEvent fOnDeviceConnectionChange;
};
