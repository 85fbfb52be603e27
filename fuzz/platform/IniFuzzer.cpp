// Any bytes as the program settings file: every setting is read without a fault, and the
// ini text the document writes reads back to the same text.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "kvIniFile.h"
#include "kvProgramSettings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));

  const TkvProgramSettings settings = TkvProgramSettings::FromText(text, QStringLiteral("/base"));
  (void)settings.OnBoard();
  (void)settings.DataPath();
  (void)settings.UsbPath();
  (void)settings.ComPort();
  (void)settings.ComDevice(3);
  (void)settings.NetworkInterface();
  (void)settings.NmcliPath();
  (void)settings.XrandrPath();
  (void)settings.RegistryPath();
  (void)settings.ReadInteger(QStringLiteral("RUN"), QStringLiteral("On_Board"), 7);

  TkvIniFile ini;
  ini.LoadFromText(text);
  const QByteArray written = ini.ToText();
  TkvIniFile reread;
  reread.LoadFromText(written);
  if (reread.ToText() != written) KorvaFuzz::Fail("ini text");
  return 0;
}
