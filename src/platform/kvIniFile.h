#pragma once
// TkvIniFile: an ini document with the Windows rules the console's settings files were
// written for: section and key names ignore letter case, backslashes are plain
// characters (no escapes), a line whose first non-blank character is ';' is a comment,
// names and values are trimmed, and one pair of matching quotes around a value is
// removed. Lines outside a section or without '=' are ignored. When a key appears twice,
// the first value wins. Writing keeps the order of sections and keys.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class TkvIniFile {
 public:
  // Replaces the content with the file's; false (and empty) when it cannot be read.
  bool LoadFromFile(const QString& fileName);
  // Replaces the content with the given UTF-8 text.
  void LoadFromText(const QByteArray& text);

  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

  // True when the names and the value can be written and read back unchanged:
  // no line breaks, no '[' or ']' in a section, no '=' in a key, no leading ';' or '['.
  static bool IsWritable(const QString& section, const QString& key, const QString& value);
  // Sets a value, adding the section or key as needed; false when !IsWritable.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  // False when the value did not exist.
  bool RemoveValue(const QString& section, const QString& key);

  QByteArray ToText() const;
  // Replaces the file atomically: a power cut leaves the old file or the new one.
  bool SaveToFile(const QString& fileName) const;

 private:
  struct TEntry {
    QString Key;
    QString Value;
  };
  struct TSection {
    QString Name;
    std::vector<TEntry> Entries;
  };

  TSection* FindSection(const QString& name);
  const TSection* FindSection(const QString& name) const;

  std::vector<TSection> fSections;
};
