/*
 * Declares the Pavo family's group driver in two parts. TPavoFamily gives the shared
 * TkvMultiDriverBase template its device limit, its placement flag, its log texts, and how to name
 * a model or a connection state. TPavoMultiDriver plugs into that base with overrides. Only the
 * capacity getters for inputs, frames and logos, the two filters and SendDevices reach a device or
 * its model. Every other override returns a constant or has an empty body, so its arguments,
 * including device indexes and filtered, are never checked.
 */
#pragma once
// TPavoMultiDriver: the device group of a screen of one Pavo switcher: no placement, no
// edge blending, no layer assignment. The behaviour every family shares comes from
// TkvMultiDriverBase; this class adds what the Pavo family answers on its own.
//
// The header shows the split: operations the family answers itself, the constants it
// answers, the operations it ignores, and the family operations that are not driven yet
// (they answer the default of an empty group until the family's device work fills them).
//
// Main thread only.

#include <QString>
#include <functional>
#include <memory>

#include "PavoConsts.h"
#include "PavoDevice.h"
#include "kvMultiDriverBase.h"

// How the group reaches a device of this family.
struct TPavoFamily : TkvComDriverFamilyConnection<TPavoDevice> {
  // Set to false: no placement, in line with the empty soft-edge and placement operations further
  // down.
  static constexpr bool kHasPlacement = false;
  // Set to 1, so the family declares room for a single device.
  static constexpr int kMaxDevices = 1;
  // static inline gives each of these strings a single definition shared by every translation unit
  // that includes the header. QStringLiteral builds each one at compile time; the three device
  // texts each end in n°.
  static inline const QString kLogUnitPrefix = QStringLiteral("PavoMultidriver_");
  static inline const QString kAddingText = QStringLiteral("Adding Pavodevice n°");
  static inline const QString kGettingText = QStringLiteral("Getting PavoDevice n°");
  static inline const QString kDeletingText = QStringLiteral("Deleting PavoDevice n°");

  // Maps a TConnectionInfo value to its text by looking it up in the family's
  // PavoConnectionInfoTexts table through the shared MultiDriverTableText helper.
  static QString ConnectionInfoText(TConnectionInfo info) { return MultiDriverTableText(PavoConnectionInfoTexts, info); }
  // Uses the same lookup chain as Capacities in the .cpp: device type, then
  // ConvertDevsToPavoGamme, then PavoModel. It reads the model's Name instead of its Type and
  // passes it through MultiDriverText.
  static QString ModelName(const TPavoDevice& device) {
    return MultiDriverText(PavoModel(ConvertDevsToPavoGamme(device.GetDriver()->GetDeviceType())).Name);
  }
};

// The class calls ForEachDevice, FilterDeviceAll, MinOverReadyDevices and ClearDevices without
// defining them. It adds no data members, only the private ceilings and the Capacities helper.
class TPavoMultiDriver : public TkvMultiDriverBase<TPavoFamily> {
 public:
  using TkvMultiDriverBase::TkvMultiDriverBase;
  // ClearDevices runs here, inside the derived destructor, so the Pavo overrides are still in
  // force. Once this body finishes, a call made from the base destructor no longer reaches any
  // override of this class.
  ~TPavoMultiDriver() override { ClearDevices(); }

  // --- Answered by this family ---------------------------------------------------------------

  int GetMaxVideoInputs() override;
  // Frames are capped by kMaxFrames (4) and logos by kMaxLogos (8); each getter reads its own
  // field of the device's model type.
  int GetMaxFrames() override;
  int GetMaxLogos() override;
  // The source number is not read, so every source gets the same treatment as the T-bar filter
  // below.
  void FilterDeviceBySource(int source) override;
  void FilterDeviceByTBar() override;
  // filtered is only forwarded to ForEachDevice; the text goes out as is, after the Latin-1
  // conversion done in the .cpp.
  void SendDevices(bool filtered, const QString& text) override;

  // --- Constant answers of this family ----------------------------------------------------------

