/*
 * Adds the Tern2 unit's behaviour on top of the values the device stores. AfterCommand looks at
 * each executed set and, once the stored value shows it was taken, either starts the settle time
 * (preset-memory rows) or starts an operation whose end runs later through Later and a single-shot
 * timer. Every write goes through Change, which writes only a differing value and returns the
 * device's report of it, so each operation yields exactly the reports of what moved. Timed ends
 * pass their reports to the report callback. Reset bumps fGeneration so that any pending end is
 * dropped, and fTakeRunning and fSettling together decide TAKEAVA.
 */
#include "SimTern2Unit.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "Tern2Consts.h"
#include "Tern2VarTable.h"

namespace {

using V = TTern2Var;
// The row of a variable in the device's table; rows are what the device and the protocol index
// values by.
constexpr int Row(V var) { return Tern2VarIndex(var); }

// Each preset variable holds its values per memory as (memory) or (memory, element).
constexpr int kPresetMemories = 7;  // the first dimension of the preset variables
constexpr int kLayers = 8;
// Memory 0 is the program and memory 1 the preview; a completed Take exchanges the two.
constexpr int kProgram = 0, kPreview = 1;
// Capture slots below 9 set a bit in PLOGOS_VALID, slots from 9 up a bit in PFRAMES_VALID: slot 10
// sets bit 1.
constexpr int kFirstFrameSlot = 9;

// The rows that belong to a preset memory: the layer (PE_) and preset (P_) variables.
bool IsPresetRow(const TSimProtocol& protocol, int row) {
  // Relies on the table keeping the layer and preset variables together between these two rows.
  if (row < Row(V::PE_INPUTNUM) || row > Row(V::P_FORCE_DURATION)) return false;
  const std::vector<int>& dimensions = protocol.Variable(row).Dimensions;
  return !dimensions.empty() && dimensions[0] == kPresetMemories;
}
// Layer rows are indexed (preset, layer), as MoveLayers reads them.
bool IsLayerRow(int row) { return row >= Row(V::PE_INPUTNUM) && row <= Row(V::PE_FREEZE_INPUT); }

// The picture size of an output format code.
std::pair<int, int> FormatSize(int format) {
  // Format codes 0 to 8 come from this table; later codes are read from their "WxH" text, so a
  // text such as "1280x1024" gives (1280, 1024).
  static constexpr std::pair<int, int> kVideo[] = {{720, 576},   {720, 480},   {720, 480},   {720, 576},  {1280, 720},
                                                   {1920, 1035}, {1920, 1080}, {1920, 1080}, {1920, 1080}};
  if (format >= 0 && format < int(std::size(kVideo))) return kVideo[format];
  if (format >= 0 && format < int(Tern2OutputFormatTexts.size())) {
    static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
    const std::string_view text = Tern2OutputFormatTexts[std::size_t(format)];
    const QRegularExpressionMatch match = size.match(QString::fromLatin1(text.data(), qsizetype(text.size())));
    if (match.hasMatch()) return {match.captured(1).toInt(), match.captured(2).toInt()};
  }
  // Reached by codes outside both tables and by texts that are not "WxH".
  return {1920, 1080};  // the custom formats
}

}  // namespace

TSimTern2Unit::TSimTern2Unit(TSimDevice& device, std::function<void(const QByteArray&)> report)
    : fDevice(device), fReport(std::move(report)) {
  // Brings TAKEAVA and the screen size in line with the stored values; the reports of this first
  // pass are not sent anywhere.
  Reset();
}

void TSimTern2Unit::Reset() {
  // Each end queued before this line carries the old generation and so returns without effect.
  ++fGeneration;
  fLayerListPreset = 0;
  fTakeRunning = fSettling = fTBarMoving = false;
  fTBarRest = 0;
  TakeAvailability();  // a Take is possible at rest
  UpdateScreenSize();
}

// Returns nothing when TAKEAVA already holds the value, so it can be called after any state
// change.
QByteArray TSimTern2Unit::TakeAvailability() { return Change(Row(V::TAKEAVA), {}, fTakeRunning || fSettling ? 0 : 1); }

QByteArray TSimTern2Unit::StartSettling() {
  // With no settle time TAKEAVA is left as it is and nothing is reported.
  if (fDurations.Settle <= 0) return {};
  fSettling = true;
  // Each write renumbers the settle time: with Settle 100 and writes at 0 and 30 ms, the timer at
  // 100 sees write 1 against 2 and does nothing, the one at 130 clears fSettling.
  const int write = ++fSettleWrites;
  Later(fDurations.Settle, [this, write] {
    if (write != fSettleWrites) return QByteArray();  // a later write settles on its own
    fSettling = false;
    return TakeAvailability();
  });
  return TakeAvailability();
}

