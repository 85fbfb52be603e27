#pragma once
// TTernMatrix: a Tern-series switcher used as a two-output matrix. Routes are first-
// generation set commands ("3CN" to output 1, "3cn" to output 2). The initial state is two
// halves: the second leaves at least kPauseMs after the first, on the same connection,
// from a single-shot timer rather than a nested wait, so that a router removed or a link
// dropped during the pause is simply not continued (the next ciReady sends it all again).

#include <QTimer>

#include "MatrixDevice.h"
#include "kvClock.h"

class TTernMatrix : public TMatrixDevice {
 public:
  static constexpr int kPauseMs = 100;

  TTernMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress, int remotePort,
              TLogCommander* logCommander = nullptr);

  void SetInitialState() override;
  bool SetInputToOutput(const TMatrixLink& link) override;

  // Sends the second half once the pause is over and the connection is still the one the
  // first half went on; the timer runs it, tests step it on the fake clock.
  void ContinueInitialState();
  bool IsInitialStatePending() const { return fRestOfInitialState.Pending(); }

 protected:
  void OnConnectionInfoChanged(TConnectionInfo info) override;

 private:
  TkvDeadline fRestOfInitialState;
  QTimer fPauseTimer;
};
