#include "SierraMatrix.h"

TSierraMatrix::TSierraMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                             int remotePort, TLogCommander* logCommander)
    : TMatrixDevice(logCommander) {
  // "**!!" is the ping; a route gives output then input, so input 3 to output 12 sends "**Y12,3!!"
  // LF.
  Configure(name, model, id, remoteAddress, remotePort, "**!!");
}

bool TSierraMatrix::SetInputToOutput(const TMatrixLink& link) {
  if (!CheckLink(link)) return false;
  Send("**Y" + QByteArray::number(link.output) + ',' + QByteArray::number(link.input) + "!!\n");
  return true;
}
