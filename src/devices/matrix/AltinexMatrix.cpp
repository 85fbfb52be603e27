/*
 * Spaces route commands to the router. SetInputToOutput queues them, SendCommandFromBuffer sends
 * at most one per spacing period, and the single-shot timer or the next reception drives the rest
 * of the queue. SetInitialState empties the queue first.
 */
#include "AltinexMatrix.h"

#include "kvClock.h"

TAltinexMatrix::TAltinexMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                               int remotePort, TLogCommander* logCommander)
    : TMatrixDevice(logCommander) {
  Configure(name, model, id, remoteAddress, remotePort, "[VERN]");
  GetDriver()->SetConMode(cmRAW);
  fSpacingTimer.setSingleShot(true);
  fSpacingTimer.setTimerType(Qt::PreciseTimer);
  // The timer only posts the step, which then runs outside the timer's own slot.
  connect(&fSpacingTimer, &QTimer::timeout, this,
          [this] { QMetaObject::invokeMethod(this, [this] { SendCommandFromBuffer(); }, Qt::QueuedConnection); });
}

void TAltinexMatrix::SetInitialState() {
  fCommandSendBuffer.clear();
  fSpacingTimer.stop();
  Send("[UID1]");
  Send("[SEL0]");
  // Stamping after the two setup commands makes the first route wait the full spacing.
  Stamp();
}

bool TAltinexMatrix::SetInputToOutput(const TMatrixLink& link) {
  if (!CheckLink(link)) return false;
  // With 16 waiting, the oldest route is logged and dropped so that the newest always gets in.
  if (fCommandSendBuffer.size() >= kMaxWaitingCommands) {
    LogText("SetInputToOutput", QStringLiteral("buffer full, dropped %1").arg(QString::fromLatin1(fCommandSendBuffer.front())));
    fCommandSendBuffer.pop_front();
  }
  fCommandSendBuffer.push_back(QByteArray("[I") + QByteArray::number(link.input).rightJustified(2, '0') + "O" +
                               QByteArray::number(link.output).rightJustified(2, '0') + "]");
  SendCommandFromBuffer();
  return true;
}

void TAltinexMatrix::SendCommandFromBuffer() {
  // A closed connection leaves the commands queued.
  if (fCommandSendBuffer.empty() || !GetDriver()->GetOpened()) return;
  const qint64 elapsed = KorvaClock::NowMs() - fTimeLastCommand;
  // Before the first Stamp, fCommandSent is false, so the first command goes at once. Otherwise,
  // 20 ms after the last command the timer is armed for the remaining 30 ms; a timer that is
  // already armed is left alone.
  if (fCommandSent && elapsed < kCommandSpacingMs) {
    if (!fSpacingTimer.isActive()) fSpacingTimer.start(static_cast<int>(kCommandSpacingMs - elapsed));
    return;
  }
  const QByteArray command = fCommandSendBuffer.front();
  fCommandSendBuffer.pop_front();
  Stamp();
  Send(command);
  if (!fCommandSendBuffer.empty()) fSpacingTimer.start(static_cast<int>(kCommandSpacingMs));
}

void TAltinexMatrix::Stamp() {
  fTimeLastCommand = KorvaClock::NowMs();
  fCommandSent = true;
}
