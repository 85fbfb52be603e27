#pragma once
// A Tern2 device for korva-probe, through the Tern2 driver: its sets go through the
// driver's flow control, with the send filter cleared as the multi-driver clears it.

#include <memory>

#include "ProbeDevice.h"
#include "Tern2Driver.h"

class TProbeTern2Device : public TProbeDriverDevice<TTern2Driver> {
 public:
  TProbeTern2Device();
  ~TProbeTern2Device() override;

  bool Open(const TConnectionSettings& address) override;
  void Close() override { fDriver->CloseConnection(); }

  TProbeVariable Variable(int var) const override;
  quint16 Value(int var, const TProbeElement& element) const override { return fDriver->GetVar(var, element); }
  void Send(int var, const TProbeElement& element, quint16 value) override { fDriver->SendVar(var, element, value); }

  int ModelVar() const override { return Tern2VarIndex(TTern2Var::DEV); }
  QString ModelName(int code) const override;
  bool ModelSupported(int code) const override;
};
