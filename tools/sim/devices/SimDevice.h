#pragma once
// The state of one simulated switcher: its variables, as the unit itself keeps them, and how
// it answers each command. No transport here: the device takes commands and returns the
// bytes it would send back.

#include <QByteArray>
#include <QString>
#include <vector>

#include "SimCommandReader.h"
#include "SimProtocol.h"

class TSimDevice {
 public:
  TSimDevice(TSimFamily family, quint16 modelCode);

  const TSimProtocol& Protocol() const { return *fProtocol; }
  quint16 ModelCode() const { return fValues[static_cast<size_t>(fProtocol->DevRow())][0]; }
  void SetModelCode(quint16 code);

  // Whether sets are answered. Queries, the handshake and the read-back are always answered.
  bool Echo() const { return fEcho; }
  void SetEcho(bool value) { fEcho = value; }

  // Runs one received command; returns the answer lines (empty when there is nothing to say).
  QByteArray Execute(const TSimCommand& command);

  // Every variable, framed by "#1" and "#0": the answer to the read-back request.
  QByteArray ReadBack();

  // The element a list index names: first generation, [] for the element the device's index
  // variable selects or [k] for element k; second generation, one index per dimension.
  // Returns -1 and an error text when there is no such element.
  int ElementOf(int row, const std::vector<int>& indices, QString* error) const;
  quint16 ElementValue(int row, int element) const {
    return fValues[static_cast<size_t>(row)][static_cast<size_t>(element)];
  }

  // A change made by the device itself (front panel, its own logic): stored without range
  // check and reported as the device reports it. First generation arrays first report the
  // index variable that selects the element.
  QByteArray ChangeValue(int row, int element, quint16 value);

  // Back to the values of a freshly started unit.
  void ResetToDefaults();

  struct TCounters {
    qint64 Sets = 0;
    qint64 Queries = 0;
    qint64 Refused = 0;  // out of range, read-only or no such element
    qint64 ReadBacks = 0;
  };
  const TCounters& Counters() const { return fCounters; }

 private:
  QByteArray ExecuteFirstGeneration(const TSimCommand& command);
  QByteArray ExecuteSecondGeneration(const TSimCommand& command);
  // Stores a set when the unit accepts it; false when it refuses.
  bool Accept(int row, int element, quint32 value);
  int SelectedElement(int row) const;  // first generation: -1 when the index is out of range
  QByteArray Report(int row, int element) const;
  bool IsReadBackRequest(int row, bool isSet, quint32 value) const;

  const TSimProtocol* fProtocol;
  quint16 fModelCode;
  std::vector<std::vector<quint16>> fValues;
  bool fEcho = true;
  TCounters fCounters;
};
