#include "KvDeviceVar.h"

namespace {
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::vector<int> DimensionsOf(const TVariableDimensions& dimensions) {
  return std::vector<int>(dimensions.begin(), dimensions.end());
}

std::size_t ElementCountOf(const std::vector<int>& dimensions) {
  std::size_t count = 1;
  for (int size : dimensions) count *= std::size_t(qMax(0, size));
  return count;
}
}  // namespace

TDeviceVariable::TDeviceVariable(const TDeviceVariableDescriptor& row)
    : TDeviceVariable(QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size())), row.Min, row.Max, row.Default,
                      DimensionsOf(row.Dimensions), Bytes(row.Request), Bytes(row.Answer)) {}

TDeviceVariable::TDeviceVariable(const QString& name, quint16 min, quint16 max, quint16 defaultValue,
                                 std::vector<int> dimensions, const QByteArray& request, const QByteArray& answer)
    : fName(name),
      fMin(min),
      fMax(max),
      fDefaultValue(defaultValue),
      fArrayDimensionSize(std::move(dimensions)),
      fValues(ElementCountOf(fArrayDimensionSize), defaultValue),
      fLastRequests(fValues.size(), defaultValue),
      fRequest(request),
      fAnswer(answer) {}

bool TDeviceVariable::CheckListIndexValid(const TListIndex& listIndex) const {
  if (listIndex.size() != fArrayDimensionSize.size()) return false;
  for (std::size_t k = 0; k < listIndex.size(); ++k)
    if (listIndex[k] < 0 || listIndex[k] >= fArrayDimensionSize[k]) return false;
  return true;
}

int TDeviceVariable::FindElement(const TListIndex& listIndex) const {
  if (listIndex.size() != fArrayDimensionSize.size()) return -1;
  int linear = 0;
  for (std::size_t k = 0; k < listIndex.size(); ++k) {
    if (listIndex[k] < 0 || listIndex[k] >= fArrayDimensionSize[k]) return -1;
    linear = linear * fArrayDimensionSize[k] + listIndex[k];
  }
  return linear;
}

int TDeviceVariable::GetLinearIndex(const TListIndex& listIndex) const { return qMax(0, FindElement(listIndex)); }

quint16 TDeviceVariable::GetValue(const TListIndex& listIndex) const {
  const int element = FindElement(listIndex);
  return element >= 0 ? fValues[std::size_t(element)] : fDefaultValue;
}

quint16 TDeviceVariable::GetLastRequest(const TListIndex& listIndex) const {
  const int element = FindElement(listIndex);
  return element >= 0 ? fLastRequests[std::size_t(element)] : fDefaultValue;
}

bool TDeviceVariable::SetValue(const TListIndex& listIndex, quint16 value) {
  return StoreAt(fValues, FindElement(listIndex), value);
}

bool TDeviceVariable::SetLastRequest(const TListIndex& listIndex, quint16 value) {
  return StoreAt(fLastRequests, FindElement(listIndex), value);
}
