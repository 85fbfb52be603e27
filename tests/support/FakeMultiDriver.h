/*
 * A scriptable test double for the device-group interface. Tests script answers with SetAnswer,
 * SetAnswerSequence, SetAnswerFor and SetRangeError, run the code under test, then read the log
 * with Calls, CallsTo or CountCalls. Each override is declared to record its call through Record
 * and to take its result from Answer through a typed helper with a per-call default. The scripts
 * live in three hashes, keyed by operation name or by exact call text, and the log lives in a
 * separate list, so clearing the log leaves every script in place.
 */
#pragma once
// TFakeMultiDriver: a device group that drives nothing. Every call is recorded as text,
// "Name(arg, arg)" (booleans True/False, points (x, y), texts in quotes; "var" arguments
// are left out), and every answer can be scripted per operation name. The screen, the take
// engine and the pages are tested against it.
//
//   fake.SetAnswer("CheckDevicesReady", true);
//   fake.SetAnswerSequence("CheckDevicesWaiting", {true, true, false});  // the last repeats
//   fake.SetAnswerFor("GetDevicePlacement(1)", 0);                       // this call only
//   fake.SetRangeError("SetDevicesPIPPosition");                         // throws when called
//   EXPECT_THAT(fake.Calls(), Contains("SetDevicesTake(True)"));
//
// Unscripted answers are the defaults of an empty group: false, 0 (-1 for placements and
// element look-ups), "" and (0, 0). GetDeviceConnectionSettings fills its var arguments
// from a scripted QVariantList {type, comPort, localPort, ipAddress, remotePort}.

#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>

#include "KvMultiDriver.h"

// Derives from TkvMultiDriver, so code that works on a TkvMultiDriver pointer or reference can be
// given the fake unchanged. The using declarations below make the base class's event raisers
// callable from a test, whatever their access is in the base.
class TFakeMultiDriver : public TkvMultiDriver {
 public:
  // --- script and record -------------------------------------------------------------------

  void SetAnswer(const QString& operation, const QVariant& value) { SetAnswerSequence(operation, {value}); }
  // Stores the values as the operation's answer queue in fAnswers. Per the header comment the last
  // value repeats, so {true, true, false} answers true, then true, then false on the third call
  // and on every later call. SetAnswer passes a one-value list, so it gives the same answer on
  // every call.
  void SetAnswerSequence(const QString& operation, const QVariantList& values);
  // The answer to one call exactly as recorded, before the operation's own answer:
  //   fake.SetAnswerFor("GetDevicePlacement(1)", 0);
  void SetAnswerFor(const QString& call, const QVariant& value) { fCallAnswers[call] = value; }
  // The operation throws EMultiDriverRangeError (after being recorded).
  void SetRangeError(const QString& operation, bool enabled = true);

  // Returns the log by value. A list a test has already taken does not change when later calls are
  // recorded or when ClearCalls runs.
  QStringList Calls() const { return fCalls; }
  // The recorded calls of one operation.
  QStringList CallsTo(const QString& operation) const;
  // Counts the entries that CallsTo returns, converted to int. Zero means the operation was not
  // recorded since the last ClearCalls.
  int CountCalls(const QString& operation) const { return int(CallsTo(operation).size()); }
  // Empties only fCalls. Answer queues, per-call answers and range errors stay scripted, so a test
  // can clear the log between phases without scripting again.
  void ClearCalls() { fCalls.clear(); }

  // The events, raised as a device of the group would.
  using TkvMultiDriver::RaiseMultiDriverConnectionChange;
  using TkvMultiDriver::RaiseMultiDriverEvent;

  // --- the device-group file (recorded, answers scripted as LoadFromFile/SaveToFile) -------

  bool LoadFromFile(const QString& fileName) override;
  bool SaveToFile(const QString& fileName) override;
  // Defined inline. It returns fFilePathName without calling Record or Answer, so it never shows
  // up in Calls and no script affects it.
  QString GetFilePathName() const override { return fFilePathName; }

  // --- IMultiDriver ---------------------------------------------------------------------------

