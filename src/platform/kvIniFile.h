#pragma once
// TkvIniFile: an ini document with the Windows rules the console's settings files were
// written for: section and key names ignore letter case, backslashes are plain
// characters (no escapes), a line whose first non-blank character is ';' is a comment,
// names and values are trimmed, and one pair of matching quotes around a value is
// removed. Lines outside a section or without '=' are ignored. When a key appears twice,
// the first value wins. Writing keeps the order of sections and keys.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TkvIniFile {
 public:
  // Replaces the content with the file's; false (and empty) when it cannot be read, is
  // not a regular file or is larger than kMaxDataFileSize (reason in *error).
  bool LoadFromFile(const QString& fileName, QString* error = nullptr);
  // Replaces the content with the given UTF-8 text.
  void LoadFromText(const QByteArray& text);

  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // The key names of a section in file order, each once; empty when there is no such section.
  QStringList Keys(const QString& section) const;

  // True when the names and the value can be written and read back unchanged:
  // no line breaks, no '[' or ']' in a section, no '=' in a key, no leading ';' or '['.
  static bool IsWritable(const QString& section, const QString& key, const QString& value);
  // Sets a value, adding the section or key as needed; false when !IsWritable.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  // False when the value did not exist.
  bool RemoveValue(const QString& section, const QString& key);

  QByteArray ToText() const;
  // Replaces the file atomically: a power cut or a full disk leaves the old file or the
  // new one; a symbolic link or a file that is not regular is never written.
  bool SaveToFile(const QString& fileName, QString* error = nullptr) const;

 private:
  struct TEntry {
    QString Key;
    QString Value;
  };
  // Names are found through a hash of their case-folded spelling, so loading and
  // reading stay linear in the size of the file.
  struct TSection {
    QString Name;
    std::vector<TEntry> Entries;
    QHash<QString, size_t> Index;  // folded key -> position in Entries
  };

  TSection* FindSection(const QString& name);
  const TSection* FindSection(const QString& name) const;
  TSection& AddSection(const QString& name);
  static const TEntry* FindEntry(const TSection& section, const QString& key);

  std::vector<TSection> fSections;
  QHash<QString, size_t> fSectionIndex;  // folded name -> position in fSections
};
