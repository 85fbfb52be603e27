/*
 * Backs the transport interface with a serial port object. The constructor sets the baud rate, raw
 * reception and the logger, and each interface call forwards to the port.
 */
#include "KeyboardTransport.h"

#include "ComPort2.h"

TKeyboardSerialTransport::TKeyboardSerialTransport(TLogUnit* logger) : fComPort(std::make_unique<TComPort2>()) {
  fComPort->SetBaud(kBaud);
  fComPort->SetReceiveMode(rmRAW);
  fComPort->SetLogger(logger);
}

// Defined here, where TComPort2 is a complete type, as the unique_ptr deleter requires.
TKeyboardSerialTransport::~TKeyboardSerialTransport() = default;

bool TKeyboardSerialTransport::Open(const QString& port, QString& error) {
  fComPort->SetPort(port);
  try {
    fComPort->Open();
  } catch (const EComError& e) {
    // A failure to open arrives as an exception and is returned as false with its message.
    error = e.Message();
    return false;
  }
  return true;
}

void TKeyboardSerialTransport::Close() { fComPort->Close(); }
bool TKeyboardSerialTransport::IsOpen() const { return fComPort->GetOpened(); }
void TKeyboardSerialTransport::Send(const QByteArray& bytes) { fComPort->Send(bytes); }
void TKeyboardSerialTransport::SetDTR(bool raised) { fComPort->SetDTR(raised ? 1 : 0); }
void TKeyboardSerialTransport::SetReceiver(TReceiver receiver) { fComPort->SetReceiveCallBack(std::move(receiver)); }
