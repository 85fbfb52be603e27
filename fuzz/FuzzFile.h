#pragma once
// What the file-loading fuzz targets share: the input written as a file in a private
// temporary folder (the loaders read files, never memory), the file read back, and a
// stop that libFuzzer reports as a crash with its input.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace KorvaFuzz {

inline QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The folder emptied of what the last run left (set-aside copies, temporary files).
inline void ClearFolder() {
  QDir dir(Folder().path());
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(name);
}

inline QString WriteInput(const QString& name, const uint8_t* data, size_t size) {
  const QString path = QDir(Folder().path()).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  return path;
}

inline QByteArray ReadBack(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

}  // namespace KorvaFuzz
