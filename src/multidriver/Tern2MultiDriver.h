/*
 * Binds the Tern2 switcher family to the generic TkvMultiDriverBase template. TTern2Family is a
 * traits struct: the base calls its constants and static functions with a device reference to
 * connect, name and check each unit. TTern2MultiDriver overrides the base's virtual interface in
 * three groups: fixed answers defined inline, empty setters defined inline, and operations
 * implemented out of line. The out-of-line operations share one path. A SendEach, SendOnSource or
 * SendOnKeyedPresets template picks the devices and calls a prepare callback that fills a TPlan.
 * Send then flushes that plan, with each set leaving through SendDeviceVar.
 */
#pragma once
// TTern2MultiDriver: the device group of a screen of Tern2 switchers, up to 16 side by side
// (edge-blended) or one. The behaviour every family shares comes from TkvMultiDriverBase;
// this class adds what the Tern2 family answers on its own.
//
// The header shows the split: the constants the family answers, the operations it ignores,
// and the operations it drives. Conversions between model and device values are in
// Tern2Conversions, the choice of layers for show elements in Tern2LayerAssignment; the
// per-device state (waiting status, layer bookkeeping, T-bar start, soft-edge settings)
// lives in the device objects.
//
// Every value an operation sends is converted and checked before the first one leaves:
// a value that does not fit a word throws EMultiDriverRangeError and leaves the whole
// wall as it was. Sets go through the device driver's flow-controlled SendVar.
//
// Main thread only.

#include <QString>
#include <functional>
#include <memory>

#include "Tern2Consts.h"
#include "Tern2Device.h"
#include "Tern2LayerAssignment.h"
#include "kvMultiDriverBase.h"

// How the group reaches a device of this family.
struct TTern2Family : TkvFamilyConnection<TTern2Device> {
  // Compile-time flag read by the base template. Being constexpr, it can select code at compile
  // time with no runtime test.
  static constexpr bool kHasPlacement = true;
  // Cap on the number of devices the group holds for this family. 16 is the widest blended wall
  // the family describes, and a single-unit screen is the other end of the range.
  static constexpr int kMaxDevices = 16;
  // The inline static member gives one shared object to every translation unit that includes this
  // header, so no separate definition is needed elsewhere.
  static inline const QString kLogUnitPrefix = QStringLiteral("Tern2Multidriver_");
  // This message stem and the two below end in a number sign, so the device number is appended
  // after it.
  static inline const QString kAddingText = QStringLiteral("Adding Tern2device n°");
  static inline const QString kGettingText = QStringLiteral("Getting Tern2Device n°");
  static inline const QString kDeletingText = QStringLiteral("Deleting Tern2Device n°");

  // Two-step lookup: device to its driver, then driver to its communication driver. The pointer is
  // reached through the device, so it only means something while that device and its driver exist.
  static TDeviceComDriver* ComDriver(TTern2Device& device) { return device.GetDriver()->GetComDriver(); }
  // Maps a connection state to its display text through the family's own table,
  // Tern2ConnectionInfoTexts, rather than a shared one.
  static QString ConnectionInfoText(TConnectionInfo info) { return MultiDriverTableText(Tern2ConnectionInfoTexts, info); }
  // Chain of lookups: the driver's device type is converted to a Tern2 gamme, that gamme selects a
  // model entry, and the entry's Name is turned into display text.
  static QString ModelName(const TTern2Device& device) {
    return MultiDriverText(Tern2Model(ConvertDevsToTern2Gamme(device.GetDriver()->GetDeviceType())).Name);
  }
  // Opening and closing are forwarded unchanged to the device's driver. The base decides when
  // either happens.
  static void OpenConnection(TTern2Device& device) { device.GetDriver()->OpenConnection(); }
  static void CloseConnection(TTern2Device& device) { device.GetDriver()->CloseConnection(); }
  // Asks the driver whether the device type it reports itself is one it supports. Both calls go
  // through the same GetDriver.
  static bool CheckSupported(TTern2Device& device) {
    return device.GetDriver()->CheckDeviceSupported(device.GetDriver()->GetDeviceType());
  }
};

