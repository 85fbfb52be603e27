/*
 * Drives a group of devices as one screen. Readers take a variable from the first concerned
 * device, or check it on all or any of them. Writers build a TPlan of variable writes per device
 * and hand it to Send, which checks every value against a word before writing any. Layer
 * bookkeeping per device preset lives on the device objects: Slots and StoreSlots read and write
 * it, and the Tern2LayerAssignment functions rearrange it. Their moves become COPY_LAYER_LIST
 * writes. Variable changes reported by a device come back through HookDeviceEvents, which raises
 * group events or resizes the background layers once the overlap has settled.
 */
#include "Tern2MultiDriver.h"

#include <QPointer>
#include <optional>

#include "Tern2Conversions.h"

namespace {

using V = TTern2Var;

// Highest input number that SourceInputPlug and CheckDevicesInputValid accept.
// SetDevicesInitialState marks inputs 0 to 7 as used, the same range.
constexpr int kMaxInput = 7;
// Highest plug number of an input. The IN_USED loop of SetDevicesInitialState covers plugs 0 to 2.
constexpr int kMaxPlug = 2;
constexpr int kDevicePresets = 2;  // the program and preview memories
// The three layer kinds, in the order the reset, copy, empty and optimize loops visit them.
// OptimizeDevice writes its copy lists in this order.
constexpr int kKinds[] = {TTern2Device::kKindLive, TTern2Device::kKindFrame, TTern2Device::kKindLogo};

// The current value of a variable element of a device.
int Var(const TTern2Device& device, V var, const TListIndex& listIndex = {}) {
  // Translates the enum to the driver's variable index with Tern2VarIndex and reads it at the
  // given list index, which is empty for a variable without a list.
  return device.GetDriver()->GetVar(Tern2VarIndex(var), listIndex);
}

// The [input, plug] of the input that carries a show source on a device; nothing when the
// device does not carry it.
std::optional<TListIndex> SourceInputPlug(const TTern2Device& device, int source) {
  // Starting at -1 makes a device that leaves input or plug untouched count as not carrying the
  // source. An input above kMaxInput or a plug above kMaxPlug is rejected the same way, so [8, 0]
  // gives nothing.
  int input = -1, plug = -1;
  device.GetSourceInputPlug(CETISourceIndex(source), input, plug);
  if (input < 0 || input > kMaxInput || plug < 0 || plug > kMaxPlug) return std::nullopt;
  return TListIndex{input, plug};
}

// A *first* getter on a source: Read(device, [input, plug]) of the first concerned device,
// the default when there is none or it does not carry the source.
template <class T, class TRead>
T OnSource(const TTern2Device* device, int source, T fallback, TRead read) {
  // Only the first device is asked, so a second device that carries the source is never consulted.
  // T(...) converts the reader's result, for example a comparison to bool.
  if (!device) return fallback;
  const std::optional<TListIndex> plug = SourceInputPlug(*device, source);
  return plug ? T(read(*device, *plug)) : fallback;
}

// Slot counts per kind. They match GetMaxLayers and stay within TTern2Slots::kMaxCount (4), which
// Slots and Tern2ReorderSlots rely on. An unknown kind gives 0 slots, so loops over it do nothing.
int SlotCount(int kind) {
  switch (kind) {
    case TTern2Device::kKindLive: return 4;
    case TTern2Device::kKindFrame: return 1;
    case TTern2Device::kKindLogo: return 2;
    default: return 0;
  }
}

// "%d.%02dHz": a rate in hundredths of a hertz.
QString RateText(int hundredths) {
  // Example: 5994 gives "59.94Hz", and 5005 gives "50.05Hz" because the remainder is padded to two
  // digits with '0'.
  return QStringLiteral("%1.%2Hz").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// An update version the controller works with: 4.24 or later (major in the low 7 bits of
// the high byte).
bool UpdateVersionValid(int value) {
  // Example: 0x0418 (1048) is major 4, minor 24, so it is valid. 1047 is minor 23, so it is not.
  // 0x8418 still reads as major 4 because the mask drops the top bit of the high byte.
  const int major = (value / 256) & 0x7F;
  const int minor = value % 256;
  return major > 4 || (major == 4 && minor >= 24);
}

// Put before the device list only when CheckDevicesVersion found some device to list.
const QString kVersionWarning =
    QStringLiteral("Controller && Devices are not fully compatible.\r\nYou should update :\r\n");

}  // namespace

// --- The send plan ----------------------------------------------------------------------------

class TTern2MultiDriver::TPlan {
 public:
  // One pending variable write. The device pointer lets Send tell, at send time, whether the index
  // still names the same device. The value is held as qint64 so that values beyond a word can be
  // caught before anything is sent.
  struct TSet {
    TTern2Device* device;
    int deviceIndex;
    V var;
    TListIndex listIndex;
    qint64 value;
  };
  // Send replays fSets in the order of Add, so a caller controls which write reaches a device
  // first. An example is source before input in SetDevicesPresetLayerTypeEmpty.
  void Add(TTern2Device& device, int deviceIndex, V var, TListIndex listIndex, qint64 value) {
    fSets.push_back(TSet{&device, deviceIndex, var, std::move(listIndex), value});
  }
  std::vector<TSet> fSets;
};

// Works in two passes. Every value of the plan goes through FitsWord before the first write, so a
// value that does not fit is met while nothing from the plan has gone out. Such a value is handed
// to SendPlan in a one-entry TkvSendPlan under the operation's name.
void TTern2MultiDriver::Send(const QString& operation, TPlan& plan) {
  for (const TPlan::TSet& set : plan.fSets) {
    if (TkvSendPlan::FitsWord(set.value)) continue;
    TkvSendPlan refused;  // names the operation, the device and the value, logs, throws
    refused.Add(set.deviceIndex, set.value, {});
    SendPlan(operation, refused);
  }
  // A set can raise device events that re-enter the group: each device is looked up again.
  for (const TPlan::TSet& set : plan.fSets)
    if (Device(set.deviceIndex) == set.device)
      SendDeviceVar(*set.device, set.deviceIndex, set.var, set.listIndex, quint16(set.value));
}

// Writes one value through the device's own driver. The quint16 narrowing in Send happens only
// after FitsWord accepted the value.
void TTern2MultiDriver::SendDeviceVar(TTern2Device& device, int, TTern2Var var, const TListIndex& listIndex,
                                      quint16 value) {
  device.GetDriver()->SendVar(Tern2VarIndex(var), listIndex, value);
}

// Each device's figure comes from its model table through Capacities, never from a variable read.
// MinOverReadyDevices combines them, starting from kMaxCapacity.
int TTern2MultiDriver::GetMaxVideoInputs() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxInputs; });
}
int TTern2MultiDriver::GetMaxFrames() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxFrames; });
}
int TTern2MultiDriver::GetMaxLogos() {
  return MinOverReadyDevices(kMaxCapacity, [](const TTern2Device& device) { return Capacities(device).maxLogos; });
}

// Fixed per kind and equal to SlotCount's table. The bookkeeping loops size themselves from
// SlotCount, so the two tables change together.
int TTern2MultiDriver::GetMaxLayers(int kind) {
  switch (kind) {
    case TTern2Device::kKindLive: return 4;
    case TTern2Device::kKindFrame: return 1;
    case TTern2Device::kKindLogo: return 2;
    default: return 0;
  }
}

// The filter keeps the devices whose CheckSourceUsed accepts source + 1.
void TTern2MultiDriver::FilterDeviceBySource(int source) {
  FilterDevicesWhere([source](const TTern2Device& device) { return device.CheckSourceUsed(source + 1); });
}

// Every device takes part in a T-bar move, so none is left out of the selection.
void TTern2MultiDriver::FilterDeviceByTBar() { FilterDeviceAll(); }

// The text is converted to Latin-1 once, and the same bytes go to each device's communication
// driver. QString::toLatin1 turns characters outside Latin-1 into '?'.
void TTern2MultiDriver::SendDevices(bool filtered, const QString& text) {
  const QByteArray bytes = text.toLatin1();
  ForEachDevice(filtered, [&bytes](TTern2Device& device, int) { device.GetDriver()->GetComDriver()->Send(bytes); });
}

// Maps the driver's device type to a family and returns that model's capacity table by reference.
// Nothing is read from the device's variables.
const TTern2Type& TTern2MultiDriver::Capacities(const TTern2Device& device) {
  return Tern2Model(ConvertDevsToTern2Gamme(device.GetDriver()->GetDeviceType())).Type;
}


// --- Capacities and stored soft-edge settings ------------------------------------------------

bool TTern2MultiDriver::GetFrameValid(int frame) {
  // Accepts frames 1 to 8 only, and gives false for an empty group. CheckAll runs over the whole
  // unfiltered group, so one device that is not ready, or lacks the frame's bit in PFRAMES_VALID,
  // makes the frame invalid.
  if (frame < 1 || frame > 8 || GetCount() == 0) return false;
  const int bit = Tern2FrameValidBit(frame);
  return CheckAll(false, [bit](TTern2Device& device) {
    return device.GetDriver()->GetConnectionInfo() == ciReady && (Var(device, V::PFRAMES_VALID) >> bit & 1) != 0;
  });
}

// Same rule as GetFrameValid, applied to PLOGOS_VALID and the logo's bit.
bool TTern2MultiDriver::GetLogoValid(int logo) {
  if (logo < 1 || logo > 8 || GetCount() == 0) return false;
  const int bit = Tern2LogoValidBit(logo);
  return CheckAll(false, [bit](TTern2Device& device) {
    return device.GetDriver()->GetConnectionInfo() == ciReady && (Var(device, V::PLOGOS_VALID) >> bit & 1) != 0;
  });
}

// The black sizes and levels are stored on the device objects only. A device index with no device
// reads 0 here, and the setters ignore it. The values reach a device only through
// ApplyDevicesSoftEdgeBlackSize and ApplyDevicesSoftEdgeRGBLevels.
int TTern2MultiDriver::GetDeviceBlackSize(int deviceIndex, int side) {
  const TTern2Device* device = Device(deviceIndex);
  return device ? device->GetBlackSize(side) : 0;
}
int TTern2MultiDriver::GetDeviceBlackRLevel(int deviceIndex, int side) {
  const TTern2Device* device = Device(deviceIndex);
  return device ? device->GetBlackRLevel(side) : 0;
}
int TTern2MultiDriver::GetDeviceBlackGLevel(int deviceIndex, int side) {
  const TTern2Device* device = Device(deviceIndex);
  return device ? device->GetBlackGLevel(side) : 0;
}
int TTern2MultiDriver::GetDeviceBlackBLevel(int deviceIndex, int side) {
  const TTern2Device* device = Device(deviceIndex);
  return device ? device->GetBlackBLevel(side) : 0;
}
// Stores only. Nothing goes to the device until ApplyDevicesSoftEdgeBlackSize.
void TTern2MultiDriver::SetDeviceBlackSize(int deviceIndex, int side, int value) {
  if (TTern2Device* device = Device(deviceIndex)) device->SetBlackSize(side, value);
}
// Stores only. ApplyDevicesSoftEdgeRGBLevels later sends the three levels of a side together.
void TTern2MultiDriver::SetDeviceBlackRLevel(int deviceIndex, int side, int value) {
  if (TTern2Device* device = Device(deviceIndex)) device->SetBlackRLevel(side, value);
}
void TTern2MultiDriver::SetDeviceBlackGLevel(int deviceIndex, int side, int value) {
  if (TTern2Device* device = Device(deviceIndex)) device->SetBlackGLevel(side, value);
}
void TTern2MultiDriver::SetDeviceBlackBLevel(int deviceIndex, int side, int value) {
  if (TTern2Device* device = Device(deviceIndex)) device->SetBlackBLevel(side, value);
}

