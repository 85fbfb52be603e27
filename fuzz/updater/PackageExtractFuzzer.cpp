// Arbitrary bytes as a firmware package: the extractor must never crash and never write
// outside its folder. Each input is unpacked into a fresh folder inside a sandbox
// folder; anything that appears in the sandbox beside it is a fault.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "PackageExtractor.h"

namespace {

qint64 CountEntries(const QString& root) {
  qint64 count = 0;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir sandbox;
  const QString folder = sandbox.filePath(QStringLiteral("TEMP"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  TkvPackageLimits limits;
  limits.MaxEntries = 200;
  limits.MaxBytes = 4 * 1024 * 1024;
  const TkvPackageResult result =
      ExtractPackageData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), folder, limits);
  // Only TEMP itself may exist beside the input's folder, and a refused package leaves it empty.
  if (CountEntries(sandbox.path()) != 1) std::abort();
  if (!result.Ok && CountEntries(folder) != 0) std::abort();
  QDir(folder).removeRecursively();
  return 0;
}
