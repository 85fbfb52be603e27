/*
 * Adapts a TTern2Driver to TProbeDevice. The constructor forwards the driver's connection,
 * received and change events to the Raise methods, with the list index passed as the element, and
 * the destructor removes those handlers. Open applies the address to the driver's transport before
 * opening it, and model codes are converted before the Tern2 model table is looked up.
 */
#include "ProbeTern2Device.h"

#include "Tern2Consts.h"

TProbeTern2Device::TProbeTern2Device() : TProbeDriverDevice(std::make_unique<TTern2Driver>()) {
  fDriver->SetFilterSend(false);
  fDriver->SetOnConnectionChange([this](TDeviceDriver* sender) { RaiseConnectionChange(sender->GetConnectionInfo()); });
  fDriver->SetOnAfterVariableReceived(
      [this](TDeviceDriver*, int var, const TListIndex& listIndex) { RaiseVariableReceived(var, listIndex); });
  fDriver->SetOnAfterVariableChange(
      [this](TDeviceDriver*, int var, const TListIndex& listIndex) { RaiseVariableChange(var, listIndex); });
}

TProbeTern2Device::~TProbeTern2Device() {
  fDriver->SetOnConnectionChange(nullptr);
  fDriver->SetOnAfterVariableReceived(nullptr);
  fDriver->SetOnAfterVariableChange(nullptr);
}

bool TProbeTern2Device::Open(const TConnectionSettings& address) {
  address.ApplyTo(*fDriver->GetComDriver());
  return fDriver->OpenConnection();
}

TProbeVariable TProbeTern2Device::Variable(int var) const {
  const TDeviceVariable* variable = fDriver->GetVariable(var);
  // An unknown index gives an empty variable: no name, range 0..0 and no dimensions, so it reads
  // as a scalar.
  if (!variable) return {};
  return {variable->GetName(), variable->GetMin(), variable->GetMax(), variable->GetArrayDimensionSize()};
}

QString TProbeTern2Device::ModelName(int code) const {
  const std::string_view name = Tern2Model(ConvertDevsToTern2Gamme(code)).Name;
  // The length is passed explicitly, because a string_view need not be null-terminated.
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool TProbeTern2Device::ModelSupported(int code) const { return Tern2Model(ConvertDevsToTern2Gamme(code)).Supported; }
