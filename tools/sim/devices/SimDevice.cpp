/*
 * TSimDevice keeps one vector of 16-bit values per protocol row, sized by the row's element count
 * and filled from the table defaults, and turns each received command into the report lines the
 * unit would send. Execute checks the row and splits by generation: first-generation arrays are
 * addressed through a separate index variable, second-generation ones by explicit indices that the
 * protocol flattens to one element number. Both paths count sets, queries and refusals, store
 * values only through Accept, and answer sets only while echo is on. ChangeValue is the
 * device-side write path and skips the range checks.
 */
#include "SimDevice.h"

TSimDevice::TSimDevice(TSimFamily family, quint16 modelCode)
    : fProtocol(&TSimProtocol::Of(family)), fModelCode(modelCode) {
  ResetToDefaults();
}

void TSimDevice::ResetToDefaults() {
  fValues.clear();
  fValues.reserve(fProtocol->Variables().size());
  for (const TSimVariable& variable : fProtocol->Variables())
    fValues.emplace_back(static_cast<size_t>(variable.ElementCount), variable.Default);
  // The DEV and DIESE rows are overwritten after the defaults: DEV holds this unit's model code,
  // and DIESE starts at 0, so no read-back is in progress.
  fValues[static_cast<size_t>(fProtocol->DevRow())][0] = fModelCode;
  fValues[static_cast<size_t>(fProtocol->DieseRow())][0] = 0;
}

void TSimDevice::SetModelCode(quint16 code) {
  fModelCode = code;
  // ModelCode() reads the DEV row, so the field and the stored row are changed together.
  fValues[static_cast<size_t>(fProtocol->DevRow())][0] = code;
}

QByteArray TSimDevice::Execute(const TSimCommand& command) {
  // An unknown row gets no answer and changes no counter.
  if (command.Row < 0 || command.Row >= fProtocol->RowCount()) return {};
  return fProtocol->IsSecondGeneration() ? ExecuteSecondGeneration(command) : ExecuteFirstGeneration(command);
}

// The read-back request: "#" (Tern) or "1#" (Pavo, Tern2); both forms are understood.
bool TSimDevice::IsReadBackRequest(int row, bool isSet, quint32 value) const {
  if (row != fProtocol->DieseRow()) return false;
  // A set with a nonzero value (as in "1#") asks for the read-back, and a set of 0 does not; a
  // bare query asks for it only on Tern, and on the other families falls through to a normal
  // report.
  return isSet ? value != 0 : fProtocol->Family() == TSimFamily::Tern;
}

QByteArray TSimDevice::ExecuteFirstGeneration(const TSimCommand& command) {
  const int row = command.Row;
  const bool isSet = !command.Numbers.empty();
  // Only the last number is used as the value.
  const quint32 value = isSet ? command.Numbers.back() : 0;
  if (IsReadBackRequest(row, isSet, value)) return ReadBack();

  // The element comes from the current value of the row's index variable, never from the command.
  const int element = SelectedElement(row);
  if (!isSet) {
    ++fCounters.Queries;
    if (element < 0) {
      ++fCounters.Refused;
      return {};
    }
    return Report(row, element);
  }
  ++fCounters.Sets;
  if (element < 0) {
    ++fCounters.Refused;
    return {};
  }
  if (!Accept(row, element, value)) ++fCounters.Refused;
  // A refused set still reports the stored, unchanged value while echo is on.
  return fEcho ? Report(row, element) : QByteArray();
}

QByteArray TSimDevice::ExecuteSecondGeneration(const TSimCommand& command) {
  const int row = command.Row;
  const size_t dimensions = fProtocol->Variable(row).Dimensions.size();
  const size_t numbers = command.Numbers.size();
  // One number per dimension is a query, and one more is a set: for a two-dimension row, "3,1"
  // queries and "3,1,7" sets 7. Any other count is refused without counting as a set or a query.
  if (numbers != dimensions && numbers != dimensions + 1) {
    ++fCounters.Refused;
    return {};
  }
  const bool isSet = numbers == dimensions + 1;
  const quint32 value = isSet ? command.Numbers.back() : 0;
  if (IsReadBackRequest(row, isSet, value)) return ReadBack();

  std::vector<int> indices;
  for (size_t k = 0; k < dimensions; ++k)
    indices.push_back(command.Numbers[k] > 0xFFFF ? -1 : static_cast<int>(command.Numbers[k]));
  const int element = fProtocol->LinearIndex(row, indices);
  isSet ? ++fCounters.Sets : ++fCounters.Queries;
  if (element < 0) {
    ++fCounters.Refused;
    return {};
  }
  if (!isSet) return Report(row, element);
  // The unit answers every set with the value it now holds, accepted or not: the console's
  // flow control counts on one answer per set.
  if (!Accept(row, element, value)) ++fCounters.Refused;
  return fEcho ? Report(row, element) : QByteArray();
}

