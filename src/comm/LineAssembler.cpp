#include "LineAssembler.h"

void TLineAssembler::Append(QByteArrayView data) {
  Compact();
  const qsizetype nul = data.indexOf('\0');
  if (nul < 0) {
    fData.append(data);
    return;
  }
  for (char c : data)
    if (c != '\0') fData.append(c);
}

bool TLineAssembler::TakeLine(QByteArray& line) {
  const qsizetype end = fData.indexOf("\r\n", fStart);
  if (end < 0) return false;
  line = fData.mid(fStart, end - fStart);
  fStart = end + 2;
  if (fStart == fData.size()) Clear();
  return true;
}

bool TLineAssembler::TakeLine(QByteArrayView& line) {
  const qsizetype end = fData.indexOf("\r\n", fStart);
  if (end < 0) return false;
  line = QByteArrayView(fData).sliced(fStart, end - fStart);
  // The text stays where it is (the view points into it) until the next Append compacts.
  fStart = end + 2;
  return true;
}

qsizetype TLineAssembler::KeepLast(qsizetype count) {
  const qsizetype excess = PendingSize() - qMax<qsizetype>(0, count);
  if (excess <= 0) return 0;
  fStart += excess;
  Compact();
  return excess;
}

void TLineAssembler::Clear() {
  fData.clear();
  fStart = 0;
}

void TLineAssembler::Compact() {
  if (fStart == 0) return;
  fData.remove(0, fStart);
  fStart = 0;
}
