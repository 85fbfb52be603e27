#include "kvIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

bool IsQuoted(const QString& text) { return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front(); }

bool HasLineBreak(const QString& text) {
  return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0));
}

}  // namespace

bool TkvIniFile::LoadFromFile(const QString& fileName) {
  fSections.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  LoadFromText(file.readAll());
  return true;
}

void TkvIniFile::LoadFromText(const QByteArray& text) {
  fSections.clear();
  QString content = QString::fromUtf8(text);
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);

  TSection* current = nullptr;
  const auto lines = QStringView(content).split(u'\n');
  for (QStringView rawLine : lines) {
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.indexOf(u']');
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
      current = FindSection(name);
      if (!current) {
        fSections.push_back({name, {}});
        current = &fSections.back();
      }
      continue;
    }
    const qsizetype equal = line.indexOf(u'=');
    if (!current || equal <= 0) continue;
    const QString key = line.left(equal).trimmed().toString();
    QString value = line.mid(equal + 1).trimmed().toString();
    if (key.isEmpty()) continue;
    if (IsQuoted(value)) value = value.mid(1, value.size() - 2);
    const bool known = std::any_of(current->Entries.begin(), current->Entries.end(),
                                   [&](const TEntry& e) { return e.Key.compare(key, Qt::CaseInsensitive) == 0; });
    if (!known) current->Entries.push_back({key, value});  // the first value wins
  }
}

TkvIniFile::TSection* TkvIniFile::FindSection(const QString& name) {
  for (TSection& section : fSections)
    if (section.Name.compare(name, Qt::CaseInsensitive) == 0) return &section;
  return nullptr;
}

const TkvIniFile::TSection* TkvIniFile::FindSection(const QString& name) const {
  return const_cast<TkvIniFile*>(this)->FindSection(name);
}

std::optional<QString> TkvIniFile::Value(const QString& section, const QString& key) const {
  const TSection* found = FindSection(section);
  if (!found) return std::nullopt;
  for (const TEntry& entry : found->Entries)
    if (entry.Key.compare(key, Qt::CaseInsensitive) == 0) return entry.Value;
  return std::nullopt;
}

QString TkvIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  return Value(section, key).value_or(defaultValue);
}

bool TkvIniFile::IsWritable(const QString& section, const QString& key, const QString& value) {
  if (section.isEmpty() || section.trimmed() != section || section.contains(u']') || HasLineBreak(section))
    return false;
  if (key.isEmpty() || key.trimmed() != key || key.contains(u'=') || HasLineBreak(key)) return false;
  if (key.front() == u';' || key.front() == u'[') return false;
  return !HasLineBreak(value);
}

bool TkvIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!IsWritable(section, key, value)) return false;
  TSection* found = FindSection(section);
  if (!found) {
    fSections.push_back({section, {}});
    found = &fSections.back();
  }
  for (TEntry& entry : found->Entries) {
    if (entry.Key.compare(key, Qt::CaseInsensitive) == 0) {
      entry.Value = value;
      return true;
    }
  }
  found->Entries.push_back({key, value});
  return true;
}

bool TkvIniFile::RemoveValue(const QString& section, const QString& key) {
  TSection* found = FindSection(section);
  if (!found) return false;
  auto& entries = found->Entries;
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const TEntry& e) { return e.Key.compare(key, Qt::CaseInsensitive) == 0; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

QByteArray TkvIniFile::ToText() const {
  QString text;
  for (const TSection& section : fSections) {
    if (!text.isEmpty()) text += u'\n';
    text += QLatin1Char('[') + section.Name + QLatin1String("]\n");
    for (const TEntry& entry : section.Entries) {
      // Quotes keep outer blanks and outer quotes, which reading would otherwise strip.
      const bool quote = entry.Value.trimmed() != entry.Value || IsQuoted(entry.Value);
      text += entry.Key + u'=' + (quote ? u'"' + entry.Value + u'"' : entry.Value) + u'\n';
    }
  }
  return text.toUtf8();
}

bool TkvIniFile::SaveToFile(const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = ToText();
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
