#include "Tern2MultiDriver.h"

int TTern2MultiDriver::GetMaxVideoInputs() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxInputs; });
}
int TTern2MultiDriver::GetMaxFrames() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxFrames; });
}
int TTern2MultiDriver::GetMaxLogos() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxLogos; });
}

int TTern2MultiDriver::GetMaxLayers(int kind) {
  switch (kind) {
    case TTern2Device::kKindLive: return 4;
    case TTern2Device::kKindFrame: return 1;
    case TTern2Device::kKindLogo: return 2;
    default: return 0;
  }
}

void TTern2MultiDriver::FilterDeviceBySource(int source) {
  FilterDevicesWhere([source](const TTern2Device& device) { return device.CheckSourceUsed(source + 1); });
}

void TTern2MultiDriver::FilterDeviceByTBar() { FilterDeviceAll(); }

void TTern2MultiDriver::SendDevices(bool filtered, const QString& text) {
  const QByteArray bytes = text.toLatin1();
  ForEachDevice(filtered, [&bytes](TTern2Device& device, int) { device.GetDriver()->GetComDriver()->Send(bytes); });
}

const TTern2Type& TTern2MultiDriver::Capacities(const TTern2Device& device) {
  return Tern2Model(ConvertDevsToTern2Gamme(device.GetDriver()->GetDeviceType())).Type;
}

// --- Not driven yet ------------------------------------------------------------------------------