// Falls back in two ways. An index outside 0..1 returns the default curve's first point. A missing
// device, or a curve outside 0..3, returns the default point at that index.
QPoint TTern2MultiDriver::GetDeviceSoftEdgeCurveCV(int deviceIndex, int curve, int index) {
  const TTern2SEBCurve defaults;
  if (index < 0 || index > 1) return QPoint(defaults.CV[0].X, defaults.CV[0].Y);
  const TTern2Device* device = Device(deviceIndex);
  const TTern2SEBCurve::TControlPoint& point =
      device && curve >= 0 && curve <= 3 ? device->SEBCurves[std::size_t(curve)].CV[std::size_t(index)]
                                         : defaults.CV[std::size_t(index)];
  return QPoint(point.X, point.Y);
}

// --- Checks ---------------------------------------------------------------------------------

QString TTern2MultiDriver::CheckDevicesVersion(bool filtered, const QString& header) {
  // The reference is the default value VERV has in the driver of device 0, or 0 for an empty
  // group. It is compared with the VERV each connected device reports.
  const int reference = GetCount() > 0 ? Device(0)->GetDriver()->GetVarDefaultValue(Tern2VarIndex(V::VERV)) : 0;
  auto connected = [](const TTern2Device& device) { return device.GetDriver()->GetConnected(); };
  // Reads VERV at list index 0, while the reference uses the driver's default value.
  auto version = [](const TTern2Device& device) { return Var(device, V::VERV, {0}); };
  int highest = 0;
  // Takes the highest version among connected devices only. A disconnected device never raises it,
  // and with none connected it stays 0.
  ForEachDevice(filtered, [&](TTern2Device& device, int) {
    if (connected(device)) highest = std::max(highest, version(device));
  });

  QString text;
  // The header is added only when some device is newer than the reference.
  if (reference < highest) text = QStringLiteral("\r\n") + header;
  ForEachDevice(filtered, [&](TTern2Device& device, int) {
    if (!connected(device)) return;
    bool listed;
    // Three cases, with reference 10. Devices at 10 and 12: the one at 10 is listed, being older
    // than the newest. Devices at 8 and 9: both are listed. All at 10: those whose VERUPD fails
    // UpdateVersionValid are listed.
    if (reference < highest)
      listed = version(device) < highest;
    else if (highest < reference)
      listed = version(device) < reference;
    else
      listed = version(device) < reference || !UpdateVersionValid(Var(device, V::VERUPD));
    // Each listed device adds a line with its model name and its remote IP address.
    if (listed)
      text += QStringLiteral("\r\n%1 - %2").arg(TTern2Family::ModelName(device),
                                                   device.GetDriver()->GetComDriver()->GetIPRemoteAddress());
  });
  // One line break opens the list; the others separate its entries.
  const qsizetype first = text.indexOf(QStringLiteral("\r\n"));
  // Example: after a header H and entries A and B, the result is one line break followed by "H | A
  // | B". Without a header it is a break followed by "A | B".
  if (first >= 0) text = text.left(first + 2) + text.mid(first + 2).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));

  // Logged whenever the group has devices, also when the text is empty.
  if (GetCount() > 0) KvLog(Logger, QStringLiteral("CheckDevicesVersion()"), text);
  // An empty text means no device was listed. It yields an empty string without the warning
  // prefix, which callers can test with isEmpty.
  return text.isEmpty() ? QString() : kVersionWarning + text;
}

// The model's capacity table decides. The device's current variables play no part.
bool TTern2MultiDriver::CheckDevicesSwitcherModeSupported(bool filtered, int switcherMode) {
  const int mode = CETISwitcherMode(switcherMode);
  return CheckAll(filtered, [mode](TTern2Device& device) { return Capacities(device).modeEnabled[std::size_t(mode)]; });
}
bool TTern2MultiDriver::CheckDevicesVideoOutOption(bool filtered) {
  // One device with bit value 2 set in OPT at list index 0 is enough.
  return CheckAny(filtered, [](TTern2Device& device) { return (Var(device, V::OPT, {0}) & 2) != 0; });
}
// Devices that do not carry the source are skipped, not counted as false. One carrying device with
// SET_AUTOCAD at 1 is enough.
bool TTern2MultiDriver::CheckDevicesSourceSettingsCentering(bool filtered, int source) {
  return CheckAny(filtered, [source](TTern2Device& device) {
    const auto plug = SourceInputPlug(device, source);
    return plug && Var(device, V::SET_AUTOCAD, *plug) == 1;
  });
}
// Same scheme as the centering check, applied to IN_CROPPING at the source's [input, plug].
bool TTern2MultiDriver::CheckDevicesSourceSettingsZoomFinderEnabled(bool filtered, int source) {
  return CheckAny(filtered, [source](TTern2Device& device) {
    const auto plug = SourceInputPlug(device, source);
    return plug && Var(device, V::IN_CROPPING, *plug) == 1;
  });
}
bool TTern2MultiDriver::CheckDevicesCaptureReady(bool filtered) {
  // Every concerned device must report PSTATUS 0, so one device with another status blocks the
  // capture.
  return CheckAll(filtered, [](TTern2Device& device) { return Var(device, V::PSTATUS) == 0; });
}
bool TTern2MultiDriver::CheckDevicesCaptureLogoFrame(bool filtered) {
  // One device with a non-zero PEXECUTE is enough. The capture start methods write 1 to it.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::PEXECUTE) != 0; });
}
bool TTern2MultiDriver::CheckDevicesControlSettingsEraseMemory(bool filtered) {
  // True while any device holds a non-zero POSMEMORYRESET, the variable
  // SetDevicesControlSettingsEraseMemory writes 7 to.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::POSMEMORYRESET) != 0; });
}
bool TTern2MultiDriver::CheckDevicesControlSettingsDefaultValue(bool filtered) {
  // True while any device holds FACTORYRESET at 1, the value SetDevicesControlSettingsDefaultValue
  // writes.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::FACTORYRESET) == 1; });
}
// A device that waits for an answer blocks the Take even when its TAKEAVA is set. A request still
// open on any concerned device makes this false.
bool TTern2MultiDriver::CheckDevicesTakeAvailable(bool filtered) {
  return CheckAll(filtered, [](TTern2Device& device) {
    return Var(device, V::TAKEAVA) != 0 && !device.GetDriver()->GetWaitingAnswer();
  });
}
bool TTern2MultiDriver::CheckDevicesTakeRunning(bool filtered) {
  // One device with TAKE at 1 is enough. SetDevicesTake writes that value to every concerned
  // device.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::TAKE) == 1; });
}
bool TTern2MultiDriver::CheckDevicesTBarAvailable(bool filtered) {
  // Every concerned device must have TAKE_TYPE 0 for the T-bar to count as available.
  return CheckAll(filtered, [](TTern2Device& device) { return Var(device, V::TAKE_TYPE) == 0; });
}


// This check and the source checks after it ask only the first concerned device. They give false
// when that device does not carry the source.
bool TTern2MultiDriver::CheckDevicesSourceIsComposite(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, false, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::IN_TYPE, plug) == 0;
  });
}
bool TTern2MultiDriver::CheckDevicesSourceIsVideo(bool filtered, int source) {
  // Only the IN_TYPE values in the case list count as video. Any other value, unknown ones
  // included, gives false.
  return OnSource(FirstDevice(filtered), source, false, [](const TTern2Device& device, const TListIndex& plug) {
    switch (Var(device, V::IN_TYPE, plug)) {
      case 0: case 1: case 2: case 3: case 4: case 8: case 9: case 12: case 16: case 17: return true;
      default: return false;
    }
  });
}
bool TTern2MultiDriver::CheckDevicesSourceIsAnalogic(bool filtered, int source) {
  // Decided by the plug number alone: true for plug 0 of the input carrying the source. No
  // variable is read.
  return OnSource(FirstDevice(filtered), source, false, [&](const TTern2Device& device, const TListIndex& plug) {
    return plug[1] == 0;
  });
}
bool TTern2MultiDriver::CheckDevicesSourceIsNTSC(bool filtered, int source) {
  // Only SIG_CURRENT_FORMAT 3 counts here. Every other format gives false.
  return OnSource(FirstDevice(filtered), source, false, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SIG_CURRENT_FORMAT, plug) == 3;
  });
}
// SIG_FREQ_FIELD is in hundredths of a hertz: 5500 lies between 50 and 60 Hz.
bool TTern2MultiDriver::CheckDevicesSourceIsInterlaced50(bool filtered, int source) {
  // Scan types 1 and 2 both count as interlaced. A rate of exactly 5500 is neither below nor
  // above, so both interlace checks give false for it.
  return OnSource(FirstDevice(filtered), source, false, [&](const TTern2Device& device, const TListIndex& plug) {
    return (Var(device, V::SIG_SCANTYPE, plug) == 1 || Var(device, V::SIG_SCANTYPE, plug) == 2) &&
                                   Var(device, V::SIG_FREQ_FIELD, plug) < 5500;
  });
}
bool TTern2MultiDriver::CheckDevicesSourceIsInterlaced60(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, false, [&](const TTern2Device& device, const TListIndex& plug) {
    return (Var(device, V::SIG_SCANTYPE, plug) == 1 || Var(device, V::SIG_SCANTYPE, plug) == 2) &&
                                   Var(device, V::SIG_FREQ_FIELD, plug) > 5500;
  });
}
// Only the switcher mode decides, as converted by CETISwitcherMode: modes 0 and 2. These are the
// same two modes in which SetDeviceAssignPresetElementsToLayers runs Tern2AssignSlots. Neither the
// selection nor the source plays a part.
bool TTern2MultiDriver::CheckDevicesSourceIsKeyable(bool filtered, int switcherMode, int source) {
  const int mode = CETISwitcherMode(switcherMode);
  return mode == 0 || mode == 2;
}
bool TTern2MultiDriver::CheckDevicesAllConcernedBySource(bool filtered, int source) {
  // Every concerned device must use the source, its index converted by CETISourceIndex.
  return CheckAll(filtered, [source](TTern2Device& device) { return device.CheckSourceUsed(CETISourceIndex(source)); });
}
// A range check only, from 0 to kMaxInput. No device is asked.
bool TTern2MultiDriver::CheckDevicesInputValid(bool filtered, int input) { return input >= 0 && input <= kMaxInput; }
// Accepts 0 and 2 to 6. Transition 1, negatives and anything above 6 are refused.
bool TTern2MultiDriver::CheckDevicesTransitionValid(bool filtered, int transition) {
  return transition == 0 || (transition >= 2 && transition <= 6);
}
// Accepts border styles 0 to 4, counted before the CETIBorderStyle conversion.
bool TTern2MultiDriver::CheckDevicesBorderValid(bool filtered, int borderStyle) {
  return borderStyle >= 0 && borderStyle <= 4;
}
// Every concerned device must hold both the input and the converted source at [device preset,
// layer]. The layer is used as given.
bool TTern2MultiDriver::CheckDevicesPresetLayerInputSource(bool filtered, int preset, int layer, int kind, int input,
                                                           int source) {
  const TListIndex index{CETIPresetIndex(preset), layer};
  return CheckAll(filtered, [&](TTern2Device& device) {
    return Var(device, V::PE_INPUTNUM, index) == input && Var(device, V::PE_SOURCENUM, index) == CETISourceIndex(source);
  });
}
bool TTern2MultiDriver::CheckDevicesPresetCopy(bool filtered) {
  // True while any device holds a non-zero COPY_CTRL, the variable SetDevicesPresetCopy writes 1
  // to.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::COPY_CTRL) != 0; });
}
bool TTern2MultiDriver::CheckDevicesPresetLayerCopy(bool filtered) {
  // True while any device holds a non-zero COPY_LAYER_CTRL. OptimizeDevice writes 2 there when
  // layers move.
  return CheckAny(filtered, [](TTern2Device& device) { return Var(device, V::COPY_LAYER_CTRL) != 0; });
}

