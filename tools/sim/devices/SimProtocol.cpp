/*
 * Builds, once per family, the variable table the simulator uses from the shared descriptor
 * tables, and supplies the lookups that TSimDevice and the command reader need: request-code
 * matching, report-line formatting, and conversion between per-dimension indices and a flat
 * element number. First-generation arrays name an index row that selects their element;
 * second-generation rows carry dimension sizes instead. The constructor also builds two lookup
 * tables: rows grouped by the first byte of their request code, and, for each index row, the
 * arrays it selects. Each family's protocol is a function-local static, built on first use and
 * shared by every device of that family.
 */
#include "SimProtocol.h"

#include "PavoVarTable.h"
#include "Tern2VarTable.h"
#include "TernVarTable.h"

namespace {

// The size is passed explicitly because a string_view need not end in a null byte.
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

template <std::size_t N>
std::vector<TSimVariable> FirstGenerationVariables(const std::array<TVarDescriptor, N>& table) {
  std::vector<TSimVariable> variables;
  variables.reserve(N);
  for (const TVarDescriptor& row : table) {
    TSimVariable v;
    v.Name = Bytes(row.Name);
    v.Request = Bytes(row.Request);
    v.Answer = Bytes(row.Answer);
    v.Min = row.Min;
    v.Max = row.Max;
    v.Default = row.Default;
    v.ElementCount = row.ArraySize;
    // A negative ArrayIndex marks a plain variable; otherwise it is the row of the index variable
    // that selects the element.
    v.IndexRow = row.ArrayIndex;
    variables.push_back(std::move(v));
  }
  return variables;
}

std::vector<TSimVariable> SecondGenerationVariables() {
  std::vector<TSimVariable> variables;
  variables.reserve(Tern2VarTable.size());
  for (const TDeviceVariableDescriptor& row : Tern2VarTable) {
    TSimVariable v;
    v.Name = Bytes(row.Name);
    v.Request = Bytes(row.Request);
    v.Answer = Bytes(row.Answer);
    v.Min = row.Min;
    v.Max = row.Max;
    v.Default = row.Default;
    v.ElementCount = static_cast<int>(row.Dimensions.ElementCount());
    for (uint16_t size : row.Dimensions) v.Dimensions.push_back(size);
    variables.push_back(std::move(v));
  }
  return variables;
}

}  // namespace

// Each static is built on the first call and lives for the rest of the program, so devices can
// keep a pointer to the returned protocol.
const TSimProtocol& TSimProtocol::Of(TSimFamily family) {
  static const TSimProtocol tern(TSimFamily::Tern);
  static const TSimProtocol pavo(TSimFamily::Pavo);
  static const TSimProtocol tern2(TSimFamily::Tern2);
  switch (family) {
    case TSimFamily::Tern: return tern;
    case TSimFamily::Pavo: return pavo;
    // Tern2 leaves the switch and falls to the final return, as does any value outside the three
    // named families.
    case TSimFamily::Tern2: break;
  }
  return tern2;
}

TSimProtocol::TSimProtocol(TSimFamily family) : fFamily(family) {
  switch (family) {
    case TSimFamily::Tern:
      fVariables = FirstGenerationVariables(TernVarTable);
      fDieseRow = TernVarIndex(TTernVar::DIESE);
      fDevRow = TernVarIndex(TTernVar::DEV);
      break;
    case TSimFamily::Pavo:
      fVariables = FirstGenerationVariables(PavoVarTable);
      fDieseRow = PavoVarIndex(TPavoVar::DIESE);
      fDevRow = PavoVarIndex(TPavoVar::DEV);
      break;
    case TSimFamily::Tern2:
      fVariables = SecondGenerationVariables();
      // A simulated unit runs current firmware: the console's version check finds
      // nothing to update (update version 4.24).
      fVariables[static_cast<size_t>(Tern2VarIndex(TTern2Var::VERUPD))].Default = 4 * 256 + 24;
      fDieseRow = Tern2VarIndex(TTern2Var::DIESE);
      fDevRow = Tern2VarIndex(TTern2Var::DEV);
      break;
  }
  // The model a device of the family reports unless told otherwise: the DEV default of the
  // first generation, the one supported Tern2 model for the second.
  fDefaultModelCode = family == TSimFamily::Tern2 ? 71 : Variable(fDevRow).Default;

  for (int row = 0; row < RowCount(); ++row)
    fRequestsByFirstByte[static_cast<unsigned char>(Variable(row).Request.front())].push_back(row);
  fArraysByIndex.resize(fVariables.size());
  for (int row = 0; row < RowCount(); ++row)
    if (Variable(row).IndexRow >= 0) fArraysByIndex[static_cast<size_t>(Variable(row).IndexRow)].push_back(row);
}

