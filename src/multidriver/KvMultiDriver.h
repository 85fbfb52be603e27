/*
 * Declares the contract between a screen and its device group in two layers. IMultiDriver is a
 * pure interface without data: each operation either addresses one device by its position or works
 * on the group or its filtered part. A Filter* call must come before any operation passed filtered
 * = true. TkvMultiDriver adds what every concrete driver holds besides the operations: loading and
 * saving the group file, and two event handlers that outside code sets through SetOn* and that
 * only the driver itself fires through the protected Raise* methods. A value that cannot be sent
 * surfaces as EMultiDriverRangeError, which carries its message both as a standard what() text and
 * as a QString.
 */
#pragma once
// IMultiDriver: what a screen's device group does, whatever its family. The show runtime,
// the screen and the settings pages drive a screen through it without knowing whether its
// devices are Tern, Pavo or Tern2 switchers.
//
// Argument conventions:
//  - filtered: false = every device of the group, true = only the devices that the last
//    Filter* call selected;
//  - deviceIndex: the position in the group (0-based); out of range, a setter does
//    nothing and a getter answers its default;
//  - preset (Tern2): 1 = program memory, 2 = preview memory; kind (Tern2): 1 live layers,
//    2 frame layer, 3 logo layers; layer (Tern2): 0 frame, 1..4 live, 5 and 6 logos;
//  - positions and sizes are QPoint (x, y, 32-bit signed).
// A value sent to a device must fit a 16-bit word once converted; when one does not, the
// operation throws EMultiDriverRangeError and sends nothing to any device.
//
// The screen that creates a multi-driver owns it (no reference counting) and frees it.
// Main thread only.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "IntegerList.h"
#include "KvDeviceType.h"
#include "kvEvent.h"

// Only pointers to QObject appear here, as the event sender, so a forward declaration is enough
// and the header does not pull in QObject's own header.
class QObject;

// A converted value that does not fit the 16-bit word the devices take.
class EMultiDriverRangeError : public std::range_error {
 public:
  // The message is kept twice. It is converted with toStdString (UTF-8) for std::range_error, so a
  // catch of std::exception or std::range_error still gets what(). It is also kept as the original
  // QString, so Message() returns it without a round trip through bytes.
  explicit EMultiDriverRangeError(const QString& message)
      : std::range_error(message.toStdString()), fMessage(message) {}
  // Returns a copy of the QString the constructor was given; use it rather than what() for
  // display, since what() holds the UTF-8 bytes.
  QString Message() const { return fMessage; }

 private:
  // Set once by the constructor and never changed afterwards.
  QString fMessage;
};

// Every method is pure virtual and the interface holds no state. The group, its filter and the
// per-device settings live in the implementing driver, so one call sees another's effects only
// through that driver.
class IMultiDriver {
 public:
  // Virtual so that the owning screen can delete a family driver through an IMultiDriver pointer
  // and still run that family's destructor.
  virtual ~IMultiDriver() = default;

  // --- Activation and the device list
  virtual bool GetActivated() = 0;
  virtual void SetActivated(bool value) = 0;
  virtual void AddDevice() = 0;
  virtual void RemoveDevice(int deviceIndex) = 0;
  virtual int GetNbDevices() = 0;
  virtual int GetMaxDevices() = 0;
  virtual QString GetDeviceInfo(int deviceIndex) = 0;
  virtual QString GetDeviceName(int deviceIndex) = 0;
  virtual QString GetDeviceIP(int deviceIndex) = 0;
  // Reads all five connection fields at once into the caller's variables, in the same order
  // SetDeviceConnectionSettings takes them, so a settings page can read, edit and write back one
  // device's connection.
  virtual void GetDeviceConnectionSettings(int deviceIndex, TConnectionType& connectionType, int& comPort, int& localPort, QString& ipAddress, int& remotePort) = 0;
  virtual void SetDeviceName(int deviceIndex, const QString& name) = 0;
  virtual void SetDeviceIP(int deviceIndex, const QString& ipAddress) = 0;
  // Sets the five fields together in one call, mirroring the getter above, so they never change
  // one at a time.
  virtual void SetDeviceConnectionSettings(int deviceIndex, TConnectionType connectionType, int comPort, int localPort, const QString& ipAddress, int remotePort) = 0;

