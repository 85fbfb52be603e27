/*
 * Tern-family group driver built on the shared multi-driver helpers. The capacity getters take the
 * smallest limit over the devices whose connection is ready, starting from the class constant.
 * That keeps the group from promising more than any ready device can handle. The two filter
 * methods rebuild the device mask from a per-device test, so later calls made with filtered set
 * act only on the devices that passed. SendDevices writes one byte string to the driver of each
 * concerned device. Capacities looks up the capacity record of the model matching the type a
 * device's driver reports.
 */
#include "TernMultiDriver.h"

// Devices not ready are skipped, so with none ready the answer is kMaxInputs itself. The answer
// can also rise when the device with the smallest limit disconnects. For example, if kMaxInputs
// were 16 and two ready devices reported 8 and 12, the result would be 8.
int TTernMultiDriver::GetMaxVideoInputs() {
  return MinOverReadyDevices(kMaxInputs, [](const TTernDevice& device) { return Capacities(device).maxVideoIn; });
}
// Same fold as GetMaxVideoInputs, over each ready device's maxFrames and bounded by kMaxFrames.
int TTernMultiDriver::GetMaxFrames() {
  return MinOverReadyDevices(kMaxFrames, [](const TTernDevice& device) { return Capacities(device).maxFrames; });
}
// Same fold over maxLogos, bounded by kMaxLogos; with no ready device the answer is kMaxLogos.
int TTernMultiDriver::GetMaxLogos() {
  return MinOverReadyDevices(kMaxLogos, [](const TTernDevice& device) { return Capacities(device).maxLogos; });
}

// Frames are numbered from 1, so frame 1 reads fFrameValid[0] and frame kMaxFrames reads the entry
// at kMaxFrames - 1. The range tests come first and short-circuit, so the array is read only for
// frames 1..kMaxFrames. Zero, negative or too-large frames answer false.
bool TTernMultiDriver::GetFrameValid(int frame) {
  return frame >= 1 && frame <= kMaxFrames && fFrameValid[std::size_t(frame - 1)];
}

// FilterDevicesWhere clears the mask and then sets each device's entry to the test result, so this
// replaces the previous selection rather than adding to it. Every device is tested, ready or not,
// and the raw source is converted with TernSourceNumber before the scaler check.
void TTernMultiDriver::FilterDeviceBySource(int source) {
  FilterDevicesWhere(
      [source](const TTernDevice& device) { return device.CheckSourceOnScalers(TernSourceNumber(source)); });
}

// Selects exactly the devices whose GetEffectByTBar answers true. Like the source filter, it
// discards whatever selection was in place before.
void TTernMultiDriver::FilterDeviceByTBar() {
  FilterDevicesWhere([](const TTernDevice& device) { return device.GetEffectByTBar(); });
}

// The text is converted to Latin-1 once, outside the walk, so each concerned device receives
// identical bytes. Capturing them by reference is fine because ForEachDevice calls the lambda
// before returning. With filtered false every device in the list is sent to, whatever its
// connection state; with filtered true only the devices the mask selects.
void TTernMultiDriver::SendDevices(bool filtered, const QString& text) {
  const QByteArray bytes = text.toLatin1();
  ForEachDevice(filtered, [&bytes](TTernDevice& device, int) { device.GetDriver()->Send(bytes); });
}

// Chains two lookups: the device type reported by the device's driver goes through
// ConvertDevsToTernGamme to a model entry, whose Type member holds the limits read by the GetMax
// getters.
const TTernType& TTernMultiDriver::Capacities(const TTernDevice& device) {
  return TernModel(ConvertDevsToTernGamme(device.GetDriver()->GetDeviceType())).Type;
}

// --- Not driven yet ------------------------------------------------------------------------------

