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
  int ElementCount() const { return int(fElementCount); }

  // As many indices as dimensions, each within its dimension.
  bool CheckListIndexValid(const TListIndex& listIndex) const;
  // Row-major element number; 0 for an invalid list index.
  int GetLinearIndex(const TListIndex& listIndex) const;

  // The default value for an invalid list index.
  quint16 GetValue(const TListIndex& listIndex) const;
  quint16 GetLastRequest(const TListIndex& listIndex) const;
  // Stored only when Min <= value <= Max and the list index is valid; false otherwise.
  bool SetValue(const TListIndex& listIndex, quint16 value);
  bool SetLastRequest(const TListIndex& listIndex, quint16 value);

 private:
  QString fName;
  quint16 fMin;
  quint16 fMax;
  quint16 fDefaultValue;
  std::vector<int> fArrayDimensionSize;
  std::size_t fElementCount;
  // The elements' values, then their last requests, in one block; every one starts at
  // the default value.
  std::vector<quint16> fValues;
  QByteArray fRequest;
  QByteArray fAnswer;
};