// The operator's hand is the transition: leaving the rest end starts the Take, the far
// end completes it at once, the start end cancels it. What ends it is reported after the
// echo of the position that ended it.
QByteArray TSimTern2Unit::MoveTBar(int position) {
  // The end opposite the rest: resting at 0 the far end is 1000, resting at 1000 it is 0.
  const int farEnd = fTBarRest == 0 ? kTBarFar : 0;
  if (!fTBarMoving) {
    // A first position at the rest end, or any position while a Take started by TAKE runs, changes
    // nothing.
    if (position == fTBarRest || fTakeRunning) return {};
    fTBarMoving = fTakeRunning = true;
    // A first position short of the far end only starts the Take; one at the far end falls through
    // and completes it at once.
    if (position != farEnd) return TakeAvailability();
  }
  // While the T-bar moves, positions between the ends are echoed by the device but end nothing.
  if (position != farEnd && position != fTBarRest) return {};
  const bool completed = position == farEnd;
  fTBarMoving = false;
  // The rest flips, so the next Take moves the bar back the other way.
  if (completed) fTBarRest = farEnd;
  // Reports TAKEAVA 0 only when this same position started the Take; otherwise it already read 0
  // and this is empty.
  QByteArray started = TakeAvailability();
  // Deferred with no delay so the end's reports follow the device's echo of this position.
  Later(0, [this, completed] {
    fTakeRunning = false;
    return (completed ? SwapMemories() : QByteArray()) + TakeAvailability();
  });
  return started;
}

bool TSimTern2Unit::SetDuration(const QString& operation, int ms) {
  // The range is checked before the name, so a bad duration is refused even for a known operation.
  if (ms < 0 || ms > kMaxDurationMs) return false;
  const QString name = operation.toLower();
  int* target = name == QLatin1String("mode")        ? &fDurations.Mode
                : name == QLatin1String("copy")      ? &fDurations.Copy
                : name == QLatin1String("layercopy") ? &fDurations.LayerCopy
                : name == QLatin1String("take")      ? &fDurations.Take
                : name == QLatin1String("capture")   ? &fDurations.Capture
                : name == QLatin1String("settle")    ? &fDurations.Settle
                                                     : nullptr;
  if (!target) return false;
  *target = ms;
  return true;
}

// Negative when the indices do not name an element of the row.
int TSimTern2Unit::Element(int row, const std::vector<int>& indices) const {
  return fDevice.ElementOf(row, indices, nullptr);
}

quint16 TSimTern2Unit::Value(int row, const std::vector<int>& indices) const {
  const int element = Element(row, indices);
  // An invalid element reads as 0.
  return element < 0 ? 0 : fDevice.ElementValue(row, element);
}

QByteArray TSimTern2Unit::Change(int row, const std::vector<int>& indices, quint16 value) {
  const int element = Element(row, indices);
  // Invalid indices and unchanged values give no report, so operations report only what actually
  // changed.
  if (element < 0 || fDevice.ElementValue(row, element) == value) return {};
  return fDevice.ChangeValue(row, element, value);
}

void TSimTern2Unit::Later(int ms, std::function<QByteArray()> finish) {
  const int generation = fGeneration;
  QPointer<TSimTern2Unit> self(this);
  // QPointer drops the end if the unit is gone; the generation check drops it if the unit was
  // reset since it was queued.
  QTimer::singleShot(ms, this, [self, generation, finish = std::move(finish)] {
    if (!self || self->fGeneration != generation) return;
    const QByteArray report = finish();
    // Ends that changed nothing send nothing.
    if (!report.isEmpty()) self->fReport(report);
  });
}

