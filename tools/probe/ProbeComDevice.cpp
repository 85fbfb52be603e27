/*
 * Adapts a first-generation family driver to the probe's device interface. The constructor routes
 * the driver's connection, receive and change callbacks to the base class's Raise events, and the
 * destructor clears them so none reach this object while it is being destroyed. Array variables
 * have one dimension: an element is a single index, and reports carry the element selected on the
 * device.
 */
#include "ProbeComDevice.h"

TProbeComDevice::TProbeComDevice(std::unique_ptr<TComDriver> driver, TFamily family)
    : TProbeDriverDevice(std::move(driver)), fFamily(std::move(family)) {
  fDriver->SetOnConnectionChange([this](TComDriver* sender) { RaiseConnectionChange(sender->GetConnectionInfo()); });
  fDriver->SetOnVarReceived([this](TComDriver*, int var) {
    TProbeElement element;
    // A report is passed on only when its element can be named.
    if (ReportedElement(var, element)) RaiseVariableReceived(var, element);
  });
  fDriver->SetOnAfterVarChange([this](TComDriver*, int var) {
    TProbeElement element;
    if (ReportedElement(var, element)) RaiseVariableChange(var, element);
  });
}

TProbeComDevice::~TProbeComDevice() {
  fDriver->SetOnConnectionChange(nullptr);
  fDriver->SetOnVarReceived(nullptr);
  fDriver->SetOnAfterVarChange(nullptr);
}

bool TProbeComDevice::Open(const TConnectionSettings& address) {
  address.ApplyTo(*fDriver);
  return fDriver->Open();
}

TProbeVariable TProbeComDevice::Variable(int var) const {
  const TVariable* variable = fDriver->GetVarData(var);
  if (!variable) return {};
  TProbeVariable info{variable->GetName(), variable->GetMin(), variable->GetMax(), {}};
  if (variable->IsArray()) info.Dimensions = {variable->GetArraySize()};
  return info;
}

quint16 TProbeComDevice::Value(int var, const TProbeElement& element) const {
  // Only the first index is read; an empty element reads a plain variable.
  return element.empty() ? fDriver->GetVar(var) : fDriver->GetArrayVar(var, element.front());
}

void TProbeComDevice::Send(int var, const TProbeElement& element, quint16 value) {
  const TVariable* variable = fDriver->GetVarData(var);
  if (!variable) return;
  // An index given for a non-array variable is ignored and only the value is sent.
  if (!element.empty() && variable->IsArray()) fDriver->SetVar(variable->GetArrayIndex(), quint16(element.front()));
  fDriver->SetVar(var, value);
}

bool TProbeComDevice::ReportedElement(int var, TProbeElement& element) const {
  const TVariable* variable = fDriver->GetVarData(var);
  if (!variable) return false;
  element.clear();
  if (!variable->IsArray()) return true;
  const int selected = variable->SelectedElement();
  // A negative selection names no element, so the report is dropped.
  if (selected < 0) return false;
  element.push_back(selected);
  return true;
}
