#pragma once
// A first-generation device (Tern, Pavo) for korva-probe, through its family driver.

#include <functional>
#include <memory>

#include "ComDriver.h"
#include "ProbeDevice.h"

class TProbeComDevice : public TProbeDriverDevice<TComDriver> {
 public:
  struct TFamily {
    int ModelVar;
    std::function<QString(int code)> ModelName;
    std::function<bool(int code)> ModelSupported;
  };

  TProbeComDevice(std::unique_ptr<TComDriver> driver, TFamily family);
  ~TProbeComDevice() override;

  bool Open(const TConnectionSettings& address) override;
  void Close() override { fDriver->Close(); }

  TProbeVariable Variable(int var) const override;
  quint16 Value(int var, const TProbeElement& element) const override;
  // An array element is set as the console sets one: its index variable first, then the
  // value, which the device files under that index.
  void Send(int var, const TProbeElement& element, quint16 value) override;

  int ModelVar() const override { return fFamily.ModelVar; }
  QString ModelName(int code) const override { return fFamily.ModelName(code); }
  bool ModelSupported(int code) const override { return fFamily.ModelSupported(code); }

 private:
  // The element a report of the variable landed in; false when none was addressable.
  bool ReportedElement(int var, TProbeElement& element) const;

  TFamily fFamily;
};
