/*
 * Stands in for the multi-device driver in tests. Each driver method first logs a text line for
 * its call, then takes its return value from answers the test scripted. Record writes the
 * operation name with its Arg-rendered arguments in parentheses, and it can throw a scripted range
 * error once that line is stored. Answer first looks for a reply stored under the exact text of
 * the latest call, then takes the next value from the operation's SetAnswerSequence queue. The
 * typed Answer helpers use each method's own default when neither exists. Methods that set device
 * values only log the call, so a later Get still returns only what the test scripted.
 */
#include "FakeMultiDriver.h"

// Replaces, rather than extends, any sequence already scripted for this operation. Answer uses the
// values front to back and keeps the last one for later calls. Example: {3, 5} makes GetNbDevices
// return 3, then 5, then 5 again. An empty list leaves an empty queue, so the method returns its
// default.
void TFakeMultiDriver::SetAnswerSequence(const QString& operation, const QVariantList& values) {
  fAnswers[operation] = std::deque<QVariant>(values.begin(), values.end());
}

// Record reads this flag on each later call of the operation. Passing false turns it off again;
// the entry stays but no longer throws. While the flag is on, each call is still logged, but it
// throws before any answer is looked up or used.
void TFakeMultiDriver::SetRangeError(const QString& operation, bool enabled) { fRangeErrors[operation] = enabled; }

// Returns the logged lines for one operation in the order the calls were made. Lines of other
// operations are dropped, so the order between different operations cannot be read from this
// result.
QStringList TFakeMultiDriver::CallsTo(const QString& operation) const {
  QStringList result;
  // The opening parenthesis is part of the prefix so that a name does not match a longer name that
  // starts with it. For example, CallsTo("SetDevicesSourceSettingsZoomPosition") leaves out the
  // SetDevicesSourceSettingsZoomPositionStart lines.
  const QString prefix = operation + QLatin1Char('(');
  for (const QString& call : fCalls)
    if (call.startsWith(prefix)) result << call;
  return result;
}

// Example: index 2 with name Main becomes SetDeviceName(2, "Main"), and a call with no arguments
// becomes AddDevice(). The line is stored before the range check, so a call that throws still
// appears in CallsTo.
void TFakeMultiDriver::Record(const QString& operation, const QStringList& args) {
  fCalls << operation + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  // value() gives false for an operation that was never passed to SetRangeError, so such calls do
  // not throw. Every method calls Record first, so after a throw nothing else in that method runs.
  // No answer is used, and LoadFromFile or SaveToFile leave fFilePathName as it was.
  if (fRangeErrors.value(operation))
    throw EMultiDriverRangeError(operation + QStringLiteral(": value out of range (scripted)"));
}

// Returns an invalid QVariant when nothing is scripted; the typed helpers below turn that into the
// caller's default.
QVariant TFakeMultiDriver::Answer(const QString& operation) {
  // Every answer follows the Record of its call.
  if (!fCalls.isEmpty())
    if (const auto call = fCallAnswers.constFind(fCalls.last()); call != fCallAnswers.constEnd()) return *call;
  // The queue can only be empty here when SetAnswerSequence was given an empty list, because the
  // pop below never removes the last value.
  auto found = fAnswers.find(operation);
  if (found == fAnswers.end() || found->empty()) return QVariant();
  const QVariant value = found->front();
  // Pops only while more than one value remains, so the last scripted value answers every later
  // call that has no exact-call reply. Example: {true, false} gives true, false, false, and so on.
  if (found->size() > 1) found->pop_front();
  return value;
}

// An invalid answer means nothing was scripted. Any valid value goes through QVariant::toBool, so
// a scripted int 0 reads as false and 1 as true.
bool TFakeMultiDriver::AnswerBool(const QString& operation, bool defaultValue) {
  const QVariant answer = Answer(operation);
  return answer.isValid() ? answer.toBool() : defaultValue;
}

// A valid answer of another type goes through QVariant::toInt. That gives 0, not defaultValue,
// when the value cannot be converted, for example a non-numeric string.
int TFakeMultiDriver::AnswerInt(const QString& operation, int defaultValue) {
  const QVariant answer = Answer(operation);
  return answer.isValid() ? answer.toInt() : defaultValue;
}

// A scripted number becomes its decimal text through QVariant::toString; only an invalid answer
// gives defaultValue.
QString TFakeMultiDriver::AnswerString(const QString& operation, const QString& defaultValue) {
  const QVariant answer = Answer(operation);
  return answer.isValid() ? answer.toString() : defaultValue;
}

// When a valid answer cannot be converted, toPoint gives the null point (0, 0) rather than
// defaultValue.
QPoint TFakeMultiDriver::AnswerPoint(const QString& operation, const QPoint& defaultValue) {
  const QVariant answer = Answer(operation);
  return answer.isValid() ? answer.toPoint() : defaultValue;
}

// Unpacks one scripted answer into the five out-parameters in this order: connection type, COM
// port, local port, address string, remote port. Only the fourth item is read as text; the others
// go through toInt.
void TFakeMultiDriver::FillConnectionSettings(const QVariant& answer, TConnectionType& connectionType, int& comPort,
                                              int& localPort, QString& ipAddress, int& remotePort) {
  const QVariantList values = answer.toList();
  // Any other shape leaves every out-parameter as the caller set it, so the caller's starting
  // values survive. That includes the invalid QVariant that Answer returns when nothing is
  // scripted, because its toList is empty. A list of four or six items gets the same treatment.
  if (values.size() != 5) return;
  // The integer is cast straight to the enum with no range check, so any scripted number reaches
  // the caller as a connection type.
  connectionType = TConnectionType(values[0].toInt());
  comPort = values[1].toInt();
  localPort = values[2].toInt();
  ipAddress = values[3].toString();
  remotePort = values[4].toInt();
}