// --- Getters --------------------------------------------------------------------------------

int TTern2MultiDriver::GetDevicesPatternOnOutput(bool filtered, int output) {
  // The getters from here on read the first concerned device only. They return 0, or an empty
  // value, when there is none.
  const TTern2Device* device = FirstDevice(filtered);
  return device ? Var(*device, V::OPATTERN, {output}) : 0;
}
QPoint TTern2MultiDriver::GetDevicesSourceStatusSize(bool filtered, int source) {
  // Width and height of the detected signal, as a point. The result is an empty QPoint when the
  // first device lacks the source.
  return OnSource(FirstDevice(filtered), source, QPoint(), [&](const TTern2Device& device, const TListIndex& plug) {
    return QPoint(Var(device, V::SIG_WIDTH, plug), Var(device, V::SIG_HEIGHT, plug));
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsAspectRatioIn(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_ASPECT_RATIO_IN, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsAspectRatioOut(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    // The device value is converted with CITEAspectRatioOut, while the setter converts with
    // CETIAspectRatioOut.
    return CITEAspectRatioOut(Var(device, V::SET_ASPECT_RATIO_OUT, plug));
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsOverScan(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_OVER_SCAN, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsRedLevel(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_USER_GAIN_R, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsGreenLevel(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_USER_GAIN_G, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsBlueLevel(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_USER_GAIN_B, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsClock(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_HTOTAL, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsMaxClock(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_HTOTALMAXI, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsPhase(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_PHASE, plug);
  });
}
QPoint TTern2MultiDriver::GetDevicesSourceSettingsPosition(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, QPoint(), [&](const TTern2Device& device, const TListIndex& plug) {
    return QPoint(Var(device, V::SET_HPOS, plug), Var(device, V::SET_VPOS, plug));
  });
}
QPoint TTern2MultiDriver::GetDevicesSourceSettingsSize(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, QPoint(), [&](const TTern2Device& device, const TListIndex& plug) {
    return QPoint(Var(device, V::SET_HSIZE, plug), Var(device, V::SET_VSIZE, plug));
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsBrightness(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_BRIGHTNESS, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsContrast(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_CONTRAST, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsColor(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_COLOR, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsHue(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    return Var(device, V::SET_HUE, plug);
  });
}
int TTern2MultiDriver::GetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence) {
  return OnSource(FirstDevice(filtered), source, 0, [&](const TTern2Device& device, const TListIndex& plug) {
    // Cadence 0 reads the 2:2 setting. Any other cadence reads the 3:2 setting.
    return Var(device, cadence == 0 ? V::SET_PULLDOWN_2_2 : V::SET_PULLDOWN_3_2, plug);
  });
}
QPoint TTern2MultiDriver::GetDevicesSourceSettingsZoomPositionStart(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, QPoint(), [&](const TTern2Device& device, const TListIndex& plug) {
    return QPoint(Var(device, V::SET_CROP_HSTART, plug), Var(device, V::SET_CROP_VSTART, plug));
  });
}
QPoint TTern2MultiDriver::GetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source) {
  return OnSource(FirstDevice(filtered), source, QPoint(), [&](const TTern2Device& device, const TListIndex& plug) {
    return QPoint(Var(device, V::SET_CROP_HEND, plug), Var(device, V::SET_CROP_VEND, plug));
  });
}

QPoint TTern2MultiDriver::GetDevicesCaptureLogoPosition(bool filtered) {
  const TTern2Device* device = FirstDevice(filtered);
  return device ? QPoint(Var(*device, V::PCAPTURE_LEFT), Var(*device, V::PCAPTURE_TOP)) : QPoint();
}
QPoint TTern2MultiDriver::GetDevicesCaptureLogoSize(bool filtered) {
  const TTern2Device* device = FirstDevice(filtered);
  return device ? QPoint(Var(*device, V::PCAPTURE_WIDTH), Var(*device, V::PCAPTURE_HEIGHT)) : QPoint();
}
int TTern2MultiDriver::GetDevicesCaptureLumaKey(bool filtered, int index) {
  const TTern2Device* device = FirstDevice(filtered);
  // The key index takes the second position of the list index, after 0. SetDevicesCaptureLumaKey
  // writes at the same place.
  return device ? Var(*device, V::PCAPTURE_LUMAKEY_LEVEL, {0, index}) : 0;
}
int TTern2MultiDriver::GetDevicesCaptureBackgroundColor(bool filtered, int index) {
  const TTern2Device* device = FirstDevice(filtered);
  // Same [0, index] layout as the luma key, used by SetDevicesCaptureBackgroundColor too.
  return device ? Var(*device, V::PCAPTURE_BACK_COLOR, {0, index}) : 0;
}
int TTern2MultiDriver::GetDevicesTallyTrigger(bool filtered, int tally) {
  const TTern2Device* device = FirstDevice(filtered);
  // Tally triggers are indexed by the tally number as given, without conversion.
  return device ? Var(*device, V::TALLY_TRIG, {tally}) : 0;
}
int TTern2MultiDriver::GetDevicesOperationProgress(bool filtered) {
  const TTern2Device* device = FirstDevice(filtered);
  return device ? Var(*device, V::COPPROGRESS) : 0;
}
QPoint TTern2MultiDriver::GetDevicesScreenSize(bool filtered) {
  const TTern2Device* device = FirstDevice(filtered);
  // The usable screen size. SetDevicesPresetSimplified and ResizeBackgroundLayers apply it as the
  // size of layer 1.
  return device ? QPoint(Var(*device, V::OSCREEN_UTIL_H), Var(*device, V::OSCREEN_UTIL_V)) : QPoint();
}
QPoint TTern2MultiDriver::GetDevicesLogoSize(bool filtered, int logo) {
  const TTern2Device* device = FirstDevice(filtered);
  // The logo number is converted with CETILogoIndex, as in SetDevicesCaptureLogoStart.
  const TListIndex slot{CETILogoIndex(logo)};
  return device ? QPoint(Var(*device, V::PSTATUS_WIDTH, slot), Var(*device, V::PSTATUS_HEIGHT, slot)) : QPoint();
}
bool TTern2MultiDriver::GetDevicePresetLayerElementFreezed(int deviceIndex, int preset, int kind, int layer) {
  const TTern2Device* device = Device(deviceIndex);
  // False for a missing device. Only a PE_FREEZE_INPUT of exactly 1 counts as frozen.
  return device && Var(*device, V::PE_FREEZE_INPUT, {CETIPresetIndex(preset), layer}) == 1;
}

// --- Status texts -----------------------------------------------------------------------------

QString TTern2MultiDriver::GetDevicesInputPlugFormatStatus(bool filtered, int input, int plug) {
  // The detected format code is turned into text through Tern2InputFormatTexts.
  const TTern2Device* device = FirstDevice(filtered);
  if (!device) return QString();
  return MultiDriverTableText(Tern2InputFormatTexts, Var(*device, V::SIG_DETECTED_FORMAT, {input, plug}));
}
QString TTern2MultiDriver::GetDevicesInputPlugRateStatus(bool filtered, int input, int plug) {
  const TTern2Device* device = FirstDevice(filtered);
  // Below detected format 3, the rate text is empty. Otherwise SIG_FREQ_FIELD is formatted by
  // RateText, so 6000 gives "60.00Hz".
  if (!device || Var(*device, V::SIG_DETECTED_FORMAT, {input, plug}) < 3) return QString();
  return RateText(Var(*device, V::SIG_FREQ_FIELD, {input, plug}));
}
QString TTern2MultiDriver::GetDevicesInputPlugHDCPStatus(bool filtered, int input, int plug) {
  const TTern2Device* device = FirstDevice(filtered);
  if (!device || Var(*device, V::SIG_DETECTED_FORMAT, {input, plug}) < 3) return QString();
  // Uses the same format gate as the rate. The text is HDCP only when SIG_HDCP is 1.
  return Var(*device, V::SIG_HDCP, {input, plug}) == 1 ? QStringLiteral("HDCP") : QString();
}
QString TTern2MultiDriver::GetDevicesOutputFormatStatus(bool filtered, int output) {
  const TTern2Device* device = FirstDevice(filtered);
  return device ? MultiDriverTableText(Tern2OutputFormatTexts, Var(*device, V::OFORMAT, {output})) : QString();
}
QString TTern2MultiDriver::GetDevicesOutputRateStatus(bool filtered, int output) {
  const TTern2Device* device = FirstDevice(filtered);
  if (!device) return QString();
  // Example: REFFREQ 5000 with a non-zero REFSTATUS and REFLOCKSTATUS 1 gives "50.00Hz - Locked".
  // REFSTATUS 0 gives " - Internal" whatever the lock state.
  const QString rate = RateText(Var(*device, V::REFFREQ, {output}));
  if (Var(*device, V::REFSTATUS, {output}) == 0) return rate + QStringLiteral(" - Internal");
  return rate + (Var(*device, V::REFLOCKSTATUS, {output}) == 1 ? QStringLiteral(" - Locked") : QStringLiteral(" - UnLocked"));
}
QString TTern2MultiDriver::GetDevicesOutputHDCPStatus(bool filtered, int output) {
  const TTern2Device* device = FirstDevice(filtered);
  return device && Var(*device, V::OISHDCP, {output}) == 1 ? QStringLiteral("HDCP") : QString();
}

// --- Sending ------------------------------------------------------------------------------------

template <class TPrepare>
void TTern2MultiDriver::SendEach(bool filtered, const QString& operation, TPrepare prepare) {
  // All devices are prepared into one plan before Send. A value refused for one device is
  // therefore met before any device of the selection receives a write from this operation.
  TPlan plan;
  ForEachDevice(filtered, [&](TTern2Device& device, int index) { prepare(device, index, plan); });
  Send(operation, plan);
}

// Devices that do not carry the source get no writes. The prepare step receives the source's
// [input, plug] as list index, which may differ between devices.
template <class TPrepare>
void TTern2MultiDriver::SendOnSource(bool filtered, const QString& operation, int source, TPrepare prepare) {
  SendEach(filtered, operation, [&](TTern2Device& device, int index, TPlan& plan) {
    if (const std::optional<TListIndex> plug = SourceInputPlug(device, source)) prepare(device, index, *plug, plan);
  });
}

// Visits device presets 0 and 1. A preset in which GetSourcePresetLayer gives -1 for the source is
// skipped, so a device may get writes for one preset, both or neither.
template <class TPrepare>
void TTern2MultiDriver::SendOnKeyedPresets(bool filtered, const QString& operation, int source, TPrepare prepare) {
  SendEach(filtered, operation, [&](TTern2Device& device, int index, TPlan& plan) {
    for (int preset = 0; preset < kDevicePresets; ++preset) {
      const int layer = device.GetSourcePresetLayer(CETISourceIndex(source), preset);
      if (layer != -1) prepare(device, index, preset, layer, plan);
    }
  });
}

// --- Soft edge ----------------------------------------------------------------------------------

void TTern2MultiDriver::ApplyDevicesSoftEdgePlacement(bool filtered) {
  // Placement is sent one higher: placement 0 goes out as 1, and a device without a placement (-1)
  // sends 0.
  SendEach(filtered, "ApplyDevicesSoftEdgePlacement", [](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::OSCREEN_DEVICE_POSITION, {}, qint64(device.GetPlacement()) + 1);
  });
}

void TTern2MultiDriver::ApplyDevicesSoftEdgeBlackSize(bool filtered, int side) {
  // Only sides 0 and 1 are sent. Any other side sends nothing and raises no error.
  if (side < 0 || side > 1) return;
  SendEach(filtered, "ApplyDevicesSoftEdgeBlackSize", [side](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::SOFTEDGE_BLACK_SIZE, {side}, device.GetBlackSize(side));
  });
}

void TTern2MultiDriver::ApplyDevicesSoftEdgeRGBLevels(bool filtered, int side) {
  if (side < 0 || side > 1) return;
  SendEach(filtered, "ApplyDevicesSoftEdgeRGBLevels", [side](TTern2Device& device, int index, TPlan& plan) {
    // The three levels of the side go in one plan, so a refused level is met before any of the
    // three is written.
    plan.Add(device, index, V::SOFTEDGE_BLACK_R_LEVEL, {side}, device.GetBlackRLevel(side));
    plan.Add(device, index, V::SOFTEDGE_BLACK_G_LEVEL, {side}, device.GetBlackGLevel(side));
    plan.Add(device, index, V::SOFTEDGE_BLACK_B_LEVEL, {side}, device.GetBlackBLevel(side));
  });
}

void TTern2MultiDriver::ApplyDevicesSoftEdgeCurve(bool filtered, int curve) {
  // Only curves 0 to 3 are sent. Any other curve sends nothing.
  if (curve < 0 || curve > 3) return;
  // The device has one curve: whichever stored curve is applied goes to its row 0.
  SendEach(filtered, "ApplyDevicesSoftEdgeCurve", [curve](TTern2Device& device, int index, TPlan& plan) {
    for (int point = 0; point < 2; ++point) {
      const TTern2SEBCurve::TControlPoint& cv = device.SEBCurves[std::size_t(curve)].CV[std::size_t(point)];
      // Coordinates are offset by 32768 to fit an unsigned word, so -100 goes out as 32668 and 0
      // as 32768. A coordinate outside -32768..32767 fails FitsWord in Send.
      plan.Add(device, index, V::SOFTEDGE_POINT, {0, point, 0}, qint64(cv.X) + 32768);
      plan.Add(device, index, V::SOFTEDGE_POINT, {0, point, 1}, qint64(cv.Y) + 32768);
    }
  });
}

// The new point is stored in each concerned device first, because ApplyDevicesSoftEdgeCurve sends
// what is stored. With a curve in range but an index outside 0..1, nothing is stored and the
// stored curve is sent again unchanged.
void TTern2MultiDriver::SetDevicesSoftEdgeCurveCV(bool filtered, int curve, int index, const QPoint& value) {
  if (curve >= 0 && curve <= 3 && index >= 0 && index <= 1) {
    // A point the devices cannot take is not stored either.
    std::vector<std::pair<TTern2Device*, TTern2SEBCurve>> previous;
    ForEachDevice(filtered, [&](TTern2Device& device, int) {
      // The whole stored curve is saved before the point changes, so it can be put back if the
      // send is refused.
      previous.emplace_back(&device, device.SEBCurves[std::size_t(curve)]);
      device.SEBCurves[std::size_t(curve)].CV[std::size_t(index)] = {value.x(), value.y()};
    });
    try {
      ApplyDevicesSoftEdgeCurve(filtered, curve);
    } catch (const EMultiDriverRangeError&) {
      // Every device touched gets its earlier curve back before the error passes on to the caller.
      for (auto& [device, stored] : previous) device->SEBCurves[std::size_t(curve)] = stored;
      throw;
    }
    return;
  }
  ApplyDevicesSoftEdgeCurve(filtered, curve);
}

// --- Settings sent ------------------------------------------------------------------------------

void TTern2MultiDriver::SetDevicesVarFilter(bool filtered, bool filterSend, bool filterReceive) {
  // Only the local drivers' send and receive filter settings change. No plan is built and no
  // variable is written.
  ForEachDevice(filtered, [&](TTern2Device& device, int) {
    device.GetDriver()->SetFilterSend(filterSend);
    device.GetDriver()->SetFilterReceive(filterReceive);
  });
}

// The plan is built first, then each device is marked waiting, and only then is the plan sent.
// Both loops use the same selection.
void TTern2MultiDriver::SetDevicesSwitcherMode(bool filtered, int switcherMode) {
  TPlan plan;
  ForEachDevice(filtered, [&](TTern2Device& device, int index) {
    // The same converted mode goes to every device of the selection.
    plan.Add(device, index, V::SWITCHER_MODE, {}, CETISwitcherMode(switcherMode));
  });
  // Each device waits for the switch before the request leaves: the answer may come at once.
  ForEachDevice(filtered, [](TTern2Device& device, int) { device.SetWaitingStatus(dwSwitchMode); });
  Send("SetDevicesSwitcherMode", plan);
}

void TTern2MultiDriver::SetDevicesInitialState(bool filtered) {
  const int deviceCount = GetCount();  // the whole screen, also when filtered
  SendEach(filtered, "SetDevicesInitialState", [deviceCount](TTern2Device& device, int index, TPlan& plan) {
    auto set = [&](V var, TListIndex listIndex, qint64 value) { plan.Add(device, index, var, std::move(listIndex), value); };
    set(V::KORVA, {}, 1);
    set(V::AUTO_STEPBACK, {}, 0);
    set(V::AUTO_TAKE, {}, 0);
    set(V::AUTO_LOCK, {}, 0);
    set(V::OPATTERN, {0}, 0);
    set(V::OPATTERN, {1}, 0);
    set(V::PMODE, {}, 0);
    set(V::PCAPTURE_ORIG, {}, 0);
    set(V::PCAPTURE_STYLE, {}, 0);
    set(V::GPIO_MODE, {}, 0);
    // Four GPIO types, indices 0 to 3, all set to 0.
    for (int i = 0; i < 4; ++i) set(V::GPIO_TYPE, {i}, 0);
    set(V::TALLY_MODE, {}, 2);
    set(V::P_LINKED_INPUT, {0}, 0);
    set(V::P_LINKED_INPUT, {1}, 0);
    set(V::CLIGN_PRESET, {}, 1);
    set(V::COPY_LAYER_MODE, {}, 1);
    set(V::TBAR_OFFSET_LOW, {}, 150);
    set(V::TBAR_OFFSET_HIGH, {}, 850);
    set(V::IN_CROP_MODE, {}, 1);
    set(V::P_KEYING_GRAB_ENABLE, {0}, 0);
    set(V::P_KEYING_GRAB_ENABLE, {1}, 0);
    // Eight P_CLONE entries, indices 0 to 7, all cleared.
    for (int i = 0; i < 8; ++i) set(V::P_CLONE, {i}, 0);
    // Marks all 8 × 3 [input, plug] pairs used, the same ranges SourceInputPlug accepts.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 3; ++j) set(V::IN_USED, {i, j}, 1);
    set(V::OSCREEN_DEVICE_COUNT, {}, deviceCount);
    set(V::SOFTEDGE_ADVANCED, {}, 0);
  });
  // Runs only after SendEach has sent the plan, so if Send throws, no placement is given and no
  // device is reset.
  ForEachDevice(filtered, [this](TTern2Device& device, int) {
    // The smallest free placement: the list index may be one another device holds.
    if (device.GetPlacement() < 0) device.SetPlacement(GetFirstFreePlacement());
    // Reset is called for every concerned device, whether or not it needed a placement.
    device.Reset();
  });
}

void TTern2MultiDriver::SetDevicesFormatRateOnOutput(bool filtered, int output, int format, int rate) {
  SendEach(filtered, "SetDevicesFormatRateOnOutput", [&](TTern2Device& device, int index, TPlan& plan) {
    // Format and rate go in one plan per device, format first, both at the output's list index.
    plan.Add(device, index, V::OFORMAT, {output}, CETIOutputFormat(format));
    plan.Add(device, index, V::ORATE, {output}, rate);
  });
}
void TTern2MultiDriver::SetDevicesReferenceOnOutput(bool filtered, int output, int reference, int factor) {
  SendEach(filtered, "SetDevicesReferenceOnOutput", [&](TTern2Device& device, int index, TPlan& plan) {
    // The reference is converted with CETIOutputReference, while the factor goes out as given.
    plan.Add(device, index, V::REFREQUEST, {output}, CETIOutputReference(reference));
    plan.Add(device, index, V::REFFACTOR, {output}, factor);
  });
}
void TTern2MultiDriver::SetDevicesSignalTypeOnOutput(bool filtered, int output, int analogType, int digitalType) {
  SendEach(filtered, "SetDevicesSignalTypeOnOutput", [&](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::OSIGTYPEANALOG, {output}, analogType);
    plan.Add(device, index, V::OSIGTYPEDIGITAL, {output}, digitalType);
  });
}
void TTern2MultiDriver::SetDevicesPatternOnOutput(bool filtered, int output, int pattern) {
  SendEach(filtered, "SetDevicesPatternOnOutput", [&](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::OPATTERN, {output}, pattern);
  });
}

// One value to every concerned device.
#define KORVA_SEND_EACH(Operation, Var, ListIndex, Value)                                \
  SendEach(filtered, Operation, [&](TTern2Device& device, int index, TPlan& plan) {     \
    plan.Add(device, index, Var, ListIndex, Value);                                     \
  })

void TTern2MultiDriver::SetDevicesSoftEdgeType(bool filtered, int softEdgeType) {
  // The macro sends the same value expression to each device of the selection. The expression is
  // evaluated inside the lambda, so it may use device and index.
  KORVA_SEND_EACH("SetDevicesSoftEdgeType", V::SOFTEDGE_MODE, {}, softEdgeType);
}
void TTern2MultiDriver::SetDevicesSoftEdgeOverlap(bool filtered, int overlap) {
  KORVA_SEND_EACH("SetDevicesSoftEdgeOverlap", V::SOFTEDGE_COVERING_SIZE, {}, overlap);
}
void TTern2MultiDriver::SetDevicesSoftEdgeEnableCurves(bool filtered, bool enable) {
  KORVA_SEND_EACH("SetDevicesSoftEdgeEnableCurves", V::SOFTEDGE_ENABLE_CURVES, {}, enable ? 1 : 0);
}
void TTern2MultiDriver::SetDevicesCaptureMode(bool filtered, int mode) {
  KORVA_SEND_EACH("SetDevicesCaptureMode", V::PMODE, {}, mode);
}
void TTern2MultiDriver::SetDevicesCaptureLumaKey(bool filtered, int index, int value) {
  // The index takes the second list position, after 0, as in GetDevicesCaptureLumaKey.
  const int key = index;
  SendEach(filtered, "SetDevicesCaptureLumaKey", [&](TTern2Device& device, int i, TPlan& plan) {
    plan.Add(device, i, V::PCAPTURE_LUMAKEY_LEVEL, {0, key}, value);
  });
}
void TTern2MultiDriver::SetDevicesCaptureBackgroundColor(bool filtered, int index, int value) {
  const int color = index;
  SendEach(filtered, "SetDevicesCaptureBackgroundColor", [&](TTern2Device& device, int i, TPlan& plan) {
    plan.Add(device, i, V::PCAPTURE_BACK_COLOR, {0, color}, value);
  });
}
void TTern2MultiDriver::SetDevicesTallyTrigger(bool filtered, int tally, int trigger) {
  KORVA_SEND_EACH("SetDevicesTallyTrigger", V::TALLY_TRIG, {tally}, trigger);
}
void TTern2MultiDriver::SetDevicesControlSettingsEraseMemory(bool filtered) {
  // Writes 7 to POSMEMORYRESET. CheckDevicesControlSettingsEraseMemory reads the same variable.
  KORVA_SEND_EACH("SetDevicesControlSettingsEraseMemory", V::POSMEMORYRESET, {}, 7);
}
void TTern2MultiDriver::SetDevicesControlSettingsDefaultValue(bool filtered) {
  KORVA_SEND_EACH("SetDevicesControlSettingsDefaultValue", V::FACTORYRESET, {}, 1);
}
void TTern2MultiDriver::SetDevicesRecordingMode(bool filtered, int mode) {
  KORVA_SEND_EACH("SetDevicesRecordingMode", V::RECORDING_MODE, {}, mode);
}
void TTern2MultiDriver::SetDevicesInputPlugSignalType(bool filtered, int input, int plug, int signalType) {
  // The list index is wrapped in parentheses so the macro receives it as one argument despite the
  // comma inside the braces.
  KORVA_SEND_EACH("SetDevicesInputPlugSignalType", V::IN_TYPE, (TListIndex{input, plug}), signalType);
}
void TTern2MultiDriver::SetDevicesInputPlugSignalStandard(bool filtered, int input, int plug, int standard) {
  KORVA_SEND_EACH("SetDevicesInputPlugSignalStandard", V::IN_SD_STD, (TListIndex{input, plug}),
                  CETISignalStandard(standard));
}
void TTern2MultiDriver::SetDevicesInputPlugLoadHSync(bool filtered, int input, int plug, bool enable) {
  KORVA_SEND_EACH("SetDevicesInputPlugLoadHSync", V::IN_SYNC_LOAD, (TListIndex{input, plug}), enable ? 1 : 0);
}
void TTern2MultiDriver::SetDevicesInputPlugEDIDFormat(bool filtered, int input, int plug, int format) {
  KORVA_SEND_EACH("SetDevicesInputPlugEDIDFormat", V::EDID_FORMAT, (TListIndex{input, plug}), CETIEDIDFormat(format));
}
void TTern2MultiDriver::SetDevicesInputPlugEDIDRate(bool filtered, int input, int plug, int rate) {
  KORVA_SEND_EACH("SetDevicesInputPlugEDIDRate", V::EDID_RATE, (TListIndex{input, plug}), CETIEDIDRate(rate));
}
// The plug is written for device presets 0 and 1 alike, at [preset, input].
void TTern2MultiDriver::SetDevicesInputPlug(bool filtered, int input, int plug) {
  SendEach(filtered, "SetDevicesInputPlug", [&](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::P_PLUGNUM, {0, input}, plug);
    plan.Add(device, index, V::P_PLUGNUM, {1, input}, plug);
  });
}

void TTern2MultiDriver::SetDevicesCaptureLogoPosition(bool filtered, const QPoint& position) {
  SendEach(filtered, "SetDevicesCaptureLogoPosition", [&](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::PCAPTURE_LEFT, {}, position.x());
    plan.Add(device, index, V::PCAPTURE_TOP, {}, position.y());
  });
}
void TTern2MultiDriver::SetDevicesCaptureLogoSize(bool filtered, const QPoint& size) {
  SendEach(filtered, "SetDevicesCaptureLogoSize", [&](TTern2Device& device, int index, TPlan& plan) {
    plan.Add(device, index, V::PCAPTURE_WIDTH, {}, size.x());
    plan.Add(device, index, V::PCAPTURE_HEIGHT, {}, size.y());
  });
}
// Devices not in PMODE 1 are skipped without error. In the others, the index is added before
// PEXECUTE, the order in which Send writes them.
void TTern2MultiDriver::SetDevicesCaptureLogoStart(bool filtered, int logo) {
  SendEach(filtered, "SetDevicesCaptureLogoStart", [&](TTern2Device& device, int index, TPlan& plan) {
    if (Var(device, V::PMODE) != 1) return;  // apmSaveLogo only
    plan.Add(device, index, V::PCAPTURE_INDEX, {}, CETILogoIndex(logo));
    plan.Add(device, index, V::PEXECUTE, {}, 1);
  });
}
// Same as the logo capture, for devices in PMODE 3 and with CETIFrameIndex.
void TTern2MultiDriver::SetDevicesCaptureFrameStart(bool filtered, int frame) {
  SendEach(filtered, "SetDevicesCaptureFrameStart", [&](TTern2Device& device, int index, TPlan& plan) {
    if (Var(device, V::PMODE) != 3) return;  // apmSaveFrame only
    plan.Add(device, index, V::PCAPTURE_INDEX, {}, CETIFrameIndex(frame));
    plan.Add(device, index, V::PEXECUTE, {}, 1);
  });
}

// --- Source settings ----------------------------------------------------------------------------

// One value at the source's [input, plug] of every concerned device that carries it.
#define KORVA_SEND_ON_SOURCE(Operation, Var, Value)                                                    \
  SendOnSource(filtered, Operation, source, [&](TTern2Device& device, int index, const TListIndex& plug, \
                                                TPlan& plan) { plan.Add(device, index, Var, plug, Value); })

void TTern2MultiDriver::SetDevicesSourceSettingsAspectRatioIn(bool filtered, int source, int value) {
  // Each device that carries the source gets the value at its own [input, plug]. Devices without
  // the source get nothing.
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsAspectRatioIn", V::SET_ASPECT_RATIO_IN, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsAspectRatioOut(bool filtered, int source, int value) {
  // The value is converted with CETIAspectRatioOut before it is sent.
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsAspectRatioOut", V::SET_ASPECT_RATIO_OUT, CETIAspectRatioOut(value));
}
void TTern2MultiDriver::SetDevicesSourceSettingsOverScan(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsOverScan", V::SET_OVER_SCAN, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsRedLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsRedLevel", V::SET_USER_GAIN_R, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsGreenLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsGreenLevel", V::SET_USER_GAIN_G, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsBlueLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsBlueLevel", V::SET_USER_GAIN_B, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsClock(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsClock", V::SET_HTOTAL, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsPhase(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsPhase", V::SET_PHASE, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsBrightness(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsBrightness", V::SET_BRIGHTNESS, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsContrast(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsContrast", V::SET_CONTRAST, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsColor(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsColor", V::SET_COLOR, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsHue(bool filtered, int source, int value) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsHue", V::SET_HUE, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsCentering(bool filtered, int source) {
  // Always writes 1. CheckDevicesSourceSettingsCentering reads SET_AUTOCAD back.
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsCentering", V::SET_AUTOCAD, 1);
}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomFinderEnable(bool filtered, int source, bool enable) {
  KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsZoomFinderEnable", V::IN_CROPPING, enable ? 1 : 0);
}
void TTern2MultiDriver::SetDevicesSourceSettingsPulldown(bool filtered, int source, int cadence, int value) {
  // Cadences 0 and 1 each have their own variable. Any other cadence sends nothing.
  if (cadence == 0) KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsPulldown", V::SET_PULLDOWN_2_2, value);
  else if (cadence == 1) KORVA_SEND_ON_SOURCE("SetDevicesSourceSettingsPulldown", V::SET_PULLDOWN_3_2, value);
}

// Two values at the source's [input, plug].
#define KORVA_SEND_PAIR_ON_SOURCE(Operation, VarX, VarY, Point)                                        \
  SendOnSource(filtered, Operation, source, [&](TTern2Device& device, int index, const TListIndex& plug, \
                                                TPlan& plan) {                                          \
    plan.Add(device, index, VarX, plug, (Point).x());                                                  \
    plan.Add(device, index, VarY, plug, (Point).y());                                                  \
  })

// Both coordinates go in one plan per device, the H variable first.
void TTern2MultiDriver::SetDevicesSourceSettingsPosition(bool filtered, int source, const QPoint& position) {
  KORVA_SEND_PAIR_ON_SOURCE("SetDevicesSourceSettingsPosition", V::SET_HPOS, V::SET_VPOS, position);
}
void TTern2MultiDriver::SetDevicesSourceSettingsSize(bool filtered, int source, const QPoint& size) {
  KORVA_SEND_PAIR_ON_SOURCE("SetDevicesSourceSettingsSize", V::SET_HSIZE, V::SET_VSIZE, size);
}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomPositionStart(bool filtered, int source, const QPoint& position) {
  KORVA_SEND_PAIR_ON_SOURCE("SetDevicesSourceSettingsZoomPositionStart", V::SET_CROP_HSTART, V::SET_CROP_VSTART,
                            position);
}
void TTern2MultiDriver::SetDevicesSourceSettingsZoomPositionEnd(bool filtered, int source, const QPoint& position) {
  KORVA_SEND_PAIR_ON_SOURCE("SetDevicesSourceSettingsZoomPositionEnd", V::SET_CROP_HEND, V::SET_CROP_VEND, position);
}

// --- Keying of a source, on the memories that show it ---------------------------------------------

// One value per device preset whose live layers carry the source.
#define KORVA_SEND_ON_KEYED(Operation, Var, Value)                                                        \
  SendOnKeyedPresets(filtered, Operation, source, [&](TTern2Device& device, int index, int preset, int, \
                                                      TPlan& plan) { plan.Add(device, index, Var, {preset}, Value); })

// Works per device preset that holds the source. Enabling also points P_KEYING_LAYER at the layer
// found there. Disabling writes only the enable flag, and leaves the keying layer as it was.
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingEnable(bool filtered, int source, bool enable) {
  SendOnKeyedPresets(filtered, "SetDevicesSourceSettingsKeyingEnable", source,
                     [&](TTern2Device& device, int index, int preset, int layer, TPlan& plan) {
                       plan.Add(device, index, V::P_KEYING_ENABLE, {preset}, enable ? 1 : 0);
                       if (enable) plan.Add(device, index, V::P_KEYING_LAYER, {preset}, layer);
                     });
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingType(bool filtered, int source, int value) {
  // The keying values go to each device preset whose layers carry the source. A device without it
  // gets nothing, and the value is converted with CETIKeyingType.
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingType", V::P_KEYING_TYPE, CETIKeyingType(value));
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingLumaLevel(bool filtered, int source, int reserved, int level) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingLumaLevel", V::P_KEYING_G_LEVEL, level);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaRedLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingChromaRedLevel", V::P_KEYING_R_LEVEL, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaGreenLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingChromaGreenLevel", V::P_KEYING_G_LEVEL, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingChromaBlueLevel(bool filtered, int source, int value) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingChromaBlueLevel", V::P_KEYING_B_LEVEL, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingTolerance(bool filtered, int source, int value) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingTolerance", V::P_KEYING_TOLER, value);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingInvert(bool filtered, int source, bool enable) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingInvert", V::P_KEYING_INV, enable ? 1 : 0);
}
void TTern2MultiDriver::SetDevicesSourceSettingsKeyingDSKAlpha(bool filtered, int source, int value) {
  KORVA_SEND_ON_KEYED("SetDevicesSourceSettingsKeyingDSKAlpha", V::P_KEYING_SHADOW, value);
}

// --- Layer bookkeeping ----------------------------------------------------------------------------

TTern2Device* TTern2MultiDriver::KindDevice(int deviceIndex, int kind) const {
  // Kinds outside live..logo give nullptr, so the bookkeeping methods below do nothing for them.
  return kind >= TTern2Device::kKindLive && kind <= TTern2Device::kKindLogo ? Device(deviceIndex) : nullptr;
}

void TTern2MultiDriver::LogLayers(const QString& title, int deviceIndex, const TTern2Device& device) const {
  // The text of every layer is built only for a log that records it.
  if (!Logger || !Logger->GetActivated()) return;
  Logger->AddToLog(title,
                   QLatin1Char('D') + QString::number(deviceIndex) + QLatin1String(": ") + device.GetLayersInfo());
}

// Copies SlotCount(kind) entries of the device's bookkeeping into a value. Changing that value
// touches the device only through StoreSlots.
TTern2Slots TTern2MultiDriver::Slots(const TTern2Device& device, int devicePreset, int kind) {
  TTern2Slots layers(SlotCount(kind));
  for (int slot = 0; slot < layers.Count; ++slot) layers[slot] = device.GetLayerElementInfo(devicePreset, kind, slot);
  return layers;
}

// Writes back only the first Count slots. A TTern2Slots built with SlotCount(kind) covers the kind
// exactly.
void TTern2MultiDriver::StoreSlots(TTern2Device& device, int devicePreset, int kind, const TTern2Slots& layers) {
  for (int slot = 0; slot < layers.Count; ++slot) device.SetLayerElementInfo(devicePreset, kind, slot, layers[slot]);
}

// The first slot holding the id wins. The result is the layer number from CITELayerIndex, not the
// slot.
int TTern2MultiDriver::GetDevicePresetElementLayer(int deviceIndex, int preset, int kind, int elementId) {
  const TTern2Device* device = KindDevice(deviceIndex, kind);
  // -1 is no element: an empty slot must not pass for the layer of one.
  if (!device || elementId == -1) return -1;
  const int devicePreset = CETIPresetIndex(preset);
  for (int slot = 0; slot < SlotCount(kind); ++slot)
    if (device->GetLayerElementInfo(devicePreset, kind, slot).id == elementId) return CITELayerIndex(kind, slot);
  return -1;
}

int TTern2MultiDriver::GetDevicePresetLayerElement(int deviceIndex, int preset, int kind, int layer) {
  const TTern2Device* device = KindDevice(deviceIndex, kind);
  if (!device) return -1;
  // The layer is turned into a slot of the kind and checked against SlotCount, so an out-of-range
  // slot yields -1 instead of an entry outside the kind.
  const int slot = CETILayerIndex(kind, layer);
  if (slot < 0 || slot >= SlotCount(kind)) return -1;
  return device->GetLayerElementInfo(CETIPresetIndex(preset), kind, slot).id;
}

// Every slot holding the id is emptied, not only the first. The log is written even when no slot
// matched.
void TTern2MultiDriver::SetDeviceResetPresetElementAssignment(int deviceIndex, int preset, int kind, int elementId) {
  TTern2Device* device = KindDevice(deviceIndex, kind);
  if (!device) return;
  const int devicePreset = CETIPresetIndex(preset);
  for (int slot = 0; slot < SlotCount(kind); ++slot)
    if (device->GetLayerElementInfo(devicePreset, kind, slot).id == elementId)
      device->SetLayerElementInfo(devicePreset, kind, slot, TElementInfo::Empty());
  LogLayers("ResetAssignment", deviceIndex, *device);
}

// All slots of the kind in that preset are overwritten with a freshly built TTern2Slots.
void TTern2MultiDriver::SetDeviceResetPresetElementsAssignment(int deviceIndex, int preset, int kind) {
  TTern2Device* device = KindDevice(deviceIndex, kind);
  if (!device) return;
  StoreSlots(*device, CETIPresetIndex(preset), kind, TTern2Slots(SlotCount(kind)));
  LogLayers("ResetLayers", deviceIndex, *device);
}

// Only the first slot holding the id is rewritten, with the new tag, converted source and input.
// An id found nowhere changes nothing, but the log is still written.
void TTern2MultiDriver::SetDeviceUpdatePresetElementInfo(int deviceIndex, int preset, int kind, int elementId,
                                                         const QString& tag, int source, int input) {
  TTern2Device* device = KindDevice(deviceIndex, kind);
  if (!device) return;
  const int devicePreset = CETIPresetIndex(preset);
  for (int slot = 0; slot < SlotCount(kind); ++slot) {
    if (device->GetLayerElementInfo(devicePreset, kind, slot).id != elementId) continue;
    device->SetLayerElementInfo(devicePreset, kind, slot, TElementInfo{elementId, tag, CETISourceIndex(source), input});
    break;
  }
  LogLayers("UpdateLayers", deviceIndex, *device);
}

// The lists are parallel: entry k of ids, tags, sources and inputs describes element k, and ids
// alone fixes the count.
void TTern2MultiDriver::SetDeviceAssignPresetElementsToLayers(int deviceIndex, int switcherMode, int preset, int kind,
                                                              const TIntegerList& ids, const QStringList& tags,
                                                              const TIntegerList& sources, const TIntegerList& inputs) {
  TTern2Device* device = Device(deviceIndex);
  if (!device) return;
  const int devicePreset = CETIPresetIndex(preset);
  // Show presets 1 and 2 pair up: preset 1 looks at 2, and preset 2 at 1 (2 % 2 + 1).
  const int otherPreset = CETIPresetIndex(preset % 2 + 1);
  const int slotCount = SlotCount(kind);
  const int count = ids.Count();

  // A negative count gives an empty vector instead of a huge size.
  std::vector<TElementInfo> elements(std::size_t(std::max(count, 0)));
  for (int k = 0; k < count; ++k) {
    TElementInfo& element = elements[std::size_t(k)];
    element.id = ids.GetItem(k);
    // Missing entries leave the tag at its default and set source and input to -1.
    if (k < tags.size()) element.tag = tags[k];
    element.source = k < sources.Count() ? CETISourceIndex(sources.GetItem(k)) : -1;
    element.input = k < inputs.Count() ? inputs.GetItem(k) : -1;
  }

  TTern2Slots assigned(slotCount);
  const int mode = CETISwitcherMode(switcherMode);
  // In modes 0 and 2, the elements are placed with the other memory as the guide. More than one
  // device in the group turns on the free-in-both preference.
  if (mode == 0 || mode == 2) {
    assigned = Tern2AssignSlots(Slots(*device, otherPreset, kind), elements.data(), count, GetCount() > 1);
  } else if (count == 2 && tags.size() == 2 && sources.Count() == 2 && inputs.Count() == 2 &&
             kind == TTern2Device::kKindLive) {
    // The matrix modes show two live layers: the first and the third.
    assigned[0] = elements[0];
    // Slots 1 and 3 stay as built. Any other mode, or lists of another shape, leave every slot
    // fresh, so the preset's assignment of this kind is cleared.
    assigned[2] = elements[1];
  }
  // Every slot of the kind is overwritten, including slots not assigned above.
  StoreSlots(*device, devicePreset, kind, assigned);
  LogLayers("AssignLayers", deviceIndex, *device);
}

// Clears all three kinds of the preset on each device. This is bookkeeping only; nothing is sent.
void TTern2MultiDriver::SetDevicesResetPresetElementsAssignment(bool filtered, int preset) {
  const int devicePreset = CETIPresetIndex(preset);
  ForEachDevice(filtered, [&](TTern2Device& device, int index) {
    for (int kind : kKinds) StoreSlots(device, devicePreset, kind, TTern2Slots(SlotCount(kind)));
    LogLayers("ResetLayers", index, device);
  });
}

// Copies bookkeeping only. SetDevicesPresetCopy is the method that writes COPY_FROM, COPY_TO and
// COPY_CTRL to the devices.
void TTern2MultiDriver::SetDevicesCopyPresetElementsAssignment(bool filtered, int fromPreset, int toPreset) {
  const int from = CETIPresetIndex(fromPreset), to = CETIPresetIndex(toPreset);
  ForEachDevice(filtered, [&](TTern2Device& device, int index) {
    for (int kind : kKinds) StoreSlots(device, to, kind, Slots(device, from, kind));
    LogLayers("CopyLayers", index, device);
  });
}

// Works per kind. An identity copy list is added to the plan, the preset's slots are reordered
// after the other preset, the new order is stored, and each move overwrites the list entry of its
// from layer. Example: live slots [A, -, B, -], with B at slot 3 of the other preset, give the
// move (2, 3). The entry for layer CITELayerIndex(live, 2) is then written again, with
// CITELayerIndex(live, 3).
bool TTern2MultiDriver::OptimizeDevice(TTern2Device& device, int deviceIndex, int preset, TPlan& plan) {
  const int devicePreset = CETIPresetIndex(preset);
  const int otherPreset = CETIPresetIndex(preset % 2 + 1);
  bool changed = false;
  for (int kind : kKinds) {
    // Read before StoreSlots, so that the moves compare against the old order.
    const TTern2Slots old = Slots(device, devicePreset, kind);
    // The device's copy list starts as the identity.
    for (int slot = 0; slot < old.Count; ++slot) {
      const int layer = CITELayerIndex(kind, slot);
      // Written even when nothing moves. The device gets COPY_LAYER_CTRL only when changed is set.
      plan.Add(device, deviceIndex, V::COPY_LAYER_LIST, {devicePreset, layer}, layer);
    }
    const TTern2Reordering reordering = Tern2ReorderSlots(old, Slots(device, otherPreset, kind));
    // The ids text is built only when the log records it.
    if (Logger && Logger->GetActivated()) {
      auto id = [&](int slot) { return QString::number(reordering.New[slot].id); };
      QString ids;
      switch (kind) {
        case TTern2Device::kKindLive:
          ids = QStringLiteral("D%1: New Layers Live Id: %2/%3/%4/%5").arg(deviceIndex).arg(id(0), id(1), id(2), id(3));
          break;
        case TTern2Device::kKindFrame: ids = QStringLiteral("D%1: New Layers Frame Id: %2").arg(deviceIndex).arg(id(0)); break;
        default: ids = QStringLiteral("D%1: New Layers Logo Id: %2/%3").arg(deviceIndex).arg(id(0), id(1)); break;
      }
      KvLog(Logger, "OptimizeLayers", ids);
    }
    // The bookkeeping takes the new order here, before the caller sends the plan.
    StoreSlots(device, devicePreset, kind, reordering.New);
    // The device moves the contents of layer From to layer To.
    for (int m = 0; m < reordering.MoveCount; ++m) {
      const auto [from, to] = reordering.Moves[std::size_t(m)];
      // The move's entry follows the identity entry for the same layer, and Send keeps plan order,
      // so it is the later of the two writes.
      plan.Add(device, deviceIndex, V::COPY_LAYER_LIST, {devicePreset, CITELayerIndex(kind, from)},
               CITELayerIndex(kind, to));
      changed = true;
    }
  }
  // Added after all kinds' entries, once per device that has at least one move.
  if (changed) plan.Add(device, deviceIndex, V::COPY_LAYER_CTRL, {}, 2);
  LogLayers("OptimizeLayers", deviceIndex, device);
  return changed;
}

bool TTern2MultiDriver::SetDevicesOptimizePresetElementsAssignment(bool filtered, int preset) {
  bool moved = false;
  TPlan plan;
  ForEachDevice(filtered, [&](TTern2Device& device, int index) {
    // OptimizeDevice sits on the left of || so it runs for every device, even after an earlier
    // device has moved layers.
    moved = OptimizeDevice(device, index, preset, plan) || moved;
  });
  // One plan for all devices, sent after every device's bookkeeping is updated.
  Send("SetDevicesOptimizePresetElementsAssignment", plan);
  return moved;
}

void TTern2MultiDriver::SetDevicesPresetsUpdating(bool filtered, bool updating) {
  // The device holds preset changes back while P_UPDATE is 0.
  KORVA_SEND_EACH("SetDevicesPresetsUpdating", V::P_UPDATE, {}, updating ? 0 : 1);
}

void TTern2MultiDriver::SetDevicesElementLayerFocus(bool filtered, int elementId) {
  SendEach(filtered, "SetDevicesElementLayerFocus", [&](TTern2Device& device, int index, TPlan& plan) {
    // Asks show preset 2 through the same conversion as other presets. An element on no live layer
    // yields -1.
    const int layer = GetDevicePresetElementLayer(index, 2, TTern2Device::kKindLive, elementId);
    if (layer != -1) plan.Add(device, index, V::CLIGN_LAYER, {}, layer);
    // CLIGN_ENABLE is always written, and CLIGN_LAYER only when a layer was found.
    plan.Add(device, index, V::CLIGN_ENABLE, {}, layer != -1 ? 1 : 0);
  });
}

// --- Preset-layer setters -------------------------------------------------------------------------

// Values at [device preset, layer] of every concerned device.
#define KORVA_LAYER_SETS(Operation, ...)                                                  \
  const TListIndex at{CETIPresetIndex(preset), layer};                                    \
  SendEach(filtered, Operation, [&](TTern2Device& device, int index, TPlan& plan) {       \
    auto set = [&](V var, qint64 value) { plan.Add(device, index, var, at, value); };     \
    __VA_ARGS__;                                                                          \
  })

void TTern2MultiDriver::SetDevicesPresetLayerPosition(bool filtered, int preset, int layer, const QPoint& position) {
  // The macro writes each value at [converted preset, layer], with the layer used as given.
  // Position is offset by 32768, so x = -10 goes out as 32758.
  KORVA_LAYER_SETS("SetDevicesPresetLayerPosition", set(V::PE_POS_H, qint64(position.x()) + 32768);
                   set(V::PE_POS_V, qint64(position.y()) + 32768));
}
void TTern2MultiDriver::SetDevicesPresetLayerSize(bool filtered, int preset, int layer, const QPoint& size) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerSize", set(V::PE_SIZE_H, size.x()); set(V::PE_SIZE_V, size.y()));
}
void TTern2MultiDriver::SetDevicesPresetLayerMaskPosition(bool filtered, int preset, int layer, const QPoint& position) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerMaskPosition", set(V::PE_CROP_WIN_POS_H, position.x());
                   set(V::PE_CROP_WIN_POS_V, position.y()));
}
void TTern2MultiDriver::SetDevicesPresetLayerMaskSize(bool filtered, int preset, int layer, const QPoint& size) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerMaskSize", set(V::PE_CROP_WIN_SIZE_H, size.x());
                   set(V::PE_CROP_WIN_SIZE_V, size.y()));
}
void TTern2MultiDriver::SetDevicesPresetLayerTransition(bool filtered, int preset, int layer, int openingTransition,
                                                        int openingDuration, int closingTransition,
                                                        int closingDuration) {
  // Each transition number becomes an effect and a way, sent as separate variables.
  const TTern2TransitionValue opening = CETITransition(openingTransition);
  const TTern2TransitionValue closing = CETITransition(closingTransition);
  // PE_NEW_ID 0 goes out first, then the opening settings, then the closing ones, in one plan per
  // device.
  KORVA_LAYER_SETS("SetDevicesPresetLayerTransition", set(V::PE_NEW_ID, 0);
                   set(V::PE_OPENING_TRANSITION, opening.effect); set(V::PE_OPENING_TRANSITION_WAY, opening.way);
                   set(V::PE_OPENING_DURATION, openingDuration); set(V::PE_CLOSING_TRANSITION, closing.effect);
                   set(V::PE_CLOSING_TRANSITION_WAY, closing.way); set(V::PE_CLOSING_DURATION, closingDuration));
}
void TTern2MultiDriver::SetDevicesPresetLayerBorder(bool filtered, int preset, int layer, int borderStyle,
                                                    const QPoint& size, int alpha, int color, int shadowPosition) {
  const int style = CETIBorderStyle(borderStyle);
  // Style 0 sends only the style. Other styles add size and alpha, a colour except for style 2,
  // and the shadow position only for style 3.
  KORVA_LAYER_SETS("SetDevicesPresetLayerBorder", set(V::PE_BORDER_STYLE, style); if (style > 0) {
    set(V::PE_BORDER_SIZE_H, size.x());
    set(V::PE_BORDER_SIZE_V, size.y());
    set(V::PE_BORDER_ALPHA, alpha);
    if (style != 2) set(V::PE_BORDER_COLOR, color);  // a smooth border has no colour
    if (style == 3) set(V::PE_BORDER_SHADOW_POS, CETIBorderPosition(shadowPosition));
  });
}
void TTern2MultiDriver::SetDevicesPresetLayerAlpha(bool filtered, int preset, int layer, int alpha) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerAlpha", set(V::PE_ALPHA, alpha));
}
void TTern2MultiDriver::SetDevicesPresetLayerInput(bool filtered, int preset, int layer, int kind, int input) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerInput", set(V::PE_INPUTNUM, input));
}
void TTern2MultiDriver::SetDevicesPresetLayerSource(bool filtered, int preset, int layer, int source) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerSource", set(V::PE_SOURCENUM, CETISourceIndex(source)));
}
void TTern2MultiDriver::SetDevicesPresetLayerFreeze(bool filtered, int preset, int layer, bool freeze) {
  KORVA_LAYER_SETS("SetDevicesPresetLayerFreeze", set(V::PE_FREEZE_INPUT, freeze ? 1 : 0));
}