bool TTernMultiDriver::GetLogoValid(int logo) { return false; }
int TTernMultiDriver::GetDeviceBlackSize(int deviceIndex, int side) { return 0; }
int TTernMultiDriver::GetDeviceBlackRLevel(int deviceIndex, int side) { return 0; }
int TTernMultiDriver::GetDeviceBlackGLevel(int deviceIndex, int side) { return 0; }
int TTernMultiDriver::GetDeviceBlackBLevel(int deviceIndex, int side) { return 0; }
QPoint TTernMultiDriver::GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) { return QPoint(); }
void TTernMultiDriver::SetDeviceBlackSize(int deviceIndex, int side, int value) {}
void TTernMultiDriver::SetDeviceBlackRLevel(int deviceIndex, int side, int value) {}
void TTernMultiDriver::SetDeviceBlackGLevel(int deviceIndex, int side, int value) {}
void TTernMultiDriver::SetDeviceBlackBLevel(int deviceIndex, int side, int value) {}
int TTernMultiDriver::GetDevicePIPDisplayedCount(int deviceIndex) { return 0; }
int TTernMultiDriver::GetDeviceLogoDisplayedCount(int deviceIndex) { return 0; }
QString TTernMultiDriver::CheckDevicesVersion(bool filtered, const QString& header) { return QString(); }
bool TTernMultiDriver::CheckDevicesSoftEdgeLUTValue(bool filtered, int value) { return false; }
bool TTernMultiDriver::CheckDevicesSourceSettingsCentering(bool filtered, int source) { return false; }
bool TTernMultiDriver::CheckDevicesCaptureReady(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesCaptureLogoFrame(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesControlSettingsEraseMemory(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesControlSettingsDefaultValue(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) { return false; }
bool TTernMultiDriver::CheckDevicesCurrentChannel(bool filtered, int channel) { return false; }
bool TTernMultiDriver::CheckDevicesPreviewChannel(bool filtered, int channel) { return false; }
bool TTernMultiDriver::CheckDevicesMainChannel(bool filtered, int channel) { return false; }
bool TTernMultiDriver::CheckDevicesEffectOn(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesAllEffectOn(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesTakeAvailable(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesAllNotTakeAvailable(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesTakeRunning(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesTBarPosition(bool filtered, int position) { return false; }
bool TTernMultiDriver::CheckDevicesExtendedOnChannel(bool filtered) { return false; }
bool TTernMultiDriver::CheckDevicesSourceIsVideo(bool filtered, int source) { return false; }
bool TTernMultiDriver::CheckDevicesSourceIsZoomed(bool filtered, int source) { return false; }
bool TTernMultiDriver::CheckDevicesAllConcernedBySource(bool filtered, int source) { return false; }
bool TTernMultiDriver::CheckDevicesInputValid(bool filtered, int input) { return false; }
bool TTernMultiDriver::CheckDevicesTransitionValid(bool filtered, int transition) { return false; }
bool TTernMultiDriver::CheckDevicesBorderValid(bool filtered, int borderStyle) { return false; }
int TTernMultiDriver::GetDevicesPreviewChannel(bool filtered) { return 0; }
int TTernMultiDriver::GetDevicesAudioVolumeOnChannel(bool filtered) { return 0; }
int TTernMultiDriver::GetDevicesAudioBalanceOnChannel(bool filtered) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsOverScan(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsRedLevel(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsGreenLevel(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsBlueLevel(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsBlackLevel(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsClock(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsPhase(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsProcessing(bool filtered, int source) { return 0; }
QPoint TTernMultiDriver::GetDevicesSourceSettingsPosition(bool filtered, int source) { return QPoint(); }
QPoint TTernMultiDriver::GetDevicesSourceSettingsSize(bool filtered, int source) { return QPoint(); }
int TTernMultiDriver::GetDevicesSourceSettingsBrightness(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsContrast(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsColor(bool filtered, int source) { return 0; }
int TTernMultiDriver::GetDevicesSourceSettingsHue(bool filtered, int source) { return 0; }
QPoint TTernMultiDriver::GetDevicesSourceSettingsZoomPosition(bool filtered, int source) { return QPoint(); }
QPoint TTernMultiDriver::GetDevicesSourceSettingsZoomSize(bool filtered, int source) { return QPoint(); }
int TTernMultiDriver::GetDevicesSourceSettingsPattern(bool filtered, int source) { return 0; }
QPoint TTernMultiDriver::GetDevicesCaptureLogoPosition(bool filtered) { return QPoint(); }
QPoint TTernMultiDriver::GetDevicesCaptureLogoSize(bool filtered) { return QPoint(); }
int TTernMultiDriver::GetDevicesCaptureLumaKey(bool filtered, int index) { return 0; }
int TTernMultiDriver::GetDevicesCaptureBackgroundColor(bool filtered, int index) { return 0; }
int TTernMultiDriver::GetDevicesTallyTrigger(bool filtered, int tally) { return 0; }
int TTernMultiDriver::GetDevicesPatternOnScaler(bool filtered, int scaler) { return 0; }
void TTernMultiDriver::ApplyDevicesSoftEdgePlacement(bool filtered) {}
void TTernMultiDriver::ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) {}
void TTernMultiDriver::ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) {}
void TTernMultiDriver::SetDevicesComEnableFilter(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesSwitcherMode(bool filtered, int switcherMode) {}
void TTernMultiDriver::SetDevicesInitialState(bool filtered) {}
void TTernMultiDriver::SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) {}
void TTernMultiDriver::SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) {}
void TTernMultiDriver::SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) {}
void TTernMultiDriver::SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) {}
void TTernMultiDriver::SetDevicesSoftEdgeType(bool filtered, int softEdgeType) {}
void TTernMultiDriver::SetDevicesSoftEdgeOverlap(bool filtered, int overlap) {}
void TTernMultiDriver::SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) {}
void TTernMultiDriver::SetDevicesSoftEdgeSendCurveStart(bool filtered) {}
void TTernMultiDriver::SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) {}
void TTernMultiDriver::SetDevicesSoftEdgeSendCurveEnd(bool filtered) {}
void TTernMultiDriver::SetDevicesCurrentChannel(bool filtered, int channel) {}
void TTernMultiDriver::SetDevicesPreviewChannel(bool filtered, int channel) {}
void TTernMultiDriver::SetDevicesMainChannel(bool filtered, int channel) {}
void TTernMultiDriver::SetDevicesWaitingChannel(bool filtered, int channel) {}
void TTernMultiDriver::SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) {}
void TTernMultiDriver::SetDevicesSignalTypeOnChannel(bool filtered, int signalType) {}
void TTernMultiDriver::SetDevicesSignalStandardOnChannel(bool filtered, int standard) {}
void TTernMultiDriver::SetDevicesVideoSyncOnChannel(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesChargeSyncOnChannel(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesVCRModeOnChannel(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesExtendedOnChannel(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesAudioVolumeOnChannel(bool filtered, int volume) {}
void TTernMultiDriver::SetDevicesAudioBalanceOnChannel(bool filtered, int balance) {}
void TTernMultiDriver::SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsClock(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsPhase(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsCentering(bool filtered, int source) {}
void TTernMultiDriver::SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) {}
void TTernMultiDriver::SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) {}
void TTernMultiDriver::SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsContrast(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsColor(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsHue(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) {}
void TTernMultiDriver::SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) {}
void TTernMultiDriver::SetDevicesSourceSettingsPattern(bool filtered, int source, int value) {}
void TTernMultiDriver::SetDevicesSourceOnChannel(bool filtered, int channel, int source) {}
void TTernMultiDriver::SetDevicesFrameOnChannel(bool filtered, int frame) {}
void TTernMultiDriver::SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) {}
void TTernMultiDriver::SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) {}
void TTernMultiDriver::SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) {}
void TTernMultiDriver::SetDevicesCaptureMode(bool filtered, int mode) {}
void TTernMultiDriver::SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) {}
void TTernMultiDriver::SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) {}
void TTernMultiDriver::SetDevicesCaptureLumaKey(bool filtered, int index, int value) {}
void TTernMultiDriver::SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) {}
void TTernMultiDriver::SetDevicesCaptureLogoStart(bool filtered, int logo) {}
void TTernMultiDriver::SetDevicesCaptureFrameStart(bool filtered, int frame) {}
void TTernMultiDriver::SetDevicesTallyTrigger(bool filtered, int tally, int trigger) {}
void TTernMultiDriver::SetDevicesControlSettingsEraseMemory(bool filtered) {}
void TTernMultiDriver::SetDevicesControlSettingsDefaultValue(bool filtered) {}
void TTernMultiDriver::SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) {}
void TTernMultiDriver::SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) {}
int TTernMultiDriver::GetDevicePIPElement(int deviceIndex, int pip) { return -1; }
int TTernMultiDriver::GetDeviceLogoElement(int deviceIndex, int logoLayer) { return -1; }
void TTernMultiDriver::SetDevicePIPElement(int deviceIndex, int pip, int elementId) {}
void TTernMultiDriver::SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) {}
void TTernMultiDriver::SetDevicesResetPIPsAssignment(bool filtered) {}
void TTernMultiDriver::SetDevicesResetLogosAssignment(bool filtered) {}
void TTernMultiDriver::SetDevicesBackgroundEffect(bool filtered, int transition, int duration) {}
void TTernMultiDriver::SetDevicesTitleEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {}
void TTernMultiDriver::SetDevicesTitleShadow(bool filtered, int shadowSize, int shadowPosition, int shadowIntensity) {}
void TTernMultiDriver::SetDevicesPIPEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {}
void TTernMultiDriver::SetDevicesPIPPosition(bool filtered, const QPoint& position) {}
void TTernMultiDriver::SetDevicesPIPSize(bool filtered, const QPoint& size) {}
void TTernMultiDriver::SetDevicesPIPMaskPosition(bool filtered, const QPoint& position) {}
void TTernMultiDriver::SetDevicesPIPMaskSize(bool filtered, const QPoint& size) {}
void TTernMultiDriver::SetDevicesPIPBorder(bool filtered, int borderType, int size, int alpha, int color) {}
void TTernMultiDriver::SetDevicesDPIPEffect(bool filtered) {}
void TTernMultiDriver::SetDevicesDPIPPosition(bool filtered, int pip, const QPoint& position) {}
void TTernMultiDriver::SetDevicesDPIPSize(bool filtered, int pip, const QPoint& size) {}
void TTernMultiDriver::SetDevicesDPIPMaskPosition(bool filtered, int pip, const QPoint& position) {}
void TTernMultiDriver::SetDevicesDPIPMaskSize(bool filtered, int pip, const QPoint& size) {}
void TTernMultiDriver::SetDevicesDPIPTransparency(bool filtered, int transparency) {}
void TTernMultiDriver::SetDevicesDPIPFrame(bool filtered, int frame) {}
void TTernMultiDriver::SetDevicesDPIPInlay(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesStartEffect(bool filtered) {}
void TTernMultiDriver::SetDevicesTBarEffect(bool filtered, bool enable) {}
void TTernMultiDriver::SetDevicesTBarPosition(bool filtered, int position) {}
void TTernMultiDriver::SetDevicesStopEffect(bool filtered, bool keepClosingDuration) {}
