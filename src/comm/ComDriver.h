#pragma once
// TComDriver: the first-generation device driver. A device is a fixed, numbered table of
// 16-bit variables (TVariable); the driver writes set and query commands, parses the
// device's CR LF lines back into the variables, raises an event on every received and
// every changed value, and supervises the connection once a second: it pings a quiet
// device, decides whether it is connected and supported, and starts the read-back of all
// variables.
//
// Wire format: a set command is the value in decimal followed by the request code
// ("128H"), a query is the request code alone ("H"), nothing else is added. The device
// answers "<answer code><decimal value>" CR LF ("HP128").
//
// Family drivers (Tern, Pavo) derive from it: they create the variables from their table
// with CreateVariables and override the handshake hooks. The matrix routers use it with no
// variables, one of them in raw mode (answers passed on unparsed through OnRecString).
//
// Everything runs on the main thread. Event handlers may close or reopen the driver; they
// must not delete it (use deleteLater).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "ComDriverTypes.h"
#include "ComTransport.h"
#include "KvDeviceType.h"
#include "LineAssembler.h"
#include "kvClock.h"
#include "kvConnectionSupervisor.h"
#include "kvEvent.h"

class TLogCommander;
class TLogUnit;

class TComDriver : public QObject, private IkvConnectionHandshake {
 public:
  using TNotifyEvent = std::function<void(TComDriver* sender)>;
  using TBeforeVarChangeEvent = std::function<void(TComDriver* sender, int index, quint16 value)>;
  using TVarEvent = std::function<void(TComDriver* sender, int index)>;

  static constexpr int kSupervisorIntervalMs = TkvConnectionSupervisor::kStepIntervalMs;
  // The supervisor pings only a device that has been quiet for longer than this.
  static constexpr qint64 kQuietBeforePingMs = TkvConnectionSupervisor::kQuietBeforePingMs;
  static constexpr qint64 kReconnectDelayMs = TkvConnectionSupervisor::kReconnectDelayMs;
  // Text without a line end is trimmed from the front down to this many characters.
  static constexpr qsizetype kMaxUnterminated = 10;

  // With a commander the driver logs through a unit named "ComDriver_" + remote address;
  // the commander must outlive the driver.
  explicit TComDriver(TLogCommander* logCommander = nullptr, QObject* parent = nullptr);
  ~TComDriver() override;

  // --- variables (index = table row) ---------------------------------------------------

  // Creates one variable per row, in table order, then links every array variable to the
  // index variable of its row. Family constructors call it once.
  void CreateVariables(std::span<const TVarDescriptor> rows);
  // Adds one variable at the end of the table (linking is left to the caller).
  void AddVariable(std::unique_ptr<TVariable> variable);
  int VarCount() const { return int(fVars.size()); }
  int FindVar(const QString& name) const;

  // The local copy of the variable; 0 for an index out of range.
  virtual quint16 GetVar(int index) const;
  // Sends the value; the local copy changes only when the device answers.
  virtual void SetVar(int index, quint16 value);
  // Local element access, nothing is sent; an index or element out of range does nothing
  // (and reads 0).
  virtual void SetArrayVar(int index, int element, quint16 value);
  virtual quint16 GetArrayVar(int index, int element) const;
  virtual quint16 GetVarMin(int index) const;
  virtual quint16 GetVarMax(int index) const;
  virtual quint16 GetVarDefault(int index) const;
  // The variable itself; nullptr for an index out of range.
  virtual TVariable* GetVarData(int index) const;

  // In cmVAR mode only, for a valid index: send the query / set command, store it as
  // SentString and raise OnSentString.
  void QueryVar(int index);
  void SendVar(int index, quint16 value);

  // --- connection -----------------------------------------------------------------------

  // Starts the connection cycle: ConnectionInfo ciOpening, supervisor reset, transport
  // opened. RS-232 and UDP: the supervisor runs when the open succeeded. TCP: true when
  // the connect is under way; the supervisor starts once connected. A failed open returns
  // false and reports ciClosed. Calling it on an open driver restarts the cycle.
  bool Open();
  // ConnectionInfo ciClosing until the next Open; supervisor and reconnection stopped.
  void Close();
  bool GetOpened() const { return fTransport.GetOpened(); }
  // Writes the text unchanged when the transport is open (logged as "Sent").
  void Send(const QByteArray& text);

  // One step of the connection supervisor (run every second by the driver's timer; tests
  // call it directly with the fake clock).
  void ConnectionProcess();
  void SetSupervisorInterval(int ms) { fSupervisor.SetStepInterval(ms); }
  // Answers step the supervisor at once (the default interval does; a parked one does not).
  void SetSupervisorActsOnArrival(bool value) { fSupervisor.SetActOnArrival(value); }
  bool GetSupervisorRunning() const { return fSupervisor.GetStepping(); }
  TConnectionState GetConnectionState() const { return fSupervisor.GetConnectionState(); }
  bool IsReconnectionPending() const { return fSupervisor.IsReconnectionPending(); }

  // --- reception ------------------------------------------------------------------------

  // The path of every received read: appended to the reception buffer, then parsed
  // (cmVAR) or passed on (cmRAW).
  void ProcessReceived(const QByteArray& data);
  // Stores a reported value and raises the variable events (see the .cpp for the order).
  void UpdateVariable(int index, quint16 value);
  // The variable a report line is for, with its value; -1 when the line matches none.
  // outOfRange is set when a variable matched but the value does not fit 16 bits.
  int MatchReportLine(const QByteArray& line, quint16& value, bool& outOfRange) const;

  // --- properties -----------------------------------------------------------------------

