#pragma once
// What a simulated device knows of its family's protocol, built from the same tables as the
// console's drivers: the variables with their codes, ranges and shapes, how a command stream
// is split, and how the device reports a value.
//
// First generation (Tern, Pavo): "128H" sets, "H" queries; arrays follow the device's own
// index variable; reports are "HP128\r\n".
// Second generation (Tern2): "2,1,13iK" sets element (2, 1), "2,1iK" queries it; reports are
// "iK2,1,13\r\n".

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

enum class TSimFamily { Tern, Pavo, Tern2 };

struct TSimVariable {
  QByteArray Name;
  QByteArray Request;
  QByteArray Answer;
  quint16 Min = 0;
  quint16 Max = 0;
  quint16 Default = 0;
  int ElementCount = 1;
  std::vector<int> Dimensions;  // second generation; empty for a scalar
  int IndexRow = -1;            // first generation: the index variable of an array, else -1
};

// Result of matching the start of a stream against the request codes.
struct TSimCodeMatch {
  enum TKind { None, Partial, Full } Kind = None;
  int Row = -1;
  int Length = 0;
};

class TSimProtocol {
 public:
  static const TSimProtocol& Of(TSimFamily family);

  TSimFamily Family() const { return fFamily; }
  bool IsSecondGeneration() const { return fFamily == TSimFamily::Tern2; }
  QString FamilyName() const;
  static std::optional<TSimFamily> FamilyFromName(const QString& name);

  const std::vector<TSimVariable>& Variables() const { return fVariables; }
  const TSimVariable& Variable(int row) const { return fVariables[static_cast<size_t>(row)]; }
  int RowCount() const { return static_cast<int>(fVariables.size()); }
  int RowOfName(QByteArrayView name) const;  // -1 when unknown

  int DieseRow() const { return fDieseRow; }
  int DevRow() const { return fDevRow; }
  quint16 DefaultModelCode() const { return fDefaultModelCode; }
  // First generation: the arrays that an index variable selects, in table order.
  const std::vector<int>& ArraysIndexedBy(int indexRow) const { return fArraysByIndex[static_cast<size_t>(indexRow)]; }

  // Matches the request code at the start of text. Request codes are prefix-free, so at most
  // one code matches; Partial means text is the beginning of a code and more bytes may follow.
  TSimCodeMatch MatchRequest(QByteArrayView text) const;

  // The report line of one element: "HP128\r\n" or "iK2,1,13\r\n".
  QByteArray ReportLine(int row, const std::vector<int>& indices, quint16 value) const;

  // Row-major element number of a second-generation list index; -1 when invalid.
  int LinearIndex(int row, const std::vector<int>& indices) const;
  std::vector<int> ListIndexOf(int row, int linear) const;

 private:
  explicit TSimProtocol(TSimFamily family);

  TSimFamily fFamily;
  std::vector<TSimVariable> fVariables;
  std::vector<std::vector<int>> fArraysByIndex;
  std::array<std::vector<int>, 256> fRequestsByFirstByte;  // rows whose request code starts so
  int fDieseRow = -1;
  int fDevRow = -1;
  quint16 fDefaultModelCode = 0;
};
