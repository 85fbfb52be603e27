/*
 * Builds a device variable from a protocol table row or from explicit values, and maps a list
 * index to a row-major element number that selects one slot of the per-element value and
 * last-request vectors. Both constructors size those vectors from the dimensions and fill every
 * slot with the default. The row constructor takes its name, request and answer texts from a
 * per-thread cache keyed by the row's address, so repeated uses of a row share the same texts.
 * Every getter and setter goes through FindElement, which yields -1 for an index of the wrong
 * length or out of range.
 */
#include "KvDeviceVar.h"

#include <string_view>
#include <unordered_map>

namespace {
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::vector<int> DimensionsOf(const TVariableDimensions& dimensions) {
  return std::vector<int>(dimensions.begin(), dimensions.end());
}

// Product of the sizes, with a negative size counted as 0 and an empty list giving 1: {3, 4} gives
// 12, {3, -1} gives 0.
std::size_t ElementCountOf(const std::vector<int>& dimensions) {
  std::size_t count = 1;
  for (int size : dimensions) count *= std::size_t(qMax(0, size));
  return count;
}
}  // namespace

namespace {
// The texts of one table row, made once and shared by every device made from that row:
// a show's devices each create the whole table, and copying a shared text allocates
// nothing.
struct TRowTexts {
  QString Name;
  QByteArray Request;
  QByteArray Answer;
};

// True only while the cached texts still equal the row's, so a cache entry is reused only if the
// row at that address has not changed.
bool SameTexts(const TRowTexts& texts, const TDeviceVariableDescriptor& row) {
  return texts.Name == QLatin1String(row.Name.data(), qsizetype(row.Name.size())) &&
         std::string_view(texts.Request.constData(), size_t(texts.Request.size())) == row.Request &&
         std::string_view(texts.Answer.constData(), size_t(texts.Answer.size())) == row.Answer;
}

const TRowTexts& RowTexts(const TDeviceVariableDescriptor& row) {
  // Tables are static, so the rows are few; a row's texts are checked on every use, so a
  // row made elsewhere at the same address never gets another row's texts.
  constexpr std::size_t kMaxRows = 4096;
  thread_local std::unordered_map<const TDeviceVariableDescriptor*, TRowTexts> known;
  auto found = known.find(&row);
  if (found != known.end() && SameTexts(found->second, row)) return found->second;
  // The cache is emptied only when a new address would push it past kMaxRows; a known address
  // whose texts changed reuses its own slot instead.
  if (found == known.end() && known.size() >= kMaxRows) known.clear();
  TRowTexts& texts = known[&row];
  texts = {QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size())), Bytes(row.Request), Bytes(row.Answer)};
  return texts;
}
}  // namespace

TDeviceVariable::TDeviceVariable(const TDeviceVariableDescriptor& row)
    : fMin(row.Min),
      fMax(row.Max),
      fDefaultValue(row.Default),
      fArrayDimensionSize(DimensionsOf(row.Dimensions)),
      fValues(ElementCountOf(fArrayDimensionSize), row.Default),
      fLastRequests(fValues.size(), row.Default) {
  // The cached texts are copied into the members at once, so a later clearing of the cache leaves
  // this variable's texts untouched.
  const TRowTexts& texts = RowTexts(row);
  fName = texts.Name;
  fRequest = texts.Request;
  fAnswer = texts.Answer;
}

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

// Row-major: with dimensions {3, 4} the index {2, 1} gives 0*3+2 = 2, then 2*4+1 = 9; an empty
// index on a scalar gives 0, its only element.
int TDeviceVariable::FindElement(const TListIndex& listIndex) const {
  if (listIndex.size() != fArrayDimensionSize.size()) return -1;
  int linear = 0;
  for (std::size_t k = 0; k < listIndex.size(); ++k) {
    if (listIndex[k] < 0 || listIndex[k] >= fArrayDimensionSize[k]) return -1;
    linear = linear * fArrayDimensionSize[k] + listIndex[k];
  }
  return linear;
}

// An invalid index yields 0 here, the same as the first element; CheckListIndexValid tells the two
// apart.
int TDeviceVariable::GetLinearIndex(const TListIndex& listIndex) const { return qMax(0, FindElement(listIndex)); }

quint16 TDeviceVariable::GetValue(const TListIndex& listIndex) const {
  const int element = FindElement(listIndex);
  return element >= 0 ? fValues[std::size_t(element)] : fDefaultValue;
}

quint16 TDeviceVariable::GetLastRequest(const TListIndex& listIndex) const {
  const int element = FindElement(listIndex);
  return element >= 0 ? fLastRequests[std::size_t(element)] : fDefaultValue;
}

// FindElement's -1 for an invalid index is passed on unchanged.
bool TDeviceVariable::SetValue(const TListIndex& listIndex, quint16 value) {
  return StoreAt(fValues, FindElement(listIndex), value);
}

bool TDeviceVariable::SetLastRequest(const TListIndex& listIndex, quint16 value) {
  return StoreAt(fLastRequests, FindElement(listIndex), value);
}