  TDeviceType GetDeviceType() const { return fDeviceType; }
  QString GetComPort() const { return fTransport.GetComPort(); }
  void SetComPort(const QString& value);
  quint32 GetBaudRate() const { return fTransport.GetBaudRate(); }
  void SetBaudRate(quint32 value) { fTransport.SetBaudRate(value); }
  TConnectionType GetConType() const { return fTransport.GetConType(); }
  void SetConType(TConnectionType value);
  TConnectionMode GetConMode() const { return fConMode; }
  void SetConMode(TConnectionMode value);
  int GetIPLocalPort() const { return fTransport.GetIPLocalPort(); }
  void SetIPLocalPort(int value);
  QString GetIPRemoteAddress() const { return fTransport.GetIPRemoteAddress(); }
  void SetIPRemoteAddress(const QString& value);
  int GetIPRemotePort() const { return fTransport.GetIPRemotePort(); }
  void SetIPRemotePort(int value);
  bool GetConnected() const { return fSupervisor.GetConnected(); }
  bool GetForceConnection() const { return fSupervisor.GetForceConnection(); }
  // While forced, the supervisor does nothing and the device counts as connected.
  void SetForceConnection(bool value);
  QByteArray GetQueryPingInformation() const { return fQueryPingInformation; }
  void SetQueryPingInformation(const QByteArray& value) { fQueryPingInformation = value; }
  bool GetQueryAllVarsOnConnect() const { return fSupervisor.GetQueryAllVarsOnConnect(); }
  void SetQueryAllVarsOnConnect(bool value) { fSupervisor.SetQueryAllVarsOnConnect(value); }
  TConnectionInfo GetConnectionInfo() const { return fSupervisor.GetConnectionInfo(); }
  // The last parsed reception line (in raw mode: the text just received).
  QByteArray GetReceivedString() const { return fRecString; }
  QByteArray GetSentString() const { return fSentString; }
  TLogUnit* GetLogger() const { return fLogger; }

  // --- events ---------------------------------------------------------------------------

  void SetOnRecString(TNotifyEvent handler) { KvSetHandler(fRecStringChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnSentString(TNotifyEvent handler) { KvSetHandler(fSentStringChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnConTypeChange(TNotifyEvent handler) { KvSetHandler(fConTypeChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnConModeChange(TNotifyEvent handler) { KvSetHandler(fConModeChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPLocalPortChange(TNotifyEvent handler) { KvSetHandler(fIPLocalPortChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPRemotePortChange(TNotifyEvent handler) { KvSetHandler(fIPRemotePortChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPRemoteAddressChange(TNotifyEvent handler) { KvSetHandler(fIPRemoteAddressChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnBeforeVarChange(TBeforeVarChangeEvent handler) { KvSetHandler(fOnBeforeVarChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnAfterVarChange(TVarEvent handler) { KvSetHandler(fOnAfterVarChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnVarReceived(TVarEvent handler) { KvSetHandler(fOnVarReceived, std::move(handler), Q_FUNC_INFO); }
  void SetOnConnectedChange(TNotifyEvent handler) { KvSetHandler(fOnConnectedChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnConnectionChange(TNotifyEvent handler) { KvSetHandler(fOnConnectionChange, std::move(handler), Q_FUNC_INFO); }

  // --- family hooks ---------------------------------------------------------------------

  // Whether a device-type code is one this family drives [true].
  virtual bool DevSupported(TDeviceType deviceType);

 protected:
  // The handshake the connection supervisor runs.
  // Pings the device [sends QueryPingInformation].
  void SendConnectionRequest() override;
  // Whether the last ping was answered by a supported device [true]. May close the driver.
  bool IsConnectionAcknowledged() override;
  // The device stopped answering [nothing].
  void NotifyDisconnection() override;
  // Asks the device for all its values [nothing].
  void QueryAllVars() override;
  // Whether the read-back is complete [true].
  bool QueryAllVarsDone() override;

  void SetDeviceType(TDeviceType value) { fDeviceType = value; }
  void SetConnectionInfo(TConnectionInfo value);
  void Log(const QString& tag, const QString& data) const;
  // Whether records are kept now: lets the busy paths skip formatting them.
  bool Logging() const;

 private:
  void AnalyseVarReception();
  void AnalyseRawReception();
  void HandleReportLine(const QByteArray& line);
  void OnTCPConnected();
  void OnTCPFailure(const QString& reason);
  // Close, apply, raise, reopen: the pattern of every connection setting.
  void ChangeSetting(const std::function<void()>& apply, const TNotifyEvent& changed);
  const std::vector<int>& CandidatesFor(char firstByte) const;

  TLineAssembler fRecBuf;
  TComTransport fTransport;
  TkvSupervisedLink<TComTransport> fLink;
  TkvConnectionSupervisor fSupervisor;
  TLogCommander* fLogCommander;
  TLogUnit* fLogger = nullptr;

  TDeviceType fDeviceType = dUnknown;
  TConnectionMode fConMode = cmVAR;
  QByteArray fQueryPingInformation;
  QByteArray fRecString;
  QByteArray fSentString;

  TNotifyEvent fRecStringChange, fSentStringChange, fConTypeChange, fConModeChange, fIPLocalPortChange,
      fIPRemotePortChange, fIPRemoteAddressChange;
  TBeforeVarChangeEvent fOnBeforeVarChange;
  TVarEvent fOnAfterVarChange, fOnVarReceived;
  TNotifyEvent fOnConnectedChange, fOnConnectionChange;

  std::vector<std::unique_ptr<TVariable>> fVars;
  // Report lines are matched against the variables whose answer code starts with the
  // line's first byte, in table order (built on first use).
  mutable std::vector<std::vector<int>> fAnswerCandidates;
};
