#pragma once
// TDeviceDriver: the second-generation device driver. It owns the com driver and the
// variable table, formats set and query commands, applies the commands the device sends,
// and supervises the connection once a second (ping when quiet, acknowledge, read-back,
// ciReady; reconnection 10 s after a TCP failure). A family driver (Tern2) derives from
// it, creates its variables with CreateVariables and implements the four handshake hooks.
//
// Wire format: set "<indices,>value<request>" ("2,1,13iK", "13iK" for a scalar); query
// "<indices><request>" ("2,1iK", "iK"). A command never carries a list index the
// variable does not have: such calls are logged and nothing is sent.
//
// Main thread only. Event handlers may close or reopen the driver; they must not delete it.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "KvDeviceCom.h"
#include "KvDeviceType.h"
#include "KvDeviceVar.h"
#include "kvClock.h"
#include "kvConnectionSupervisor.h"
#include "kvEvent.h"

class TLogCommander;
class TLogUnit;

class TDeviceDriver : public QObject, private IkvConnectionHandshake {
 public:
  using TNotifyEvent = std::function<void(TDeviceDriver* sender)>;
  using TVariableEvent = std::function<void(TDeviceDriver* sender, int varIndex, const TListIndex& listIndex)>;

  static constexpr int kSupervisorIntervalMs = TkvConnectionSupervisor::kStepIntervalMs;
  static constexpr qint64 kQuietBeforePingMs = TkvConnectionSupervisor::kQuietBeforePingMs;
  static constexpr qint64 kReconnectDelayMs = TkvConnectionSupervisor::kReconnectDelayMs;

  // With a commander the driver logs through a unit named "DeviceDriver_" + remote
  // address; the commander must outlive the driver.
  explicit TDeviceDriver(TLogCommander* logCommander = nullptr, QObject* parent = nullptr);
  ~TDeviceDriver() override;

  // --- variables (VarIndex = table row) ------------------------------------------------

  // Creates one variable per row, in table order. Family constructors call it once.
  void CreateVariables(std::span<const TDeviceVariableDescriptor> rows);
  void AddVariable(std::unique_ptr<TDeviceVariable> variable);
  int VarCount() const { return int(fListVariables.size()); }
  // nullptr for a VarIndex out of range.
  TDeviceVariable* GetVariable(int varIndex) const;
  int FindVar(const QString& name) const;

  // The local value; 0 for a VarIndex out of range, the default for an invalid list index.
  quint16 GetVar(int varIndex, const TListIndex& listIndex) const;
  // Sets the local value only (nothing is sent), within Min..Max and a valid list index.
  void SetVar(int varIndex, const TListIndex& listIndex, quint16 value);
  // The last value requested from the device (or reported during the read-back).
  quint16 GetLastRequest(int varIndex, const TListIndex& listIndex) const;
  quint16 GetVarDefaultValue(int varIndex) const;

  // Sends the query in cmVAR mode, whatever the connection state (the transport must be
  // open), and logs it as "QueryVar".
  void QueryVar(int varIndex, const TListIndex& listIndex);
  // Only in ciReady and cmVAR mode: records the value as the element's last request,
  // sends the set command and logs it as "SendVar". In any other state nothing is sent.
  virtual void SendVar(int varIndex, const TListIndex& listIndex, quint16 value);

  // "" for an empty list index (also with a trailing comma), else "2,1" or "2,1,".
  static QByteArray ConvertListIndexToString(const TListIndex& listIndex, bool trailingComma);

  // --- connection -----------------------------------------------------------------------

  // Starts the connection cycle (ciOpening, supervisor reset, com driver opened); the
  // supervisor runs when the open succeeded. A failed open reports ciClosed and returns
  // false. Calling it on an open driver restarts the cycle.
  bool OpenConnection();
  // ciClosing until the next OpenConnection; supervisor and reconnection stopped.
  void CloseConnection();

  // One step of the connection supervisor, run every second by the driver's timer (tests
  // call it directly with the fake clock). Families extend it.
  virtual void OnTimerUpdate();
  void SetSupervisorInterval(int ms) { fSupervisor.SetStepInterval(ms); }
  // Answers step the supervisor at once (the default interval does; a parked one does not).
  void SetSupervisorActsOnArrival(bool value) { fSupervisor.SetActOnArrival(value); }
  bool GetSupervisorRunning() const { return fSupervisor.GetStepping(); }
  TConnectionState GetConnectionState() const { return fSupervisor.GetConnectionState(); }
  bool IsReconnectionPending() const { return fSupervisor.IsReconnectionPending(); }

  // --- properties and events ------------------------------------------------------------

  TDeviceComDriver* GetComDriver() const { return fComDriver.get(); }
  TDeviceType GetDeviceType() const { return fDeviceType; }
  bool GetConnected() const { return fSupervisor.GetConnected(); }
  bool GetForceConnection() const { return fSupervisor.GetForceConnection(); }
  // While forced, the supervisor does nothing and the device counts as connected.
  void SetForceConnection(bool value) { fSupervisor.SetForceConnection(value); }
  TConnectionInfo GetConnectionInfo() const { return fSupervisor.GetConnectionInfo(); }
  bool GetQueryAllVarsOnConnect() const { return fSupervisor.GetQueryAllVarsOnConnect(); }
  void SetQueryAllVarsOnConnect(bool value) { fSupervisor.SetQueryAllVarsOnConnect(value); }
  TLogUnit* GetLogger() const { return fLogger; }

