/*
 * Reads INI text into sections kept in file order, each with its entries in order and an index
 * from the case-folded key to its position. Sections are indexed by case-folded name the same way.
 * Lookups, writes and removals go through these indexes, and ToText writes the sections and
 * entries back in their stored order. Writes refuse names and values that would read back
 * differently, so a saved file parses into the same content. Files are read and saved through
 * KvReadDataFile and KvSaveDataFile.
 */
#include "kvIniFile.h"

#include <algorithm>

#include "kvDataFile.h"

namespace {

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// Needs two characters and matching ends: "\"a\"" and "'a'" are quoted, "\"a'" and a lone "\"" are
// not.
bool IsQuoted(const QString& text) { return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front(); }

// The spelling under which a name is indexed: the Windows rules ignore letter case.
QString Folded(const QString& name) { return name.toCaseFolded(); }

bool HasLineBreak(const QString& text) {
  // Such a character in a name or value would end the line on reading and start a new one; a NUL
  // is refused alike.
  return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0));
}

}  // namespace

bool TkvIniFile::LoadFromFile(const QString& fileName, QString* error) {
  // Cleared first, so a file that cannot be read leaves the content empty rather than stale.
  fSections.clear();
  fSectionIndex.clear();
  QByteArray text;
  if (!KvReadDataFile(fileName, text, error)) return false;
  LoadFromText(text);
  return true;
}

void TkvIniFile::LoadFromText(const QByteArray& text) {
  fSections.clear();
  fSectionIndex.clear();
  QString content = QString::fromUtf8(text);
  // A leading byte-order mark would otherwise become part of the first line.
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);

  TSection* current = nullptr;
  const auto lines = QStringView(content).split(u'\n');
  for (QStringView rawLine : lines) {
    // Trimming also drops the '\r' of lines that end in CRLF.
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.indexOf(u']');
      // A header without ']' takes the rest of the line as its name: "[Main" gives "Main".
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
      current = FindSection(name);
      // A header seen again adds to the earlier section instead of making a second one.
      if (!current) current = &AddSection(name);
      continue;
    }
    const qsizetype equal = line.indexOf(u'=');
    // Values before the first header, and lines starting with '=', are dropped.
    if (!current || equal <= 0) continue;
    const QString key = line.left(equal).trimmed().toString();
    QString value = line.mid(equal + 1).trimmed().toString();
    if (key.isEmpty()) continue;
    // Only one pair of outer quotes is taken off: "\" a \"" gives " a ".
    if (IsQuoted(value)) value = value.mid(1, value.size() - 2);
    // The first value wins.
    const QString folded = Folded(key);
    if (current->Index.contains(folded)) continue;
    current->Index.insert(folded, current->Entries.size());
    current->Entries.push_back({key, value});
  }
}

TkvIniFile::TSection* TkvIniFile::FindSection(const QString& name) {
  const auto found = fSectionIndex.constFind(Folded(name));
  return found == fSectionIndex.cend() ? nullptr : &fSections[*found];
}

TkvIniFile::TSection& TkvIniFile::AddSection(const QString& name) {
  fSectionIndex.insert(Folded(name), fSections.size());
  fSections.push_back({name, {}, {}});
  return fSections.back();
}

const TkvIniFile::TEntry* TkvIniFile::FindEntry(const TSection& section, const QString& key) {
  const auto found = section.Index.constFind(Folded(key));
  return found == section.Index.cend() ? nullptr : &section.Entries[*found];
}

const TkvIniFile::TSection* TkvIniFile::FindSection(const QString& name) const {
  // The lookup only reads, so the const form reuses the non-const one.
  return const_cast<TkvIniFile*>(this)->FindSection(name);
}

std::optional<QString> TkvIniFile::Value(const QString& section, const QString& key) const {
  const TSection* found = FindSection(section);
  if (!found) return std::nullopt;
  if (const TEntry* entry = FindEntry(*found, key)) return entry->Value;
  return std::nullopt;
}

QString TkvIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  return Value(section, key).value_or(defaultValue);
}

bool TkvIniFile::IsWritable(const QString& section, const QString& key, const QString& value) {
  // A ']' in a section name would end the header early, and outer blanks would be trimmed away on
  // reading.
  if (section.isEmpty() || section.trimmed() != section || section.contains(u']') || HasLineBreak(section))
    return false;
  if (key.isEmpty() || key.trimmed() != key || key.contains(u'=') || HasLineBreak(key)) return false;
  // A key starting with ';' would read as a comment, and one starting with '[' as a section
  // header.
  if (key.front() == u';' || key.front() == u'[') return false;
  return !HasLineBreak(value);
}

bool TkvIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!IsWritable(section, key, value)) return false;
  TSection* found = FindSection(section);
  if (!found) found = &AddSection(section);
  const QString folded = Folded(key);
  const auto indexed = found->Index.constFind(folded);
  if (indexed != found->Index.cend()) {
    // An existing key keeps its first spelling; only its value changes.
    found->Entries[*indexed].Value = value;
    return true;
  }
  found->Index.insert(folded, found->Entries.size());
  found->Entries.push_back({key, value});
  return true;
}

QStringList TkvIniFile::Keys(const QString& section) const {
  QStringList keys;
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries) keys << entry.Key;
  return keys;
}

bool TkvIniFile::RemoveValue(const QString& section, const QString& key) {
  TSection* found = FindSection(section);
  if (!found) return false;
  const auto indexed = found->Index.constFind(Folded(key));
  if (indexed == found->Index.cend()) return false;
  const size_t position = *indexed;
  found->Entries.erase(found->Entries.begin() + qsizetype(position));
  found->Index.erase(indexed);
  // Positions after the removed entry move down by one: with a, b, c at 0, 1, 2, removing b moves
  // c to 1.
  for (auto& at : found->Index)
    if (at > position) --at;
  return true;
}

QByteArray TkvIniFile::ToText() const {
  QString text;
  for (const TSection& section : fSections) {
    // A blank line separates sections; a section without entries is still written as a header.
    if (!text.isEmpty()) text += u'\n';
    text += QLatin1Char('[') + section.Name + QLatin1String("]\n");
    for (const TEntry& entry : section.Entries) {
      // Quotes keep outer blanks and outer quotes, which reading would otherwise strip.
      const bool quote = entry.Value.trimmed() != entry.Value || IsQuoted(entry.Value);
      // Example: " x" is written as "\" x\"", and "\"a\"" as "\"\"a\"\"", which reads back as
      // "\"a\"".
      text += entry.Key + u'=' + (quote ? u'"' + entry.Value + u'"' : entry.Value) + u'\n';
    }
  }
  return text.toUtf8();
}

bool TkvIniFile::SaveToFile(const QString& fileName, QString* error) const {
  // The text is built in full before the save, so only a finished file replaces the old one.
  return KvSaveDataFile(fileName, ToText(), error);
}
