#pragma once
// TExtronMatrix: "S" LF pings, "3*12!" LF routes input 3 to output 12. No initial state.

#include "MatrixDevice.h"

class TExtronMatrix : public TMatrixDevice {
 public:
  TExtronMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
                TLogCommander* logCommander = nullptr);

  bool SetInputToOutput(const TMatrixLink& link) override;
};
