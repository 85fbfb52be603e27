#pragma once
// What korva-probe needs of a device, whichever protocol generation drives it: the
// family driver as the console uses it, its variables as a flat table of elements, and
// the connection events. A first-generation array (Tern, Pavo) has one dimension, and
// its elements are addressed on the wire through its index variable; a Tern2 array has
// up to four dimensions, and its indices travel with each command.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ProbeArguments.h"
#include "kvEvent.h"

using TProbeElement = std::vector<int>;  // empty for a scalar

struct TProbeVariable {
  QString Name;
  quint16 Min = 0;
  quint16 Max = 0;
  std::vector<int> Dimensions;  // empty for a scalar
};

class TProbeDevice {
 public:
  using TConnectionHandler = std::function<void(TConnectionInfo info)>;
  using TVariableHandler = std::function<void(int var, const TProbeElement& element)>;

  virtual ~TProbeDevice() = default;

  // Applies the address and opens the connection; false when the transport could not be
  // opened (a serial port that is missing, a local UDP port in use).
  virtual bool Open(const TConnectionSettings& address) = 0;
  virtual void Close() = 0;
  virtual TConnectionInfo ConnectionInfo() const = 0;

  virtual int VarCount() const = 0;
  virtual TProbeVariable Variable(int var) const = 0;
  // -1 when the family has no variable of that name.
  virtual int FindVar(const QString& name) const = 0;
  // The local copy: what the device reported last.
  virtual quint16 Value(int var, const TProbeElement& element) const = 0;
  // Sends the value the way the console does.
  virtual void Send(int var, const TProbeElement& element, quint16 value) = 0;

  // The variable in which the device reports its model code, and the family's model table.
  virtual int ModelVar() const = 0;
  virtual QString ModelName(int code) const = 0;
  virtual bool ModelSupported(int code) const = 0;

  // Every change of the connection information.
  void SetOnConnectionChange(TConnectionHandler handler) { KvSetHandler(fOnConnectionChange, std::move(handler), Q_FUNC_INFO); }
  // Every report of a variable, and every report that changed it.
  void SetOnVariableReceived(TVariableHandler handler) { KvSetHandler(fOnVariableReceived, std::move(handler), Q_FUNC_INFO); }
  void SetOnVariableChange(TVariableHandler handler) { KvSetHandler(fOnVariableChange, std::move(handler), Q_FUNC_INFO); }

  // Every element of the variable, in order (one empty element for a scalar).
  std::vector<TProbeElement> Elements(int var) const;
  // True when the element is one the variable has (the empty element for a scalar).
  bool IsElementOf(int var, const TProbeElement& element) const;

 protected:
  void RaiseConnectionChange(TConnectionInfo info) const {
    if (fOnConnectionChange) fOnConnectionChange(info);
  }
  void RaiseVariableReceived(int var, const TProbeElement& element) const {
    if (fOnVariableReceived) fOnVariableReceived(var, element);
  }
  void RaiseVariableChange(int var, const TProbeElement& element) const {
    if (fOnVariableChange) fOnVariableChange(var, element);
  }

 private:
  TConnectionHandler fOnConnectionChange;
  TVariableHandler fOnVariableReceived, fOnVariableChange;
};

// The calls that both driver generations answer alike.
template <class TDriver>
class TProbeDriverDevice : public TProbeDevice {
 public:
  TConnectionInfo ConnectionInfo() const override { return fDriver->GetConnectionInfo(); }
  int VarCount() const override { return fDriver->VarCount(); }
  int FindVar(const QString& name) const override { return fDriver->FindVar(name); }

 protected:
  explicit TProbeDriverDevice(std::unique_ptr<TDriver> driver) : fDriver(std::move(driver)) {}

  std::unique_ptr<TDriver> fDriver;
};

// The device of a family, with its driver created (not yet connected); nullptr for a
// family this build does not drive.
std::unique_ptr<TProbeDevice> CreateProbeDevice(TProbeFamily family);