  // --- Capacities
  virtual int GetMaxScalers() = 0;
  virtual int GetMaxVideoInputs() = 0;
  virtual int GetMaxFrames() = 0;
  virtual int GetMaxLogos() = 0;
  virtual int GetMaxSEBCurveCV() = 0;
  // Kind follows the Tern2 numbering: 1 live layers, 2 frame layer, 3 logo layers.
  virtual int GetMaxLayers(int kind) = 0;
  virtual int GetMaxPIPs() = 0;
  virtual int GetMaxTallys() = 0;
  // Both take a frame or logo number and answer for this family whether it can be used.
  virtual bool GetFrameValid(int frame) = 0;
  virtual bool GetLogoValid(int logo) = 0;

  // --- Per-device placement and soft-edge settings (stored in the device objects)
  virtual int GetDevicePlacement(int deviceIndex) = 0;
  // Each side has its own size and R, G and B levels, each read and set by its own call.
  virtual int GetDeviceBlackSize(int deviceIndex, int side) = 0;
  virtual int GetDeviceBlackRLevel(int deviceIndex, int side) = 0;
  virtual int GetDeviceBlackGLevel(int deviceIndex, int side) = 0;
  virtual int GetDeviceBlackBLevel(int deviceIndex, int side) = 0;
  // Reads one stored control point of a curve as an (x, y) pair. The points are written with
  // SetDevicesSoftEdgeCurveCV, for the group or its filtered part rather than for one device.
  virtual QPoint GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) = 0;
  // Only stores the value in the device object; ApplyDevicesSoftEdgePlacement sends it.
  virtual void SetDevicePlacement(int deviceIndex, int placement) = 0;
  // Each of these four setters stores one side's value; ApplyDevicesSoftEdgeBlackSize or
  // ApplyDevicesSoftEdgeRGBLevels, called with the same side, sends it.
  virtual void SetDeviceBlackSize(int deviceIndex, int side, int value) = 0;
  virtual void SetDeviceBlackRLevel(int deviceIndex, int side, int value) = 0;
  virtual void SetDeviceBlackGLevel(int deviceIndex, int side, int value) = 0;
  virtual void SetDeviceBlackBLevel(int deviceIndex, int side, int value) = 0;
  virtual int GetDevicePIPDisplayedCount(int deviceIndex) = 0;
  virtual int GetDeviceLogoDisplayedCount(int deviceIndex) = 0;

  // --- The device filter
  virtual void FilterDeviceNone() = 0;
  virtual void FilterDeviceAll() = 0;
  // The selection is state that every later filtered call reads, and it persists across calls. Set
  // it right before the operations it is meant for, because any other caller's Filter* call
  // replaces it.
  virtual void FilterDeviceByIndex(int deviceIndex) = 0;
  virtual void FilterDeviceBySource(int source) = 0;
  virtual void FilterDeviceByTBar() = 0;

  // --- Checks
  virtual bool CheckDevicesSupported(bool filtered) = 0;
  virtual bool CheckDevicesReady(bool filtered) = 0;
  virtual QString CheckDevicesVersion(bool filtered, const QString& header) = 0;
  virtual bool CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) = 0;
  virtual bool CheckDevicesVideoOutOption(bool filtered) = 0;
  virtual bool CheckDevicesSoftEdgeLUTValue(bool filtered, int value) = 0;
  virtual bool CheckDevicesSourceSettingsCentering(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) = 0;
  virtual bool CheckDevicesCaptureReady(bool filtered) = 0;
  virtual bool CheckDevicesCaptureLogoFrame(bool filtered) = 0;
  virtual bool CheckDevicesControlSettingsEraseMemory(bool filtered) = 0;
  virtual bool CheckDevicesControlSettingsDefaultValue(bool filtered) = 0;
  virtual bool CheckDevicesWaiting(bool filtered) = 0;
  virtual bool CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) = 0;
  virtual bool CheckDevicesCurrentChannel(bool filtered, int channel) = 0;
  virtual bool CheckDevicesPreviewChannel(bool filtered, int channel) = 0;
  virtual bool CheckDevicesMainChannel(bool filtered, int channel) = 0;
  virtual bool CheckDevicesEffectOn(bool filtered) = 0;
  virtual bool CheckDevicesAllEffectOn(bool filtered) = 0;
  virtual bool CheckDevicesTakeAvailable(bool filtered) = 0;
  virtual bool CheckDevicesAllNotTakeAvailable(bool filtered) = 0;
  virtual bool CheckDevicesTakeRunning(bool filtered) = 0;
  virtual bool CheckDevicesTBarAvailable(bool filtered) = 0;
  virtual bool CheckDevicesTBarPosition(bool filtered, int position) = 0;
  virtual bool CheckDevicesExtendedOnChannel(bool filtered) = 0;
  virtual bool CheckDevicesSourceIsComposite(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsVideo(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsZoomed(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsAnalogic(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsNTSC(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsInterlaced50(bool filtered, int source) = 0;
  virtual bool CheckDevicesSourceIsInterlaced60(bool filtered, int source) = 0;
  // The only source check that also takes a switcher mode, the same number SetDevicesSwitcherMode
  // and CheckDevicesSwitcherModeSupported take.
  virtual bool CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) = 0;
  virtual bool CheckDevicesAllConcernedBySource(bool filtered, int source) = 0;
  virtual bool CheckDevicesInputValid(bool filtered, int input) = 0;
  virtual bool CheckDevicesSmoothValid(bool filtered) = 0;
  virtual bool CheckDevicesTransitionValid(bool filtered, int transition) = 0;
  virtual bool CheckDevicesBorderValid(bool filtered, int borderStyle) = 0;

  // --- Reading values back
  virtual int GetDevicesPatternOnOutput(bool filtered, int output) = 0;
  virtual int GetDevicesPreviewChannel(bool filtered) = 0;
  virtual int GetDevicesAudioVolumeOnChannel(bool filtered) = 0;
  virtual int GetDevicesAudioBalanceOnChannel(bool filtered) = 0;
  // Sizes and positions come back as QPoint, the same type the matching setters below take, so a
  // value read here can be passed back unchanged.
  virtual QPoint GetDevicesSourceStatusSize(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsOverScan(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsRedLevel(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsGreenLevel(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsBlueLevel(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsBlackLevel(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsClock(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsMaxClock(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsPhase(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsProcessing(bool filtered, int source) = 0;
  virtual QPoint GetDevicesSourceSettingsPosition(bool filtered, int source) = 0;
  virtual QPoint GetDevicesSourceSettingsSize(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsBrightness(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsContrast(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsColor(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsHue(bool filtered, int source) = 0;
  virtual QPoint GetDevicesSourceSettingsZoomPosition(bool filtered, int source) = 0;
  virtual QPoint GetDevicesSourceSettingsZoomSize(bool filtered, int source) = 0;
  virtual int GetDevicesSourceSettingsPattern(bool filtered, int source) = 0;
  // Cadence selects which pulldown value is read, matching the cadence argument of
  // SetDevicesSourceSettingsPulldown.
  virtual int GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) = 0;
  virtual QPoint GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) = 0;
  virtual QPoint GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) = 0;
  virtual QPoint GetDevicesCaptureLogoPosition(bool filtered) = 0;
  virtual QPoint GetDevicesCaptureLogoSize(bool filtered) = 0;
  virtual int GetDevicesCaptureLumaKey(bool filtered, int index) = 0;
  virtual int GetDevicesCaptureBackgroundColor(bool filtered, int index) = 0;
  virtual int GetDevicesTallyTrigger(bool filtered, int tally) = 0;
  virtual int GetDevicesPatternOnScaler(bool filtered, int scaler) = 0;

  // --- Soft edge, sending stored settings
  virtual void ApplyDevicesSoftEdgePlacement(bool filtered) = 0;
  virtual void ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) = 0;
  virtual void ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) = 0;
  // Curve is the same curve number that GetDeviceSoftEdgeCurveCV and SetDevicesSoftEdgeCurveCV
  // take.
  virtual void ApplyDevicesSoftEdgeCurve(bool filtered, int curve) = 0;

  // --- Settings sent to the devices
  virtual void SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) = 0;
  virtual void SetDevicesComEnableFilter(bool filtered, bool enable) = 0;
  virtual void SetDevicesSwitcherMode(bool filtered, int switcherMode) = 0;
  virtual void SetDevicesInitialState(bool filtered) = 0;
  // Output selects one output. Format and rate travel together in one call, as do reference and
  // factor, and analog and digital type in the next calls.
  virtual void SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) = 0;
  virtual void SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) = 0;
  virtual void SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) = 0;
  virtual void SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) = 0;
  virtual void SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) = 0;
  virtual void SetDevicesPatternOnOutput(bool filtered, int output, int pattern) = 0;
  virtual void SetDevicesSoftEdgeType(bool filtered, int softEdgeType) = 0;
  virtual void SetDevicesSoftEdgeOverlap(bool filtered, int overlap) = 0;
  virtual void SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) = 0;
  // Sets one control point, and x and y each fall under the 16-bit rule. A point whose converted x
  // is 70000, above any 16-bit word, throws EMultiDriverRangeError and no device receives it.
  virtual void SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) = 0;
  // Start, NextLUTValue and End are separate calls, so a table goes out as a sequence of them. If
  // one value throws EMultiDriverRangeError, only that call sends nothing; the calls before it
  // have already gone out.
  virtual void SetDevicesSoftEdgeSendCurveStart(bool filtered) = 0;
  virtual void SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) = 0;
  virtual void SetDevicesSoftEdgeSendCurveEnd(bool filtered) = 0;
  virtual void SetDevicesCurrentChannel(bool filtered, int channel) = 0;
  virtual void SetDevicesPreviewChannel(bool filtered, int channel) = 0;
  virtual void SetDevicesMainChannel(bool filtered, int channel) = 0;
  // Takes the TDeviceWaiting enumeration rather than a number, and the waiting channel is set by
  // its own call on the next line.
  virtual void SetDevicesWaiting(bool filtered, TDeviceWaiting waiting) = 0;
  virtual void SetDevicesWaitingChannel(bool filtered, int channel) = 0;
  virtual void SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) = 0;
  virtual void SetDevicesSignalTypeOnChannel(bool filtered, int signalType) = 0;
  virtual void SetDevicesSignalStandardOnChannel(bool filtered, int standard) = 0;
  virtual void SetDevicesVideoSyncOnChannel(bool filtered, bool enable) = 0;
  virtual void SetDevicesChargeSyncOnChannel(bool filtered, bool enable) = 0;
  virtual void SetDevicesVCRModeOnChannel(bool filtered, bool enable) = 0;
  virtual void SetDevicesExtendedOnChannel(bool filtered, bool enable) = 0;
  virtual void SetDevicesAudioVolumeOnChannel(bool filtered, int volume) = 0;
  virtual void SetDevicesAudioBalanceOnChannel(bool filtered, int balance) = 0;
  virtual void SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsClock(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsPhase(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsCentering(bool filtered, int source) = 0;
  virtual void SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) = 0;
  virtual void SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) = 0;
  virtual void SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsContrast(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsColor(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsHue(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) = 0;
  virtual void SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) = 0;
  virtual void SetDevicesSourceSettingsPattern(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) = 0;
  virtual void SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) = 0;
  virtual void SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) = 0;
  virtual void SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) = 0;
  virtual void SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) = 0;
  virtual void SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) = 0;
  virtual void SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) = 0;
  virtual void SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) = 0;
  virtual void SetDevicesSourceOnChannel(bool filtered, int channel, int source) = 0;
  virtual void SetDevicesFrameOnChannel(bool filtered, int frame) = 0;
  // Three numbers in one call. Each is subject to the 16-bit rule, so an oversized duration stops
  // the whole call before the logo or its layer reaches any device.
  virtual void SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) = 0;
  virtual void SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) = 0;
  virtual void SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) = 0;
  virtual void SetDevicesCaptureMode(bool filtered, int mode) = 0;
  virtual void SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) = 0;
  virtual void SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) = 0;
  virtual void SetDevicesCaptureLumaKey(bool filtered, int index, int value) = 0;
  virtual void SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) = 0;
  virtual void SetDevicesCaptureLogoStart(bool filtered, int logo) = 0;
  virtual void SetDevicesCaptureFrameStart(bool filtered, int frame) = 0;
  virtual void SetDevicesTallyTrigger(bool filtered, int tally, int trigger) = 0;
  virtual void SetDevicesControlSettingsEraseMemory(bool filtered) = 0;
  virtual void SetDevicesControlSettingsDefaultValue(bool filtered) = 0;
  virtual void SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) = 0;
  virtual void SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) = 0;

  // --- Tern: PIP and logo assignment, effects, T-bar
  virtual int GetDevicePIPElement(int deviceIndex, int pip) = 0;
  virtual int GetDeviceLogoElement(int deviceIndex, int logoLayer) = 0;
  virtual void SetDevicePIPElement(int deviceIndex, int pip, int elementId) = 0;
  virtual void SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) = 0;
  virtual void SetDevicesResetPIPsAssignment(bool filtered) = 0;
  virtual void SetDevicesResetLogosAssignment(bool filtered) = 0;
  virtual void SetDevicesBackgroundEffect(bool filtered, int transition, int duration) = 0;
  // Opening and closing each take a transition and a duration, as four separate integers in that
  // order; SetDevicesPIPEffect uses the same layout.
  virtual void SetDevicesTitleEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) = 0;
  virtual void SetDevicesTitleShadow(bool filtered, int shadowSize, int shadowPosition, int shadowIntensity) = 0;
  virtual void SetDevicesPIPEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) = 0;
  virtual void SetDevicesPIPPosition(bool filtered, const QPoint& position) = 0;
  virtual void SetDevicesPIPSize(bool filtered, const QPoint& size) = 0;
  virtual void SetDevicesPIPMaskPosition(bool filtered, const QPoint& position) = 0;
  virtual void SetDevicesPIPMaskSize(bool filtered, const QPoint& size) = 0;
  virtual void SetDevicesPIPBorder(bool filtered, int borderType, int size, int alpha, int color) = 0;
  virtual void SetDevicesDPIPEffect(bool filtered) = 0;
  // The DPIP position, size and mask calls take a pip number to choose among the PIPs, unlike the
  // single-PIP calls above, which take none.
  virtual void SetDevicesDPIPPosition(bool filtered, int pip, const QPoint& position) = 0;
  virtual void SetDevicesDPIPSize(bool filtered, int pip, const QPoint& size) = 0;
  virtual void SetDevicesDPIPMaskPosition(bool filtered, int pip, const QPoint& position) = 0;
  virtual void SetDevicesDPIPMaskSize(bool filtered, int pip, const QPoint& size) = 0;
  virtual void SetDevicesDPIPTransparency(bool filtered, int transparency) = 0;
  virtual void SetDevicesDPIPFrame(bool filtered, int frame) = 0;
  virtual void SetDevicesDPIPInlay(bool filtered, bool enable) = 0;
  virtual void SetDevicesStartEffect(bool filtered) = 0;
  virtual void SetDevicesTBarEffect(bool filtered, bool enable) = 0;
  virtual void SetDevicesTBarStartPosition(bool filtered) = 0;
  virtual void SetDevicesTBarPosition(bool filtered, int position) = 0;
  virtual void SetDevicesStopEffect(bool filtered, bool keepClosingDuration) = 0;

  // --- Tern2: assignment of show elements to device layers
  virtual int GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) = 0;
  virtual int GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) = 0;
  // Clears one element's assignment on one device; the next call clears every element of that kind
  // for the preset.
  virtual void SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) = 0;
  virtual void SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) = 0;
  virtual void SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) = 0;
  // Ids, tags, sources and inputs each hold one of the four facts SetDeviceUpdatePresetElementInfo
  // takes for a single element, so they are meant to line up by position. SwitcherMode is the same
  // number the switcher-mode calls take.
  virtual void SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) = 0;
  virtual void SetDevicesResetPresetElementsAssignment(bool filtered, int preset) = 0;
  // Both presets use the 1 = program, 2 = preview numbering, so copying from 2 to 1 copies the
  // preview memory's assignment into the program memory.
  virtual void SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) = 0;
  virtual bool CheckDevicesPresetLayerCopy(bool filtered) = 0;
  virtual bool SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) = 0;
  virtual void SetDevicesPresetsUpdating(bool filtered, bool updating) = 0;
  virtual bool GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) = 0;

  // --- Status texts, sizes and copy checks
  virtual int GetDevicesOperationProgress(bool filtered) = 0;
  // Input and plug together address one plug of one input, the same pair the input-plug setters
  // below take.
  virtual QString GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) = 0;
  virtual QString GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) = 0;
  virtual QString GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) = 0;
  virtual QString GetDevicesOutputFormatStatus(bool filtered, int output) = 0;
  virtual QString GetDevicesOutputRateStatus(bool filtered, int output) = 0;
  virtual QString GetDevicesOutputHDCPStatus(bool filtered, int output) = 0;
  virtual QPoint GetDevicesScreenSize(bool filtered) = 0;
  virtual QPoint GetDevicesLogoSize(bool filtered, int logo) = 0;
  // Note the argument order: layer comes before kind here, whereas the Tern2 assignment getters
  // take kind before layer.
  virtual bool CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input, int source) = 0;
  virtual bool CheckDevicesPresetCopy(bool filtered) = 0;

  // --- Tern2: input plugs and recording output
  virtual void SetDevicesRecordingMode(bool filtered, int mode) = 0;
  virtual void SetDevicesInputPlug(bool filtered, int input, int plug) = 0;
  virtual void SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) = 0;
  virtual void SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) = 0;
  virtual void SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) = 0;
  virtual void SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) = 0;
  virtual void SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) = 0;

  // --- Preset layers, Take and raw text
  virtual void SetDevicesElementLayerFocus(bool filtered, int elementId) = 0;
  // AssignmentPreset and targetPreset are both preset numbers in the 1/2 numbering;
  // SetDevicesPresetEmpty takes them in the same order.
  virtual void SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset, int targetPreset) = 0;
  virtual void SetDevicesPresetLayerSmooth(bool filtered, int preset, int layer, bool enable) = 0;
  virtual void SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) = 0;
  virtual void SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) = 0;
  virtual void SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) = 0;
  virtual void SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) = 0;
  virtual void SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition, int openingDuration, int closingTransition, int closingDuration) = 0;
  // Size is a QPoint here, while the PIP border size above is a plain int; both x and y fall under
  // the 16-bit rule.
  virtual void SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle, const QPoint& size, int alpha, int color, int shadowPosition) = 0;
  virtual void SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) = 0;
  // The only preset-layer setter that also takes a kind, in the 1..3 numbering.
  virtual void SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) = 0;
  virtual void SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) = 0;
  virtual void SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) = 0;
  virtual void SetDevicesPresetSimplified(bool filtered, int preset) = 0;
  virtual void SetDevicesPresetForceCut(bool filtered, int preset) = 0;
  virtual void SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) = 0;
  virtual void SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) = 0;
  virtual void SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) = 0;
  virtual void SetDevicesPresetKeyingSource(bool filtered, int preset, int source) = 0;
  virtual void SetDevicesPresetDuration(bool filtered, int preset, int duration) = 0;
  virtual void SetDevicesTake(bool filtered) = 0;
  virtual void SetDevicesAbortTake(bool filtered) = 0;
  // Sends a text given by the caller to the group or its filtered part, outside the typed
  // operations above.
  virtual void SendDevices(bool filtered, const QString& text) = 0;
};

