#include "LineAssembler.h"

#include <cstring>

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

qsizetype TLineAssembler::FindLineEnd() const {
  // A plain scan for CR: a general substring search sets up tables on every call, which
  // costs more than the short lines of a read-back themselves.
  const char* const begin = fData.constData();
  const char* const end = begin + fData.size();
  for (const char* from = begin + fStart; from < end;) {
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', std::size_t(end - from)));
    if (!cr || cr + 1 >= end) return -1;
    if (cr[1] == '\n') return cr - begin;
    from = cr + 1;
  }
  return -1;
}

bool TLineAssembler::TakeLine(QByteArray& line) {
  const qsizetype end = FindLineEnd();
  if (end < 0) return false;
  line = fData.mid(fStart, end - fStart);
  fStart = end + 2;
  if (fStart == fData.size()) Clear();
  return true;
}

bool TLineAssembler::TakeLine(QByteArrayView& line) {
  const qsizetype end = FindLineEnd();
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
