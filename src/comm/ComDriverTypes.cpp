/*
 * Builds protocol variables from table rows and reads or writes their 16-bit elements. The row
 * constructor converts the name and wire codes and delegates to the full constructor. GetValue and
 * SetValue pick their element through SelectedElement, which follows the index variable.
 * GetIndexValue and SetIndexValue take the index directly through ElementFor.
 */
#include "ComDriverTypes.h"

namespace {
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }
}  // namespace

TVariable::TVariable(const TVarDescriptor& row)
    : TVariable(QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size())), row.ArraySize, row.ArrayIndex,
                row.Min, row.Max, row.Default, Bytes(row.Request), Bytes(row.Answer)) {}

TVariable::TVariable(const QString& name, int arraySize, int arrayIndex, quint16 min, quint16 max,
                     quint16 defaultValue, const QByteArray& request, const QByteArray& answer)
    : fName(name),
      fArraySize(arraySize),
      fArrayIndex(arrayIndex),
      fValues(std::size_t(qMax(1, arraySize)), 0),
      fMin(min),
      fMax(max),
      fDefaultValue(defaultValue),
      fRequest(request),
      fAnswer(answer) {}

int TVariable::SelectedElement() const {
  if (!IsArray()) return 0;
  if (!fArrayIndexVar) return -1;
  const int element = fArrayIndexVar->GetValue();
  // The index value is a quint16, so it is never negative and only the upper bound needs checking.
  // For example, with an array of 4 and an index of 4 the result is -1.
  return element < int(fValues.size()) ? element : -1;
}

quint16 TVariable::GetValue() const {
  const int element = SelectedElement();
  return element >= 0 ? fValues[std::size_t(element)] : 0;
}

bool TVariable::SetValue(quint16 value) {
  if (value < fMin || value > fMax) return false;
  const int element = SelectedElement();
  if (element < 0) return false;
  fValues[std::size_t(element)] = value;
  return true;
}

int TVariable::ElementFor(int index) const {
  // This tests fArraySize, not IsArray, so an array variable of size 1 ignores the index.
  if (fArraySize < 2) return 0;
  return index >= 0 && index < int(fValues.size()) ? index : -1;
}

quint16 TVariable::GetIndexValue(int index) const {
  const int element = ElementFor(index);
  return element >= 0 ? fValues[std::size_t(element)] : 0;
}

bool TVariable::SetIndexValue(int index, quint16 value) {
  const int element = ElementFor(index);
  if (element < 0) return false;
  fValues[std::size_t(element)] = value;
  return true;
}