QString TSimProtocol::FamilyName() const {
  switch (fFamily) {
    case TSimFamily::Tern: return QStringLiteral("tern");
    case TSimFamily::Pavo: return QStringLiteral("pavo");
    case TSimFamily::Tern2: break;
  }
  return QStringLiteral("tern2");
}

std::optional<TSimFamily> TSimProtocol::FamilyFromName(const QString& name) {
  const QString lower = name.toLower();
  if (lower == QLatin1String("tern")) return TSimFamily::Tern;
  if (lower == QLatin1String("pavo")) return TSimFamily::Pavo;
  if (lower == QLatin1String("tern2")) return TSimFamily::Tern2;
  return std::nullopt;
}

int TSimProtocol::RowOfName(QByteArrayView name) const {
  for (int row = 0; row < RowCount(); ++row)
    if (Variable(row).Name == name) return row;
  return -1;
}

// Full means the text begins with a whole code, and the first such row in table order wins: with
// codes "AB" and "ABC", the text "ABC1" takes whichever row comes first. Partial means the text is
// a prefix of a longer code and more bytes may complete it; the last such row is kept. Empty text
// returns the default result.
TSimCodeMatch TSimProtocol::MatchRequest(QByteArrayView text) const {
  TSimCodeMatch result;
  if (text.isEmpty()) return result;
  for (int row : fRequestsByFirstByte[static_cast<unsigned char>(text.front())]) {
    const QByteArray& code = Variable(row).Request;
    if (text.size() >= code.size()) {
      if (text.startsWith(code)) return {TSimCodeMatch::Full, row, static_cast<int>(code.size())};
    } else if (QByteArrayView(code).startsWith(text)) {
      result = {TSimCodeMatch::Partial, row, 0};
    }
  }
  return result;
}

QByteArray TSimProtocol::ReportLine(int row, const std::vector<int>& indices, quint16 value) const {
  QByteArray line = Variable(row).Answer;
  // The answer "X" with indices {3,1} and value 7 gives "X3,1,7\r\n".
  for (int index : indices) line += QByteArray::number(index) + ',';
  line += QByteArray::number(value);
  line += "\r\n";
  return line;
}

int TSimProtocol::LinearIndex(int row, const std::vector<int>& indices) const {
  const std::vector<int>& dims = Variable(row).Dimensions;
  if (indices.size() != dims.size()) return -1;
  int linear = 0;
  for (size_t k = 0; k < dims.size(); ++k) {
    if (indices[k] < 0 || indices[k] >= dims[k]) return -1;
    // The order is row-major: with dimensions {4,8}, the indices {3,1} give 3*8+1 = 25. Any index
    // outside its dimension, or a wrong index count, gives -1.
    linear = linear * dims[k] + indices[k];
  }
  return linear;
}

std::vector<int> TSimProtocol::ListIndexOf(int row, int linear) const {
  const std::vector<int>& dims = Variable(row).Dimensions;
  std::vector<int> indices(dims.size());
  // This counts down with k-- > 0 so the unsigned k never wraps. For dimensions {4,8}, 25 gives
  // 25%8 = 1 and then 3%4 = 3, which is {3,1}.
  for (size_t k = dims.size(); k-- > 0;) {
    indices[k] = linear % dims[k];
    linear /= dims[k];
  }
  return indices;
}