// What a screen holds besides the operations: the device-group file and the two events.
// Every family multi-driver (and the recording fake of the tests) is one.
class TkvMultiDriver : public IMultiDriver {
 public:
  // The sender is the device object whose connection or variables changed.
  using TMultiDriverEvent = std::function<void(QObject* sender)>;

  // "Devices.xml": false when the file is missing, unreadable or not a device-group file;
  // the devices are then left as they were.
  virtual bool LoadFromFile(const QString& fileName) = 0;
  // Replaces the file atomically; false (logged) when it cannot be written. An empty name
  // does nothing.
  virtual bool SaveToFile(const QString& fileName) = 0;
  // Unlike the IMultiDriver queries, it is const.
  virtual QString GetFilePathName() const = 0;

  // Replaces the handler through KvSetHandler and passes along Q_FUNC_INFO, Qt's macro for the
  // text of the current function's signature.
  void SetOnMultiDriverConnectionChange(TMultiDriverEvent handler) {
    KvSetHandler(fOnMultiDriverConnectionChange, std::move(handler), Q_FUNC_INFO);
  }
  // Works as above for the general event. The two handlers are independent, so setting one leaves
  // the other as it was.
  void SetOnMultiDriverEvent(TMultiDriverEvent handler) { KvSetHandler(fOnMultiDriverEvent, std::move(handler), Q_FUNC_INFO); }

 protected:
  // Skips the call while no handler is set, because invoking an empty std::function throws
  // std::bad_function_call. The sender is passed through unchanged.
  void RaiseMultiDriverConnectionChange(QObject* sender) const {
    if (fOnMultiDriverConnectionChange) fOnMultiDriverConnectionChange(sender);
  }
  // Protected and const: only a family driver fires its events, and it can do so from any of its
  // methods, const ones included.
  void RaiseMultiDriverEvent(QObject* sender) const {
    if (fOnMultiDriverEvent) fOnMultiDriverEvent(sender);
  }

 private:
  // Both start empty, so a driver may raise events before any screen has set its handlers.
  TMultiDriverEvent fOnMultiDriverConnectionChange, fOnMultiDriverEvent;
};