// A layer of the target preset is cleared when the same slot is free in the assignment preset, and
// the two presets may be the same. Kinds outside live..logo do nothing.
void TTern2MultiDriver::SetDevicesPresetLayerTypeEmpty(bool filtered, int kind, int assignmentPreset,
                                                       int targetPreset) {
  if (kind < TTern2Device::kKindLive || kind > TTern2Device::kKindLogo) return;
  const int assignment = CETIPresetIndex(assignmentPreset), target = CETIPresetIndex(targetPreset);
  SendEach(filtered, "SetDevicesPresetLayerTypeEmpty", [&](TTern2Device& device, int index, TPlan& plan) {
    for (int slot = 0; slot < SlotCount(kind); ++slot) {
      // Occupied slots of the assignment preset leave the target layer untouched.
      if (!Tern2SlotFree(device.GetLayerElementInfo(assignment, kind, slot))) continue;
      const int layer = CITELayerIndex(kind, slot);
      // The source first: a layer is never left showing a source on another input.
      plan.Add(device, index, V::PE_SOURCENUM, {target, layer}, 0);
      plan.Add(device, index, V::PE_INPUTNUM, {target, layer}, 0);
    }
  });
}

void TTern2MultiDriver::SetDevicesPresetEmpty(bool filtered, int assignmentPreset, int targetPreset) {
  // Each kind is a separate operation with its own Send, in kKinds order.
  for (int kind : kKinds) SetDevicesPresetLayerTypeEmpty(filtered, kind, assignmentPreset, targetPreset);
}