QByteArray TSimTern2Unit::AfterCommand(const TSimCommand& command) {
  const TSimProtocol& protocol = fDevice.Protocol();
  if (command.Row < 0 || command.Row >= protocol.RowCount()) return {};
  const std::vector<int>& dimensions = protocol.Variable(command.Row).Dimensions;
  // A set carries one number per dimension plus the value; any other count is a query, and queries
  // start nothing.
  if (command.Numbers.size() != dimensions.size() + 1) return {};  // a query
  std::vector<int> indices;
  for (std::size_t k = 0; k < dimensions.size(); ++k) indices.push_back(int(command.Numbers[k]));
  const quint32 value = command.Numbers.back();
  // If the stored value does not equal what was sent, the device did not take the set and nothing
  // starts.
  if (Element(command.Row, indices) < 0 || Value(command.Row, indices) != value) return {};  // refused
  // Preset rows only start the settle time; none of the cases below applies to them.
  if (IsPresetRow(protocol, command.Row)) return StartSettling();

  switch (V(command.Row)) {
    case V::SWITCHER_MODE: {
      // The unit switches again even to the mode it is in: busy, then done.
      Later(fDurations.Mode, [this] { return Change(Row(V::COPKIND), {}, 0); });
      return Change(Row(V::COPKIND), {}, 1);
    }
    case V::COPY_CTRL:
      // COPY_FROM and COPY_TO are read when the copy ends, not when it is started; COPY_CTRL then
      // returns to 0.
      if (value == 1)
        Later(fDurations.Copy, [this] {
          return CopyPreset(Value(Row(V::COPY_FROM), {}), Value(Row(V::COPY_TO), {})) +
                 Change(Row(V::COPY_CTRL), {}, 0);
        });
      return {};
    case V::COPY_LAYER_LIST:
      // COPY_LAYER_LIST is indexed (preset, layer), so this records which preset a later layer
      // move acts on.
      fLayerListPreset = indices[0];
      return {};
    case V::COPY_LAYER_CTRL:
      if (value == 2)
        Later(fDurations.LayerCopy,
              [this] { return MoveLayers(fLayerListPreset) + Change(Row(V::COPY_LAYER_CTRL), {}, 0); });
      return {};
    case V::TAKE:
      // TAKEAVA drops to 0 at once; at the end the memories are swapped, TAKE goes back to 0 and
      // TAKEAVA is recomputed, staying 0 while settling.
      if (value != 1 || fTakeRunning) return {};  // one Take at a time
      fTakeRunning = true;
      Later(fDurations.Take, [this] {
        fTakeRunning = false;
        return SwapMemories() + Change(Row(V::TAKE), {}, 0) + TakeAvailability();
      });
      return TakeAvailability();
    case V::TBAR:
      return MoveTBar(int(value));
    case V::PEXECUTE: {
      const int mode = Value(Row(V::PMODE), {});
      // A capture starts only for PEXECUTE 1 with PMODE 1 or 3.
      if (value == 1 && (mode == 1 || mode == 3))
        Later(fDurations.Capture, [this] { return Capture() + Change(Row(V::PEXECUTE), {}, 0); });
      return {};
    }
    case V::OFORMAT:
      // Only the format of output 0 feeds the screen size.
      return indices[0] == 0 ? UpdateScreenSize() : QByteArray();
    case V::OSCREEN_DEVICE_COUNT:
    case V::SOFTEDGE_MODE:
    case V::SOFTEDGE_COVERING_SIZE:
      return UpdateScreenSize();
    default:
      return {};
  }
}

QByteArray TSimTern2Unit::CopyPreset(int from, int to) {
  const TSimProtocol& protocol = fDevice.Protocol();
  // An invalid memory or a copy onto itself changes nothing.
  if (from < 0 || from >= kPresetMemories || to < 0 || to >= kPresetMemories || from == to) return {};
  QByteArray report;
  for (int row = 0; row < protocol.RowCount(); ++row) {
    if (!IsPresetRow(protocol, row)) continue;
    const std::vector<int>& dimensions = protocol.Variable(row).Dimensions;
    // A row of dimensions (7, 8) copied from 2 to 5 writes (5, 0) to (5, 7) from (2, 0) to (2, 7);
    // a one-dimension row has a single element.
    const int inner = dimensions.size() > 1 ? dimensions[1] : 1;
    for (int k = 0; k < inner; ++k) {
      const std::vector<int> source = dimensions.size() > 1 ? std::vector<int>{from, k} : std::vector<int>{from};
      const std::vector<int> target = dimensions.size() > 1 ? std::vector<int>{to, k} : std::vector<int>{to};
      report += Change(row, target, Value(row, source));
    }
  }
  return report;
}

