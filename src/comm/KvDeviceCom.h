#pragma once
// TDeviceComDriver: the transport side of a second-generation device: connection
// settings, open and close, sending, and the cutting of received CR LF lines into
// commands. A line is the answer code followed by the list indices and the value, all
// separated by commas ("iK2,1,13", "DEV71"); a line that cannot be read so is a debug
// line. There is no supervision or logging of the protocol at this level (TDeviceDriver).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "ComTransport.h"
#include "KvDeviceType.h"
#include "KvDeviceVar.h"
#include "LineAssembler.h"
#include "kvEvent.h"

class TLogUnit;

// One received command: "iK2,1,13" is name "iK", list index (2, 1), value 13. The value
// is as received; the driver checks it against 0..65535.
struct TDeviceCommand {
  QByteArray Name;
  TListIndex ListIndex;
  int Value = 0;
};

class TDeviceComDriver : public QObject {
 public:
  using TNotifyEvent = std::function<void(TDeviceComDriver* sender)>;
  using TCommandReceivedEvent =
      std::function<void(TDeviceComDriver* sender, const QByteArray& cmd, const TListIndex& listIndex, int value)>;
  using TDebugReceivedEvent = std::function<void(TDeviceComDriver* sender, const QByteArray& text)>;

  explicit TDeviceComDriver(QObject* parent = nullptr);
  ~TDeviceComDriver() override;

  // Opens the transport of ConType (see TComTransport::Open); ctNONE closes all, false.
  bool Open();
  void Close();
  bool GetOpened() const { return fTransport.GetOpened(); }
  bool IsTCPConnected() const { return fTransport.IsTCPConnected(); }
  // Writes the text unchanged when open; false when nothing was written.
  bool Send(const QByteArray& text);

  // Settings: an open driver is closed, changed, reported and reopened.
  TConnectionType GetConType() const { return fTransport.GetConType(); }
  void SetConType(TConnectionType value);
  TConnectionMode GetConMode() const { return fConMode; }
  void SetConMode(TConnectionMode value);
  // A serial port number, mapped to a device by the program settings.
  QString GetComPort() const { return fTransport.GetComPort(); }
  void SetComPort(const QString& value);
  quint32 GetBaudRate() const { return fTransport.GetBaudRate(); }
  void SetBaudRate(quint32 value) { fTransport.SetBaudRate(value); }
  int GetIPLocalPort() const { return fTransport.GetIPLocalPort(); }
  void SetIPLocalPort(int value);
  QString GetIPRemoteAddress() const { return fTransport.GetIPRemoteAddress(); }
  void SetIPRemoteAddress(const QString& value);
  int GetIPRemotePort() const { return fTransport.GetIPRemotePort(); }
  void SetIPRemotePort(int value);

  // The path of every received read: appended to the reception buffer and, in cmVAR
  // mode, cut into commands and debug lines. In cmRAW mode the text is only collected.
  void ProcessReceived(const QByteArray& data);
  // Text received and not yet parsed (bounded to 8192 bytes).
  QByteArray GetReceptionBuffer() const { return receptionBuffer.Pending().toByteArray(); }

  // The tokeniser: inserts a comma before the first digit of the line (its last character
  // excepted; without one, before the last character), splits at the commas and reads the
  // name, the indices and the value. False for a debug line.
  static bool ParseLine(QByteArrayView line, TDeviceCommand& command);

  // Optional log unit for the transport's own troubles (not owned).
  void SetLogUnit(TLogUnit* unit) { fLogUnit = unit; }

  // TDeviceDriver binds these to itself; other owners use the driver's events.
  void SetOnConTypeChange(TNotifyEvent handler) { KvSetHandler(fConTypeChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnConModeChange(TNotifyEvent handler) { KvSetHandler(fConModeChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPLocalPortChange(TNotifyEvent handler) { KvSetHandler(fOnIPLocalPortChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPRemoteAddressChange(TNotifyEvent handler) { KvSetHandler(fOnIPRemoteAddressChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnIPRemotePortChange(TNotifyEvent handler) { KvSetHandler(fOnIPRemotePortChange, std::move(handler), Q_FUNC_INFO); }
  // A TCP failure: refused or reset connection, orderly close by the device, failed write.
  void SetOnConnectionError(TNotifyEvent handler) { KvSetHandler(fOnConnectionError, std::move(handler), Q_FUNC_INFO); }
  // A TCP connection came up.
  void SetOnConnected(TNotifyEvent handler) { KvSetHandler(fOnConnected, std::move(handler), Q_FUNC_INFO); }
  void SetOnCommandReceived(TCommandReceivedEvent handler) { KvSetHandler(fOnCommandReceived, std::move(handler), Q_FUNC_INFO); }
  void SetOnDebugReceived(TDebugReceivedEvent handler) { KvSetHandler(fOnDebugReceived, std::move(handler), Q_FUNC_INFO); }
  // Raised once a received chunk has been handed out line by line.
  void SetOnReceptionDone(TNotifyEvent handler) { KvSetHandler(fOnReceptionDone, std::move(handler), Q_FUNC_INFO); }

 private:
  void ParseReception();
  void ChangeSetting(const std::function<void()>& apply, const TNotifyEvent& changed);
  void Log(const QString& tag, const QString& text) const;

  TLineAssembler receptionBuffer;
  TComTransport fTransport;
  TConnectionMode fConMode = cmVAR;
  TLogUnit* fLogUnit = nullptr;

  TNotifyEvent fConTypeChange, fConModeChange, fOnIPLocalPortChange, fOnIPRemoteAddressChange, fOnIPRemotePortChange,
      fOnConnectionError, fOnConnected;
  TCommandReceivedEvent fOnCommandReceived;
  TDebugReceivedEvent fOnDebugReceived;
  TNotifyEvent fOnReceptionDone;
};
