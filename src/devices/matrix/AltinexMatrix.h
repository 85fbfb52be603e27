#pragma once
// TAltinexMatrix: the router takes at most one command per kCommandSpacingMs. Routes wait in
// a bounded buffer (the oldest goes when it is full); each reception sends the next one
// when the spacing allows, and a timer sends it at the latest kCommandSpacingMs after the
// previous one, so a silent router still gets every switch in time. The driver runs raw.

#include <QTimer>
#include <deque>

#include "MatrixDevice.h"

class TAltinexMatrix : public TMatrixDevice {
 public:
  static constexpr std::size_t kMaxWaitingCommands = 16;
  static constexpr qint64 kCommandSpacingMs = 50;

  TAltinexMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
                 TLogCommander* logCommander = nullptr);

  // Empties the buffer, sends "[UID1]" and "[SEL0]" back to back and stamps the time.
  void SetInitialState() override;
  // Queues "[I03O04]" and sends it when the spacing allows.
  bool SetInputToOutput(const TMatrixLink& link) override;

  // Sends the oldest waiting command when the connection is open and kCommandSpacingMs have
  // passed since the last one; otherwise arms the timer for when they will have.
  void SendCommandFromBuffer();
  const std::deque<QByteArray>& CommandSendBuffer() const { return fCommandSendBuffer; }

 protected:
  void OnReception() override { SendCommandFromBuffer(); }

 private:
  void Stamp();

  std::deque<QByteArray> fCommandSendBuffer;
  qint64 fTimeLastCommand = 0;
  bool fCommandSent = false;
  QTimer fSpacingTimer;
};
