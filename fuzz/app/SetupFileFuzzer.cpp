// Any bytes as "Setup.xml": a file that loads must survive save -> load -> save with the
// same bytes; a file that does not load is set aside, never left to be overwritten.
#include <QFileInfo>
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "kvSetup.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KorvaFuzz::ClearFolder();
  const QString input = KorvaFuzz::WriteInput(QStringLiteral("Setup.xml"), data, size);
  const QString first = input + QStringLiteral(".1");
  const QString second = input + QStringLiteral(".2");

  TkvSetup loaded;
  if (!loaded.LoadFromFile(input)) {
    if (QFileInfo::exists(input)) KorvaFuzz::Fail("a broken file left in place");
    return 0;
  }
  if (!loaded.SaveToFile(first)) KorvaFuzz::Fail("first save");
  TkvSetup reloaded;
  if (!reloaded.LoadFromFile(first)) KorvaFuzz::Fail("its own file not loaded");
  if (!reloaded.SaveToFile(second)) KorvaFuzz::Fail("second save");
  if (KorvaFuzz::ReadBack(first) != KorvaFuzz::ReadBack(second)) KorvaFuzz::Fail("bytes");
  return 0;
}
