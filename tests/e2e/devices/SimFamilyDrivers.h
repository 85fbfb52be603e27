#pragma once
// The console's family drivers as the simulator tests and benchmark use them: the
// supervisor timer is parked (tests step ConnectionProcess/OnTimerUpdate with the fake
// clock), and the Tern2 driver sends sets from the start and counts debug lines.

#include "PavoComDriver.h"
#include "Tern2Driver.h"
#include "TernComDriver.h"

inline constexpr int kParkedSupervisorMs = 3600 * 1000;

template <class TFamilyDriver>
class TParkedComDriver : public TFamilyDriver {
 public:
  TParkedComDriver() { this->SetSupervisorInterval(kParkedSupervisorMs); }
};
using TSimTestTernDriver = TParkedComDriver<TTernComDriver>;
using TSimTestPavoDriver = TParkedComDriver<TPavoComDriver>;

class TSimTestTern2Driver : public TTern2Driver {
 public:
  TSimTestTern2Driver() {
    SetSupervisorInterval(kParkedSupervisorMs);
    SetFilterSend(false);  // the multi-driver's part
  }

  int debugLines = 0;

 protected:
  void OnDeviceComDriverAfterDebugReceived(TDeviceComDriver* sender, const QByteArray& text) override {
    ++debugLines;
    TTern2Driver::OnDeviceComDriverAfterDebugReceived(sender, text);
  }
};
