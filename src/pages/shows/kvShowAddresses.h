#pragma once
// The open show's device and router addresses for the core services' address checks.

#include "kvCoreVars.h"

class TkvShowLibrary;

class TkvOpenShowAddresses : public IkvShowAddresses {
 public:
  explicit TkvOpenShowAddresses(const TkvShowLibrary& library) : fLibrary(library) {}
  // Empty while no show is open.
  QStringList ScreenDeviceAddresses(int screen) const override;
  QStringList MatrixAddresses() const override;

 private:
  const TkvShowLibrary& fLibrary;
};
