/*
 * Keeps the values in a vector in insertion order. Add and Insert pass each value through Accepts,
 * so the duplicate and negative rules hold for values added through them. The text form is written
 * by ExportToStr and read back by ImportFromStr, with the delimiter as its first character.
 */
#include "IntegerList.h"

#include <algorithm>

namespace {

// A minus sign or a digit would be taken as part of a number when the text is read back.
bool CannotDelimit(QChar delimiter) { return delimiter == u'-' || delimiter.isDigit(); }

}  // namespace

bool TIntegerList::Accepts(qint32 value) const {
  if (!fAllowNegatives && value < 0) return false;
  if (!fAllowDuplicates && IndexOf(value) >= 0) return false;
  return true;
}

qint32 TIntegerList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return -1;
  return fMyList[static_cast<size_t>(index)];
}

bool TIntegerList::Add(qint32 value) {
  if (!Accepts(value)) return false;
  fMyList.push_back(value);
  return true;
}

bool TIntegerList::Insert(int index, qint32 value) {
  if (index < 0 || index >= Count()) return Add(value);
  if (!Accepts(value)) return false;
  fMyList.insert(fMyList.begin() + index, value);
  return true;
}

int TIntegerList::IndexOf(qint32 value) const {
  // A negative value can never have been accepted here, so the search is skipped.
  if (!fAllowNegatives && value < 0) return -1;
  const auto it = std::find(fMyList.begin(), fMyList.end(), value);
  return it == fMyList.end() ? -1 : static_cast<int>(it - fMyList.begin());
}

int TIntegerList::CompareItemIndex(qint32 a, qint32 b) const {
  if (a == b) return 0;
  // An absent value counts as index -1, so it orders before every present one: in 3, 1, 2,
  // comparing 7 with 1 gives -1 - 1 = -2, hence -1.
  const int difference = IndexOf(a) - IndexOf(b);
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

void TIntegerList::Delete(qint32 value) {
  fMyList.erase(std::remove(fMyList.begin(), fMyList.end(), value), fMyList.end());
}

void TIntegerList::DeleteIndex(int index) {
  if (index < 0 || index >= Count()) return;
  fMyList.erase(fMyList.begin() + index);
}

void TIntegerList::SwapIndex(int i, int j) {
  if (i < 0 || i >= Count() || j < 0 || j >= Count()) return;
  std::swap(fMyList[static_cast<size_t>(i)], fMyList[static_cast<size_t>(j)]);
}

QString TIntegerList::ExportToStr(QChar delimiter) const {
  if (CannotDelimit(delimiter)) return QString();
  // An empty list still gives the lone delimiter, "/", which ImportFromStr reads back as an empty
  // list.
  QString text(delimiter);
  for (qint32 value : fMyList) {
    text += QString::number(value);
    text += delimiter;
  }
  return text;
}

bool TIntegerList::ImportFromStr(const QString& text) {
  Clear();
  if (text.isEmpty() || CannotDelimit(text.front())) return true;
  const QChar delimiter = text.front();
  // Each part runs from just after one delimiter to the next: in "/3/1/" the first search from 1
  // finds 2, giving the part "3".
  qsizetype partStart = 1;
  for (qsizetype end = text.indexOf(delimiter, partStart); end >= 0; end = text.indexOf(delimiter, partStart)) {
    const QStringView part = QStringView(text).mid(partStart, end - partStart);
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    if (!ok || part.trimmed().isEmpty()) {
      Clear();
      return false;
    }
    // The result of Add is not checked: a value the list's rules refuse is dropped and the import
    // still succeeds.
    Add(value);
    partStart = end + 1;
  }
  return true;
}

QStringList SplitString(const QString& text, const QString& separator, bool keepRest) {
  QStringList parts;
  qsizetype partStart = 0;
  // An empty separator skips the search, so the result is either empty or, with keepRest, the
  // whole non-empty text.
  if (!separator.isEmpty()) {
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, partStart)) {
      parts.append(text.mid(partStart, at - partStart));
      partStart = at + separator.size();
    }
  }
  if (keepRest && partStart < text.size()) parts.append(text.mid(partStart));
  return parts;
}