bool TSimDevice::Accept(int row, int element, quint32 value) {
  const TSimVariable& variable = fProtocol->Variable(row);
  // Commands can never change DEV; only SetModelCode, ChangeValue and ResetToDefaults write it.
  if (row == fProtocol->DevRow()) return false;  // the model code is the unit's own
  // The 32-bit value is range-checked before narrowing, so 70000 is refused and never stored as a
  // wrapped 16-bit value.
  if (value < variable.Min || value > variable.Max) return false;
  fValues[static_cast<size_t>(row)][static_cast<size_t>(element)] = static_cast<quint16>(value);
  return true;
}

int TSimDevice::SelectedElement(int row) const {
  const TSimVariable& variable = fProtocol->Variable(row);
  if (variable.IndexRow < 0) return 0;
  const int index = fValues[static_cast<size_t>(variable.IndexRow)][0];
  // The stored index is unsigned 16-bit, so only the upper bound needs checking.
  return index < variable.ElementCount ? index : -1;
}

QByteArray TSimDevice::Report(int row, int element) const {
  const std::vector<int> indices =
      fProtocol->IsSecondGeneration() ? fProtocol->ListIndexOf(row, element) : std::vector<int>();
  return fProtocol->ReportLine(row, indices, ElementValue(row, element));
}

QByteArray TSimDevice::ReadBack() {
  ++fCounters.ReadBacks;
  const int diese = fProtocol->DieseRow();
  QByteArray out;
  out.reserve(fProtocol->IsSecondGeneration() ? 64 * 1024 : 8 * 1024);
  // DIESE holds 1 for the length of the dump, matching the opening frame, and is set back to 0
  // with the closing frame.
  fValues[static_cast<size_t>(diese)][0] = 1;
  out += fProtocol->ReportLine(diese, {}, 1);

  for (int row = 0; row < fProtocol->RowCount(); ++row) {
    if (row == diese) continue;
    const TSimVariable& variable = fProtocol->Variable(row);
    if (fProtocol->IsSecondGeneration()) {
      for (int element = 0; element < variable.ElementCount; ++element) out += Report(row, element);
      continue;
    }
    if (variable.IndexRow >= 0) continue;  // reported under its index variable
    const std::vector<int>& arrays = fProtocol->ArraysIndexedBy(row);
    if (arrays.empty()) {
      out += Report(row, 0);
      continue;
    }
    // The console files an array answer under its own copy of the index variable, so each
    // element is preceded by the index that selects it; the real index comes last.
    int elements = 0;
    // With arrays of 4 and 8 elements under one index row, indices 0..7 are written and the
    // 4-element array is reported only for k below 4.
    for (int array : arrays) elements = std::max(elements, fProtocol->Variable(array).ElementCount);
    for (int k = 0; k < elements; ++k) {
      out += fProtocol->ReportLine(row, {}, static_cast<quint16>(k));
      for (int array : arrays)
        if (k < fProtocol->Variable(array).ElementCount) out += Report(array, k);
    }
    // The index variable's real value comes last, so the console ends up holding the unit's actual
    // selection.
    out += Report(row, 0);
  }

  fValues[static_cast<size_t>(diese)][0] = 0;
  out += fProtocol->ReportLine(diese, {}, 0);
  return out;
}

int TSimDevice::ElementOf(int row, const std::vector<int>& indices, QString* error) const {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return -1;
  };
  if (row < 0 || row >= fProtocol->RowCount()) return fail(QStringLiteral("no such variable"));
  const TSimVariable& variable = fProtocol->Variable(row);
  if (fProtocol->IsSecondGeneration()) {
    const int element = fProtocol->LinearIndex(row, indices);
    if (element < 0)
      return fail(QStringLiteral("%1 takes %2 indices within its dimensions")
                      .arg(QString::fromLatin1(variable.Name))
                      .arg(variable.Dimensions.size()));
    return element;
  }
  if (indices.empty()) {
    const int element = SelectedElement(row);
    return element >= 0 ? element : fail(QStringLiteral("the index variable selects no element"));
  }
  // An explicit index is accepted only on an array row: "[2]" on a plain variable is an error.
  if (indices.size() != 1 || variable.IndexRow < 0 || indices[0] < 0 || indices[0] >= variable.ElementCount)
    return fail(QStringLiteral("%1 has no element %2").arg(QString::fromLatin1(variable.Name)).arg(indices[0]));
  return indices[0];
}

QByteArray TSimDevice::ChangeValue(int row, int element, quint16 value) {
  const TSimVariable& variable = fProtocol->Variable(row);
  QByteArray out;
  // Writing an element other than the selected one first moves the index variable and reports it,
  // so the value line that follows is filed under the right element.
  if (!fProtocol->IsSecondGeneration() && variable.IndexRow >= 0 && element != SelectedElement(row)) {
    fValues[static_cast<size_t>(variable.IndexRow)][0] = static_cast<quint16>(element);
    out += Report(variable.IndexRow, 0);
  }
  fValues[static_cast<size_t>(row)][static_cast<size_t>(element)] = value;
  // Keeps fModelCode in step with the DEV row.
  if (row == fProtocol->DevRow()) fModelCode = value;
  out += Report(row, element);
  return out;
}