// The base template is instantiated with the traits above, so family-specific lookups resolve at
// compile time. The constructors are inherited unchanged.
class TTern2MultiDriver : public TkvMultiDriverBase<TTern2Family> {
 public:
  using TkvMultiDriverBase::TkvMultiDriverBase;
  // ClearDevices is called here rather than left to the base. Any virtual it reaches, such as
  // UnhookDeviceEvents, then still dispatches to this class. Once the base destructor runs, the
  // object's dynamic type is already the base, and this class's overrides would no longer be
  // called.
  ~TTern2MultiDriver() override { ClearDevices(); }

  // --- Answered by this family ---------------------------------------------------------------

  int GetMaxVideoInputs() override;
  int GetMaxFrames() override;
  int GetMaxLogos() override;
  // kind is the element kind also passed to the preset layer operations below. KindDevice accepts
  // only 1 to 3.
  int GetMaxLayers(int kind) override;
  void FilterDeviceBySource(int source) override;
  void FilterDeviceByTBar() override;
  void SendDevices(bool filtered, const QString& text) override;

  // --- Constant answers of this family ----------------------------------------------------------

  int GetMaxScalers() override { return 4; }
  // This constant and the next two are fixed per family and do not vary with the model of each
  // unit.
  int GetMaxSEBCurveCV() override { return 2; }
  int GetMaxPIPs() override { return 4; }
  int GetMaxTallys() override { return 4; }
  // PIP and logo display counts are always 0. This matches the element getters returning -1 and
  // the assignment setters doing nothing, so no PIP or logo assignment is tracked through these
  // entry points.
  int GetDevicePIPDisplayedCount(int deviceIndex) override { return 0; }
  int GetDeviceLogoDisplayedCount(int deviceIndex) override { return 0; }
  // Every check the family does not track answers false. Callers see the feature as off or absent
  // rather than getting an error, and nothing is asked of the devices.
  bool CheckDevicesSoftEdgeLUTValue(bool filtered, int value) override { return false; }
  bool CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) override { return false; }
  bool CheckDevicesCurrentChannel(bool filtered, int channel) override { return false; }
  bool CheckDevicesPreviewChannel(bool filtered, int channel) override { return false; }
  bool CheckDevicesMainChannel(bool filtered, int channel) override { return false; }
  bool CheckDevicesEffectOn(bool filtered) override { return false; }
  bool CheckDevicesAllEffectOn(bool filtered) override { return false; }
  bool CheckDevicesAllNotTakeAvailable(bool filtered) override { return false; }
  bool CheckDevicesTBarPosition(bool filtered, int position) override { return false; }
  bool CheckDevicesExtendedOnChannel(bool filtered) override { return false; }
  bool CheckDevicesSourceIsZoomed(bool filtered, int source) override { return false; }
  bool CheckDevicesSmoothValid(bool filtered) override { return false; }
  // Untracked numeric queries answer 0, and the point queries answer QPoint(), which is (0, 0).
  // All of them are neutral defaults with no device traffic.
  int GetDevicesPreviewChannel(bool filtered) override { return 0; }
  int GetDevicesAudioVolumeOnChannel(bool filtered) override { return 0; }
  int GetDevicesAudioBalanceOnChannel(bool filtered) override { return 0; }
  int GetDevicesSourceSettingsBlackLevel(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsProcessing(bool filtered, int source) override { return 0; }
  QPoint GetDevicesSourceSettingsZoomPosition(bool filtered, int source) override { return QPoint(); }
  QPoint GetDevicesSourceSettingsZoomSize(bool filtered, int source) override { return QPoint(); }
  int GetDevicesSourceSettingsPattern(bool filtered, int source) override { return 0; }
  int GetDevicesPatternOnScaler(bool filtered, int scaler) override { return 0; }
  // -1 is the "no element" answer. It is consistent with SetDevicePIPElement and
  // SetDeviceLogoElement ignoring their input.
  int GetDevicePIPElement(int deviceIndex, int pip) override { return -1; }
  int GetDeviceLogoElement(int deviceIndex, int logoLayer) override { return -1; }

  // --- Ignored by this family -----------------------------------------------------------------

  void SetDevicesComEnableFilter(bool filtered, bool enable) override {}
  void SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) override {}
  void SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) override {}
  // The start/next/end streaming of curve values is ignored. This family takes curve points
  // through SetDevicesSoftEdgeCurveCV and sends them with ApplyDevicesSoftEdgeCurve.
  void SetDevicesSoftEdgeSendCurveStart(bool filtered) override {}
  void SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) override {}
  void SetDevicesSoftEdgeSendCurveEnd(bool filtered) override {}
  // The channel model is not used by this family. Setting current, preview, main or waiting
  // channel has no effect, and the matching channel checks answer false.
  void SetDevicesCurrentChannel(bool filtered, int channel) override {}
  void SetDevicesPreviewChannel(bool filtered, int channel) override {}
  void SetDevicesMainChannel(bool filtered, int channel) override {}
  void SetDevicesWaitingChannel(bool filtered, int channel) override {}
  void SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) override {}
  void SetDevicesSignalTypeOnChannel(bool filtered, int signalType) override {}
  void SetDevicesSignalStandardOnChannel(bool filtered, int standard) override {}
  void SetDevicesVideoSyncOnChannel(bool filtered, bool enable) override {}
  void SetDevicesChargeSyncOnChannel(bool filtered, bool enable) override {}
  void SetDevicesVCRModeOnChannel(bool filtered, bool enable) override {}
  void SetDevicesExtendedOnChannel(bool filtered, bool enable) override {}
  void SetDevicesAudioVolumeOnChannel(bool filtered, int volume) override {}
  void SetDevicesAudioBalanceOnChannel(bool filtered, int balance) override {}
  void SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) override {}
  void SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) override {}
  void SetDevicesSourceSettingsPattern(bool filtered, int source, int value) override {}
  void SetDevicesSourceOnChannel(bool filtered, int channel, int source) override {}
  void SetDevicesFrameOnChannel(bool filtered, int frame) override {}
  void SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) override {}
  void SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) override {}
  void SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) override {}
  void SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) override {}
  void SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) override {}
  // Per-device PIP and logo assignment, and their group resets, are ignored, in step with the
  // fixed answers at the top of the class.
  void SetDevicePIPElement(int deviceIndex, int pip, int elementId) override {}
  void SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) override {}
  void SetDevicesResetPIPsAssignment(bool filtered) override {}
  void SetDevicesResetLogosAssignment(bool filtered) override {}
  void SetDevicesBackgroundEffect(bool filtered, int transition, int duration) override {}
  void SetDevicesTitleEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override {}
  void SetDevicesTitleShadow(bool filtered, int shadowSize, int shadowPosition, int shadowIntensity) override {}
  void SetDevicesPIPEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override {}
  void SetDevicesPIPPosition(bool filtered, const QPoint& position) override {}
  void SetDevicesPIPSize(bool filtered, const QPoint& size) override {}
  void SetDevicesPIPMaskPosition(bool filtered, const QPoint& position) override {}
  void SetDevicesPIPMaskSize(bool filtered, const QPoint& size) override {}
  void SetDevicesPIPBorder(bool filtered, int borderType, int size, int alpha, int color) override {}
  void SetDevicesDPIPEffect(bool filtered) override {}
  void SetDevicesDPIPPosition(bool filtered, int pip, const QPoint& position) override {}
  void SetDevicesDPIPSize(bool filtered, int pip, const QPoint& size) override {}
  void SetDevicesDPIPMaskPosition(bool filtered, int pip, const QPoint& position) override {}
  void SetDevicesDPIPMaskSize(bool filtered, int pip, const QPoint& size) override {}
  void SetDevicesDPIPTransparency(bool filtered, int transparency) override {}
  void SetDevicesDPIPFrame(bool filtered, int frame) override {}
  void SetDevicesDPIPInlay(bool filtered, bool enable) override {}
  // Effect start, stop, abort and T-bar effect are ignored. Transitions on this family go through
  // SetDevicesTake and the T-bar position operations instead.
  void SetDevicesStartEffect(bool filtered) override {}
  void SetDevicesTBarEffect(bool filtered, bool enable) override {}
  void SetDevicesStopEffect(bool filtered, bool keepClosingDuration) override {}
  // Layer smoothing per preset is ignored, and CheckDevicesSmoothValid answers false to match.
  void SetDevicesPresetLayerSmooth(bool filtered, int preset, int layer, bool enable) override {}
  void SetDevicesAbortTake(bool filtered) override {}

  // --- Driven by this family ------------------------------------------------------------------

  bool GetFrameValid(int frame) override;
  bool GetLogoValid(int logo) override;
  // Black-band getters and setters take a single device index and a side, not the filtered set.
  // This lets each unit of a blended wall hold its own value for each side.
  int GetDeviceBlackSize(int deviceIndex, int side) override;
  int GetDeviceBlackRLevel(int deviceIndex, int side) override;
  int GetDeviceBlackGLevel(int deviceIndex, int side) override;
  int GetDeviceBlackBLevel(int deviceIndex, int side) override;
  // Curve points are read per device but set group-wide by SetDevicesSoftEdgeCurveCV. This reads
  // back what a unit holds for a given curve and index.
  QPoint GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) override;
  void SetDeviceBlackSize(int deviceIndex, int side, int value) override;
  void SetDeviceBlackRLevel(int deviceIndex, int side, int value) override;
  void SetDeviceBlackGLevel(int deviceIndex, int side, int value) override;
  void SetDeviceBlackBLevel(int deviceIndex, int side, int value) override;
  QString CheckDevicesVersion(bool filtered, const QString& header) override;
  bool CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) override;
  bool CheckDevicesVideoOutOption(bool filtered) override;
  bool CheckDevicesSourceSettingsCentering(bool filtered, int source) override;
  bool CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) override;
  bool CheckDevicesCaptureReady(bool filtered) override;
  bool CheckDevicesCaptureLogoFrame(bool filtered) override;
  bool CheckDevicesControlSettingsEraseMemory(bool filtered) override;
  bool CheckDevicesControlSettingsDefaultValue(bool filtered) override;
  bool CheckDevicesTakeAvailable(bool filtered) override;
  bool CheckDevicesTakeRunning(bool filtered) override;
  bool CheckDevicesTBarAvailable(bool filtered) override;
  bool CheckDevicesSourceIsComposite(bool filtered, int source) override;
  bool CheckDevicesSourceIsVideo(bool filtered, int source) override;
  bool CheckDevicesSourceIsAnalogic(bool filtered, int source) override;
  bool CheckDevicesSourceIsNTSC(bool filtered, int source) override;
  bool CheckDevicesSourceIsInterlaced50(bool filtered, int source) override;
  bool CheckDevicesSourceIsInterlaced60(bool filtered, int source) override;
  bool CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) override;
  bool CheckDevicesAllConcernedBySource(bool filtered, int source) override;
  bool CheckDevicesInputValid(bool filtered, int input) override;
  bool CheckDevicesTransitionValid(bool filtered, int transition) override;
  bool CheckDevicesBorderValid(bool filtered, int borderStyle) override;
  int GetDevicesPatternOnOutput(bool filtered, int output) override;
  QPoint GetDevicesSourceStatusSize(bool filtered, int source) override;
  int GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) override;
  int GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) override;
  int GetDevicesSourceSettingsOverScan(bool filtered, int source) override;
  int GetDevicesSourceSettingsRedLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsGreenLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsBlueLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsClock(bool filtered, int source) override;
  int GetDevicesSourceSettingsMaxClock(bool filtered, int source) override;
  int GetDevicesSourceSettingsPhase(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsPosition(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsSize(bool filtered, int source) override;
  int GetDevicesSourceSettingsBrightness(bool filtered, int source) override;
  int GetDevicesSourceSettingsContrast(bool filtered, int source) override;
  int GetDevicesSourceSettingsColor(bool filtered, int source) override;
  int GetDevicesSourceSettingsHue(bool filtered, int source) override;
  int GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) override;
  QPoint GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) override;
  QPoint GetDevicesCaptureLogoPosition(bool filtered) override;
  QPoint GetDevicesCaptureLogoSize(bool filtered) override;
  int GetDevicesCaptureLumaKey(bool filtered, int index) override;
  int GetDevicesCaptureBackgroundColor(bool filtered, int index) override;
  int GetDevicesTallyTrigger(bool filtered, int tally) override;
  // The Apply operations carry no value, only a side or a curve. What they send therefore comes
  // from the soft-edge state already held in each device object, so per-device values reach each
  // unit.
  void ApplyDevicesSoftEdgePlacement(bool filtered) override;
  void ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) override;
  void ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) override;
  void ApplyDevicesSoftEdgeCurve(bool filtered, int curve) override;
  void SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) override;
  void SetDevicesSwitcherMode(bool filtered, int switcherMode) override;
  void SetDevicesInitialState(bool filtered) override;
  void SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) override;
  void SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) override;
  void SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) override;
  void SetDevicesPatternOnOutput(bool filtered, int output, int pattern) override;
  // Soft-edge type, overlap, curve enable and curve points are set over the whole concerned group
  // at once, unlike the per-device black-band setters above.
  void SetDevicesSoftEdgeType(bool filtered, int softEdgeType) override;
  void SetDevicesSoftEdgeOverlap(bool filtered, int overlap) override;
  void SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) override;
  void SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) override;
  void SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsClock(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsPhase(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsCentering(bool filtered, int source) override;
  void SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) override;
  void SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsContrast(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsColor(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsHue(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) override;
  void SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) override;
  // The level parameter is the value sent. The parameter before it is named reserved and is kept
  // as it stands.
  void SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) override;
  void SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) override;
  void SetDevicesCaptureMode(bool filtered, int mode) override;
  void SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) override;
  void SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) override;
  void SetDevicesCaptureLumaKey(bool filtered, int index, int value) override;
  void SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) override;
  void SetDevicesCaptureLogoStart(bool filtered, int logo) override;
  void SetDevicesCaptureFrameStart(bool filtered, int frame) override;
  void SetDevicesTallyTrigger(bool filtered, int tally, int trigger) override;
  void SetDevicesControlSettingsEraseMemory(bool filtered) override;
  void SetDevicesControlSettingsDefaultValue(bool filtered) override;
  // The start call takes no value. Each device object keeps its own T-bar start, so the start is
  // taken from device state rather than from the caller.
  void SetDevicesTBarStartPosition(bool filtered) override;
  void SetDevicesTBarPosition(bool filtered, int position) override;
  // Per-device preset bookkeeping: the device index and kind are checked through KindDevice, and
  // element ids are looked up against layers in one device preset.
  int GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) override;
  int GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) override;
  void SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) override;
  void SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) override;
  void SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) override;
  // Assigns a batch of show elements to layers in one go. The layer choice is made in
  // Tern2LayerAssignment, and the switcher mode is passed because the assignment depends on it.
  void SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) override;
  void SetDevicesResetPresetElementsAssignment(bool filtered, int preset) override;
  // Copies the element-to-layer assignment between presets on every concerned device.
  // CheckDevicesPresetLayerCopy is the matching check.
  void SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) override;
  bool CheckDevicesPresetLayerCopy(bool filtered) override;
  // Returns a bool like OptimizeDevice, which works on one device into a shared TPlan. The
  // optimisation of every concerned device is therefore prepared before any set leaves.
  bool SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) override;
  void SetDevicesPresetsUpdating(bool filtered, bool updating) override;
  bool GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) override;
  int GetDevicesOperationProgress(bool filtered) override;
  QString GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) override;
  QString GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) override;
  QString GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) override;
  QString GetDevicesOutputFormatStatus(bool filtered, int output) override;
  QString GetDevicesOutputRateStatus(bool filtered, int output) override;
  QString GetDevicesOutputHDCPStatus(bool filtered, int output) override;
  // The screen size reported for the group. ResizeBackgroundLayers sizes layer 1 of both memories
  // from the usable screen size.
  QPoint GetDevicesScreenSize(bool filtered) override;
  QPoint GetDevicesLogoSize(bool filtered, int logo) override;
  bool CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input, int source) override;
  bool CheckDevicesPresetCopy(bool filtered) override;
  void SetDevicesRecordingMode(bool filtered, int mode) override;
  void SetDevicesInputPlug(bool filtered, int input, int plug) override;
  void SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) override;
  void SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) override;
  void SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) override;
  void SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) override;
  void SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) override;
  void SetDevicesElementLayerFocus(bool filtered, int elementId) override;
  void SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset, int targetPreset) override;
  void SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) override;
  void SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) override;
  void SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) override;
  void SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) override;
  void SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override;
  void SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle, const QPoint& size, int alpha, int color, int shadowPosition) override;
  void SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) override;
  void SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) override;
  void SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) override;
  void SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) override;
  void SetDevicesPresetSimplified(bool filtered, int preset) override;
  void SetDevicesPresetForceCut(bool filtered, int preset) override;
  void SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) override;
  void SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) override;
  void SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) override;
  void SetDevicesPresetKeyingSource(bool filtered, int preset, int source) override;
  void SetDevicesPresetDuration(bool filtered, int preset, int duration) override;
  void SetDevicesTake(bool filtered) override;

 protected:
  // Every set of the group leaves through here (tests record it).
  virtual void SendDeviceVar(TTern2Device& device, int deviceIndex, TTern2Var var, const TListIndex& listIndex,
                             quint16 value);

  // These override the base hooks. The private OnDeviceAfterVariableChange, which takes a device
  // pointer and a variable index, has the shape of the handler they deal with.
  void HookDeviceEvents(TTern2Device& device) override;
  void UnhookDeviceEvents(TTern2Device& device) override;

 private:
  static constexpr int kMaxCapacity = 8;
  // Static and keyed only on the device passed in. It returns a const reference to that device's
  // capacity entry, so nothing is copied at return.
  static const TTern2Type& Capacities(const TTern2Device& device);

  // The sets one operation prepares; nothing leaves before every value is checked.
  class TPlan;
  // The only point where a prepared TPlan is flushed. operation names the caller's operation for
  // what Send reports.
  void Send(const QString& operation, TPlan& plan);
  // One plan over the concerned devices: Prepare(device, index, plan).
  template <class TPrepare>
  void SendEach(bool filtered, const QString& operation, TPrepare prepare);
  // The same over the concerned devices that carry the source: Prepare(device, index,
  // [input, plug], plan).
  template <class TPrepare>
  void SendOnSource(bool filtered, const QString& operation, int source, TPrepare prepare);
  // The same for the device presets (0, 1) whose live layers carry the source:
  // Prepare(device, index, device preset, layer, plan).
  template <class TPrepare>
  void SendOnKeyedPresets(bool filtered, const QString& operation, int source, TPrepare prepare);

  // The device at a valid index with a valid kind (1..3); nullptr otherwise.
  TTern2Device* KindDevice(int deviceIndex, int kind) const;
  // A const method that only reports. It writes the layer bookkeeping of one device under the
  // given title and changes nothing.
  void LogLayers(const QString& title, int deviceIndex, const TTern2Device& device) const;
  void OnDeviceAfterVariableChange(TTern2Device* device, int varIndex);
  // Layer 1 of both memories takes the usable screen size, on each unit where it differs
  // from the size last requested.
  void ResizeBackgroundLayers();
  // The bookkeeping slots of a kind in a device preset.
  static TTern2Slots Slots(const TTern2Device& device, int devicePreset, int kind);
  static void StoreSlots(TTern2Device& device, int devicePreset, int kind, const TTern2Slots& slots);
  // Works on one device, adding its sets to the caller's plan rather than sending them. preset is
  // the group's preset number, and the bool reports the result for this device.
  bool OptimizeDevice(TTern2Device& device, int deviceIndex, int preset, TPlan& plan);
};
