#pragma once
// TComPort2: the program's RS-232 port on QSerialPort, on the main thread. Received bytes
// reach the owner either as they come (raw mode) or cut after a terminator, always from a
// deferred call (KvDeferCall) and never from inside the port's notification: an owner may
// run a nested event loop (a message box) while it handles them, and the port must go on
// being read. Writes are queued by the serial port and go out complete and in the order
// they were sent.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>
#include <stdexcept>

#include "kvEvent.h"

class TLogUnit;

enum TParity { ptNONE = 0, ptODD = 1, ptEVEN = 2, ptMARK = 3, ptSPACE = 4 };
enum TStopBit { sbONE = 0, sbONE5 = 1, snTWO = 2 };
enum TReceiveMode { rmRAW = 0, rmTERM = 1 };

class EComError : public std::runtime_error {
 public:
  explicit EComError(const QString& message) : std::runtime_error(message.toStdString()), fMessage(message) {}
  const QString& Message() const { return fMessage; }

 private:
  QString fMessage;
};

// True when name can only denote a serial device: a clean "/dev/tty..." or "/dev/pts/<n>"
// path, or a port that the system lists as a serial port (by name or by path).
bool IsSerialDeviceName(const QString& name);

class TComPort2 : public QObject {
  Q_OBJECT
 public:
  using TReceiveCallBack = std::function<void(const QByteArray& data)>;
  using TNotifyEvent = std::function<void(TComPort2* sender)>;

  // A terminated-mode line longer than this is dropped whole.
  static constexpr qsizetype kMaxPendingLine = 64 * 1024;
  // Bytes read but not handed on yet; past this the oldest are dropped (and logged).
  static constexpr qsizetype kMaxPendingReceive = 1024 * 1024;

  explicit TComPort2(QObject* parent = nullptr);
  ~TComPort2() override;

  // Throws EComError "TCOMPORT : cannot open <port>" CR LF <reason> when the device
  // cannot be opened (an empty port name included). Does nothing when already open.
  void Open();
  void Close();
  // Queues the bytes for writing; nothing on a closed port.
  void Send(const QByteArray& data);
  // Purges both directions and clears DTR and RTS.
  void ClearComm();
  // 1 raises DTR, 0 drops it, other values are ignored. Lines a device lacks are logged.
  void SetDTR(int value);

  QString GetPort() const { return fPortID; }
  void SetPort(const QString& value) { fPortID = value; }
  bool GetOpened() const { return fOpen; }
  quint32 GetBaud() const { return fBaud; }
  void SetBaud(quint32 value);
  quint8 GetDataBits() const { return fDataBits; }
  void SetDataBits(quint8 value);
  TParity GetParity() const { return fParity; }
  void SetParity(TParity value);
  TStopBit GetStopBits() const { return fStopBits; }
  void SetStopBits(TStopBit value);
  quint32 GetWinQSizeIn() const { return fWinQSizeIn; }
  void SetWinQSizeIn(quint32 value);
  quint32 GetWinQSizeOut() const { return fWinQSizeOut; }
  void SetWinQSizeOut(quint32 value) { fWinQSizeOut = value; }
  TReceiveMode GetReceiveMode() const { return fReceiveMode; }
  void SetReceiveMode(TReceiveMode value) { fReceiveMode = value; }

  // The terminator as character codes: "#13#10" is CR LF. A part that is not a character
  // code restores CR LF and throws "Illegal terminator String." ...; an empty result
  // throws "Terminator String cannot be empty!" and keeps the terminator in use.
  void SetTerminator(const QString& text);
  QString GetTerminator() const;
  QByteArray GetTerminatorBytes() const { return fTerminator; }

  void SetReceiveCallBack(TReceiveCallBack callBack) { fReceiveCallBack = std::move(callBack); }
  void SetOnPortOpen(TNotifyEvent handler) { KvSetHandler(fOnPortOpen, std::move(handler), Q_FUNC_INFO); }
  void SetOnPortClose(TNotifyEvent handler) { KvSetHandler(fOnPortClose, std::move(handler), Q_FUNC_INFO); }
  void SetOnError(TNotifyEvent handler) { KvSetHandler(fOnError, std::move(handler), Q_FUNC_INFO); }
  // Optional log unit of the owner, for line failures (may be null).
  void SetLogger(TLogUnit* logger) { fLogger = logger; }

 private:
  void ReceiveNotify();
  void DeliverReceived();
  void ErrorNotify(QSerialPort::SerialPortError error);
  void ApplyLineSettings();
  void SetLine(const char* line, bool ok);
  void DropOverlongLine(qsizetype size);

  QString fPortID;
  quint32 fBaud = 9600;
  quint8 fDataBits = 8;
  TParity fParity = ptNONE;
  TStopBit fStopBits = sbONE;
  TReceiveMode fReceiveMode = rmTERM;
  bool fOpen = false;
  TReceiveCallBack fReceiveCallBack;
  TNotifyEvent fOnError;
  TNotifyEvent fOnPortOpen;
  TNotifyEvent fOnPortClose;
  quint32 fWinQSizeIn = 8192;
  quint32 fWinQSizeOut = 8192;
  QByteArray fTerminator = "\r\n";
  QByteArray fRxBuf;
  QByteArray fReceived;           // read from the port, waiting for the posted delivery
  bool fDeliveryPosted = false;

  QSerialPort* fSerial;
  TLogUnit* fLogger = nullptr;
  bool fExpectLineErrors = false;  // modem-line calls a device may not support
  bool fDiscardingLine = false;  // inside a line already dropped as too long
};
