#pragma once
// What a simulated Tern2 unit does beyond storing values: the operations a set starts (mode
// switch, preset copy, layer move, Take, capture) run for a duration settable per unit and
// report what they changed, as the unit would; the usable screen size follows the output
// format, the number of units in the wall, the soft-edge mode and the overlap.
//
// The console polls these operations through the values the unit reports, so the
// simulator must finish each one with the report the console waits for.
//
// A Take can start only while TAKEAVA reads 1. It reads 0 from the moment a Take starts
// (by TAKE, or by TBAR leaving the end it rests at) until the memories are swapped, and
// for the settle time after every write to a preset memory, while the unit digests it.
// TBAR driven to the far end completes the Take as TAKE does; back to its start end it
// cancels it, nothing swapped.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "SimCommandReader.h"
#include "SimDevice.h"

class TSimTern2Unit : public QObject {
 public:
  // How long each operation runs, in milliseconds.
  struct TDurations {
    int Mode = 100;
    int Copy = 20;
    int LayerCopy = 20;
    int Take = 40;
    int Capture = 20;
    int Settle = 0;  // after a preset-memory write; 0: take-available at once
  };
  static constexpr int kMaxDurationMs = 600000;
  static constexpr int kTBarFar = 1000;  // TBAR runs 0..1000

  // Report sends what the unit reports of its own accord once an operation ends.
  TSimTern2Unit(TSimDevice& device, std::function<void(const QByteArray&)> report);

  // Runs after the device has executed a command; returns what the unit reports at once.
  QByteArray AfterCommand(const TSimCommand& command);
  // As after a power cycle: running operations are forgotten, values at rest.
  void Reset();

  // "mode", "copy", "layercopy", "take", "capture" or "settle"; false for another name or a
  // duration outside 0..kMaxDurationMs.
  bool SetDuration(const QString& operation, int ms);
  const TDurations& Durations() const { return fDurations; }

 private:
  int Element(int row, const std::vector<int>& indices) const;
  quint16 Value(int row, const std::vector<int>& indices) const;
  // Changes a value and returns its report; nothing when it holds the value already.
  QByteArray Change(int row, const std::vector<int>& indices, quint16 value);
  // Runs Finish after Ms unless the unit is reset meanwhile.
  void Later(int ms, std::function<QByteArray()> finish);

  // TAKEAVA as the running Take and the settle time make it.
  QByteArray TakeAvailability();
  QByteArray StartSettling();
  QByteArray MoveTBar(int position);

  QByteArray CopyPreset(int from, int to);
  QByteArray SwapMemories();
  QByteArray MoveLayers(int preset);
  QByteArray Capture();
  // OSCREEN_UTIL_H/V from the output format, the units in the wall and the overlap.
  QByteArray UpdateScreenSize();

  TSimDevice& fDevice;
  std::function<void(const QByteArray&)> fReport;
  TDurations fDurations;
  int fGeneration = 0;
  int fLayerListPreset = 0;  // the preset whose copy list was written last
  bool fTakeRunning = false;
  bool fSettling = false;
  int fSettleWrites = 0;  // the settle time runs from the latest write
  bool fTBarMoving = false;
  int fTBarRest = 0;  // the end the T-bar rests at: 0 or kTBarFar
};
