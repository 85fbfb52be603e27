/*
 * Builds the fixed-width PureLink commands from two-digit fields. A route checks the id, then the
 * link, before sending: id 7, input 3, output 12 sends "!010701010312*".
 */
#include "PureLinkMatrix.h"

namespace {
QByteArray TwoDigits(int value) { return QByteArray::number(value).rightJustified(2, '0'); }
}  // namespace

TPurelinkMatrix::TPurelinkMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                                 int remotePort, TLogCommander* logCommander)
    : TMatrixDevice(logCommander) {
  Configure(name, model, id, remoteAddress, remotePort, "!01" + TwoDigits(id) + "30*");
}

bool TPurelinkMatrix::SetInputToOutput(const TMatrixLink& link) {
  // An id outside 0..99 would widen its field and shift every later digit.
  if (GetId() < 0 || GetId() > kMaxId) {
    LogText("SetInputToOutput", QStringLiteral("router id %1 is outside 0..%2: input %3 to output %4 not sent")
                                    .arg(GetId())
                                    .arg(kMaxId)
                                    .arg(link.input)
                                    .arg(link.output));
    return false;
  }
  if (!CheckLink(link)) return false;
  Send("!01" + TwoDigits(GetId()) + "0101" + TwoDigits(link.input) + TwoDigits(link.output) + "*");
  return true;
}