// Runs in three steps. First it clears the bookkeeping of every slot except live slot 0, and sets
// durations of 10 on those layers. Then it makes layer 1, the layer ResizeBackgroundLayers keeps
// at screen size, full screen with the given transition, no border and alpha 0. Last,
// SetDevicesPresetEmpty on the same preset clears the source and input of the layers just freed.
void TTern2MultiDriver::SetDevicesPresetSimplified(bool filtered, int preset) {
  const int devicePreset = CETIPresetIndex(preset);
  SendEach(filtered, "SetDevicesPresetSimplified", [&](TTern2Device& device, int index, TPlan& plan) {
    for (int kind : kKinds) {
      for (int slot = 0; slot < SlotCount(kind); ++slot) {
        if (kind == TTern2Device::kKindLive && slot == 0) continue;  // the background stays
        device.SetLayerElementInfo(devicePreset, kind, slot, TElementInfo::Empty());
        const int layer = CITELayerIndex(kind, slot);
        plan.Add(device, index, V::PE_OPENING_DURATION, {devicePreset, layer}, 10);
        plan.Add(device, index, V::PE_CLOSING_DURATION, {devicePreset, layer}, 10);
      }
    }
  });
  constexpr int kFading = 2;
  // kFading is passed as the transition number for both opening and closing, each with duration
  // 10.
  SetDevicesPresetLayerTransition(filtered, preset, 1, kFading, 10, kFading, 10);
  SetDevicesPresetLayerPosition(filtered, preset, 1, QPoint(0, 0));
  // The size is the first concerned device's usable screen size, or an empty point when there is
  // none.
  SetDevicesPresetLayerSize(filtered, preset, 1, GetDevicesScreenSize(filtered));
  SetDevicesPresetLayerMaskPosition(filtered, preset, 1, QPoint(32768, 32768));
  SetDevicesPresetLayerMaskSize(filtered, preset, 1, QPoint(0, 0));
  SetDevicesPresetLayerBorder(filtered, preset, 1, 0, QPoint(0, 0), 0, 0, 0);
  SetDevicesPresetLayerAlpha(filtered, preset, 1, 0);
  // Runs after the bookkeeping was cleared, so every slot cleared above counts as free and gets
  // source and input 0.
  SetDevicesPresetEmpty(filtered, preset, preset);
}

