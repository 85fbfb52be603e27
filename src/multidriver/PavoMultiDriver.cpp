/*
 * Gives the Pavo group its few live answers. Each capacity getter hands MinOverReadyDevices a
 * family ceiling and a lambda that reads one limit from a device's model record, which it reaches
 * through Capacities. SendDevices pushes raw text to devices through their drivers. Both filters
 * defer to FilterDeviceAll, and the operations after the marker have empty bodies or return fixed
 * defaults.
 */
#include "PavoMultiDriver.h"

int TPavoMultiDriver::GetMaxVideoInputs() {
  // The ceiling here is kMaxInputs (8), and the lambda takes maxVideoIn from the model's type
  // record. Frames (ceiling 4) and logos (ceiling 8) below follow the same pattern, each with its
  // own field.
  return MinOverReadyDevices(kMaxInputs, [](const TPavoDevice& device) { return Capacities(device).maxVideoIn; });
}
int TPavoMultiDriver::GetMaxFrames() {
  return MinOverReadyDevices(kMaxFrames, [](const TPavoDevice& device) { return Capacities(device).maxFrames; });
}
int TPavoMultiDriver::GetMaxLogos() {
  return MinOverReadyDevices(kMaxLogos, [](const TPavoDevice& device) { return Capacities(device).maxLogos; });
}

// A Pavo screen has no source or T-bar selection: both filters leave every device out.
void TPavoMultiDriver::FilterDeviceBySource(int source) { FilterDeviceAll(); }
void TPavoMultiDriver::FilterDeviceByTBar() { FilterDeviceAll(); }

void TPavoMultiDriver::SendDevices(bool filtered, const QString& text) {
  // The text is converted once, before the loop, so every device gets the same bytes; toLatin1
  // turns any character outside Latin-1 into '?'. The lambda ignores the int that ForEachDevice
  // hands it, and the driver gets no added framing or terminator.
  const QByteArray bytes = text.toLatin1();
  ForEachDevice(filtered, [&bytes](TPavoDevice& device, int) { device.GetDriver()->Send(bytes); });
}

const TPavoType& TPavoMultiDriver::Capacities(const TPavoDevice& device) {
  // The model is looked up by the driver's reported device type, first passed through
  // ConvertDevsToPavoGamme. ModelName in the header follows the same chain but reads the model's
  // Name.
  return PavoModel(ConvertDevsToPavoGamme(device.GetDriver()->GetDeviceType())).Type;
}

// --- Not driven yet ------------------------------------------------------------------------------

QString TPavoMultiDriver::CheckDevicesVersion(bool filtered, const QString& header) { return QString(); }
bool TPavoMultiDriver::CheckDevicesCurrentChannel(bool filtered, int channel) { return false; }
bool TPavoMultiDriver::CheckDevicesPreviewChannel(bool filtered, int channel) { return false; }
bool TPavoMultiDriver::CheckDevicesMainChannel(bool filtered, int channel) { return false; }
bool TPavoMultiDriver::CheckDevicesEffectOn(bool filtered) { return false; }
bool TPavoMultiDriver::CheckDevicesTakeAvailable(bool filtered) { return false; }
bool TPavoMultiDriver::CheckDevicesInputValid(bool filtered, int input) { return false; }
bool TPavoMultiDriver::CheckDevicesTransitionValid(bool filtered, int transition) { return false; }
void TPavoMultiDriver::SetDevicesInitialState(bool filtered) {}
void TPavoMultiDriver::SetDevicesCurrentChannel(bool filtered, int channel) {}
void TPavoMultiDriver::SetDevicesPreviewChannel(bool filtered, int channel) {}
void TPavoMultiDriver::SetDevicesMainChannel(bool filtered, int channel) {}
void TPavoMultiDriver::SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) {}
void TPavoMultiDriver::SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) {}
void TPavoMultiDriver::SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) {}
void TPavoMultiDriver::SetDevicesBackgroundEffect(bool filtered, int transition, int duration) {}
void TPavoMultiDriver::SetDevicesStartEffect(bool filtered) {}
void TPavoMultiDriver::SetDevicesStopEffect(bool filtered, bool keepClosingDuration) {}
