/*
 * Text lookups over the model table and the connection-info table.
 */
#include "MatrixConsts.h"

#include "kvXml.h"

QString MatrixDisplayName(TMatrixSupported model) {
  const std::string_view name = MatrixModel(model).DisplayName;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString MatrixMemberName(TMatrixSupported model) { return KvEnumName(MatrixModel(model).Model); }

std::optional<TMatrixSupported> MatrixModelFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  // A number picks the row directly: "7" gives row 7, while "15" or "+3" give none and never fall
  // back to a name lookup.
  if (const std::optional<quint32> number = KvStrToUInt(trimmed)) {
    if (*number < MatrixModels.size() && !trimmed.startsWith(QLatin1Char('+'))) return static_cast<TMatrixSupported>(*number);
    return std::nullopt;
  }
  return KvEnumFromName<TMatrixSupported>(trimmed);
}

QString MatrixConnectionInfoText(TConnectionInfo info) {
  const std::size_t index = static_cast<std::size_t>(info);
  // A value past the end of the table gives an empty text.
  if (index >= MatrixConnectionInfoTexts.size()) return QString();
  const std::string_view text = MatrixConnectionInfoTexts[index];
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
