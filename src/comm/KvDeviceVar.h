#pragma once
// TDeviceVariable: one variable of a second-generation device. A variable may be a
// multi-dimensional array whose element indices travel on the wire ("2,1,13iK" sets
// element (2, 1)); for every element it keeps the current value and the last value
// requested from the device (or reported during the read-back).
//
// A list index (TListIndex) has one index per dimension, outermost first; a scalar takes
// an empty one. An invalid list index reads the default value and stores nothing.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "VariableDescriptor.h"

using TListIndex = std::vector<int>;

class TDeviceVariable {
 public:
  explicit TDeviceVariable(const TDeviceVariableDescriptor& row);
  TDeviceVariable(const QString& name, quint16 min, quint16 max, quint16 defaultValue, std::vector<int> dimensions,
                  const QByteArray& request, const QByteArray& answer);

  QString GetName() const { return fName; }
  quint16 GetMin() const { return fMin; }
  quint16 GetMax() const { return fMax; }
  quint16 GetDefaultValue() const { return fDefaultValue; }
  const QByteArray& GetRequest() const { return fRequest; }
  const QByteArray& GetAnswer() const { return fAnswer; }
  const std::vector<int>& GetArrayDimensionSize() const { return fArrayDimensionSize; }
  int ElementCount() const { return int(fValues.size()); }

  // As many indices as dimensions, each within its dimension.
  bool CheckListIndexValid(const TListIndex& listIndex) const;
  // Row-major element number; 0 for an invalid list index.
  int GetLinearIndex(const TListIndex& listIndex) const;
  // Row-major element number, -1 for an invalid list index: the receive path checks a
  // list index once and then works on the element.
  int FindElement(const TListIndex& listIndex) const;

  // The default value for an invalid list index.
  quint16 GetValue(const TListIndex& listIndex) const;
  quint16 GetLastRequest(const TListIndex& listIndex) const;
  // Stored only when Min <= value <= Max and the list index is valid; false otherwise.
  bool SetValue(const TListIndex& listIndex, quint16 value);
  bool SetLastRequest(const TListIndex& listIndex, quint16 value);
  // The same on an element number from FindElement (0 <= element < ElementCount()).
  quint16 GetValueAt(int element) const { return fValues[std::size_t(element)]; }
  bool SetValueAt(int element, quint16 value) { return StoreAt(fValues, element, value); }
  bool SetLastRequestAt(int element, quint16 value) { return StoreAt(fLastRequests, element, value); }

 private:
  bool StoreAt(std::vector<quint16>& values, int element, quint16 value) const {
    if (value < fMin || value > fMax || element < 0 || std::size_t(element) >= values.size()) return false;
    values[std::size_t(element)] = value;
    return true;
  }

  QString fName;
  quint16 fMin;
  quint16 fMax;
  quint16 fDefaultValue;
  std::vector<int> fArrayDimensionSize;
  std::vector<quint16> fValues;        // every element starts at the default value
  std::vector<quint16> fLastRequests;  // likewise
  QByteArray fRequest;
  QByteArray fAnswer;
};
