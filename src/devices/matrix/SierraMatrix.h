#pragma once
// TSierraMatrix: "**!!" pings; a route names the output first: "**Y12,3!!" LF connects
// input 3 to output 12. No initial state.

#include "MatrixDevice.h"

class TSierraMatrix : public TMatrixDevice {
 public:
  TSierraMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
                TLogCommander* logCommander = nullptr);

  bool SetInputToOutput(const TMatrixLink& link) override;
};
