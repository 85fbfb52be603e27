#include "ComPort2.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <utility>

#include "LogUnit.h"

namespace {

QSerialPort::Parity ToQtParity(TParity parity) {
  switch (parity) {
    case ptODD: return QSerialPort::OddParity;
    case ptEVEN: return QSerialPort::EvenParity;
    case ptMARK: return QSerialPort::MarkParity;
    case ptSPACE: return QSerialPort::SpaceParity;
    case ptNONE: break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQtStopBits(TStopBit stopBits) {
  switch (stopBits) {
    case sbONE5: return QSerialPort::OneAndHalfStop;
    case snTWO: return QSerialPort::TwoStop;
    case sbONE: break;
  }
  return QSerialPort::OneStop;
}

}  // namespace

bool IsSerialDeviceName(const QString& name) {
  if (name.isEmpty()) return false;
  static const QRegularExpression devicePath(QStringLiteral("^/dev/(tty[A-Za-z0-9_.-]+|pts/[0-9]+)$"));
  if (QDir::cleanPath(name) == name && devicePath.match(name).hasMatch()) return true;
  const auto ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& port : ports)
    if (port.portName() == name || port.systemLocation() == name) return true;
  return false;
}

TComPort2::TComPort2(QObject* parent) : QObject(parent), fSerial(new QSerialPort(this)) {
  connect(fSerial, &QSerialPort::readyRead, this, &TComPort2::ReceiveNotify);
  connect(fSerial, &QSerialPort::errorOccurred, this, &TComPort2::ErrorNotify);
}

TComPort2::~TComPort2() {
  // The owner is being destroyed: close quietly, without calling back into it.
  FOnPortClose = nullptr;
  FOnError = nullptr;
  FReceiveCallBack = nullptr;
  Close();
}

void TComPort2::Open() {
  if (FOpen) return;
  if (FPortID.isEmpty()) throw EComError("TCOMPORT : cannot open " + FPortID + "\r\nNo port name");
  fSerial->setPortName(FPortID);
  if (!fSerial->open(QIODevice::ReadWrite)) {
    const QString reason = fSerial->errorString();
    fSerial->clearError();
    throw EComError("TCOMPORT : cannot open " + FPortID + "\r\n" + reason);
  }
  RxBuf.clear();
  fReceived.clear();
  fDiscardingLine = false;
  ApplyLineSettings();
  FOpen = true;
  if (FOnPortOpen) FOnPortOpen(this);
}

void TComPort2::Close() {
  if (!FOpen) return;
  FOpen = false;
  // Hand what is still queued to the device before letting go of it.
  if (fSerial->bytesToWrite() > 0) fSerial->flush();
  fSerial->close();
  fSerial->clearError();
  RxBuf.clear();
  fReceived.clear();
  fDiscardingLine = false;
  if (FOnPortClose) FOnPortClose(this);
}

void TComPort2::Send(const QByteArray& data) {
  if (!FOpen || data.isEmpty()) return;
  // The serial port keeps whatever the device does not take at once and writes it,
  // in order, as the line drains.
  if (fSerial->write(data) != data.size()) KvLog(fLogger, "ComPort", "Write failed on " + FPortID + " : " + fSerial->errorString());
}

void TComPort2::ClearComm() {
  if (!FOpen) return;
  fSerial->clear(QSerialPort::AllDirections);
  RxBuf.clear();
  fReceived.clear();
  fDiscardingLine = false;
  fExpectLineErrors = true;
  const bool dtr = fSerial->setDataTerminalReady(false);
  const bool rts = fSerial->setRequestToSend(false);
  fExpectLineErrors = false;
  SetLine("DTR", dtr);
  SetLine("RTS", rts);
}

void TComPort2::SetDTR(int value) {
  if (!FOpen || (value != 0 && value != 1)) return;
  fExpectLineErrors = true;
  const bool ok = fSerial->setDataTerminalReady(value == 1);
  fExpectLineErrors = false;
  SetLine("DTR", ok);
}

void TComPort2::SetLine(const char* line, bool ok) {
  if (ok) return;
  // Pseudo-terminals and some USB adapters have no modem lines: the link works without them.
  KvLog(fLogger, "ComPort", QString("%1 not available on %2 : %3").arg(line, FPortID, fSerial->errorString()));
  fSerial->clearError();
}

void TComPort2::SetBaud(quint32 value) {
  FBaud = value;
  if (FOpen) ApplyLineSettings();
}

void TComPort2::SetDataBits(quint8 value) {
  FDataBits = value;
  if (FOpen) ApplyLineSettings();
}

void TComPort2::SetParity(TParity value) {
  FParity = value;
  if (FOpen) ApplyLineSettings();
}

void TComPort2::SetStopBits(TStopBit value) {
  FStopBits = value;
  if (FOpen) ApplyLineSettings();
}

void TComPort2::SetWinQSizeIn(quint32 value) {
  FWinQSizeIn = value;
  if (FOpen) fSerial->setReadBufferSize(FWinQSizeIn);
}

void TComPort2::ApplyLineSettings() {
  fExpectLineErrors = true;
  bool ok = fSerial->setBaudRate(qint32(qMin<quint32>(FBaud, INT32_MAX)));
  ok = fSerial->setDataBits(QSerialPort::DataBits(qBound<int>(5, FDataBits, 8))) && ok;
  ok = fSerial->setParity(ToQtParity(FParity)) && ok;
  ok = fSerial->setStopBits(ToQtStopBits(FStopBits)) && ok;
  ok = fSerial->setFlowControl(QSerialPort::NoFlowControl) && ok;
  fExpectLineErrors = false;
  if (!ok) {
    KvLog(fLogger, "ComPort", "Line settings refused on " + FPortID + " : " + fSerial->errorString());
    fSerial->clearError();
  }
  // A bounded read buffer: when it is full the rest waits in the device's queue.
  fSerial->setReadBufferSize(FWinQSizeIn);
}

void TComPort2::ReceiveNotify() {
  // Read and return: Qt does not report new bytes again while this slot runs.
  fReceived.append(fSerial->readAll());
  if (fReceived.size() > kMaxPendingReceive) {
    KvLog(fLogger, "ComPort", QString("Dropped %1 received bytes on %2, not handled in time")
                                  .arg(fReceived.size() - kMaxPendingReceive)
                                  .arg(FPortID));
    fReceived = fReceived.right(kMaxPendingReceive);
  }
  if (fDeliveryPosted || fReceived.isEmpty()) return;
  fDeliveryPosted = true;
  QMetaObject::invokeMethod(this, &TComPort2::DeliverReceived, Qt::QueuedConnection);
}

void TComPort2::DeliverReceived() {
  fDeliveryPosted = false;
  const QByteArray data = std::exchange(fReceived, QByteArray());
  if (!FOpen || !FReceiveCallBack || data.isEmpty()) return;
  if (FReceiveMode == rmRAW) {
    FReceiveCallBack(data);
    return;
  }
  RxBuf.append(data);
  // Every complete chunk goes out now; a chunk left waiting would only go with the next byte.
  qsizetype end;
  while (FOpen && FReceiveCallBack && (end = RxBuf.indexOf(FTerminator)) >= 0) {
    const QByteArray chunk = RxBuf.left(end + FTerminator.size());
    RxBuf.remove(0, chunk.size());
    if (fDiscardingLine || chunk.size() > kMaxPendingLine) {
      // The end of an overlong line: never hand on a part of it as if it were whole.
      if (!fDiscardingLine) DropOverlongLine(chunk.size());
      fDiscardingLine = false;
      continue;
    }
    FReceiveCallBack(chunk);
  }
  if (RxBuf.size() > kMaxPendingLine) {
    if (!fDiscardingLine) DropOverlongLine(RxBuf.size());
    fDiscardingLine = true;
    // Keep the tail that could still hold the start of a terminator.
    RxBuf = RxBuf.right(FTerminator.size() - 1);
  }
}

void TComPort2::DropOverlongLine(qsizetype size) {
  KvLog(fLogger, "ComPort", QString("Dropped a line of more than %1 bytes on %2").arg(size).arg(FPortID));
}

void TComPort2::ErrorNotify(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError || fExpectLineErrors) return;
  KvLog(fLogger, "ComPort", "Error on " + FPortID + " : " + fSerial->errorString());
  if (error == QSerialPort::ResourceError && FOpen) {
    // The device went away (unplugged adapter): the port is no longer usable.
    Close();
  }
  if (FOnError) FOnError(this);
}

void TComPort2::SetTerminator(const QString& text) {
  QByteArray terminator;
  const QStringList parts = text.mid(1).split('#');
  for (const QString& part : parts) {
    if (part.isEmpty()) continue;
    bool ok = false;
    const int code = part.toInt(&ok);
    if (!ok || code < 0 || code > 255) {
      FTerminator = "\r\n";
      throw EComError(
          "Illegal terminator String.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10");
    }
    terminator.append(char(code));
  }
  if (terminator.isEmpty()) throw EComError("Terminator String cannot be empty!");
  FTerminator = terminator;
}

QString TComPort2::GetTerminator() const {
  QString text;
  for (char c : FTerminator) text += '#' + QString::number(quint8(c));
  return text;
}
