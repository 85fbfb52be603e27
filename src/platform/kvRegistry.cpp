/*
 * Implements the key/value store: IkvRegistry's typed helpers turn integers and booleans into
 * decimal text on top of the four virtual value methods, and TkvIniRegistry keeps every value in
 * one registry.ini. Each call loads the file afresh into a local TkvIniFile, so nothing is held
 * between calls; writes and deletes load, change and save the whole file.
 */
#include "kvRegistry.h"

#include <QDir>
#include <QFileInfo>

#include "kvIniFile.h"

QString IkvRegistry::ReadString(const QString& keyPath, const QString& name, const QString& defaultValue) {
  return ReadValue(keyPath, name).value_or(defaultValue);
}

bool IkvRegistry::WriteString(const QString& keyPath, const QString& name, const QString& value) {
  return WriteValue(keyPath, name, value);
}

qint32 IkvRegistry::ReadInteger(const QString& keyPath, const QString& name, qint32 defaultValue) {
  const auto value = ReadValue(keyPath, name);
  if (!value) return defaultValue;
  bool isNumber = false;
  // Base 10 refuses hexadecimal text and numbers outside 32 bits, which then give the default.
  const qint32 number = value->toInt(&isNumber, 10);
  return isNumber ? number : defaultValue;
}

bool IkvRegistry::WriteInteger(const QString& keyPath, const QString& name, qint32 value) {
  return WriteValue(keyPath, name, QString::number(value));
}

bool IkvRegistry::ReadBool(const QString& keyPath, const QString& name, bool defaultValue) {
  const auto value = ReadValue(keyPath, name);
  if (!value) return defaultValue;
  bool isNumber = false;
  const qint32 number = value->toInt(&isNumber, 10);
  return isNumber ? number != 0 : defaultValue;
}

bool IkvRegistry::WriteBool(const QString& keyPath, const QString& name, bool value) {
  return WriteInteger(keyPath, name, value ? 1 : 0);
}

TkvIniRegistry::TkvIniRegistry(const QString& folder)
    : fFolder(folder), fFileName(QDir(folder).filePath(QStringLiteral("registry.ini"))) {}

// A missing file counts as an empty store, so the first write creates it.
bool TkvIniRegistry::Load(TkvIniFile& ini) const {
  // A store that exists but cannot be read is never replaced by an empty one.
  return ini.LoadFromFile(fFileName) || !QFileInfo::exists(fFileName);
}

std::optional<QString> TkvIniRegistry::ReadValue(const QString& keyPath, const QString& name) {
  TkvIniFile ini;
  // Reads ignore a failed load: an unreadable file reads as an empty one, with every value
  // missing.
  ini.LoadFromFile(fFileName);
  return ini.Value(keyPath, name);
}

bool TkvIniRegistry::WriteValue(const QString& keyPath, const QString& name, const QString& value) {
  // Checked before the folder is created, so a value that cannot be stored changes nothing on
  // disk.
  if (!TkvIniFile::IsWritable(keyPath, name, value)) return false;
  if (!QDir().mkpath(fFolder)) return false;
  TkvIniFile ini;
  if (!Load(ini)) return false;
  return ini.WriteString(keyPath, name, value) && ini.SaveToFile(fFileName);
}

bool TkvIniRegistry::DeleteValue(const QString& keyPath, const QString& name) {
  TkvIniFile ini;
  if (!Load(ini)) return false;
  // When the value is absent, nothing is saved.
  return ini.RemoveValue(keyPath, name) && ini.SaveToFile(fFileName);
}

QStringList TkvIniRegistry::ValueNames(const QString& keyPath) {
  TkvIniFile ini;
  ini.LoadFromFile(fFileName);
  return ini.Keys(keyPath);
}
