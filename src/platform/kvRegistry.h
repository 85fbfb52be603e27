#pragma once
// The key/value store that keeps what the console PC would keep in its registry (the
// applied updates, start-up entries). Key paths are texts such as
// "Software\BRELLIN\KORVA\ApplyedUpdates"; key paths and value names ignore letter case.
// Integers and booleans are stored as decimal text.

#include <QString>
#include <QStringList>
#include <optional>

class TkvIniFile;

class IkvRegistry {
 public:
  virtual ~IkvRegistry() = default;

  virtual std::optional<QString> ReadValue(const QString& keyPath, const QString& name) = 0;
  // False when the store cannot be written, or when the key path, name or value could
  // not be stored unchanged (line breaks, '=' in a name, ...).
  virtual bool WriteValue(const QString& keyPath, const QString& name, const QString& value) = 0;
  // False when there was no such value.
  virtual bool DeleteValue(const QString& keyPath, const QString& name) = 0;
  // The names of a key's values in the order they were first written; empty when the
  // key has none.
  virtual QStringList ValueNames(const QString& keyPath) = 0;

  QString ReadString(const QString& keyPath, const QString& name, const QString& defaultValue);
  bool WriteString(const QString& keyPath, const QString& name, const QString& value);
  // A value that is not a 32-bit decimal integer gives the default.
  qint32 ReadInteger(const QString& keyPath, const QString& name, qint32 defaultValue);
  bool WriteInteger(const QString& keyPath, const QString& name, qint32 value);
  // Stored as 1 or 0; any other integer but 0 reads as true.
  bool ReadBool(const QString& keyPath, const QString& name, bool defaultValue);
  bool WriteBool(const QString& keyPath, const QString& name, bool value);
  bool ValueExists(const QString& keyPath, const QString& name) { return ReadValue(keyPath, name).has_value(); }
};

// The store as one ini file, "registry.ini" in a folder (the setting [PATH] Registry).
// Every write saves the file at once and atomically; the folder is created when needed.
class TkvIniRegistry : public IkvRegistry {
 public:
  explicit TkvIniRegistry(const QString& folder);

  QString GetFileName() const { return fFileName; }

  std::optional<QString> ReadValue(const QString& keyPath, const QString& name) override;
  bool WriteValue(const QString& keyPath, const QString& name, const QString& value) override;
  bool DeleteValue(const QString& keyPath, const QString& name) override;
  QStringList ValueNames(const QString& keyPath) override;

 private:
  bool Load(TkvIniFile& ini) const;

  QString fFolder;
  QString fFileName;
};