  bool GetActivated() override;
  // Setters with boolean arguments are recorded in the True/False form, for example
  // "SetActivated(False)", and CallsTo("SetActivated") returns every such entry.
  void SetActivated(bool value) override;
  void AddDevice() override;
  void RemoveDevice(int deviceIndex) override;
  // An int answer. With no script it is 0, the count of an empty group, so code under test that
  // loops over the devices does no iterations.
  int GetNbDevices() override;
  // The limits below take int answers the same way, and each is scripted separately under its own
  // operation name.
  int GetMaxDevices() override;
  QString GetDeviceInfo(int deviceIndex) override;
  QString GetDeviceName(int deviceIndex) override;
  QString GetDeviceIP(int deviceIndex) override;
  // The five reference arguments are left out of the record, so a call for device 2 is logged as
  // "GetDeviceConnectionSettings(2)". The scripted list is unpacked by FillConnectionSettings in
  // the order type, comPort, localPort, ipAddress, remotePort.
  void GetDeviceConnectionSettings(int deviceIndex, TConnectionType& connectionType, int& comPort, int& localPort, QString& ipAddress, int& remotePort) override;
  void SetDeviceName(int deviceIndex, const QString& name) override;
  void SetDeviceIP(int deviceIndex, const QString& ipAddress) override;
  // All arguments here are values, so all of them are recorded. The connection type is formatted
  // by Arg(TConnectionType) and the address is shown in quotes.
  void SetDeviceConnectionSettings(int deviceIndex, TConnectionType connectionType, int comPort, int localPort, const QString& ipAddress, int remotePort) override;
  int GetMaxScalers() override;
  int GetMaxVideoInputs() override;
  int GetMaxFrames() override;
  int GetMaxLogos() override;
  int GetMaxSEBCurveCV() override;
  int GetMaxLayers(int kind) override;
  int GetMaxPIPs() override;
  int GetMaxTallys() override;
  bool GetFrameValid(int frame) override;
  bool GetLogoValid(int logo) override;
  // With no script this answers -1, not 0. A per-call answer such as "GetDevicePlacement(1)"
  // overrides only device 1, and other indexes fall back to the operation's queue or to -1.
  int GetDevicePlacement(int deviceIndex) override;
  // A per-call key must match the recorded text exactly, including ", " between arguments. For
  // example, side 2 of device 0 is matched by "GetDeviceBlackSize(0, 2)", and
  // "GetDeviceBlackSize(0,2)" does not match.
  int GetDeviceBlackSize(int deviceIndex, int side) override;
  int GetDeviceBlackRLevel(int deviceIndex, int side) override;
  int GetDeviceBlackGLevel(int deviceIndex, int side) override;
  int GetDeviceBlackBLevel(int deviceIndex, int side) override;
  // A QPoint answer that is (0, 0) when unscripted. A scripted value is read through AnswerPoint.
  QPoint GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) override;
  void SetDevicePlacement(int deviceIndex, int placement) override;
  void SetDeviceBlackSize(int deviceIndex, int side, int value) override;
  void SetDeviceBlackRLevel(int deviceIndex, int side, int value) override;
  void SetDeviceBlackGLevel(int deviceIndex, int side, int value) override;
  void SetDeviceBlackBLevel(int deviceIndex, int side, int value) override;
  int GetDevicePIPDisplayedCount(int deviceIndex) override;
  int GetDeviceLogoDisplayedCount(int deviceIndex) override;
  // None of the fields holds a filter, so the Filter calls are only recorded and do not change
  // later answers. A test checks their position in Calls relative to the filtered calls that
  // follow them.
  void FilterDeviceNone() override;
  void FilterDeviceAll() override;
  void FilterDeviceByIndex(int deviceIndex) override;
  void FilterDeviceBySource(int source) override;
  void FilterDeviceByTBar() override;
  // The first argument is recorded too. So "CheckDevicesSupported(True)" and
  // "CheckDevicesSupported(False)" are separate keys for SetAnswerFor, while SetAnswer on the
  // operation name covers both.
  bool CheckDevicesSupported(bool filtered) override;
  bool CheckDevicesReady(bool filtered) override;
  // One of the few checks that returns text. When unscripted it answers "", read through
  // AnswerString.
  QString CheckDevicesVersion(bool filtered, const QString& header) override;
  bool CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) override;
  bool CheckDevicesVideoOutOption(bool filtered) override;
  bool CheckDevicesSoftEdgeLUTValue(bool filtered, int value) override;
  bool CheckDevicesSourceSettingsCentering(bool filtered, int source) override;
  bool CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) override;
  bool CheckDevicesCaptureReady(bool filtered) override;
  bool CheckDevicesCaptureLogoFrame(bool filtered) override;
  bool CheckDevicesControlSettingsEraseMemory(bool filtered) override;
  bool CheckDevicesControlSettingsDefaultValue(bool filtered) override;
  // Because the last value of a sequence repeats, a script like {true, true, false} makes repeated
  // checks report true twice and then false from the third call onward.
  bool CheckDevicesWaiting(bool filtered) override;
  bool CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) override;
  bool CheckDevicesCurrentChannel(bool filtered, int channel) override;
  bool CheckDevicesPreviewChannel(bool filtered, int channel) override;
  bool CheckDevicesMainChannel(bool filtered, int channel) override;
  bool CheckDevicesEffectOn(bool filtered) override;
  bool CheckDevicesAllEffectOn(bool filtered) override;
  bool CheckDevicesTakeAvailable(bool filtered) override;
  bool CheckDevicesAllNotTakeAvailable(bool filtered) override;
  bool CheckDevicesTakeRunning(bool filtered) override;
  bool CheckDevicesTBarAvailable(bool filtered) override;
  bool CheckDevicesTBarPosition(bool filtered, int position) override;
  bool CheckDevicesExtendedOnChannel(bool filtered) override;
  bool CheckDevicesSourceIsComposite(bool filtered, int source) override;
  bool CheckDevicesSourceIsVideo(bool filtered, int source) override;
  bool CheckDevicesSourceIsZoomed(bool filtered, int source) override;
  bool CheckDevicesSourceIsAnalogic(bool filtered, int source) override;
  bool CheckDevicesSourceIsNTSC(bool filtered, int source) override;
  bool CheckDevicesSourceIsInterlaced50(bool filtered, int source) override;
  bool CheckDevicesSourceIsInterlaced60(bool filtered, int source) override;
  bool CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) override;
  bool CheckDevicesAllConcernedBySource(bool filtered, int source) override;
  bool CheckDevicesInputValid(bool filtered, int input) override;
  bool CheckDevicesSmoothValid(bool filtered) override;
  bool CheckDevicesTransitionValid(bool filtered, int transition) override;
  bool CheckDevicesBorderValid(bool filtered, int borderStyle) override;
  // The int getters answer 0 when unscripted. Each call still consumes from its operation's queue,
  // so getters called several times need a sequence if the values must differ.
  int GetDevicesPatternOnOutput(bool filtered, int output) override;
  int GetDevicesPreviewChannel(bool filtered) override;
  int GetDevicesAudioVolumeOnChannel(bool filtered) override;
  int GetDevicesAudioBalanceOnChannel(bool filtered) override;
  // The size and position getters return QPoint and fall back to (0, 0).
  QPoint GetDevicesSourceStatusSize(bool filtered, int source) override;
  int GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) override;
  int GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) override;
  int GetDevicesSourceSettingsOverScan(bool filtered, int source) override;
  int GetDevicesSourceSettingsRedLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsGreenLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsBlueLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsBlackLevel(bool filtered, int source) override;
  int GetDevicesSourceSettingsClock(bool filtered, int source) override;
  int GetDevicesSourceSettingsMaxClock(bool filtered, int source) override;
  int GetDevicesSourceSettingsPhase(bool filtered, int source) override;
  int GetDevicesSourceSettingsProcessing(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsPosition(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsSize(bool filtered, int source) override;
  int GetDevicesSourceSettingsBrightness(bool filtered, int source) override;
  int GetDevicesSourceSettingsContrast(bool filtered, int source) override;
  int GetDevicesSourceSettingsColor(bool filtered, int source) override;
  int GetDevicesSourceSettingsHue(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsZoomPosition(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsZoomSize(bool filtered, int source) override;
  int GetDevicesSourceSettingsPattern(bool filtered, int source) override;
  // Three value arguments are recorded in order. With filtered false, source 3 and cadence 1, the
  // entry reads "GetDevicesSourceSettingsPulldown(False, 3, 1)".
  int GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) override;
  QPoint GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) override;
  QPoint GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) override;
  QPoint GetDevicesCaptureLogoPosition(bool filtered) override;
  QPoint GetDevicesCaptureLogoSize(bool filtered) override;
  int GetDevicesCaptureLumaKey(bool filtered, int index) override;
  int GetDevicesCaptureBackgroundColor(bool filtered, int index) override;
  int GetDevicesTallyTrigger(bool filtered, int tally) override;
  int GetDevicesPatternOnScaler(bool filtered, int scaler) override;
  void ApplyDevicesSoftEdgePlacement(bool filtered) override;
  void ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) override;
  void ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) override;
  void ApplyDevicesSoftEdgeCurve(bool filtered, int curve) override;
  // The void operations return nothing, so recording is their only effect. When SetRangeError is
  // on for one of them, the entry is still logged before EMultiDriverRangeError is thrown, so the
  // failed call is visible in Calls.
  void SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) override;
  void SetDevicesComEnableFilter(bool filtered, bool enable) override;
  void SetDevicesSwitcherMode(bool filtered, int switcherMode) override;
  void SetDevicesInitialState(bool filtered) override;
  void SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) override;
  void SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) override;
  void SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) override;
  void SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) override;
  void SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) override;
  void SetDevicesPatternOnOutput(bool filtered, int output, int pattern) override;
  void SetDevicesSoftEdgeType(bool filtered, int softEdgeType) override;
  void SetDevicesSoftEdgeOverlap(bool filtered, int overlap) override;
  void SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) override;
  void SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) override;
  void SetDevicesSoftEdgeSendCurveStart(bool filtered) override;
  void SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) override;
  void SetDevicesSoftEdgeSendCurveEnd(bool filtered) override;
  void SetDevicesCurrentChannel(bool filtered, int channel) override;
  void SetDevicesPreviewChannel(bool filtered, int channel) override;
  void SetDevicesMainChannel(bool filtered, int channel) override;
  // The waiting state is formatted by its own Arg overload for TDeviceWaiting, so its text in the
  // log depends on that overload.
  void SetDevicesWaiting(bool filtered, TDeviceWaiting waiting) override;
  void SetDevicesWaitingChannel(bool filtered, int channel) override;
  void SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) override;
  void SetDevicesSignalTypeOnChannel(bool filtered, int signalType) override;
  void SetDevicesSignalStandardOnChannel(bool filtered, int standard) override;
  void SetDevicesVideoSyncOnChannel(bool filtered, bool enable) override;
  void SetDevicesChargeSyncOnChannel(bool filtered, bool enable) override;
  void SetDevicesVCRModeOnChannel(bool filtered, bool enable) override;
  void SetDevicesExtendedOnChannel(bool filtered, bool enable) override;
  void SetDevicesAudioVolumeOnChannel(bool filtered, int volume) override;
  void SetDevicesAudioBalanceOnChannel(bool filtered, int balance) override;
  void SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsClock(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsPhase(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsCentering(bool filtered, int source) override;
  void SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) override;
  void SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsContrast(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsColor(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsHue(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) override;
  void SetDevicesSourceSettingsPattern(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) override;
  void SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) override;
  void SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) override;
  void SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) override;
  void SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) override;
  void SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) override;
  void SetDevicesSourceOnChannel(bool filtered, int channel, int source) override;
  void SetDevicesFrameOnChannel(bool filtered, int frame) override;
  void SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) override;
  void SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) override;
  void SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) override;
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
  void SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) override;
  void SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) override;
  // Element look-ups answer -1 when unscripted. A test that expects an assigned element must
  // script one, per call or per operation.
  int GetDevicePIPElement(int deviceIndex, int pip) override;
  int GetDeviceLogoElement(int deviceIndex, int logoLayer) override;
  void SetDevicePIPElement(int deviceIndex, int pip, int elementId) override;
  void SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) override;
  void SetDevicesResetPIPsAssignment(bool filtered) override;
  void SetDevicesResetLogosAssignment(bool filtered) override;
  void SetDevicesBackgroundEffect(bool filtered, int transition, int duration) override;
  void SetDevicesTitleEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override;
  void SetDevicesTitleShadow(bool filtered, int shadowSize, int shadowPosition, int shadowIntensity) override;
  void SetDevicesPIPEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) override;
  void SetDevicesPIPPosition(bool filtered, const QPoint& position) override;
  void SetDevicesPIPSize(bool filtered, const QPoint& size) override;
  void SetDevicesPIPMaskPosition(bool filtered, const QPoint& position) override;
  void SetDevicesPIPMaskSize(bool filtered, const QPoint& size) override;
  void SetDevicesPIPBorder(bool filtered, int borderType, int size, int alpha, int color) override;
  void SetDevicesDPIPEffect(bool filtered) override;
  void SetDevicesDPIPPosition(bool filtered, int pip, const QPoint& position) override;
  void SetDevicesDPIPSize(bool filtered, int pip, const QPoint& size) override;
  void SetDevicesDPIPMaskPosition(bool filtered, int pip, const QPoint& position) override;
  void SetDevicesDPIPMaskSize(bool filtered, int pip, const QPoint& size) override;
  void SetDevicesDPIPTransparency(bool filtered, int transparency) override;
  void SetDevicesDPIPFrame(bool filtered, int frame) override;
  void SetDevicesDPIPInlay(bool filtered, bool enable) override;
  void SetDevicesStartEffect(bool filtered) override;
  void SetDevicesTBarEffect(bool filtered, bool enable) override;
  void SetDevicesTBarStartPosition(bool filtered) override;
  void SetDevicesTBarPosition(bool filtered, int position) override;
  void SetDevicesStopEffect(bool filtered, bool keepClosingDuration) override;
  int GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) override;
  int GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) override;
  void SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) override;
  void SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) override;
  void SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) override;
  // The three list arguments and the tag list are formatted by the Arg overloads for TIntegerList
  // and QStringList. Only the switcher mode and the other ints use the plain int form.
  void SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) override;
  void SetDevicesResetPresetElementsAssignment(bool filtered, int preset) override;
  void SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) override;
  bool CheckDevicesPresetLayerCopy(bool filtered) override;
  // Despite its name this is recorded like a setter but returns a bool answer, which is false
  // unless scripted.
  bool SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) override;
  void SetDevicesPresetsUpdating(bool filtered, bool updating) override;
  // A bool look-up keyed by device, preset, kind and layer. The default is false.
  bool GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) override;
  // An int answer, 0 by default. A rising progress is scripted as a sequence whose last value
  // repeats for every later poll.
  int GetDevicesOperationProgress(bool filtered) override;
  // The status getters return text and default to "". Per-call keys include the input and plug, as
  // in "GetDevicesInputPlugFormatStatus(False, 1, 0)".
  QString GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) override;
  QString GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) override;
  QString GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) override;
  QString GetDevicesOutputFormatStatus(bool filtered, int output) override;
  QString GetDevicesOutputRateStatus(bool filtered, int output) override;
  QString GetDevicesOutputHDCPStatus(bool filtered, int output) override;
  // A QPoint answer, (0, 0) unless scripted.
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
  void SetDevicesPresetLayerSmooth(bool filtered, int preset, int layer, bool enable) override;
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
  // With filtered true the call is logged as "SetDevicesTake(True)", which is the text the header
  // comment's EXPECT_THAT looks for.
  void SetDevicesTake(bool filtered) override;
  void SetDevicesAbortTake(bool filtered) override;
  // The text argument is recorded in quotes, so SendDevices(false, "abc") is logged as
  // SendDevices(False, "abc").
  void SendDevices(bool filtered, const QString& text) override;

 private:
  // Appends one entry to fCalls in the "Name(arg, arg)" form, built from arguments already
  // formatted by the Arg overloads. Calls are therefore logged in the order they are made.
  void Record(const QString& operation, const QStringList& args);
  // Looks up the exact call text in fCallAnswers before the operation's queue in fAnswers. When
  // neither is scripted, the typed helpers below return their defaultValue.
  QVariant Answer(const QString& operation);
  // Each typed helper takes the default for its caller, which lets the int getters use 0 for
  // counts and -1 for placements and element look-ups.
  bool AnswerBool(const QString& operation, bool defaultValue);
  int AnswerInt(const QString& operation, int defaultValue);
  QString AnswerString(const QString& operation, const QString& defaultValue);
  QPoint AnswerPoint(const QString& operation, const QPoint& defaultValue);
  // A static helper that writes the five output references from one scripted QVariantList, in the
  // order type, comPort, localPort, ipAddress, remotePort.
  static void FillConnectionSettings(const QVariant& answer, TConnectionType& connectionType, int& comPort,
                                     int& localPort, QString& ipAddress, int& remotePort);

  // There is one formatter per argument type, so each override builds its record by overload
  // resolution. A bool argument selects this overload exactly rather than the int one, which gives
  // True/False.
  static QString Arg(bool value);
  static QString Arg(int value);
  static QString Arg(const QString& value);
  // Formats a point as "(x, y)", the same form used in the expected call strings.
  static QString Arg(const QPoint& value);
  static QString Arg(TConnectionType value);
  static QString Arg(TDeviceWaiting value);
  static QString Arg(const TIntegerList& value);
  static QString Arg(const QStringList& value);

  // The call log, oldest entry first. ClearCalls is the only member shown that empties it.
  QStringList fCalls;
  // Holds one queue per operation name. A deque allows removing from the front as answers are
  // consumed.
  QHash<QString, std::deque<QVariant>> fAnswers;
  // Holds one flag per operation name, so SetRangeError(operation, false) can turn throwing back
  // off for a later phase.
  QHash<QString, bool> fRangeErrors;
  // Keyed by the full call text and holding a single value, not a sequence. Because of the
  // assignment through operator[], a later SetAnswerFor with the same text replaces the earlier
  // value.
  QHash<QString, QVariant> fCallAnswers;
  // The value that GetFilePathName returns.
  QString fFilePathName;
};