bool TTern2MultiDriver::GetFrameValid(int frame) { return false; }
bool TTern2MultiDriver::GetLogoValid(int logo) { return false; }
int TTern2MultiDriver::GetDeviceBlackSize(int deviceIndex, int side) { return 0; }
int TTern2MultiDriver::GetDeviceBlackRLevel(int deviceIndex, int side) { return 0; }
int TTern2MultiDriver::GetDeviceBlackGLevel(int deviceIndex, int side) { return 0; }
int TTern2MultiDriver::GetDeviceBlackBLevel(int deviceIndex, int side) { return 0; }
QPoint TTern2MultiDriver::GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) { return QPoint(); }
void TTern2MultiDriver::SetDeviceBlackSize(int deviceIndex, int side, int value) {}
void TTern2MultiDriver::SetDeviceBlackRLevel(int deviceIndex, int side, int value) {}
void TTern2MultiDriver::SetDeviceBlackGLevel(int deviceIndex, int side, int value) {}
void TTern2MultiDriver::SetDeviceBlackBLevel(int deviceIndex, int side, int value) {}
QString TTern2MultiDriver::CheckDevicesVersion(bool filtered, const QString& header) { return QString(); }
bool TTern2MultiDriver::CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) { return false; }
bool TTern2MultiDriver::CheckDevicesVideoOutOption(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceSettingsCentering(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesCaptureReady(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesCaptureLogoFrame(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesControlSettingsEraseMemory(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesControlSettingsDefaultValue(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesTakeAvailable(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesTakeRunning(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesTBarAvailable(bool filtered) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsComposite(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsVideo(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsAnalogic(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsNTSC(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsInterlaced50(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsInterlaced60(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesAllConcernedBySource(bool filtered, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesInputValid(bool filtered, int input) { return false; }
bool TTern2MultiDriver::CheckDevicesTransitionValid(bool filtered, int transition) { return false; }
bool TTern2MultiDriver::CheckDevicesBorderValid(bool filtered, int borderStyle) { return false; }
int TTern2MultiDriver::GetDevicesPatternOnOutput(bool filtered, int output) { return 0; }
QPoint TTern2MultiDriver::GetDevicesSourceStatusSize(bool filtered, int source) { return QPoint(); }
int TTern2MultiDriver::GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsOverScan(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsRedLevel(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsGreenLevel(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsBlueLevel(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsClock(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsMaxClock(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsPhase(bool filtered, int source) { return 0; }
QPoint TTern2MultiDriver::GetDevicesSourceSettingsPosition(bool filtered, int source) { return QPoint(); }
QPoint TTern2MultiDriver::GetDevicesSourceSettingsSize(bool filtered, int source) { return QPoint(); }
int TTern2MultiDriver::GetDevicesSourceSettingsBrightness(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsContrast(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsColor(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsHue(bool filtered, int source) { return 0; }
int TTern2MultiDriver::GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) { return 0; }
QPoint TTern2MultiDriver::GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) { return QPoint(); }
QPoint TTern2MultiDriver::GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) { return QPoint(); }
QPoint TTern2MultiDriver::GetDevicesCaptureLogoPosition(bool filtered) { return QPoint(); }
QPoint TTern2MultiDriver::GetDevicesCaptureLogoSize(bool filtered) { return QPoint(); }
int TTern2MultiDriver::GetDevicesCaptureLumaKey(bool filtered, int index) { return 0; }
int TTern2MultiDriver::GetDevicesCaptureBackgroundColor(bool filtered, int index) { return 0; }
int TTern2MultiDriver::GetDevicesTallyTrigger(bool filtered, int tally) { return 0; }
void TTern2MultiDriver::ApplyDevicesSoftEdgePlacement(bool filtered) {}
void TTern2MultiDriver::ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) {}
void TTern2MultiDriver::ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) {}
void TTern2MultiDriver::ApplyDevicesSoftEdgeCurve(bool filtered, int curve) {}
void TTern2MultiDriver::SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) {}
void TTern2MultiDriver::SetDevicesSwitcherMode(bool filtered, int switcherMode) {}
void TTern2MultiDriver::SetDevicesInitialState(bool filtered) {}
void TTern2MultiDriver::SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) {}
void TTern2MultiDriver::SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) {}
void TTern2MultiDriver::SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) {}
void TTern2MultiDriver::SetDevicesPatternOnOutput(bool filtered, int output, int pattern) {}
void TTern2MultiDriver::SetDevicesSoftEdgeType(bool filtered, int softEdgeType) {}
void TTern2MultiDriver::SetDevicesSoftEdgeOverlap(bool filtered, int overlap) {}
void TTern2MultiDriver::SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) {}
void TTern2MultiDriver::SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsClock(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsPhase(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsCentering(bool filtered, int source) {}
void TTern2MultiDriver::SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) {}
void TTern2MultiDriver::SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsContrast(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsColor(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsHue(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) {}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) {}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) {}
void TTern2MultiDriver::SetDevicesCaptureMode(bool filtered, int mode) {}
void TTern2MultiDriver::SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) {}
void TTern2MultiDriver::SetDevicesCaptureLumaKey(bool filtered, int index, int value) {}
void TTern2MultiDriver::SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) {}
void TTern2MultiDriver::SetDevicesCaptureLogoStart(bool filtered, int logo) {}
void TTern2MultiDriver::SetDevicesCaptureFrameStart(bool filtered, int frame) {}
void TTern2MultiDriver::SetDevicesTallyTrigger(bool filtered, int tally, int trigger) {}
void TTern2MultiDriver::SetDevicesControlSettingsEraseMemory(bool filtered) {}
void TTern2MultiDriver::SetDevicesControlSettingsDefaultValue(bool filtered) {}
void TTern2MultiDriver::SetDevicesTBarStartPosition(bool filtered) {}
void TTern2MultiDriver::SetDevicesTBarPosition(bool filtered, int position) {}
int TTern2MultiDriver::GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) { return -1; }
int TTern2MultiDriver::GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) { return -1; }
void TTern2MultiDriver::SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) {}
void TTern2MultiDriver::SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) {}
void TTern2MultiDriver::SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) {}
void TTern2MultiDriver::SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) {}
void TTern2MultiDriver::SetDevicesResetPresetElementsAssignment(bool filtered, int preset) {}
void TTern2MultiDriver::SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) {}
bool TTern2MultiDriver::CheckDevicesPresetLayerCopy(bool filtered) { return false; }
bool TTern2MultiDriver::SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) { return false; }
void TTern2MultiDriver::SetDevicesPresetsUpdating(bool filtered, bool updating) {}
bool TTern2MultiDriver::GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) { return false; }
int TTern2MultiDriver::GetDevicesOperationProgress(bool filtered) { return 0; }
QString TTern2MultiDriver::GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) { return QString(); }
QString TTern2MultiDriver::GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) { return QString(); }
QString TTern2MultiDriver::GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) { return QString(); }
QString TTern2MultiDriver::GetDevicesOutputFormatStatus(bool filtered, int output) { return QString(); }
QString TTern2MultiDriver::GetDevicesOutputRateStatus(bool filtered, int output) { return QString(); }
QString TTern2MultiDriver::GetDevicesOutputHDCPStatus(bool filtered, int output) { return QString(); }
QPoint TTern2MultiDriver::GetDevicesScreenSize(bool filtered) { return QPoint(); }
QPoint TTern2MultiDriver::GetDevicesLogoSize(bool filtered, int logo) { return QPoint(); }
bool TTern2MultiDriver::CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input, int source) { return false; }
bool TTern2MultiDriver::CheckDevicesPresetCopy(bool filtered) { return false; }
void TTern2MultiDriver::SetDevicesRecordingMode(bool filtered, int mode) {}
void TTern2MultiDriver::SetDevicesInputPlug(bool filtered, int input, int plug) {}
void TTern2MultiDriver::SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) {}
void TTern2MultiDriver::SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) {}
void TTern2MultiDriver::SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) {}
void TTern2MultiDriver::SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) {}
void TTern2MultiDriver::SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) {}
void TTern2MultiDriver::SetDevicesElementLayerFocus(bool filtered, int elementId) {}
void TTern2MultiDriver::SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset, int targetPreset) {}
void TTern2MultiDriver::SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) {}
void TTern2MultiDriver::SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) {}
void TTern2MultiDriver::SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) {}
void TTern2MultiDriver::SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {}
void TTern2MultiDriver::SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle, const QPoint& size, int alpha, int color, int shadowPosition) {}
void TTern2MultiDriver::SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) {}
void TTern2MultiDriver::SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) {}
void TTern2MultiDriver::SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) {}
void TTern2MultiDriver::SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) {}
void TTern2MultiDriver::SetDevicesPresetSimplified(bool filtered, int preset) {}
void TTern2MultiDriver::SetDevicesPresetForceCut(bool filtered, int preset) {}
void TTern2MultiDriver::SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) {}
void TTern2MultiDriver::SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) {}
void TTern2MultiDriver::SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) {}
void TTern2MultiDriver::SetDevicesPresetKeyingSource(bool filtered, int preset, int source) {}
void TTern2MultiDriver::SetDevicesPresetDuration(bool filtered, int preset, int duration) {}
void TTern2MultiDriver::SetDevicesTake(bool filtered) {}