  void SetOnConnectionChange(TNotifyEvent handler) {
    KvSetHandler(fOnConnectionChange, std::move(handler), Q_FUNC_INFO);
  }
  // Raised when the device comes to count as connected or stops counting so.
  void SetOnConnectedChange(TNotifyEvent handler) { KvSetHandler(fOnConnectedChange, std::move(handler), Q_FUNC_INFO); }
  // Raised for every received command of a known variable with a valid list index and a
  // 16-bit value, before the value is stored.
  void SetOnAfterVariableReceived(TVariableEvent handler) {
    KvSetHandler(fOnAfterVariableReceived, std::move(handler), Q_FUNC_INFO);
  }
  // Raised when a received value differs from the element's previous value.
  void SetOnAfterVariableChange(TVariableEvent handler) {
    KvSetHandler(fOnAfterVariableChange, std::move(handler), Q_FUNC_INFO);
  }

  // Whether this family drives a device-type code [true].
  virtual bool CheckDeviceSupported(TDeviceType deviceType);

 protected:
  // Whether the driver outlived the handlers a call ran (handlers must not delete it; this
  // keeps a mistake from being a crash). Guards live on the stack, innermost first; the
  // driver's destructor marks all of them. Cheaper than a QPointer on the receive path.
  class TLifeGuard {
   public:
    explicit TLifeGuard(TDeviceDriver& driver) : fDriver(&driver), fOuter(driver.fLifeGuards) {
      driver.fLifeGuards = this;
    }
    ~TLifeGuard() {
      if (fDriver) fDriver->fLifeGuards = fOuter;
    }
    TLifeGuard(const TLifeGuard&) = delete;
    TLifeGuard& operator=(const TLifeGuard&) = delete;
    bool Alive() const { return fDriver != nullptr; }

   private:
    friend class TDeviceDriver;
    TDeviceDriver* fDriver;
    TLifeGuard* fOuter;
  };

  // The family's handshake.
  virtual bool CheckConnectionAcknowledged() = 0;  // may close the connection
  virtual bool CheckQueryAllVarsDone() = 0;
  // Side-effect free views of the same, so that answers are acted on when they arrive
  // [false: the next supervisor step looks].
  virtual bool CheckConnectionAnswered() { return false; }
  virtual bool CheckQueryAllVarsReported() { return false; }
  void SendConnectionRequest() override = 0;
  virtual void SendQueryAllVars() = 0;
  // The device stopped answering or its link closed [nothing].
  void NotifyDisconnection() override;

  // Applies a received command to its variable (families extend it).
  virtual void OnDeviceComDriverAfterCommandReceived(TDeviceComDriver* sender, const QByteArray& cmd,
                                                     const TListIndex& listIndex, int value);
  // Debug lines are only logged; they do not count as receptions.
  virtual void OnDeviceComDriverAfterDebugReceived(TDeviceComDriver* sender, const QByteArray& text);

  // The set command of SendVar: true when it was written to the transport, so that a
  // family that keeps its own record of the commands in flight records only those that left.
  bool SendSetCommand(int varIndex, const TListIndex& listIndex, quint16 value);

  void SetDeviceType(TDeviceType value) { fDeviceType = value; }
  void SetConnectionInfo(TConnectionInfo value);
  void Log(const QString& tag, const QString& data) const;
  // Whether records are kept now: lets the busy paths skip formatting them.
  bool Logging() const;

 private:
  void OnDeviceComDriverAfterIPChange(TDeviceComDriver* sender);
  void OnDeviceComDriverConnectionError(TDeviceComDriver* sender);
  void OnDeviceComDriverConnected(TDeviceComDriver* sender);
  bool IsConnectionAcknowledged() override;
  void QueryAllVars() override;
  bool QueryAllVarsDone() override;
  bool IsConnectionAnswered() override { return CheckConnectionAnswered(); }
  bool IsQueryAllVarsReported() override { return CheckQueryAllVarsReported(); }
  void OnDeviceComDriverReceptionDone(TDeviceComDriver* sender);
  int FindAnswer(const QByteArray& cmd) const;
  bool CheckCommand(const char* tag, int varIndex, const TListIndex& listIndex) const;

  TDeviceType fDeviceType = dUnknown;
  std::unique_ptr<TDeviceComDriver> fComDriver;
  std::vector<std::unique_ptr<TDeviceVariable>> fListVariables;
  TkvSupervisedLink<TDeviceComDriver> fLink;
  TkvConnectionSupervisor fSupervisor;
  TLogCommander* fLogCommander;
  TLogUnit* fLogger = nullptr;
  TNotifyEvent fOnConnectionChange, fOnConnectedChange;
  TVariableEvent fOnAfterVariableChange, fOnAfterVariableReceived;
  // Answer code -> first variable with that code (built on first use).
  mutable QHash<QByteArray, int> fAnswerIndex;
  mutable int fLastAnswer = -1;  // the variable of the last answer found
  // A command came in the chunk being handed out (its arrival time is read once).
  bool fCommandInChunk = false;
  TLifeGuard* fLifeGuards = nullptr;  // the innermost guard on the stack
};