// Each Arg overload renders one argument the way it appears inside a logged call line, and tests
// compare against these exact spellings. Booleans print as True or False, never as 1 or 0.
QString TFakeMultiDriver::Arg(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString TFakeMultiDriver::Arg(int value) { return QString::number(value); }
// Strings are wrapped in double quotes and their content is left as is, so an empty string logs as
// "".
QString TFakeMultiDriver::Arg(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }
// A point prints as (x, y): QPoint(10, -4) gives (10, -4). Sizes passed as QPoint print the same
// way.
QString TFakeMultiDriver::Arg(const QPoint& value) {
  return QStringLiteral("(%1, %2)").arg(value.x()).arg(value.y());
}
QString TFakeMultiDriver::Arg(TConnectionType value) { return ConnectionTypeName(value); }
// Names a waiting state by indexing DeviceWaitingNames with the enum value. A value at or past the
// table's size prints as its plain number, so such a value still logs something readable.
QString TFakeMultiDriver::Arg(TDeviceWaiting value) {
  return std::size_t(value) < DeviceWaitingNames.size()
             ? QString::fromLatin1(DeviceWaitingNames[value].data(), qsizetype(DeviceWaitingNames[value].size()))
             : QString::number(int(value));
}
QString TFakeMultiDriver::Arg(const TIntegerList& value) { return value.ExportToStr(); }
// Joins the items with ", " inside square brackets without quoting them. Example: {"a", "b"} logs
// as [a, b], and an empty list logs as [].
QString TFakeMultiDriver::Arg(const QStringList& value) {
  return QLatin1Char('[') + value.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// With nothing scripted the load fails, since the default is false. Only a true answer stores
// fileName as the current file; a false one keeps the previous path.
bool TFakeMultiDriver::LoadFromFile(const QString& fileName) {
  Record(QStringLiteral("LoadFromFile"), {Arg(fileName)});
  const bool result = AnswerBool(QStringLiteral("LoadFromFile"), false);
  if (result) fFilePathName = fileName;
  return result;
}

// Unlike LoadFromFile, an unscripted save succeeds, because the default below is true.
bool TFakeMultiDriver::SaveToFile(const QString& fileName) {
  Record(QStringLiteral("SaveToFile"), {Arg(fileName)});
  // An empty name returns false before any answer is read. So this call uses no scripted
  // SaveToFile value and leaves the stored path unchanged, although the call is still logged.
  if (fileName.isEmpty()) return false;
  // The path is stored before the answer is read, so a scripted false still changes fFilePathName.
  fFilePathName = fileName;
  return AnswerBool(QStringLiteral("SaveToFile"), true);
}

// --- IMultiDriver: record, then answer ----------------------------------------------------------

bool TFakeMultiDriver::GetActivated() {
  // With nothing scripted the driver reads as not activated.
  Record(QStringLiteral("GetActivated"), {});
  return AnswerBool(QStringLiteral("GetActivated"), false);
}

// Only logs True or False. GetActivated does not see this value; it still returns whatever the
// test scripted.
void TFakeMultiDriver::SetActivated(bool value) {
  Record(QStringLiteral("SetActivated"), {Arg(value)});
}

// Logged as AddDevice(). GetNbDevices does not grow, since its count comes only from scripted
// answers.
void TFakeMultiDriver::AddDevice() {
  Record(QStringLiteral("AddDevice"), {});
}

// The removed index is logged, e.g. RemoveDevice(1). No device count or name is affected.
void TFakeMultiDriver::RemoveDevice(int deviceIndex) {
  Record(QStringLiteral("RemoveDevice"), {Arg(deviceIndex)});
}

int TFakeMultiDriver::GetNbDevices() {
  // With nothing scripted the code under test sees zero devices, so any loop over devices does not
  // run.
  Record(QStringLiteral("GetNbDevices"), {});
  return AnswerInt(QStringLiteral("GetNbDevices"), 0);
}

int TFakeMultiDriver::GetMaxDevices() {
  // Defaults to 0, like the other GetMax counts below, unless the test scripts a value.
  Record(QStringLiteral("GetMaxDevices"), {});
  return AnswerInt(QStringLiteral("GetMaxDevices"), 0);
}

QString TFakeMultiDriver::GetDeviceInfo(int deviceIndex) {
  // All device indexes share one queue keyed by the operation name, so GetDeviceInfo(0) and then
  // GetDeviceInfo(1) take successive values. An answer per index needs the exact-call lookup in
  // Answer.
  Record(QStringLiteral("GetDeviceInfo"), {Arg(deviceIndex)});
  return AnswerString(QStringLiteral("GetDeviceInfo"), QString());
}

QString TFakeMultiDriver::GetDeviceName(int deviceIndex) {
  // Unscripted names are empty strings. SetDeviceName does not change this answer.
  Record(QStringLiteral("GetDeviceName"), {Arg(deviceIndex)});
  return AnswerString(QStringLiteral("GetDeviceName"), QString());
}

QString TFakeMultiDriver::GetDeviceIP(int deviceIndex) {
  // The index is logged as a bare number, e.g. GetDeviceIP(0); with nothing scripted the text
  // returned is empty.
  Record(QStringLiteral("GetDeviceIP"), {Arg(deviceIndex)});
  return AnswerString(QStringLiteral("GetDeviceIP"), QString());
}

void TFakeMultiDriver::GetDeviceConnectionSettings(int deviceIndex, TConnectionType& connectionType, int& comPort, int& localPort, QString& ipAddress, int& remotePort) {
  // The logged line holds only the index. The out-parameters are filled from a scripted five-item
  // list, or left untouched when there is none.
  Record(QStringLiteral("GetDeviceConnectionSettings"), {Arg(deviceIndex)});
  FillConnectionSettings(Answer(QStringLiteral("GetDeviceConnectionSettings")), connectionType, comPort, localPort, ipAddress, remotePort);
}

void TFakeMultiDriver::SetDeviceName(int deviceIndex, const QString& name) {
  // Logs the index and the quoted name; the name is not kept anywhere, so GetDeviceName is
  // unaffected.
  Record(QStringLiteral("SetDeviceName"), {Arg(deviceIndex), Arg(name)});
}

void TFakeMultiDriver::SetDeviceIP(int deviceIndex, const QString& ipAddress) {
  // Logs the index and the quoted address text; GetDeviceIP still answers from its own script.
  Record(QStringLiteral("SetDeviceIP"), {Arg(deviceIndex), Arg(ipAddress)});
}

void TFakeMultiDriver::SetDeviceConnectionSettings(int deviceIndex, TConnectionType connectionType, int comPort, int localPort, const QString& ipAddress, int remotePort) {
  // The six values are logged in parameter order. The type prints as its ConnectionTypeName text,
  // not as a number, and the address string prints in double quotes.
  Record(QStringLiteral("SetDeviceConnectionSettings"), {Arg(deviceIndex), Arg(connectionType), Arg(comPort), Arg(localPort), Arg(ipAddress), Arg(remotePort)});
}

int TFakeMultiDriver::GetMaxScalers() {
  Record(QStringLiteral("GetMaxScalers"), {});
  // An unscripted scaler count of 0 tells the caller there are no scalers.
  return AnswerInt(QStringLiteral("GetMaxScalers"), 0);
}

int TFakeMultiDriver::GetMaxVideoInputs() {
  Record(QStringLiteral("GetMaxVideoInputs"), {});
  // Defaults to 0 video inputs.
  return AnswerInt(QStringLiteral("GetMaxVideoInputs"), 0);
}

int TFakeMultiDriver::GetMaxFrames() {
  Record(QStringLiteral("GetMaxFrames"), {});
  // Defaults to 0 frames; GetFrameValid below answers separately.
  return AnswerInt(QStringLiteral("GetMaxFrames"), 0);
}

int TFakeMultiDriver::GetMaxLogos() {
  Record(QStringLiteral("GetMaxLogos"), {});
  // Defaults to 0 logos; GetLogoValid below answers separately.
  return AnswerInt(QStringLiteral("GetMaxLogos"), 0);
}

int TFakeMultiDriver::GetMaxSEBCurveCV() {
  Record(QStringLiteral("GetMaxSEBCurveCV"), {});
  // Defaults to 0 control points per curve.
  return AnswerInt(QStringLiteral("GetMaxSEBCurveCV"), 0);
}

int TFakeMultiDriver::GetMaxLayers(int kind) {
  // The kind is logged but does not pick the answer: every kind draws from the one GetMaxLayers
  // queue. Example: scripting {4, 2} gives 4 for the first call and 2 for every later call,
  // whatever the kind.
  Record(QStringLiteral("GetMaxLayers"), {Arg(kind)});
  return AnswerInt(QStringLiteral("GetMaxLayers"), 0);
}

int TFakeMultiDriver::GetMaxPIPs() {
  // Defaults to 0 PIPs.
  Record(QStringLiteral("GetMaxPIPs"), {});
  return AnswerInt(QStringLiteral("GetMaxPIPs"), 0);
}

int TFakeMultiDriver::GetMaxTallys() {
  // Defaults to 0 tallies.
  Record(QStringLiteral("GetMaxTallys"), {});
  return AnswerInt(QStringLiteral("GetMaxTallys"), 0);
}

bool TFakeMultiDriver::GetFrameValid(int frame) {
  // Unscripted, every frame reads as invalid (false), whatever its number.
  Record(QStringLiteral("GetFrameValid"), {Arg(frame)});
  return AnswerBool(QStringLiteral("GetFrameValid"), false);
}

bool TFakeMultiDriver::GetLogoValid(int logo) {
  // Unscripted, every logo reads as invalid (false).
  Record(QStringLiteral("GetLogoValid"), {Arg(logo)});
  return AnswerBool(QStringLiteral("GetLogoValid"), false);
}

int TFakeMultiDriver::GetDevicePlacement(int deviceIndex) {
  // An unscripted placement is -1 rather than the 0 used for the counts above.
  Record(QStringLiteral("GetDevicePlacement"), {Arg(deviceIndex)});
  return AnswerInt(QStringLiteral("GetDevicePlacement"), -1);
}

int TFakeMultiDriver::GetDeviceBlackSize(int deviceIndex, int side) {
  // Logs both the index and the side, e.g. GetDeviceBlackSize(0, 2). The default size is 0.
  Record(QStringLiteral("GetDeviceBlackSize"), {Arg(deviceIndex), Arg(side)});
  return AnswerInt(QStringLiteral("GetDeviceBlackSize"), 0);
}

int TFakeMultiDriver::GetDeviceBlackRLevel(int deviceIndex, int side) {
  // The red, green and blue level getters each keep their own queue, so scripting one does not
  // affect the others.
  Record(QStringLiteral("GetDeviceBlackRLevel"), {Arg(deviceIndex), Arg(side)});
  return AnswerInt(QStringLiteral("GetDeviceBlackRLevel"), 0);
}

int TFakeMultiDriver::GetDeviceBlackGLevel(int deviceIndex, int side) {
  Record(QStringLiteral("GetDeviceBlackGLevel"), {Arg(deviceIndex), Arg(side)});
  return AnswerInt(QStringLiteral("GetDeviceBlackGLevel"), 0);
}

int TFakeMultiDriver::GetDeviceBlackBLevel(int deviceIndex, int side) {
  Record(QStringLiteral("GetDeviceBlackBLevel"), {Arg(deviceIndex), Arg(side)});
  return AnswerInt(QStringLiteral("GetDeviceBlackBLevel"), 0);
}

QPoint TFakeMultiDriver::GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) {
  // Logs device, curve and point index. An unscripted control point comes back as (0, 0).
  Record(QStringLiteral("GetDeviceSoftEdgeCurveCV"), {Arg(deviceIndex), Arg(curve), Arg(index)});
  return AnswerPoint(QStringLiteral("GetDeviceSoftEdgeCurveCV"), QPoint());
}

void TFakeMultiDriver::SetDevicePlacement(int deviceIndex, int placement) {
  // Only logs; GetDevicePlacement keeps answering -1 or its scripted value.
  Record(QStringLiteral("SetDevicePlacement"), {Arg(deviceIndex), Arg(placement)});
}

void TFakeMultiDriver::SetDeviceBlackSize(int deviceIndex, int side, int value) {
  // Logs device, side and value; no later black-size answer reflects it.
  Record(QStringLiteral("SetDeviceBlackSize"), {Arg(deviceIndex), Arg(side), Arg(value)});
}

void TFakeMultiDriver::SetDeviceBlackRLevel(int deviceIndex, int side, int value) {
  Record(QStringLiteral("SetDeviceBlackRLevel"), {Arg(deviceIndex), Arg(side), Arg(value)});
}

void TFakeMultiDriver::SetDeviceBlackGLevel(int deviceIndex, int side, int value) {
  Record(QStringLiteral("SetDeviceBlackGLevel"), {Arg(deviceIndex), Arg(side), Arg(value)});
}

void TFakeMultiDriver::SetDeviceBlackBLevel(int deviceIndex, int side, int value) {
  Record(QStringLiteral("SetDeviceBlackBLevel"), {Arg(deviceIndex), Arg(side), Arg(value)});
}

int TFakeMultiDriver::GetDevicePIPDisplayedCount(int deviceIndex) {
  // Defaults to 0 displayed PIPs.
  Record(QStringLiteral("GetDevicePIPDisplayedCount"), {Arg(deviceIndex)});
  return AnswerInt(QStringLiteral("GetDevicePIPDisplayedCount"), 0);
}

int TFakeMultiDriver::GetDeviceLogoDisplayedCount(int deviceIndex) {
  // Defaults to 0 displayed logos.
  Record(QStringLiteral("GetDeviceLogoDisplayedCount"), {Arg(deviceIndex)});
  return AnswerInt(QStringLiteral("GetDeviceLogoDisplayedCount"), 0);
}

void TFakeMultiDriver::FilterDeviceNone() {
  // The filter calls are only logged. They narrow nothing, and the filtered flag passed to later
  // calls does not change their answers.
  Record(QStringLiteral("FilterDeviceNone"), {});
}

void TFakeMultiDriver::FilterDeviceAll() {
  // Logged as FilterDeviceAll(). A test checks the filter order through the logged lines.
  Record(QStringLiteral("FilterDeviceAll"), {});
}

void TFakeMultiDriver::FilterDeviceByIndex(int deviceIndex) {
  // Logs the chosen index; later calls are not limited to that device.
  Record(QStringLiteral("FilterDeviceByIndex"), {Arg(deviceIndex)});
}

void TFakeMultiDriver::FilterDeviceBySource(int source) {
  // Logs the source number only.
  Record(QStringLiteral("FilterDeviceBySource"), {Arg(source)});
}

void TFakeMultiDriver::FilterDeviceByTBar() {
  // Logged with empty parentheses like the other argument-free filters.
  Record(QStringLiteral("FilterDeviceByTBar"), {});
}

bool TFakeMultiDriver::CheckDevicesSupported(bool filtered) {
  // Check calls default to false. So until a test scripts true, the code under test sees the
  // devices as unsupported.
  Record(QStringLiteral("CheckDevicesSupported"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesSupported"), false);
}

bool TFakeMultiDriver::CheckDevicesReady(bool filtered) {
  // Unscripted, the devices never report ready, so code that polls this check gets false on every
  // call.
  Record(QStringLiteral("CheckDevicesReady"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesReady"), false);
}

QString TFakeMultiDriver::CheckDevicesVersion(bool filtered, const QString& header) {
  // Returns text, empty by default. The header is logged in quotes after the flag, e.g.
  // CheckDevicesVersion(True, "v").
  Record(QStringLiteral("CheckDevicesVersion"), {Arg(filtered), Arg(header)});
  return AnswerString(QStringLiteral("CheckDevicesVersion"), QString());
}

bool TFakeMultiDriver::CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) {
  // Logs the flag and the switcher mode; the mode does not pick the answer.
  Record(QStringLiteral("CheckDevicesSwitcherModeSupported"), {Arg(filtered), Arg(switcherMode)});
  return AnswerBool(QStringLiteral("CheckDevicesSwitcherModeSupported"), false);
}

bool TFakeMultiDriver::CheckDevicesVideoOutOption(bool filtered) {
  Record(QStringLiteral("CheckDevicesVideoOutOption"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesVideoOutOption"), false);
}

bool TFakeMultiDriver::CheckDevicesSoftEdgeLUTValue(bool filtered, int value) {
  // The LUT value is logged; one queue answers for all values.
  Record(QStringLiteral("CheckDevicesSoftEdgeLUTValue"), {Arg(filtered), Arg(value)});
  return AnswerBool(QStringLiteral("CheckDevicesSoftEdgeLUTValue"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceSettingsCentering(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceSettingsCentering"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceSettingsCentering"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) {
  // Logs the flag and the source; defaults to false.
  Record(QStringLiteral("CheckDevicesSourceSettingsZoomFinderEnabled"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceSettingsZoomFinderEnabled"), false);
}

bool TFakeMultiDriver::CheckDevicesCaptureReady(bool filtered) {
  Record(QStringLiteral("CheckDevicesCaptureReady"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesCaptureReady"), false);
}

bool TFakeMultiDriver::CheckDevicesCaptureLogoFrame(bool filtered) {
  Record(QStringLiteral("CheckDevicesCaptureLogoFrame"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesCaptureLogoFrame"), false);
}

bool TFakeMultiDriver::CheckDevicesControlSettingsEraseMemory(bool filtered) {
  Record(QStringLiteral("CheckDevicesControlSettingsEraseMemory"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesControlSettingsEraseMemory"), false);
}

bool TFakeMultiDriver::CheckDevicesControlSettingsDefaultValue(bool filtered) {
  Record(QStringLiteral("CheckDevicesControlSettingsDefaultValue"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesControlSettingsDefaultValue"), false);
}

bool TFakeMultiDriver::CheckDevicesWaiting(bool filtered) {
  // Defaults to false, so code that waits for devices to stop waiting sees them as not waiting
  // from the first call.
  Record(QStringLiteral("CheckDevicesWaiting"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesWaiting"), false);
}

bool TFakeMultiDriver::CheckDevicesFrameAssignmentOnChannel(bool filtered, int frame) {
  Record(QStringLiteral("CheckDevicesFrameAssignmentOnChannel"), {Arg(filtered), Arg(frame)});
  return AnswerBool(QStringLiteral("CheckDevicesFrameAssignmentOnChannel"), false);
}

bool TFakeMultiDriver::CheckDevicesCurrentChannel(bool filtered, int channel) {
  // The current, preview and main channel checks each have their own queue; the channel number is
  // logged only.
  Record(QStringLiteral("CheckDevicesCurrentChannel"), {Arg(filtered), Arg(channel)});
  return AnswerBool(QStringLiteral("CheckDevicesCurrentChannel"), false);
}

bool TFakeMultiDriver::CheckDevicesPreviewChannel(bool filtered, int channel) {
  Record(QStringLiteral("CheckDevicesPreviewChannel"), {Arg(filtered), Arg(channel)});
  return AnswerBool(QStringLiteral("CheckDevicesPreviewChannel"), false);
}

bool TFakeMultiDriver::CheckDevicesMainChannel(bool filtered, int channel) {
  Record(QStringLiteral("CheckDevicesMainChannel"), {Arg(filtered), Arg(channel)});
  return AnswerBool(QStringLiteral("CheckDevicesMainChannel"), false);
}

bool TFakeMultiDriver::CheckDevicesEffectOn(bool filtered) {
  Record(QStringLiteral("CheckDevicesEffectOn"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesEffectOn"), false);
}

bool TFakeMultiDriver::CheckDevicesAllEffectOn(bool filtered) {
  Record(QStringLiteral("CheckDevicesAllEffectOn"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesAllEffectOn"), false);
}

bool TFakeMultiDriver::CheckDevicesTakeAvailable(bool filtered) {
  // Defaults to false, so a take reads as unavailable until scripted.
  Record(QStringLiteral("CheckDevicesTakeAvailable"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesTakeAvailable"), false);
}

bool TFakeMultiDriver::CheckDevicesAllNotTakeAvailable(bool filtered) {
  Record(QStringLiteral("CheckDevicesAllNotTakeAvailable"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesAllNotTakeAvailable"), false);
}

bool TFakeMultiDriver::CheckDevicesTakeRunning(bool filtered) {
  // Unscripted, no take reads as running.
  Record(QStringLiteral("CheckDevicesTakeRunning"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesTakeRunning"), false);
}

bool TFakeMultiDriver::CheckDevicesTBarAvailable(bool filtered) {
  Record(QStringLiteral("CheckDevicesTBarAvailable"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesTBarAvailable"), false);
}

bool TFakeMultiDriver::CheckDevicesTBarPosition(bool filtered, int position) {
  // The position is logged after the flag, e.g. CheckDevicesTBarPosition(False, 50).
  Record(QStringLiteral("CheckDevicesTBarPosition"), {Arg(filtered), Arg(position)});
  return AnswerBool(QStringLiteral("CheckDevicesTBarPosition"), false);
}

bool TFakeMultiDriver::CheckDevicesExtendedOnChannel(bool filtered) {
  Record(QStringLiteral("CheckDevicesExtendedOnChannel"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesExtendedOnChannel"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsComposite(bool filtered, int source) {
  // The source-type checks each log the flag and source and default to false, so with no script a
  // source is none of these types.
  Record(QStringLiteral("CheckDevicesSourceIsComposite"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsComposite"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsVideo(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsVideo"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsVideo"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsZoomed(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsZoomed"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsZoomed"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsAnalogic(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsAnalogic"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsAnalogic"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsNTSC(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsNTSC"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsNTSC"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsInterlaced50(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsInterlaced50"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsInterlaced50"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsInterlaced60(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesSourceIsInterlaced60"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsInterlaced60"), false);
}

bool TFakeMultiDriver::CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) {
  // Logs three arguments in order: flag, switcher mode, source.
  Record(QStringLiteral("CheckDevicesSourceIsKeyable"), {Arg(filtered), Arg(switcherMode), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesSourceIsKeyable"), false);
}

bool TFakeMultiDriver::CheckDevicesAllConcernedBySource(bool filtered, int source) {
  Record(QStringLiteral("CheckDevicesAllConcernedBySource"), {Arg(filtered), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesAllConcernedBySource"), false);
}

bool TFakeMultiDriver::CheckDevicesInputValid(bool filtered, int input) {
  // The input number is logged; defaults to false.
  Record(QStringLiteral("CheckDevicesInputValid"), {Arg(filtered), Arg(input)});
  return AnswerBool(QStringLiteral("CheckDevicesInputValid"), false);
}

bool TFakeMultiDriver::CheckDevicesSmoothValid(bool filtered) {
  Record(QStringLiteral("CheckDevicesSmoothValid"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesSmoothValid"), false);
}

bool TFakeMultiDriver::CheckDevicesTransitionValid(bool filtered, int transition) {
  // Logs the transition number; an unscripted transition reads as invalid.
  Record(QStringLiteral("CheckDevicesTransitionValid"), {Arg(filtered), Arg(transition)});
  return AnswerBool(QStringLiteral("CheckDevicesTransitionValid"), false);
}

bool TFakeMultiDriver::CheckDevicesBorderValid(bool filtered, int borderStyle) {
  // Logs the border style; defaults to false.
  Record(QStringLiteral("CheckDevicesBorderValid"), {Arg(filtered), Arg(borderStyle)});
  return AnswerBool(QStringLiteral("CheckDevicesBorderValid"), false);
}

int TFakeMultiDriver::GetDevicesPatternOnOutput(bool filtered, int output) {
  // Logs the flag and the output; the default pattern is 0.
  Record(QStringLiteral("GetDevicesPatternOnOutput"), {Arg(filtered), Arg(output)});
  return AnswerInt(QStringLiteral("GetDevicesPatternOnOutput"), 0);
}

int TFakeMultiDriver::GetDevicesPreviewChannel(bool filtered) {
  // The preview channel defaults to 0. SetDevicesPreviewChannel does not change it.
  Record(QStringLiteral("GetDevicesPreviewChannel"), {Arg(filtered)});
  return AnswerInt(QStringLiteral("GetDevicesPreviewChannel"), 0);
}

int TFakeMultiDriver::GetDevicesAudioVolumeOnChannel(bool filtered) {
  // The volume and balance getters default to 0 and ignore the matching setters.
  Record(QStringLiteral("GetDevicesAudioVolumeOnChannel"), {Arg(filtered)});
  return AnswerInt(QStringLiteral("GetDevicesAudioVolumeOnChannel"), 0);
}

int TFakeMultiDriver::GetDevicesAudioBalanceOnChannel(bool filtered) {
  Record(QStringLiteral("GetDevicesAudioBalanceOnChannel"), {Arg(filtered)});
  return AnswerInt(QStringLiteral("GetDevicesAudioBalanceOnChannel"), 0);
}

QPoint TFakeMultiDriver::GetDevicesSourceStatusSize(bool filtered, int source) {
  // An unscripted status size is (0, 0).
  Record(QStringLiteral("GetDevicesSourceStatusSize"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceStatusSize"), QPoint());
}

int TFakeMultiDriver::GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) {
  // The source-settings getters below log flag and source and share no state with the matching
  // setters. Each one answers 0 or (0, 0) when unscripted.
  Record(QStringLiteral("GetDevicesSourceSettingsAspectRatioIn"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsAspectRatioIn"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsAspectRatioOut"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsAspectRatioOut"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsOverScan(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsOverScan"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsOverScan"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsRedLevel(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsRedLevel"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsRedLevel"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsGreenLevel(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsGreenLevel"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsGreenLevel"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsBlueLevel(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsBlueLevel"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsBlueLevel"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsBlackLevel(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsBlackLevel"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsBlackLevel"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsClock(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsClock"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsClock"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsMaxClock(bool filtered, int source) {
  // MaxClock has its own queue, separate from Clock, so scripting one leaves the other at 0.
  Record(QStringLiteral("GetDevicesSourceSettingsMaxClock"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsMaxClock"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsPhase(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsPhase"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsPhase"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsProcessing(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsProcessing"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsProcessing"), 0);
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsPosition(bool filtered, int source) {
  // Position and size come back as points: (0, 0) unless scripted.
  Record(QStringLiteral("GetDevicesSourceSettingsPosition"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsPosition"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsSize(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsSize"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsSize"), QPoint());
}

int TFakeMultiDriver::GetDevicesSourceSettingsBrightness(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsBrightness"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsBrightness"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsContrast(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsContrast"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsContrast"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsColor(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsColor"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsColor"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsHue(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsHue"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsHue"), 0);
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsZoomPosition(bool filtered, int source) {
  // CallsTo("GetDevicesSourceSettingsZoomPosition") does not include the ...ZoomPositionStart
  // lines, because the prefix ends with "(".
  Record(QStringLiteral("GetDevicesSourceSettingsZoomPosition"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsZoomPosition"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsZoomSize(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsZoomSize"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsZoomSize"), QPoint());
}

int TFakeMultiDriver::GetDevicesSourceSettingsPattern(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsPattern"), {Arg(filtered), Arg(source)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsPattern"), 0);
}

int TFakeMultiDriver::GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) {
  // Logs the cadence as a third argument; all cadences share one queue.
  Record(QStringLiteral("GetDevicesSourceSettingsPulldown"), {Arg(filtered), Arg(source), Arg(cadence)});
  return AnswerInt(QStringLiteral("GetDevicesSourceSettingsPulldown"), 0);
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) {
  // Kept apart from the zoom-position queue: each operation name has its own sequence.
  Record(QStringLiteral("GetDevicesSourceSettingsZoomPositionStart"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsZoomPositionStart"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) {
  Record(QStringLiteral("GetDevicesSourceSettingsZoomPositionEnd"), {Arg(filtered), Arg(source)});
  return AnswerPoint(QStringLiteral("GetDevicesSourceSettingsZoomPositionEnd"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesCaptureLogoPosition(bool filtered) {
  // Logo capture position and size default to (0, 0).
  Record(QStringLiteral("GetDevicesCaptureLogoPosition"), {Arg(filtered)});
  return AnswerPoint(QStringLiteral("GetDevicesCaptureLogoPosition"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesCaptureLogoSize(bool filtered) {
  Record(QStringLiteral("GetDevicesCaptureLogoSize"), {Arg(filtered)});
  return AnswerPoint(QStringLiteral("GetDevicesCaptureLogoSize"), QPoint());
}

int TFakeMultiDriver::GetDevicesCaptureLumaKey(bool filtered, int index) {
  // Logs the key index; the default is 0.
  Record(QStringLiteral("GetDevicesCaptureLumaKey"), {Arg(filtered), Arg(index)});
  return AnswerInt(QStringLiteral("GetDevicesCaptureLumaKey"), 0);
}

int TFakeMultiDriver::GetDevicesCaptureBackgroundColor(bool filtered, int index) {
  Record(QStringLiteral("GetDevicesCaptureBackgroundColor"), {Arg(filtered), Arg(index)});
  return AnswerInt(QStringLiteral("GetDevicesCaptureBackgroundColor"), 0);
}

int TFakeMultiDriver::GetDevicesTallyTrigger(bool filtered, int tally) {
  // Logs the tally number; the default trigger is 0.
  Record(QStringLiteral("GetDevicesTallyTrigger"), {Arg(filtered), Arg(tally)});
  return AnswerInt(QStringLiteral("GetDevicesTallyTrigger"), 0);
}

int TFakeMultiDriver::GetDevicesPatternOnScaler(bool filtered, int scaler) {
  // Logs the scaler; the default pattern is 0.
  Record(QStringLiteral("GetDevicesPatternOnScaler"), {Arg(filtered), Arg(scaler)});
  return AnswerInt(QStringLiteral("GetDevicesPatternOnScaler"), 0);
}

void TFakeMultiDriver::ApplyDevicesSoftEdgePlacement(bool filtered) {
  // The Apply calls only log; nothing they name is read back.
  Record(QStringLiteral("ApplyDevicesSoftEdgePlacement"), {Arg(filtered)});
}

void TFakeMultiDriver::ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) {
  // Logs the flag and side, e.g. ApplyDevicesSoftEdgeBlackSize(True, 1).
  Record(QStringLiteral("ApplyDevicesSoftEdgeBlackSize"), {Arg(filtered), Arg(side)});
}

void TFakeMultiDriver::ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) {
  Record(QStringLiteral("ApplyDevicesSoftEdgeRGBLevels"), {Arg(filtered), Arg(side)});
}

void TFakeMultiDriver::ApplyDevicesSoftEdgeCurve(bool filtered, int curve) {
  Record(QStringLiteral("ApplyDevicesSoftEdgeCurve"), {Arg(filtered), Arg(curve)});
}

void TFakeMultiDriver::SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) {
  // Logs three booleans in parameter order, e.g. SetDevicesVarFilter(True, False, True).
  Record(QStringLiteral("SetDevicesVarFilter"), {Arg(filtered), Arg(filterSend), Arg(filterReceive)});
}

void TFakeMultiDriver::SetDevicesComEnableFilter(bool filtered, bool enable) {
  // Logs the flag and enable as True/False.
  Record(QStringLiteral("SetDevicesComEnableFilter"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesSwitcherMode(bool filtered, int switcherMode) {
  // The switcher mode is logged; CheckDevicesSwitcherModeSupported does not see it.
  Record(QStringLiteral("SetDevicesSwitcherMode"), {Arg(filtered), Arg(switcherMode)});
}

void TFakeMultiDriver::SetDevicesInitialState(bool filtered) {
  Record(QStringLiteral("SetDevicesInitialState"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) {
  // Logs output, format and rate after the flag, four values in all.
  Record(QStringLiteral("SetDevicesFormatRateOnOutput"), {Arg(filtered), Arg(output), Arg(format), Arg(rate)});
}

void TFakeMultiDriver::SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) {
  Record(QStringLiteral("SetDevicesReferenceOnOutput"), {Arg(filtered), Arg(output), Arg(reference), Arg(factor)});
}

void TFakeMultiDriver::SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) {
  Record(QStringLiteral("SetDevicesSignalTypeOnOutput"), {Arg(filtered), Arg(output), Arg(analogType), Arg(digitalType)});
}

void TFakeMultiDriver::SetDevicesSyncTypeOnOutput(bool filtered, int output, int syncType) {
  Record(QStringLiteral("SetDevicesSyncTypeOnOutput"), {Arg(filtered), Arg(output), Arg(syncType)});
}

void TFakeMultiDriver::SetDevicesAspectRatioOnOutput(bool filtered, int output, int aspectRatio) {
  Record(QStringLiteral("SetDevicesAspectRatioOnOutput"), {Arg(filtered), Arg(output), Arg(aspectRatio)});
}

void TFakeMultiDriver::SetDevicesPatternOnOutput(bool filtered, int output, int pattern) {
  Record(QStringLiteral("SetDevicesPatternOnOutput"), {Arg(filtered), Arg(output), Arg(pattern)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeType(bool filtered, int softEdgeType) {
  Record(QStringLiteral("SetDevicesSoftEdgeType"), {Arg(filtered), Arg(softEdgeType)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeOverlap(bool filtered, int overlap) {
  Record(QStringLiteral("SetDevicesSoftEdgeOverlap"), {Arg(filtered), Arg(overlap)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesSoftEdgeEnableCurves"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) {
  // The control point prints as (x, y) after curve and index. GetDeviceSoftEdgeCurveCV does not
  // return it.
  Record(QStringLiteral("SetDevicesSoftEdgeCurveCV"), {Arg(filtered), Arg(curve), Arg(index), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeSendCurveStart(bool filtered) {
  // Start, each next LUT value and End are separate lines.
  // CallsTo("SetDevicesSoftEdgeSendCurveNextLUTValue") yields the values in sending order, but
  // where they fall between Start and End is only visible in the full call list.
  Record(QStringLiteral("SetDevicesSoftEdgeSendCurveStart"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeSendCurveNextLUTValue(bool filtered, int value) {
  // One line per value, e.g. SetDevicesSoftEdgeSendCurveNextLUTValue(True, 128).
  Record(QStringLiteral("SetDevicesSoftEdgeSendCurveNextLUTValue"), {Arg(filtered), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSoftEdgeSendCurveEnd(bool filtered) {
  // Logged as SetDevicesSoftEdgeSendCurveEnd(True) or (False).
  Record(QStringLiteral("SetDevicesSoftEdgeSendCurveEnd"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesCurrentChannel(bool filtered, int channel) {
  // The channel is logged; CheckDevicesCurrentChannel keeps answering from its own queue.
  Record(QStringLiteral("SetDevicesCurrentChannel"), {Arg(filtered), Arg(channel)});
}

void TFakeMultiDriver::SetDevicesPreviewChannel(bool filtered, int channel) {
  Record(QStringLiteral("SetDevicesPreviewChannel"), {Arg(filtered), Arg(channel)});
}

void TFakeMultiDriver::SetDevicesMainChannel(bool filtered, int channel) {
  Record(QStringLiteral("SetDevicesMainChannel"), {Arg(filtered), Arg(channel)});
}

void TFakeMultiDriver::SetDevicesWaiting(bool filtered, TDeviceWaiting waiting) {
  // The state prints through Arg(TDeviceWaiting), as its DeviceWaitingNames text or as a bare
  // number past the table's end.
  Record(QStringLiteral("SetDevicesWaiting"), {Arg(filtered), Arg(waiting)});
}

void TFakeMultiDriver::SetDevicesWaitingChannel(bool filtered, int channel) {
  Record(QStringLiteral("SetDevicesWaitingChannel"), {Arg(filtered), Arg(channel)});
}

void TFakeMultiDriver::SetDevicesSettingsOnChannel(bool filtered, bool enable, bool display) {
  // Logs enable and display as two booleans after the flag.
  Record(QStringLiteral("SetDevicesSettingsOnChannel"), {Arg(filtered), Arg(enable), Arg(display)});
}

void TFakeMultiDriver::SetDevicesSignalTypeOnChannel(bool filtered, int signalType) {
  Record(QStringLiteral("SetDevicesSignalTypeOnChannel"), {Arg(filtered), Arg(signalType)});
}

void TFakeMultiDriver::SetDevicesSignalStandardOnChannel(bool filtered, int standard) {
  Record(QStringLiteral("SetDevicesSignalStandardOnChannel"), {Arg(filtered), Arg(standard)});
}

void TFakeMultiDriver::SetDevicesVideoSyncOnChannel(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesVideoSyncOnChannel"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesChargeSyncOnChannel(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesChargeSyncOnChannel"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesVCRModeOnChannel(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesVCRModeOnChannel"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesExtendedOnChannel(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesExtendedOnChannel"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesAudioVolumeOnChannel(bool filtered, int volume) {
  // Logs the volume; GetDevicesAudioVolumeOnChannel does not reflect it.
  Record(QStringLiteral("SetDevicesAudioVolumeOnChannel"), {Arg(filtered), Arg(volume)});
}

void TFakeMultiDriver::SetDevicesAudioBalanceOnChannel(bool filtered, int balance) {
  Record(QStringLiteral("SetDevicesAudioBalanceOnChannel"), {Arg(filtered), Arg(balance)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) {
  // The source-settings setters log flag, source and value, and feed no getter.
  Record(QStringLiteral("SetDevicesSourceSettingsAspectRatioIn"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsAspectRatioOut"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsOverScan"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsRedLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsGreenLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsBlueLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsBlackLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsBlackLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsClock(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsClock"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsPhase(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsPhase"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsProcessing(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsProcessing"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsCentering(bool filtered, int source) {
  // Centering takes no value, so only flag and source are logged.
  Record(QStringLiteral("SetDevicesSourceSettingsCentering"), {Arg(filtered), Arg(source)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) {
  // The position prints as a point, e.g. SetDevicesSourceSettingsPosition(True, 3, (10, 20)).
  Record(QStringLiteral("SetDevicesSourceSettingsPosition"), {Arg(filtered), Arg(source), Arg(position)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) {
  Record(QStringLiteral("SetDevicesSourceSettingsSize"), {Arg(filtered), Arg(source), Arg(size)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsBrightness"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsContrast(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsContrast"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsColor(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsColor"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsHue(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsHue"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsZoomPosition(bool filtered, int source, const QPoint& position) {
  Record(QStringLiteral("SetDevicesSourceSettingsZoomPosition"), {Arg(filtered), Arg(source), Arg(position)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsZoomSize(bool filtered, int source, const QPoint& size) {
  Record(QStringLiteral("SetDevicesSourceSettingsZoomSize"), {Arg(filtered), Arg(source), Arg(size)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsPattern(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsPattern"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) {
  // Logs cadence before value, four arguments in all.
  Record(QStringLiteral("SetDevicesSourceSettingsPulldown"), {Arg(filtered), Arg(source), Arg(cadence), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) {
  Record(QStringLiteral("SetDevicesSourceSettingsZoomFinderEnable"), {Arg(filtered), Arg(source), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) {
  // This start line is kept out of CallsTo("SetDevicesSourceSettingsZoomPosition") by the
  // parenthesis in the prefix.
  Record(QStringLiteral("SetDevicesSourceSettingsZoomPositionStart"), {Arg(filtered), Arg(source), Arg(position)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) {
  Record(QStringLiteral("SetDevicesSourceSettingsZoomPositionEnd"), {Arg(filtered), Arg(source), Arg(position)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingEnable"), {Arg(filtered), Arg(source), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingType"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) {
  // The reserved argument is logged too, between source and level, so tests must include it in the
  // expected text.
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingLumaLevel"), {Arg(filtered), Arg(source), Arg(reserved), Arg(level)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingChromaRedLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingChromaGreenLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingChromaBlueLevel"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingTolerance"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) {
  // The invert flag prints as True or False after the source.
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingInvert"), {Arg(filtered), Arg(source), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) {
  Record(QStringLiteral("SetDevicesSourceSettingsKeyingDSKAlpha"), {Arg(filtered), Arg(source), Arg(value)});
}

void TFakeMultiDriver::SetDevicesSourceOnChannel(bool filtered, int channel, int source) {
  // Logs channel before source, in parameter order.
  Record(QStringLiteral("SetDevicesSourceOnChannel"), {Arg(filtered), Arg(channel), Arg(source)});
}

void TFakeMultiDriver::SetDevicesFrameOnChannel(bool filtered, int frame) {
  Record(QStringLiteral("SetDevicesFrameOnChannel"), {Arg(filtered), Arg(frame)});
}

void TFakeMultiDriver::SetDevicesLogoOnChannel(bool filtered, int logoLayer, int logo, int duration) {
  // Logs the logo layer, logo and duration after the flag.
  Record(QStringLiteral("SetDevicesLogoOnChannel"), {Arg(filtered), Arg(logoLayer), Arg(logo), Arg(duration)});
}

void TFakeMultiDriver::SetDevicesLogoPositionOnChannel(bool filtered, int logoLayer, const QPoint& position) {
  // The position prints as (x, y) after the layer.
  Record(QStringLiteral("SetDevicesLogoPositionOnChannel"), {Arg(filtered), Arg(logoLayer), Arg(position)});
}

void TFakeMultiDriver::SetDevicesLogoTransparencyOnChannel(bool filtered, int transparency) {
  Record(QStringLiteral("SetDevicesLogoTransparencyOnChannel"), {Arg(filtered), Arg(transparency)});
}

void TFakeMultiDriver::SetDevicesCaptureMode(bool filtered, int mode) {
  Record(QStringLiteral("SetDevicesCaptureMode"), {Arg(filtered), Arg(mode)});
}

void TFakeMultiDriver::SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) {
  // Capture position and size are logged as points; the capture getters above do not return them.
  Record(QStringLiteral("SetDevicesCaptureLogoPosition"), {Arg(filtered), Arg(position)});
}

void TFakeMultiDriver::SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) {
  Record(QStringLiteral("SetDevicesCaptureLogoSize"), {Arg(filtered), Arg(size)});
}

void TFakeMultiDriver::SetDevicesCaptureLumaKey(bool filtered, int index, int value) {
  Record(QStringLiteral("SetDevicesCaptureLumaKey"), {Arg(filtered), Arg(index), Arg(value)});
}

void TFakeMultiDriver::SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) {
  Record(QStringLiteral("SetDevicesCaptureBackgroundColor"), {Arg(filtered), Arg(index), Arg(value)});
}

void TFakeMultiDriver::SetDevicesCaptureLogoStart(bool filtered, int logo) {
  // Logs the logo to capture; CheckDevicesCaptureReady is not affected.
  Record(QStringLiteral("SetDevicesCaptureLogoStart"), {Arg(filtered), Arg(logo)});
}

void TFakeMultiDriver::SetDevicesCaptureFrameStart(bool filtered, int frame) {
  Record(QStringLiteral("SetDevicesCaptureFrameStart"), {Arg(filtered), Arg(frame)});
}

void TFakeMultiDriver::SetDevicesTallyTrigger(bool filtered, int tally, int trigger) {
  // Logs tally and trigger; GetDevicesTallyTrigger keeps its scripted answer.
  Record(QStringLiteral("SetDevicesTallyTrigger"), {Arg(filtered), Arg(tally), Arg(trigger)});
}

void TFakeMultiDriver::SetDevicesControlSettingsEraseMemory(bool filtered) {
  Record(QStringLiteral("SetDevicesControlSettingsEraseMemory"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesControlSettingsDefaultValue(bool filtered) {
  Record(QStringLiteral("SetDevicesControlSettingsDefaultValue"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesPatternOnScaler(bool filtered, int scaler, int pattern) {
  Record(QStringLiteral("SetDevicesPatternOnScaler"), {Arg(filtered), Arg(scaler), Arg(pattern)});
}

void TFakeMultiDriver::SetDevicesFreezeOnScaler(bool filtered, int scaler, bool freeze) {
  // The freeze flag prints as True or False after the scaler.
  Record(QStringLiteral("SetDevicesFreezeOnScaler"), {Arg(filtered), Arg(scaler), Arg(freeze)});
}

int TFakeMultiDriver::GetDevicePIPElement(int deviceIndex, int pip) {
  // An unscripted PIP element is -1, like the other element lookups below, so it differs from a
  // real element id of 0.
  Record(QStringLiteral("GetDevicePIPElement"), {Arg(deviceIndex), Arg(pip)});
  return AnswerInt(QStringLiteral("GetDevicePIPElement"), -1);
}

int TFakeMultiDriver::GetDeviceLogoElement(int deviceIndex, int logoLayer) {
  // Defaults to -1, as for PIP elements.
  Record(QStringLiteral("GetDeviceLogoElement"), {Arg(deviceIndex), Arg(logoLayer)});
  return AnswerInt(QStringLiteral("GetDeviceLogoElement"), -1);
}

void TFakeMultiDriver::SetDevicePIPElement(int deviceIndex, int pip, int elementId) {
  // Logs device, PIP and element id; GetDevicePIPElement still answers -1 or its script.
  Record(QStringLiteral("SetDevicePIPElement"), {Arg(deviceIndex), Arg(pip), Arg(elementId)});
}

void TFakeMultiDriver::SetDeviceLogoElement(int deviceIndex, int logoLayer, int elementId) {
  // Logs device, layer and element id; nothing is stored.
  Record(QStringLiteral("SetDeviceLogoElement"), {Arg(deviceIndex), Arg(logoLayer), Arg(elementId)});
}

void TFakeMultiDriver::SetDevicesResetPIPsAssignment(bool filtered) {
  Record(QStringLiteral("SetDevicesResetPIPsAssignment"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesResetLogosAssignment(bool filtered) {
  Record(QStringLiteral("SetDevicesResetLogosAssignment"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesBackgroundEffect(bool filtered, int transition, int duration) {
  Record(QStringLiteral("SetDevicesBackgroundEffect"), {Arg(filtered), Arg(transition), Arg(duration)});
}

void TFakeMultiDriver::SetDevicesTitleEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {
  // Logs the opening transition and duration, then the closing ones: five values after the flag.
  Record(QStringLiteral("SetDevicesTitleEffect"), {Arg(filtered), Arg(openingTransition), Arg(openingDuration), Arg(closingTransition), Arg(closingDuration)});
}

void TFakeMultiDriver::SetDevicesTitleShadow(bool filtered, int shadowSize, int shadowPosition, int shadowIntensity) {
  // Logs size, position and intensity in parameter order.
  Record(QStringLiteral("SetDevicesTitleShadow"), {Arg(filtered), Arg(shadowSize), Arg(shadowPosition), Arg(shadowIntensity)});
}

void TFakeMultiDriver::SetDevicesPIPEffect(bool filtered, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {
  Record(QStringLiteral("SetDevicesPIPEffect"), {Arg(filtered), Arg(openingTransition), Arg(openingDuration), Arg(closingTransition), Arg(closingDuration)});
}

void TFakeMultiDriver::SetDevicesPIPPosition(bool filtered, const QPoint& position) {
  Record(QStringLiteral("SetDevicesPIPPosition"), {Arg(filtered), Arg(position)});
}

void TFakeMultiDriver::SetDevicesPIPSize(bool filtered, const QPoint& size) {
  Record(QStringLiteral("SetDevicesPIPSize"), {Arg(filtered), Arg(size)});
}

void TFakeMultiDriver::SetDevicesPIPMaskPosition(bool filtered, const QPoint& position) {
  Record(QStringLiteral("SetDevicesPIPMaskPosition"), {Arg(filtered), Arg(position)});
}

void TFakeMultiDriver::SetDevicesPIPMaskSize(bool filtered, const QPoint& size) {
  Record(QStringLiteral("SetDevicesPIPMaskSize"), {Arg(filtered), Arg(size)});
}

void TFakeMultiDriver::SetDevicesPIPBorder(bool filtered, int borderType, int size, int alpha, int color) {
  // Logs border type, size, alpha and colour as plain numbers.
  Record(QStringLiteral("SetDevicesPIPBorder"), {Arg(filtered), Arg(borderType), Arg(size), Arg(alpha), Arg(color)});
}

void TFakeMultiDriver::SetDevicesDPIPEffect(bool filtered) {
  Record(QStringLiteral("SetDevicesDPIPEffect"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesDPIPPosition(bool filtered, int pip, const QPoint& position) {
  // The double-PIP setters log the PIP number before the point.
  Record(QStringLiteral("SetDevicesDPIPPosition"), {Arg(filtered), Arg(pip), Arg(position)});
}

void TFakeMultiDriver::SetDevicesDPIPSize(bool filtered, int pip, const QPoint& size) {
  Record(QStringLiteral("SetDevicesDPIPSize"), {Arg(filtered), Arg(pip), Arg(size)});
}

void TFakeMultiDriver::SetDevicesDPIPMaskPosition(bool filtered, int pip, const QPoint& position) {
  Record(QStringLiteral("SetDevicesDPIPMaskPosition"), {Arg(filtered), Arg(pip), Arg(position)});
}

void TFakeMultiDriver::SetDevicesDPIPMaskSize(bool filtered, int pip, const QPoint& size) {
  Record(QStringLiteral("SetDevicesDPIPMaskSize"), {Arg(filtered), Arg(pip), Arg(size)});
}

void TFakeMultiDriver::SetDevicesDPIPTransparency(bool filtered, int transparency) {
  Record(QStringLiteral("SetDevicesDPIPTransparency"), {Arg(filtered), Arg(transparency)});
}

void TFakeMultiDriver::SetDevicesDPIPFrame(bool filtered, int frame) {
  Record(QStringLiteral("SetDevicesDPIPFrame"), {Arg(filtered), Arg(frame)});
}

void TFakeMultiDriver::SetDevicesDPIPInlay(bool filtered, bool enable) {
  Record(QStringLiteral("SetDevicesDPIPInlay"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesStartEffect(bool filtered) {
  Record(QStringLiteral("SetDevicesStartEffect"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesTBarEffect(bool filtered, bool enable) {
  // Logs the enable flag as True or False.
  Record(QStringLiteral("SetDevicesTBarEffect"), {Arg(filtered), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesTBarStartPosition(bool filtered) {
  Record(QStringLiteral("SetDevicesTBarStartPosition"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesTBarPosition(bool filtered, int position) {
  // The position is logged; CheckDevicesTBarPosition answers from its own script.
  Record(QStringLiteral("SetDevicesTBarPosition"), {Arg(filtered), Arg(position)});
}

void TFakeMultiDriver::SetDevicesStopEffect(bool filtered, bool keepClosingDuration) {
  // keepClosingDuration prints as True or False.
  Record(QStringLiteral("SetDevicesStopEffect"), {Arg(filtered), Arg(keepClosingDuration)});
}

int TFakeMultiDriver::GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) {
  // Defaults to -1 when unscripted, matching the other element and layer lookups.
  Record(QStringLiteral("GetDevicePresetElementLayer"), {Arg(deviceIndex), Arg(preset), Arg(kind), Arg(elementId)});
  return AnswerInt(QStringLiteral("GetDevicePresetElementLayer"), -1);
}

int TFakeMultiDriver::GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) {
  // Logs device, preset, kind and layer; unscripted it returns -1.
  Record(QStringLiteral("GetDevicePresetLayerElement"), {Arg(deviceIndex), Arg(preset), Arg(kind), Arg(layer)});
  return AnswerInt(QStringLiteral("GetDevicePresetLayerElement"), -1);
}

void TFakeMultiDriver::SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) {
  Record(QStringLiteral("SetDeviceResetPresetElementAssignment"), {Arg(deviceIndex), Arg(preset), Arg(kind), Arg(elementId)});
}

void TFakeMultiDriver::SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) {
  Record(QStringLiteral("SetDeviceResetPresetElementsAssignment"), {Arg(deviceIndex), Arg(preset), Arg(kind)});
}

void TFakeMultiDriver::SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId, const QString& tag, int source, int input) {
  // The tag is logged in quotes between the element id and the source, seven values in all.
  Record(QStringLiteral("SetDeviceUpdatePresetElementInfo"), {Arg(deviceIndex), Arg(preset), Arg(kind), Arg(elementId), Arg(tag), Arg(source), Arg(input)});
}

void TFakeMultiDriver::SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind, const TIntegerList& ids, const QStringList& tags, const TIntegerList& sources, const TIntegerList& inputs) {
  // The three integer lists print through their ExportToStr text. Tags print in brackets without
  // quotes, so a tag that holds ", " reads like two tags in the logged line.
  Record(QStringLiteral("SetDeviceAssignPresetElementsToLayers"), {Arg(deviceIndex), Arg(switcherMode), Arg(preset), Arg(kind), Arg(ids), Arg(tags), Arg(sources), Arg(inputs)});
}

void TFakeMultiDriver::SetDevicesResetPresetElementsAssignment(bool filtered, int preset) {
  Record(QStringLiteral("SetDevicesResetPresetElementsAssignment"), {Arg(filtered), Arg(preset)});
}

void TFakeMultiDriver::SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) {
  // Logs source preset before target preset.
  Record(QStringLiteral("SetDevicesCopyPresetElementsAssignment"), {Arg(filtered), Arg(fromPreset), Arg(toPreset)});
}

bool TFakeMultiDriver::CheckDevicesPresetLayerCopy(bool filtered) {
  Record(QStringLiteral("CheckDevicesPresetLayerCopy"), {Arg(filtered)});
  // Defaults to false, so a layer copy reads as not possible until scripted.
  return AnswerBool(QStringLiteral("CheckDevicesPresetLayerCopy"), false);
}

bool TFakeMultiDriver::SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) {
  Record(QStringLiteral("SetDevicesOptimizePresetElementsAssignment"), {Arg(filtered), Arg(preset)});
  // This setter also returns a result, scripted like a check and false by default.
  return AnswerBool(QStringLiteral("SetDevicesOptimizePresetElementsAssignment"), false);
}

void TFakeMultiDriver::SetDevicesPresetsUpdating(bool filtered, bool updating) {
  // Logs the updating flag after the filter flag.
  Record(QStringLiteral("SetDevicesPresetsUpdating"), {Arg(filtered), Arg(updating)});
}

bool TFakeMultiDriver::GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) {
  Record(QStringLiteral("GetDevicePresetLayerElementFreezed"), {Arg(deviceIndex), Arg(preset), Arg(kind), Arg(layer)});
  // Unscripted, no layer element reads as frozen.
  return AnswerBool(QStringLiteral("GetDevicePresetLayerElementFreezed"), false);
}

int TFakeMultiDriver::GetDevicesOperationProgress(bool filtered) {
  Record(QStringLiteral("GetDevicesOperationProgress"), {Arg(filtered)});
  // Progress defaults to 0 when nothing is scripted.
  return AnswerInt(QStringLiteral("GetDevicesOperationProgress"), 0);
}

QString TFakeMultiDriver::GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) {
  // The plug status getters log input and plug and return an empty string by default.
  Record(QStringLiteral("GetDevicesInputPlugFormatStatus"), {Arg(filtered), Arg(input), Arg(plug)});
  return AnswerString(QStringLiteral("GetDevicesInputPlugFormatStatus"), QString());
}

QString TFakeMultiDriver::GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) {
  Record(QStringLiteral("GetDevicesInputPlugRateStatus"), {Arg(filtered), Arg(input), Arg(plug)});
  return AnswerString(QStringLiteral("GetDevicesInputPlugRateStatus"), QString());
}

QString TFakeMultiDriver::GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) {
  Record(QStringLiteral("GetDevicesInputPlugHDCPStatus"), {Arg(filtered), Arg(input), Arg(plug)});
  return AnswerString(QStringLiteral("GetDevicesInputPlugHDCPStatus"), QString());
}

QString TFakeMultiDriver::GetDevicesOutputFormatStatus(bool filtered, int output) {
  // The output status getters log the output and return empty text unless scripted.
  Record(QStringLiteral("GetDevicesOutputFormatStatus"), {Arg(filtered), Arg(output)});
  return AnswerString(QStringLiteral("GetDevicesOutputFormatStatus"), QString());
}

QString TFakeMultiDriver::GetDevicesOutputRateStatus(bool filtered, int output) {
  Record(QStringLiteral("GetDevicesOutputRateStatus"), {Arg(filtered), Arg(output)});
  return AnswerString(QStringLiteral("GetDevicesOutputRateStatus"), QString());
}

QString TFakeMultiDriver::GetDevicesOutputHDCPStatus(bool filtered, int output) {
  Record(QStringLiteral("GetDevicesOutputHDCPStatus"), {Arg(filtered), Arg(output)});
  return AnswerString(QStringLiteral("GetDevicesOutputHDCPStatus"), QString());
}

QPoint TFakeMultiDriver::GetDevicesScreenSize(bool filtered) {
  // The screen size defaults to (0, 0).
  Record(QStringLiteral("GetDevicesScreenSize"), {Arg(filtered)});
  return AnswerPoint(QStringLiteral("GetDevicesScreenSize"), QPoint());
}

QPoint TFakeMultiDriver::GetDevicesLogoSize(bool filtered, int logo) {
  // Logs the logo number; an unscripted logo size is (0, 0).
  Record(QStringLiteral("GetDevicesLogoSize"), {Arg(filtered), Arg(logo)});
  return AnswerPoint(QStringLiteral("GetDevicesLogoSize"), QPoint());
}

bool TFakeMultiDriver::CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input, int source) {
  // Six values are logged in parameter order: flag, preset, layer, kind, input, source.
  Record(QStringLiteral("CheckDevicesPresetLayerInputSource"), {Arg(filtered), Arg(preset), Arg(layer), Arg(kind), Arg(input), Arg(source)});
  return AnswerBool(QStringLiteral("CheckDevicesPresetLayerInputSource"), false);
}

bool TFakeMultiDriver::CheckDevicesPresetCopy(bool filtered) {
  // Defaults to false.
  Record(QStringLiteral("CheckDevicesPresetCopy"), {Arg(filtered)});
  return AnswerBool(QStringLiteral("CheckDevicesPresetCopy"), false);
}

void TFakeMultiDriver::SetDevicesRecordingMode(bool filtered, int mode) {
  Record(QStringLiteral("SetDevicesRecordingMode"), {Arg(filtered), Arg(mode)});
}

void TFakeMultiDriver::SetDevicesInputPlug(bool filtered, int input, int plug) {
  // Logs input and plug; the plug status getters are not affected.
  Record(QStringLiteral("SetDevicesInputPlug"), {Arg(filtered), Arg(input), Arg(plug)});
}

void TFakeMultiDriver::SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) {
  Record(QStringLiteral("SetDevicesInputPlugSignalType"), {Arg(filtered), Arg(input), Arg(plug), Arg(signalType)});
}

void TFakeMultiDriver::SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) {
  Record(QStringLiteral("SetDevicesInputPlugSignalStandard"), {Arg(filtered), Arg(input), Arg(plug), Arg(standard)});
}

void TFakeMultiDriver::SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) {
  Record(QStringLiteral("SetDevicesInputPlugLoadHSync"), {Arg(filtered), Arg(input), Arg(plug), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) {
  Record(QStringLiteral("SetDevicesInputPlugEDIDFormat"), {Arg(filtered), Arg(input), Arg(plug), Arg(format)});
}

void TFakeMultiDriver::SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) {
  Record(QStringLiteral("SetDevicesInputPlugEDIDRate"), {Arg(filtered), Arg(input), Arg(plug), Arg(rate)});
}

void TFakeMultiDriver::SetDevicesElementLayerFocus(bool filtered, int elementId) {
  Record(QStringLiteral("SetDevicesElementLayerFocus"), {Arg(filtered), Arg(elementId)});
}

void TFakeMultiDriver::SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset, int targetPreset) {
  // Logs the kind, then the assignment and target presets.
  Record(QStringLiteral("SetDevicesPresetLayerTypeEmpty"), {Arg(filtered), Arg(kind), Arg(assignmentPreset), Arg(targetPreset)});
}

void TFakeMultiDriver::SetDevicesPresetLayerSmooth(bool filtered, int preset, int layer, bool enable) {
  Record(QStringLiteral("SetDevicesPresetLayerSmooth"), {Arg(filtered), Arg(preset), Arg(layer), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) {
  // The preset layer setters log preset and layer before their value. Points print as (x, y).
  Record(QStringLiteral("SetDevicesPresetLayerPosition"), {Arg(filtered), Arg(preset), Arg(layer), Arg(position)});
}

void TFakeMultiDriver::SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) {
  Record(QStringLiteral("SetDevicesPresetLayerSize"), {Arg(filtered), Arg(preset), Arg(layer), Arg(size)});
}

void TFakeMultiDriver::SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) {
  Record(QStringLiteral("SetDevicesPresetLayerMaskPosition"), {Arg(filtered), Arg(preset), Arg(layer), Arg(position)});
}

void TFakeMultiDriver::SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) {
  Record(QStringLiteral("SetDevicesPresetLayerMaskSize"), {Arg(filtered), Arg(preset), Arg(layer), Arg(size)});
}

void TFakeMultiDriver::SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition, int openingDuration, int closingTransition, int closingDuration) {
  // Logs seven values: flag, preset, layer and the four transition settings.
  Record(QStringLiteral("SetDevicesPresetLayerTransition"), {Arg(filtered), Arg(preset), Arg(layer), Arg(openingTransition), Arg(openingDuration), Arg(closingTransition), Arg(closingDuration)});
}

void TFakeMultiDriver::SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle, const QPoint& size, int alpha, int color, int shadowPosition) {
  // The size is a point among plain numbers, e.g. a line ending (4, 4), 255, 0, 1) for size,
  // alpha, colour and shadow position.
  Record(QStringLiteral("SetDevicesPresetLayerBorder"), {Arg(filtered), Arg(preset), Arg(layer), Arg(borderStyle), Arg(size), Arg(alpha), Arg(color), Arg(shadowPosition)});
}

void TFakeMultiDriver::SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) {
  Record(QStringLiteral("SetDevicesPresetLayerAlpha"), {Arg(filtered), Arg(preset), Arg(layer), Arg(alpha)});
}

void TFakeMultiDriver::SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) {
  Record(QStringLiteral("SetDevicesPresetLayerInput"), {Arg(filtered), Arg(preset), Arg(layer), Arg(kind), Arg(input)});
}

void TFakeMultiDriver::SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) {
  Record(QStringLiteral("SetDevicesPresetLayerSource"), {Arg(filtered), Arg(preset), Arg(layer), Arg(source)});
}

void TFakeMultiDriver::SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) {
  Record(QStringLiteral("SetDevicesPresetLayerFreeze"), {Arg(filtered), Arg(preset), Arg(layer), Arg(freeze)});
}

void TFakeMultiDriver::SetDevicesPresetSimplified(bool filtered, int preset) {
  Record(QStringLiteral("SetDevicesPresetSimplified"), {Arg(filtered), Arg(preset)});
}

void TFakeMultiDriver::SetDevicesPresetForceCut(bool filtered, int preset) {
  Record(QStringLiteral("SetDevicesPresetForceCut"), {Arg(filtered), Arg(preset)});
}

void TFakeMultiDriver::SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) {
  // Logs the source preset before the target.
  Record(QStringLiteral("SetDevicesPresetCopy"), {Arg(filtered), Arg(fromPreset), Arg(toPreset)});
}

void TFakeMultiDriver::SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) {
  Record(QStringLiteral("SetDevicesPresetEmpty"), {Arg(filtered), Arg(assignmentPreset), Arg(targetPreset)});
}

void TFakeMultiDriver::SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) {
  Record(QStringLiteral("SetDevicesPresetKeyingEnable"), {Arg(filtered), Arg(preset), Arg(enable)});
}

void TFakeMultiDriver::SetDevicesPresetKeyingSource(bool filtered, int preset, int source) {
  Record(QStringLiteral("SetDevicesPresetKeyingSource"), {Arg(filtered), Arg(preset), Arg(source)});
}

void TFakeMultiDriver::SetDevicesPresetDuration(bool filtered, int preset, int duration) {
  // Logs the preset and its duration.
  Record(QStringLiteral("SetDevicesPresetDuration"), {Arg(filtered), Arg(preset), Arg(duration)});
}

void TFakeMultiDriver::SetDevicesTake(bool filtered) {
  // The take is only logged; CheckDevicesTakeRunning is unaffected.
  Record(QStringLiteral("SetDevicesTake"), {Arg(filtered)});
}

void TFakeMultiDriver::SetDevicesAbortTake(bool filtered) {
  // Logged as SetDevicesAbortTake(True) or (False).
  Record(QStringLiteral("SetDevicesAbortTake"), {Arg(filtered)});
}

void TFakeMultiDriver::SendDevices(bool filtered, const QString& text) {
  // The text is logged in double quotes exactly as passed, e.g. SendDevices(True, "abc").
  Record(QStringLiteral("SendDevices"), {Arg(filtered), Arg(text)});
}