// Touches only occupied slots. Device preset 0 loses its closing transitions and durations, preset
// 1 its opening ones. Any other preset index sends nothing.
void TTern2MultiDriver::SetDevicesPresetForceCut(bool filtered, int preset) {
  const int devicePreset = CETIPresetIndex(preset);
  SendEach(filtered, "SetDevicesPresetForceCut", [&](TTern2Device& device, int index, TPlan& plan) {
    for (int kind : kKinds) {
      for (int slot = 0; slot < SlotCount(kind); ++slot) {
        if (Tern2SlotFree(device.GetLayerElementInfo(devicePreset, kind, slot))) continue;
        const int layer = CITELayerIndex(kind, slot);
        // The program memory's layers leave without transition, the preview's enter without.
        if (devicePreset == 0) {
          plan.Add(device, index, V::PE_CLOSING_TRANSITION, {0, layer}, 0);
          plan.Add(device, index, V::PE_CLOSING_DURATION, {0, layer}, 0);
        } else if (devicePreset == 1) {
          plan.Add(device, index, V::PE_OPENING_TRANSITION, {1, layer}, 0);
          plan.Add(device, index, V::PE_OPENING_DURATION, {1, layer}, 0);
        }
      }
    }
  });
}

void TTern2MultiDriver::SetDevicesPresetCopy(bool filtered, int fromPreset, int toPreset) {
  SendEach(filtered, "SetDevicesPresetCopy", [&](TTern2Device& device, int index, TPlan& plan) {
    // From and to are written before COPY_CTRL 1, in that order, within one plan.
    plan.Add(device, index, V::COPY_FROM, {}, CETIPresetIndex(fromPreset));
    plan.Add(device, index, V::COPY_TO, {}, CETIPresetIndex(toPreset));
    plan.Add(device, index, V::COPY_CTRL, {}, 1);
  });
}

