#include "TernMatrix.h"

namespace {
// Matrix operation of the switcher: the first half resets its mode, the second sets it up.
const QByteArray kFirstHalf[] = {"0et", "0N", "0G"};
const QByteArray kSecondHalf[] = {"0yA", "1MM", "1yQ", "1yG", "0yd", "0Z", "0z", "0eV", "0PC", "0eC"};
}  // namespace

TTernMatrix::TTernMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                         int remotePort, TLogCommander* logCommander)
    : TMatrixDevice(logCommander) {
  Configure(name, model, id, remoteAddress, remotePort, "?");
  fPauseTimer.setSingleShot(true);
  fPauseTimer.setTimerType(Qt::PreciseTimer);
  // The timer only posts the step, which then runs outside the timer's own slot.
  connect(&fPauseTimer, &QTimer::timeout, this,
          [this] { QMetaObject::invokeMethod(this, [this] { ContinueInitialState(); }, Qt::QueuedConnection); });
}

void TTernMatrix::SetInitialState() {
  for (const QByteArray& command : kFirstHalf) Send(command);
  fRestOfInitialState.Start(kPauseMs);
  fPauseTimer.start(kPauseMs);
}

void TTernMatrix::ContinueInitialState() {
  if (!fRestOfInitialState.Pending()) return;
  if (!fRestOfInitialState.Expired()) {
    fPauseTimer.start(static_cast<int>(qMax<qint64>(1, fRestOfInitialState.RemainingMs())));
    return;
  }
  fRestOfInitialState.Cancel();
  if (GetDriver()->GetConnectionInfo() != ciReady) return;
  for (const QByteArray& command : kSecondHalf) Send(command);
}

void TTernMatrix::OnConnectionInfoChanged(TConnectionInfo info) {
  // The rest belongs to the connection the first half went on.
  if (info != ciReady) {
    fRestOfInitialState.Cancel();
    fPauseTimer.stop();
  }
}

bool TTernMatrix::SetInputToOutput(const TMatrixLink& link) {
  if (!CheckLink(link)) return false;
  // The model has two outputs, so CheckLink leaves only these two.
  Send(QByteArray::number(link.input) + (link.output == 1 ? "CN" : "cn"));
  return true;
}