QByteArray TSimTern2Unit::SwapMemories() {
  const TSimProtocol& protocol = fDevice.Protocol();
  QByteArray report;
  for (int row = 0; row < protocol.RowCount(); ++row) {
    if (!IsPresetRow(protocol, row)) continue;
    const std::vector<int>& dimensions = protocol.Variable(row).Dimensions;
    const int inner = dimensions.size() > 1 ? dimensions[1] : 1;
    for (int k = 0; k < inner; ++k) {
      auto at = [&](int memory) {
        return dimensions.size() > 1 ? std::vector<int>{memory, k} : std::vector<int>{memory};
      };
      // Both values are read before either is written, so the exchange loses neither.
      const quint16 program = Value(row, at(kProgram));
      const quint16 preview = Value(row, at(kPreview));
      report += Change(row, at(kProgram), preview);
      report += Change(row, at(kPreview), program);
    }
  }
  return report;
}

QByteArray TSimTern2Unit::MoveLayers(int preset) {
  const TSimProtocol& protocol = fDevice.Protocol();
  if (preset < 0 || preset >= kPresetMemories) return {};
  // Where each layer's contents come from: identities first, so that a move into a layer
  // wins over the layer keeping its own; -1 for a layer nothing moves into.
  std::array<int, kLayers> from;
  from.fill(-1);
  // Pass 0 records layers listed into themselves, pass 1 the moves into other layers, which
  // overwrite them: with layer 0 listing 0 and layer 3 listing 0, layer 0 ends up with layer 3's
  // contents.
  for (int pass = 0; pass < 2; ++pass)
    for (int layer = 0; layer < kLayers; ++layer) {
      const int target = Value(Row(V::COPY_LAYER_LIST), {preset, layer});
      if (target >= 0 && target < kLayers && (target == layer) == (pass == 0)) from[std::size_t(target)] = layer;
    }
  QByteArray report;
  for (int row = 0; row < protocol.RowCount(); ++row) {
    if (!IsLayerRow(row)) continue;
    std::array<quint16, kLayers> before;
    // The whole row is read first, so a layer moved away is not overwritten before its contents
    // are copied, as when layers 1 and 2 exchange.
    for (int layer = 0; layer < kLayers; ++layer) before[std::size_t(layer)] = Value(row, {preset, layer});
    for (int layer = 0; layer < kLayers; ++layer) {
      const int source = from[std::size_t(layer)];
      // A layer that nothing moves into returns to the row's default.
      const quint16 value = source >= 0 ? before[std::size_t(source)] : protocol.Variable(row).Default;
      report += Change(row, {preset, layer}, value);
    }
  }
  return report;
}

QByteArray TSimTern2Unit::Capture() {
  const int slot = Value(Row(V::PCAPTURE_INDEX), {});
  QByteArray report;
  if (slot >= kFirstFrameSlot)
    report +=
        Change(Row(V::PFRAMES_VALID), {}, quint16(Value(Row(V::PFRAMES_VALID), {}) | 1 << (slot - kFirstFrameSlot)));
  else
    report += Change(Row(V::PLOGOS_VALID), {}, quint16(Value(Row(V::PLOGOS_VALID), {}) | 1 << slot));
  // The captured width and height are recorded for the slot that was filled.
  report += Change(Row(V::PSTATUS_WIDTH), {slot}, Value(Row(V::PCAPTURE_WIDTH), {}));
  report += Change(Row(V::PSTATUS_HEIGHT), {slot}, Value(Row(V::PCAPTURE_HEIGHT), {}));
  return report;
}

QByteArray TSimTern2Unit::UpdateScreenSize() {
  const auto [width, height] = FormatSize(Value(Row(V::OFORMAT), {0}));
  // A device count of 0 is treated as one unit.
  const int units = std::max<int>(1, Value(Row(V::OSCREEN_DEVICE_COUNT), {}));
  const int covering = Value(Row(V::SOFTEDGE_COVERING_SIZE), {});
  const bool vertical = Value(Row(V::SOFTEDGE_MODE), {}) == 1;  // mode 1: the units are stacked
  // Three units of 1920 overlapping by 100 give 3 * 1920 - 2 * 100 = 5560, kept within 0..65535.
  auto along = [&](int size) { return std::clamp(units * size - (units - 1) * covering, 0, 65535); };
  // Side by side the wall widens H; stacked (mode 1) it heightens V.
  const int h = vertical ? width : along(width);
  const int v = vertical ? along(height) : height;
  return Change(Row(V::OSCREEN_UTIL_H), {}, quint16(h)) + Change(Row(V::OSCREEN_UTIL_V), {}, quint16(v));
}