void TTern2MultiDriver::SetDevicesPresetKeyingEnable(bool filtered, int preset, bool enable) {
  KORVA_SEND_EACH("SetDevicesPresetKeyingEnable", V::P_KEYING_ENABLE, {CETIPresetIndex(preset)}, enable ? 1 : 0);
}

void TTern2MultiDriver::SetDevicesPresetKeyingSource(bool filtered, int preset, int source) {
  const int devicePreset = CETIPresetIndex(preset);
  SendEach(filtered, "SetDevicesPresetKeyingSource", [&](TTern2Device& device, int index, TPlan& plan) {
    // Devices where the source holds no layer in that preset get no write. The keying enable flag
    // is not changed here.
    const int layer = device.GetSourcePresetLayer(CETISourceIndex(source), devicePreset);
    if (layer != -1) plan.Add(device, index, V::P_KEYING_LAYER, {devicePreset}, layer);
  });
}

void TTern2MultiDriver::SetDevicesPresetDuration(bool filtered, int preset, int duration) {
  KORVA_SEND_EACH("SetDevicesPresetDuration", V::P_FORCE_DURATION, {CETIPresetIndex(preset)}, duration);
}

// --- Take and T-bar ------------------------------------------------------------------------------

void TTern2MultiDriver::SetDevicesTake(bool filtered) { KORVA_SEND_EACH("SetDevicesTake", V::TAKE, {}, 1); }

