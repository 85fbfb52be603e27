#pragma once
// TPurelinkMatrix: fixed-width commands addressed to the router's id: "!010130*" pings
// router 1, "!010101010304*" routes its input 3 to output 4. No initial state. An id
// outside 0..99 would not fit its two digits, so no route is sent to it.

#include "MatrixDevice.h"

class TPurelinkMatrix : public TMatrixDevice {
 public:
  static constexpr int kMaxId = 99;

  TPurelinkMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
                  TLogCommander* logCommander = nullptr);

  bool SetInputToOutput(const TMatrixLink& link) override;
};
