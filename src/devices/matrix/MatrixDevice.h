#pragma once
// TMatrixDevice: one video matrix router of a show. It owns a TCP driver with no variables:
// the supervisor pings the quiet router, counts it as connected without reading its answer
// and reports ciReady about two cycles after the connection opens. Every transition to
// ciReady (reconnections included) sends the vendor's initial state again.
//
// The vendor classes (TernMatrix, AltinexMatrix, ExtronMatrix, PureLinkMatrix, SierraMatrix)
// give the ping text, the initial state and the routing command. A route outside the
// model's limits is never sent: the fixed-width fields of the commands would otherwise name
// another crosspoint.
//
// Main thread only. Event handlers must not delete the matrix (use deleteLater).

#include <QByteArray>
#include <QDomElement>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "ComDriver.h"
#include "MatrixConsts.h"

class TLogCommander;
class TLogUnit;

// The driver of a router: a plain TComDriver that also reports every write it makes (the
// supervisor's ping included) to one observer, for the field-service probe.
class TMatrixComDriver : public TComDriver {
 public:
  using TWriteEvent = std::function<void(const QByteArray& bytes)>;

  // A router acknowledges without an answer, so nothing arrives to act on: its first
  // request leaves on the first supervisor step, as every later one does.
  explicit TMatrixComDriver(TLogCommander* logCommander = nullptr) : TComDriver(logCommander) {
    SetSupervisorActsOnArrival(false);
  }

  // Writes the bytes unchanged when the connection is open.
  void Write(const QByteArray& bytes);
  void SetOnWrite(TWriteEvent handler) { fOnWrite = std::move(handler); }

 protected:
  void SendConnectionRequest() override;

 private:
  TWriteEvent fOnWrite;
};

class TMatrixDevice : public QObject {
 public:
  using TNotifyEvent = std::function<void(TMatrixDevice* sender)>;
  using TReceivedEvent = std::function<void(TMatrixDevice* sender, const QByteArray& bytes)>;

  static inline const QString kDefaultName = QStringLiteral("MatrixDevice");
  static constexpr TMatrixSupported kDefaultModel = BrellinCo_Tern;
  static constexpr int kDefaultId = 1;
  static inline const QString kDefaultRemoteAddress = QStringLiteral("192.168.0.10");
  static constexpr int kDefaultRemotePort = 10500;

  // With a commander the driver logs (the commander must outlive the matrix).
  explicit TMatrixDevice(TLogCommander* logCommander = nullptr);
  ~TMatrixDevice() override;
  TMatrixDevice(const TMatrixDevice&) = delete;
  TMatrixDevice& operator=(const TMatrixDevice&) = delete;

  // Puts the router into the state the console expects [nothing in the base class].
  virtual void SetInitialState() {}
  // Connects an input to an output. False, with the reason logged, when nothing was sent or
  // queued: a link outside the model's limits, or the base class.
  virtual bool SetInputToOutput(const TMatrixLink& link);

  QString GetName() const { return fName; }
  void SetName(const QString& value) { fName = value; }
  TMatrixSupported GetMType() const { return fMType; }
  void SetMType(TMatrixSupported value) { fMType = value; }
  int GetId() const { return fId; }
  void SetId(int value) { fId = value; }
  const TMatrixModel& Model() const { return MatrixModel(fMType); }
  TMatrixComDriver* GetDriver() const { return fDriver.get(); }

  void SetOnDeviceConnectionChange(TNotifyEvent handler) { fOnDeviceConnectionChange = std::move(handler); }
  // Every reception the driver passes on (raw mode only; answers are never interpreted).
  void SetOnReceived(TReceivedEvent handler) { fOnReceived = std::move(handler); }

  // Child element NodeName of Node (Node itself when NodeName is empty) with "Name", "Type",
  // "Id", "RemoteAddress", "RemotePort", in this order.
  void WriteObject(const QString& nodeName, QDomElement node) const;
  // Key by key, each key's default on any error. An address is dotted IPv4 and a port
  // 1..65535, never a name to resolve. An unknown type reads as model 0 and is logged with
  // the router's name, to Log when given (else the driver's unit).
  void ReadObject(const QDomElement& node, TLogUnit* log = nullptr);

 protected:
  // Vendor constructors: name, model, id and connection; the ping text is the vendor's.
  void Configure(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
                 const QByteArray& pingText);
  // True when the link is within 1..maxInputs and 1..maxOutputs; otherwise logs the refusal.
  bool CheckLink(const TMatrixLink& link) const;
  void Send(const QByteArray& bytes) { fDriver->Write(bytes); }
  void LogText(const QString& tag, const QString& text) const;

  // A reception [nothing]; the Altinex buffer sends its next command here.
  virtual void OnReception() {}
  // The connection changed, before the event is raised [nothing].
  virtual void OnConnectionInfoChanged(TConnectionInfo /*info*/) {}

 private:
  void OnDriverConnectionChange();

  QString fName = kDefaultName;
  TMatrixSupported fMType = kDefaultModel;
  int fId = kDefaultId;
  std::unique_ptr<TMatrixComDriver> fDriver;
  TNotifyEvent fOnDeviceConnectionChange;
  TReceivedEvent fOnReceived;
};
