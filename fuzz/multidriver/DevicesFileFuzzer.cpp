// Any bytes as a screen's "Devices.xml", for each device family: a file that loads must
// survive save -> load -> save with the same bytes and the same device count.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "FuzzFile.h"
#include "PavoMultiDriver.h"
#include "Tern2MultiDriver.h"
#include "TernMultiDriver.h"

namespace {

using TGroupFactory = std::function<std::unique_ptr<TkvMultiDriver>()>;

template <class TGroup>
TGroupFactory Factory() {
  return [] { return std::make_unique<TGroup>(); };
}

// The first input byte picks the family as byte % 3: 0 gives Tern2, 1 Tern, 2 Pavo, and 5 Pavo
// again.
const TGroupFactory kFamilies[] = {Factory<TTern2MultiDriver>(), Factory<TTernMultiDriver>(),
                                   Factory<TPavoMultiDriver>()};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Static, so one application object serves every input of the run.
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no byte to choose a family with.
  if (size < 1) return 0;
  const TGroupFactory& make = kFamilies[data[0] % std::size(kFamilies)];
  // Removes files from the previous input so that its saves cannot be read back here.
  KorvaFuzz::ClearFolder();
  const QString input = KorvaFuzz::WriteInput(QStringLiteral("Devices.xml"), data + 1, size - 1);
  const QString first = input + QStringLiteral(".1");
  const QString second = input + QStringLiteral(".2");

  auto loaded = make();
  // A file that does not load is not a fault; only accepted files must round-trip.
  if (!loaded->LoadFromFile(input)) return 0;
  if (!loaded->SaveToFile(first)) KorvaFuzz::Fail("first save");
  // A second, fresh object, so the reload cannot lean on state kept from the first load.
  auto reloaded = make();
  if (!reloaded->LoadFromFile(first)) KorvaFuzz::Fail("its own file not loaded");
  if (reloaded->GetNbDevices() != loaded->GetNbDevices()) KorvaFuzz::Fail("device count");
  if (!reloaded->SaveToFile(second)) KorvaFuzz::Fail("second save");
  // The two saves must match byte for byte; Fail aborts so libFuzzer keeps the input.
  if (KorvaFuzz::ReadBack(first) != KorvaFuzz::ReadBack(second)) KorvaFuzz::Fail("bytes");
  return 0;
}
