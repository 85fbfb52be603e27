#pragma once
// TIntegerList: an ordered list of integers, optionally free of duplicates and of
// negative values, with a delimited text form ("/3/1/2/") used in the show files.
// SplitString: the parts of a text between separators.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class TIntegerList {
 public:
  static constexpr QChar kDefaultDelimiter = u'/';

  explicit TIntegerList(bool allowDuplicates = true, bool allowNegatives = true)
      : fAllowDuplicates(allowDuplicates), fAllowNegatives(allowNegatives) {}

  int Count() const { return static_cast<int>(fMyList.size()); }
  bool GetAllowDuplicates() const { return fAllowDuplicates; }
  bool GetAllowNegatives() const { return fAllowNegatives; }
  // The value at Index; -1 for an index out of range.
  qint32 GetItem(int index) const;
  const std::vector<qint32>& GetItems() const { return fMyList; }

  // Appends unless the value breaks the list's rules; true when it was added.
  bool Add(qint32 value);
  // Inserts before Index; an index outside 0..Count-1 appends. Same rules as Add.
  bool Insert(int index, qint32 value);
  // First position of the value, or -1.
  int IndexOf(qint32 value) const;
  // 0 when A = B, otherwise the sign of IndexOf(A) - IndexOf(B).
  int CompareItemIndex(qint32 a, qint32 b) const;
  // Removes every occurrence of the value.
  void Delete(qint32 value);
  void DeleteIndex(int index);
  void SwapIndex(int i, int j);
  void Clear() { fMyList.clear(); }

  // The delimiter, then each value followed by the delimiter: 3, 1, 2 gives "/3/1/2/".
  // A delimiter that is "-" or a digit could not be read back and gives an empty text.
  QString ExportToStr(QChar delimiter = kDefaultDelimiter) const;
  // Reads such a text; its first character is the delimiter and text after the last
  // delimiter is ignored ("/3/1/2" yields 3 and 1). Returns false, with the list empty,
  // when a part between two delimiters is not a 32-bit decimal integer (an empty part
  // included). A text starting with "-" or a digit reads nothing and succeeds.
  bool ImportFromStr(const QString& text);

  bool operator==(const TIntegerList& other) const = default;

 private:
  bool Accepts(qint32 value) const;

  std::vector<qint32> fMyList;
  bool fAllowDuplicates;
  bool fAllowNegatives;
};

// The parts of Text before each occurrence of Separator; with KeepRest a non-empty
// remainder after the last separator is added as the last part. An empty separator
// occurs nowhere.
QStringList SplitString(const QString& text, const QString& separator, bool keepRest);
