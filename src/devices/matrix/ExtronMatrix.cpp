/*
 * Router driver that pings with "S" LF and sends each checked route at once as "input*output!" LF,
 * unpadded, with no queue or spacing.
 */
#include "ExtronMatrix.h"

TExtronMatrix::TExtronMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                             int remotePort, TLogCommander* logCommander)
    : TMatrixDevice(logCommander) {
  Configure(name, model, id, remoteAddress, remotePort, "S\n");
}

bool TExtronMatrix::SetInputToOutput(const TMatrixLink& link) {
  if (!CheckLink(link)) return false;
  Send(QByteArray::number(link.input) + '*' + QByteArray::number(link.output) + "!\n");
  return true;
}