void TTern2MultiDriver::SetDevicesTBarStartPosition(bool filtered) {
  // Stores each device's current TBAR locally. SetDevicesTBarPosition computes from this stored
  // start, so this call sets the reference for a move.
  ForEachDevice(filtered, [](TTern2Device& device, int) { device.SetTBarStartPosition(Var(device, V::TBAR)); });
}

void TTern2MultiDriver::SetDevicesTBarPosition(bool filtered, int position) {
  // The value is computed per device inside the macro's lambda, from that device's stored start
  // and the common position.
  KORVA_SEND_EACH("SetDevicesTBarPosition", V::TBAR, {}, Tern2TBarValue(device.GetTBarStartPosition(), position));
}

// --- Device events --------------------------------------------------------------------------------

void TTern2MultiDriver::HookDeviceEvents(TTern2Device& device) {
  // The callback keeps plain pointers to the group and to the device. UnhookDeviceEvents removes
  // it by setting nullptr.
  TTern2Device* raw = &device;
  device.SetOnDeviceAfterVariableChange(
      [this, raw](TDeviceDriver*, int varIndex, const TListIndex&) { OnDeviceAfterVariableChange(raw, varIndex); });
}

void TTern2MultiDriver::UnhookDeviceEvents(TTern2Device& device) { device.SetOnDeviceAfterVariableChange(nullptr); }

void TTern2MultiDriver::OnDeviceAfterVariableChange(TTern2Device* device, int varIndex) {
  // Status variables raise a group event for the device. Screen-size and overlap changes go to
  // ResizeBackgroundLayers. All other variables are ignored.
  switch (V(varIndex)) {
    case V::FACTORYRESET: case V::POSMEMORYRESET: case V::COPKIND: case V::COPPROGRESS: case V::IN_TYPE:
    case V::SIG_FREQ_FIELD: case V::SIG_DETECTED_FORMAT: case V::SIG_CURRENT_FORMAT: case V::SIG_SCANTYPE:
    case V::SIG_HDCP: case V::SET_AUTOCAD: case V::P_PLUGNUM: case V::P_KEYING_ENABLE: case V::P_KEYING_TYPE:
    case V::OFORMAT: case V::OISHDCP: case V::REFSTATUS: case V::REFFREQ: case V::REFLOCKSTATUS: case V::PSTATUS:
      RaiseMultiDriverEvent(device);
      break;
    case V::OSCREEN_UTIL_H: case V::OSCREEN_UTIL_V: case V::SOFTEDGE_COVERING_SIZE:
      ResizeBackgroundLayers();
      break;
    default:
      break;
  }
}

void TTern2MultiDriver::ResizeBackgroundLayers() {
  // Nothing happens until every device of the unfiltered group is ready.
  if (!CheckDevicesReady(false)) return;
  // Only once every device has taken the overlap last asked of it: the usable size is final.
  const int covering = Tern2VarIndex(V::SOFTEDGE_COVERING_SIZE);
  const bool settled = CheckAll(false, [covering](TTern2Device& device) {
    return device.GetDriver()->GetVar(covering, {}) == device.GetDriver()->GetLastRequest(covering, {});
  });
  if (!settled) return;
  // The size comes from the first device of the whole group. It is applied to layer 1 of both
  // device presets of every device.
  const QPoint size = GetDevicesScreenSize(false);
  TPlan plan;
  ForEachDevice(false, [&](TTern2Device& device, int index) {
    for (int devicePreset = 0; devicePreset < kDevicePresets; ++devicePreset) {
      const TListIndex at{devicePreset, 1};
      TTern2Driver* driver = device.GetDriver();
      // Every unit reports the change: resend only what this unit was not asked for yet.
      if (driver->GetLastRequest(Tern2VarIndex(V::PE_SIZE_H), at) == size.x() &&
          driver->GetLastRequest(Tern2VarIndex(V::PE_SIZE_V), at) == size.y())
        continue;
      // Only sizes not already requested are added, so a repeated report of the same change adds
      // nothing and Send receives an empty plan.
      plan.Add(device, index, V::PE_SIZE_H, at, size.x());
      plan.Add(device, index, V::PE_SIZE_V, at, size.y());
    }
  });
  // Sent under the operation name SetDevicesPresetLayerSize, so a refused size is reported under
  // that name.
  Send("SetDevicesPresetLayerSize", plan);
}
