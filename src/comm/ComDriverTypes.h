#pragma once
// TVariable: one variable of a first-generation device, made from one row of the family's
// protocol table. A variable holds 16-bit values; an array variable holds several and the
// element in use is chosen by the current value of its index variable (another variable
// of the same table), since array elements never travel on the wire.
//
// Nothing here throws: an element that cannot be addressed (index variable missing or at
// or above the array length) reads 0 and stores nothing.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "KvDeviceType.h"
#include "VariableDescriptor.h"

class TVariable {
 public:
  explicit TVariable(const TVarDescriptor& row);
  TVariable(const QString& name, int arraySize, int arrayIndex, quint16 min, quint16 max, quint16 defaultValue,
            const QByteArray& request, const QByteArray& answer);

  QString GetName() const { return fName; }
  int GetArraySize() const { return fArraySize; }
  // -1 for a scalar, otherwise the table row of the index variable.
  int GetArrayIndex() const { return fArrayIndex; }
  bool IsArray() const { return fArrayIndex >= 0; }
  TVariable* GetArrayIndexVar() const { return fArrayIndexVar; }
  void SetArrayIndexVar(TVariable* value) { fArrayIndexVar = value; }
  quint16 GetMin() const { return fMin; }
  quint16 GetMax() const { return fMax; }
  quint16 GetDefaultValue() const { return fDefaultValue; }
  // Wire codes: the request code is sent (after a value to set it, alone to query it);
  // the answer code starts the device's report line.
  const QByteArray& GetRequest() const { return fRequest; }
  const QByteArray& GetAnswer() const { return fAnswer; }
  const std::vector<quint16>& GetValues() const { return fValues; }

  // The element that Value reads and writes: 0 for a scalar, the index variable's value for
  // an array; -1 when none can be addressed (index variable missing, or its value at or
  // above the array length).
  int SelectedElement() const;
  bool IsIndexVarMissing() const { return IsArray() && !fArrayIndexVar; }

  // The selected element; 0 when none is addressable.
  quint16 GetValue() const;
  // Stores the value in the selected element when Min <= value <= Max; false when nothing
  // was stored (out of range, or no element addressable).
  bool SetValue(quint16 value);

  // Direct element access. A variable of fewer than two elements always uses element 0;
  // otherwise an index outside the array reads 0 and stores nothing. No range check on
  // the value.
  quint16 GetIndexValue(int index) const;
  bool SetIndexValue(int index, quint16 value);

 private:
  int ElementFor(int index) const;

  QString fName;
  int fArraySize;
  int fArrayIndex;
  TVariable* fArrayIndexVar = nullptr;  // not owned
  std::vector<quint16> fValues;         // every element starts at 0, not at the default
  quint16 fMin;
  quint16 fMax;
  quint16 fDefaultValue;
  QByteArray fRequest;
  QByteArray fAnswer;
};
