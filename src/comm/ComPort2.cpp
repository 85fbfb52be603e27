#include "ComPort2.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <utility>

#include "LogUnit.h"
#include "kvDeferredCalls.h"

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
  fOnPortClose = nullptr;
  fOnError = nullptr;
  fReceiveCallBack = nullptr;
  Close();
}

void TComPort2::Open() {
  if (fOpen) return;
  if (fPortID.isEmpty()) throw EComError("TCOMPORT : cannot open " + fPortID + "\r\nNo port name");
  fSerial->setPortName(fPortID);
  if (!fSerial->open(QIODevice::ReadWrite)) {
    const QString reason = fSerial->errorString();
    fSerial->clearError();
    throw EComError("TCOMPORT : cannot open " + fPortID + "\r\n" + reason);
  }
  fRxBuf.clear();
  fReceived.clear();
  fDiscardingLine = false;
  ApplyLineSettings();
  fOpen = true;
  if (fOnPortOpen) fOnPortOpen(this);
}

void TComPort2::Close() {
  if (!fOpen) return;
  fOpen = false;
  // Hand what is still queued to the device before letting go of it.
  if (fSerial->bytesToWrite() > 0) fSerial->flush();
  fSerial->close();
  fSerial->clearError();
  fRxBuf.clear();
  fReceived.clear();
  fDiscardingLine = false;
  if (fOnPortClose) fOnPortClose(this);
}

void TComPort2::Send(const QByteArray& data) {
  if (!fOpen || data.isEmpty()) return;
  // The serial port keeps whatever the device does not take at once and writes it,
  // in order, as the line drains.
  if (fSerial->write(data) != data.size()) KvLog(fLogger, "ComPort", "Write failed on " + fPortID + " : " + fSerial->errorString());
}

void TComPort2::ClearComm() {
  if (!fOpen) return;
  fSerial->clear(QSerialPort::AllDirections);
  fRxBuf.clear();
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
  if (!fOpen || (value != 0 && value != 1)) return;
  fExpectLineErrors = true;
  const bool ok = fSerial->setDataTerminalReady(value == 1);
  fExpectLineErrors = false;
  SetLine("DTR", ok);
}

void TComPort2::SetLine(const char* line, bool ok) {
  if (ok) return;
  // Pseudo-terminals and some USB adapters have no modem lines: the link works without them.
  KvLog(fLogger, "ComPort", QString("%1 not available on %2 : %3").arg(line, fPortID, fSerial->errorString()));
  fSerial->clearError();
}

void TComPort2::SetBaud(quint32 value) {
  fBaud = value;
  if (fOpen) ApplyLineSettings();
}

void TComPort2::SetDataBits(quint8 value) {
  fDataBits = value;
  if (fOpen) ApplyLineSettings();
}

void TComPort2::SetParity(TParity value) {
  fParity = value;
  if (fOpen) ApplyLineSettings();
}

void TComPort2::SetStopBits(TStopBit value) {
  fStopBits = value;
  if (fOpen) ApplyLineSettings();
}

void TComPort2::SetWinQSizeIn(quint32 value) {
  fWinQSizeIn = value;
  if (fOpen) fSerial->setReadBufferSize(fWinQSizeIn);
}

void TComPort2::ApplyLineSettings() {
  fExpectLineErrors = true;
  bool ok = fSerial->setBaudRate(qint32(qMin<quint32>(fBaud, INT32_MAX)));
  ok = fSerial->setDataBits(QSerialPort::DataBits(qBound<int>(5, fDataBits, 8))) && ok;
  ok = fSerial->setParity(ToQtParity(fParity)) && ok;
  ok = fSerial->setStopBits(ToQtStopBits(fStopBits)) && ok;
  ok = fSerial->setFlowControl(QSerialPort::NoFlowControl) && ok;
  fExpectLineErrors = false;
  if (!ok) {
    KvLog(fLogger, "ComPort", "Line settings refused on " + fPortID + " : " + fSerial->errorString());
    fSerial->clearError();
  }
  // A bounded read buffer: when it is full the rest waits in the device's queue.
  fSerial->setReadBufferSize(fWinQSizeIn);
}

void TComPort2::ReceiveNotify() {
  // Read and return: Qt does not report new bytes again while this slot runs.
  fReceived.append(fSerial->readAll());
  if (fReceived.size() > kMaxPendingReceive) {
    KvLog(fLogger, "ComPort", QString("Dropped %1 received bytes on %2, not handled in time")
                                  .arg(fReceived.size() - kMaxPendingReceive)
                                  .arg(fPortID));
    fReceived = fReceived.right(kMaxPendingReceive);
  }
  if (fDeliveryPosted || fReceived.isEmpty()) return;
  fDeliveryPosted = true;
  KvDeferCall(this, [this] { DeliverReceived(); });
}

void TComPort2::DeliverReceived() {
  fDeliveryPosted = false;
  const QByteArray data = std::exchange(fReceived, QByteArray());
  if (!fOpen || !fReceiveCallBack || data.isEmpty()) return;
  if (fReceiveMode == rmRAW) {
    fReceiveCallBack(data);
    return;
  }
  fRxBuf.append(data);
  // Every complete chunk goes out now; a chunk left waiting would only go with the next byte.
  qsizetype end;
  while (fOpen && fReceiveCallBack && (end = fRxBuf.indexOf(fTerminator)) >= 0) {
    const QByteArray chunk = fRxBuf.left(end + fTerminator.size());
    fRxBuf.remove(0, chunk.size());
    if (fDiscardingLine || chunk.size() > kMaxPendingLine) {
      // The end of an overlong line: never hand on a part of it as if it were whole.
      if (!fDiscardingLine) DropOverlongLine(chunk.size());
      fDiscardingLine = false;
      continue;
    }
    fReceiveCallBack(chunk);
  }
  if (fRxBuf.size() > kMaxPendingLine) {
    if (!fDiscardingLine) DropOverlongLine(fRxBuf.size());
    fDiscardingLine = true;
    // Keep the tail that could still hold the start of a terminator.
    fRxBuf = fRxBuf.right(fTerminator.size() - 1);
  }
}

void TComPort2::DropOverlongLine(qsizetype size) {
  KvLog(fLogger, "ComPort", QString("Dropped a line of more than %1 bytes on %2").arg(size).arg(fPortID));
}

void TComPort2::ErrorNotify(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError || fExpectLineErrors) return;
  KvLog(fLogger, "ComPort", "Error on " + fPortID + " : " + fSerial->errorString());
  if (error == QSerialPort::ResourceError && fOpen) {
    // The device went away (unplugged adapter): the port is no longer usable.
    Close();
  }
  if (fOnError) fOnError(this);
}

void TComPort2::SetTerminator(const QString& text) {
  QByteArray terminator;
  const QStringList parts = text.mid(1).split('#');
  for (const QString& part : parts) {
    if (part.isEmpty()) continue;
    bool ok = false;
    const int code = part.toInt(&ok);
    if (!ok || code < 0 || code > 255) {
      fTerminator = "\r\n";
      throw EComError(
          "Illegal terminator String.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10");
    }
    terminator.append(char(code));
  }
  if (terminator.isEmpty()) throw EComError("Terminator String cannot be empty!");
  fTerminator = terminator;
}

QString TComPort2::GetTerminator() const {
  QString text;
  for (char c : fTerminator) text += '#' + QString::number(quint8(c));
  return text;
}