  int GetMaxScalers() override { return 2; }
  // Curve points, layers (for any kind) and PIPs answer -1, while tallies answer 0. A loop running
  // from 0 up to the count runs zero times in both cases, but a test for -1 matches only the first
  // three.
  int GetMaxSEBCurveCV() override { return -1; }
  int GetMaxLayers(int kind) override { return -1; }
  int GetMaxPIPs() override { return -1; }
  int GetMaxTallys() override { return 0; }
  // Every frame and logo number is reported invalid, whatever GetMaxFrames and GetMaxLogos answer.
  // For example, frame 1 gives false even when GetMaxFrames returns 4.
  bool GetFrameValid(int frame) override { return false; }
  bool GetLogoValid(int logo) override { return false; }
  // These return -1 for any device index and side. The matching setters in the ignored group drop
  // their value, so a set followed by a get still reads -1.
  int GetDeviceBlackSize(int deviceIndex, int side) override { return -1; }
  int GetDeviceBlackRLevel(int deviceIndex, int side) override { return -1; }
  int GetDeviceBlackGLevel(int deviceIndex, int side) override { return -1; }
  int GetDeviceBlackBLevel(int deviceIndex, int side) override { return -1; }
  // QPoint() is (0, 0), returned for every device, curve and index.
  QPoint GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) override { return QPoint(); }
  // No PIP or logo is ever counted as displayed, on any device index.
  int GetDevicePIPDisplayedCount(int deviceIndex) override { return 0; }
  int GetDeviceLogoDisplayedCount(int deviceIndex) override { return 0; }
  // Every check in this block answers false for any arguments, filtered included, so no switcher
  // mode is ever reported as supported.
  bool CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) override { return false; }
  bool CheckDevicesVideoOutOption(bool filtered) override { return false; }
  bool CheckDevicesSoftEdgeLUTValue(bool filtered, int value) override { return false; }
  bool CheckDevicesSourceSettingsCentering(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) override { return false; }
  // Capture is never ready and the memory-erase and default-value checks never pass, while the
  // capture and control setters below send nothing.
  bool CheckDevicesCaptureReady(bool filtered) override { return false; }
  bool CheckDevicesCaptureLogoFrame(bool filtered) override { return false; }
  bool CheckDevicesControlSettingsEraseMemory(bool filtered) override { return false; }
  bool CheckDevicesControlSettingsDefaultValue(bool filtered) override { return false; }
  bool CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) override { return false; }
  // Both "All" checks answer false as well. With CheckDevicesAllNotTakeAvailable false, a caller
  // cannot read a take as unavailable from it.
  bool CheckDevicesAllEffectOn(bool filtered) override { return false; }
  bool CheckDevicesAllNotTakeAvailable(bool filtered) override { return false; }
  // No take is ever reported running, and the T-bar is never available or at any given position.
  bool CheckDevicesTakeRunning(bool filtered) override { return false; }
  bool CheckDevicesTBarAvailable(bool filtered) override { return false; }
  bool CheckDevicesTBarPosition(bool filtered, int position) override { return false; }
  bool CheckDevicesExtendedOnChannel(bool filtered) override { return false; }
  // Each source-type test is false for every source number: none counts as composite, video,
  // zoomed, analogue, NTSC or interlaced.
  bool CheckDevicesSourceIsComposite(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsVideo(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsZoomed(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsAnalogic(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsNTSC(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsInterlaced50(bool filtered, int source) override { return false; }
  bool CheckDevicesSourceIsInterlaced60(bool filtered, int source) override { return false; }
  // No source is keyable in any switcher mode, and no source concerns all devices.
  bool CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) override { return false; }
  bool CheckDevicesAllConcernedBySource(bool filtered, int source) override { return false; }
  bool CheckDevicesSmoothValid(bool filtered) override { return false; }
  bool CheckDevicesBorderValid(bool filtered, int borderStyle) override { return false; }
  // The getters from here answer 0 or QPoint() (0, 0) whatever the source, output, index or
  // filtered flag. A caller cannot tell these from a real reading of 0.
  int GetDevicesPatternOnOutput(bool filtered, int output) override { return 0; }
  int GetDevicesPreviewChannel(bool filtered) override { return 0; }
  int GetDevicesAudioVolumeOnChannel(bool filtered) override { return 0; }
  int GetDevicesAudioBalanceOnChannel(bool filtered) override { return 0; }
  QPoint GetDevicesSourceStatusSize(bool filtered, int source) override { return QPoint(); }
  int GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsOverScan(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsRedLevel(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsGreenLevel(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsBlueLevel(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsBlackLevel(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsClock(bool filtered, int source) override { return 0; }
  // The maximum clock is 0, the same as the clock itself, so the range a caller derives from the
  // two is 0..0.
  int GetDevicesSourceSettingsMaxClock(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsPhase(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsProcessing(bool filtered, int source) override { return 0; }
  QPoint GetDevicesSourceSettingsPosition(bool filtered, int source) override { return QPoint(); }
  QPoint GetDevicesSourceSettingsSize(bool filtered, int source) override { return QPoint(); }
  int GetDevicesSourceSettingsBrightness(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsContrast(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsColor(bool filtered, int source) override { return 0; }
  int GetDevicesSourceSettingsHue(bool filtered, int source) override { return 0; }
  QPoint GetDevicesSourceSettingsZoomPosition(bool filtered, int source) override { return QPoint(); }
  QPoint GetDevicesSourceSettingsZoomSize(bool filtered, int source) override { return QPoint(); }
  int GetDevicesSourceSettingsPattern(bool filtered, int source) override { return 0; }
  // The cadence argument is not read; every source and cadence gives 0.
  int GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) override { return 0; }
  QPoint GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) override { return QPoint(); }
  QPoint GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) override { return QPoint(); }
  // The capture logo position and size are both (0, 0), and the luma key and background colour are
  // 0 for any index.
  QPoint GetDevicesCaptureLogoPosition(bool filtered) override { return QPoint(); }
  QPoint GetDevicesCaptureLogoSize(bool filtered) override { return QPoint(); }
  int GetDevicesCaptureLumaKey(bool filtered, int index) override { return 0; }
  int GetDevicesCaptureBackgroundColor(bool filtered, int index) override { return 0; }
  // The tally trigger is 0 for any tally, while GetMaxTallys also answers 0.
  int GetDevicesTallyTrigger(bool filtered, int tally) override { return 0; }
  int GetDevicesPatternOnScaler(bool filtered, int scaler) override { return 0; }
  // Element and layer look-ups answer -1, not the 0 used by the getters above, for any device
  // index, PIP, logo layer, preset, kind, element or layer.
  int GetDevicePIPElement(int deviceIndex, int pip) override { return -1; }
  int GetDeviceLogoElement(int deviceIndex, int logoLayer) override { return -1; }
  int GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) override { return -1; }
  int GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) override { return -1; }
  // Preset copy checks are false.
  bool CheckDevicesPresetLayerCopy(bool filtered) override { return false; }
  // Returns false without touching any preset, so a caller that reads the result as success sees a
  // failure on every call.
  bool SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) override { return false; }
  // No preset layer is ever reported frozen.
  bool GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) override { return false; }
  // Progress stays at 0 on every call and for any filtered flag.
  int GetDevicesOperationProgress(bool filtered) override { return 0; }
  // QString() is both null and empty, so isNull() and isEmpty() are true for each status text. The
  // input, plug and output numbers are not checked.
  QString GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) override { return QString(); }
  QString GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) override { return QString(); }
  QString GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) override { return QString(); }
  QString GetDevicesOutputFormatStatus(bool filtered, int output) override { return QString(); }
  QString GetDevicesOutputRateStatus(bool filtered, int output) override { return QString(); }
  QString GetDevicesOutputHDCPStatus(bool filtered, int output) override { return QString(); }
  // The screen size and the size of any logo are both (0, 0).
  QPoint GetDevicesScreenSize(bool filtered) override { return QPoint(); }
  QPoint GetDevicesLogoSize(bool filtered, int logo) override { return QPoint(); }
  // No combination of preset, layer, kind, input and source passes.
  bool CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input, int source) override { return false; }
  bool CheckDevicesPresetCopy(bool filtered) override { return false; }

  // --- Ignored by this family -----------------------------------------------------------------

  void SetDeviceBlackSize(int deviceIndex, int side, int value) override {}
  // The setters in this group have empty bodies: no argument is checked, nothing is sent and
  // nothing is stored. The paired getters above therefore keep their constant answers.
  void SetDeviceBlackRLevel(int deviceIndex, int side, int value) override {}
  void SetDeviceBlackGLevel(int deviceIndex, int side, int value) override {}
  void SetDeviceBlackBLevel(int deviceIndex, int side, int value) override {}
  // The soft-edge apply calls do nothing, in line with kHasPlacement being false.
  void ApplyDevicesSoftEdgePlacement(bool filtered) override {}
  void ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) override {}
  void ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) override {}
  void ApplyDevicesSoftEdgeCurve(bool filtered, int curve) override {}
  // Both filter switches are dropped: nothing reaches a device and no member changes.
  void SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) override {}
  void SetDevicesComEnableFilter(bool filtered, bool enable) override {}
  // The switcher mode is dropped, while CheckDevicesSwitcherModeSupported answers false for every
  // mode.
  void SetDevicesSwitcherMode(bool filtered, int switcherMode) override {}
  // The output format, reference, signal, sync, aspect and pattern settings are dropped for any
  // output number. GetDevicesPatternOnOutput still answers 0.
  void SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) override {}
  void SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) override {}
  void SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) override {}
  void SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) override {}
  void SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) override {}
  void SetDevicesPatternOnOutput(bool filtered, int output, int pattern) override {}
  // The soft-edge type, overlap, curve enable and curve points are dropped.
  // GetDeviceSoftEdgeCurveCV keeps answering (0, 0).
  void SetDevicesSoftEdgeType(bool filtered, int softEdgeType) override {}
  void SetDevicesSoftEdgeOverlap(bool filtered, int overlap) override {}
  void SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) override {}
  void SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) override {}
  // The start, each next LUT value and the end of the curve upload are separate empty calls. Any
  // order or count of them is accepted, and nothing is left half sent.
  void SetDevicesSoftEdgeSendCurveStart(bool filtered) override {}
  void SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) override {}
  void SetDevicesSoftEdgeSendCurveEnd(bool filtered) override {}
  // The channel settings are dropped, including the audio level. Setting volume 50 and reading
  // GetDevicesAudioVolumeOnChannel still gives 0.
  void SetDevicesWaitingChannel(bool filtered, int channel) override {}
  void SetDevicesSignalTypeOnChannel(bool filtered, int signalType) override {}
  void SetDevicesSignalStandardOnChannel(bool filtered, int standard) override {}
  void SetDevicesVideoSyncOnChannel(bool filtered, bool enable) override {}
  void SetDevicesChargeSyncOnChannel(bool filtered, bool enable) override {}
  void SetDevicesVCRModeOnChannel(bool filtered, bool enable) override {}
  void SetDevicesExtendedOnChannel(bool filtered, bool enable) override {}
  void SetDevicesAudioVolumeOnChannel(bool filtered, int volume) override {}
  void SetDevicesAudioBalanceOnChannel(bool filtered, int balance) override {}
  // The source-setting setters pair with the getters above that return 0. For example,
  // SetDevicesSourceSettingsBrightness with 60 leaves GetDevicesSourceSettingsBrightness at 0 for
  // that source.
  void SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsClock(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsPhase(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsCentering(bool filtered, int source) override {}
  void SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) override {}
  void SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) override {}
  void SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsContrast(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsColor(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsHue(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) override {}
  void SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) override {}
  void SetDevicesSourceSettingsPattern(bool filtered, int source, int value) override {}
  // The cadence and value are both dropped, so GetDevicesSourceSettingsPulldown stays 0 for every
  // cadence.
  void SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) override {}
  void SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) override {}
  void SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) override {}
  void SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) override {}
  // The keying settings are dropped for any source, and CheckDevicesSourceIsKeyable stays false.
  void SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) override {}
  void SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) override {}
  // Neither the reserved argument nor the level is read.
  void SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) override {}
  void SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) override {}
  void SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) override {}
  void SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) override {}
  // No source, frame or logo is placed on a channel, and no logo position or transparency is kept.
  void SetDevicesSourceOnChannel(bool filtered, int channel, int source) override {}
  void SetDevicesFrameOnChannel(bool filtered, int frame) override {}
  void SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) override {}
  void SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) override {}
  void SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) override {}
  // The capture settings and starts are dropped, matching CheckDevicesCaptureReady and
  // CheckDevicesCaptureLogoFrame being false.
  void SetDevicesCaptureMode(bool filtered, int mode) override {}
  void SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) override {}
  void SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) override {}
  void SetDevicesCaptureLumaKey(bool filtered, int index, int value) override {}
  void SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) override {}
  void SetDevicesCaptureLogoStart(bool filtered, int logo) override {}
  void SetDevicesCaptureFrameStart(bool filtered, int frame) override {}
  // The trigger is dropped for any tally, while GetMaxTallys is 0.
  void SetDevicesTallyTrigger(bool filtered, int tally, int trigger) override {}
  void SetDevicesControlSettingsEraseMemory(bool filtered) override {}
  void SetDevicesControlSettingsDefaultValue(bool filtered) override {}
  // The PIP and logo element assignments are dropped, so GetDevicePIPElement and
  // GetDeviceLogoElement keep answering -1.
  void SetDevicePIPElement(int deviceIndex, int pip, int elementId) override {}
  void SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) override {}
  void SetDevicesResetPIPsAssignment(bool filtered) override {}
  void SetDevicesResetLogosAssignment(bool filtered) override {}
  // The title, PIP and DPIP effect settings have empty bodies. No transition, duration, shadow,
  // position, size, mask, border or inlay value is kept.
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
  // The T-bar effect, start position and position are dropped, while CheckDevicesTBarAvailable is
  // false.
  void SetDevicesTBarEffect(bool filtered, bool enable) override {}
  void SetDevicesTBarStartPosition(bool filtered) override {}
  void SetDevicesTBarPosition(bool filtered, int position) override {}
  // The preset element bookkeeping calls are all empty. SetDeviceAssignPresetElementsToLayers
  // takes four parallel lists, but none is read, so their lengths need not match here.
  void SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) override {}
  void SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) override {}
  void SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) override {}
  void SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) override {}
  void SetDevicesResetPresetElementsAssignment(bool filtered, int preset) override {}
  void SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) override {}
  // The updating flag is dropped, so there is no begin/end pairing to keep for presets.
  void SetDevicesPresetsUpdating(bool filtered, bool updating) override {}
  // The recording mode and every input plug, signal and EDID setting are dropped for any input and
  // plug.
  void SetDevicesRecordingMode(bool filtered, int mode) override {}
  void SetDevicesInputPlug(bool filtered, int input, int plug) override {}
  void SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) override {}
  void SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) override {}
  void SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) override {}
  void SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) override {}
  void SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) override {}
  // The element focus is dropped, for any element id.
  void SetDevicesElementLayerFocus(bool filtered, int elementId) override {}
  // The preset layer settings are dropped for every preset and layer.
  // CheckDevicesPresetLayerInputSource and the preset element look-ups keep their false and -1
  // answers.
  void SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset, int targetPreset) override {}
  void SetDevicesPresetLayerSmooth(bool filtered, int preset, int layer, bool enable) override {}
  void SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) override {}
  void SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) override {}
  void SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) override {}
  void SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) override {}
  void SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override {}
  void SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle, const QPoint& size, int alpha, int color, int shadowPosition) override {}
  void SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) override {}
  void SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) override {}
  void SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) override {}
  void SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) override {}
  // The preset-level operations, copy and empty included, have no effect, and
  // CheckDevicesPresetCopy stays false.
  void SetDevicesPresetSimplified(bool filtered, int preset) override {}
  void SetDevicesPresetForceCut(bool filtered, int preset) override {}
  void SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) override {}
  void SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) override {}
  void SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) override {}
  void SetDevicesPresetKeyingSource(bool filtered, int preset, int source) override {}
  void SetDevicesPresetDuration(bool filtered, int preset, int duration) override {}
  // Take and abort take send nothing. CheckDevicesTakeRunning stays false whichever of them is
  // called, and in any order.
  void SetDevicesTake(bool filtered) override {}
  void SetDevicesAbortTake(bool filtered) override {}

  // --- Family operations not driven yet: each answers false, 0, -1 (placements and element
  // look-ups), "" or (0, 0), and a setter sends nothing ------------------------------------------

  QString CheckDevicesVersion(bool filtered, const QString& header) override;
  bool CheckDevicesCurrentChannel(bool filtered, int channel) override;
  bool CheckDevicesPreviewChannel(bool filtered, int channel) override;
  bool CheckDevicesMainChannel(bool filtered, int channel) override;
  bool CheckDevicesEffectOn(bool filtered) override;
  bool CheckDevicesTakeAvailable(bool filtered) override;
  bool CheckDevicesInputValid(bool filtered, int input) override;
  bool CheckDevicesTransitionValid(bool filtered, int transition) override;
  void SetDevicesInitialState(bool filtered) override;
  void SetDevicesCurrentChannel(bool filtered, int channel) override;
  void SetDevicesPreviewChannel(bool filtered, int channel) override;
  void SetDevicesMainChannel(bool filtered, int channel) override;
  void SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) override;
  void SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) override;
  void SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) override;
  void SetDevicesBackgroundEffect(bool filtered, int transition, int duration) override;
  void SetDevicesStartEffect(bool filtered) override;
  void SetDevicesStopEffect(bool filtered, bool keepClosingDuration) override;

 private:
  // These are the family ceilings handed to MinOverReadyDevices alongside the per-device reader;
  // kMaxFrames is 4, half of the other two.
  static constexpr int kMaxInputs = 8;
  static constexpr int kMaxLogos = 8;
  static constexpr int kMaxFrames = 4;
  // Static because it needs only the device passed in; it returns the Type record of the model
  // that PavoModel finds for the device's converted type.
  static const TPavoType& Capacities(const TPavoDevice& device);
};
