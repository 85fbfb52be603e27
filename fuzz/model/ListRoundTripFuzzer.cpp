// Any bytes loaded into each list of the show model: whatever was accepted must survive
// save -> load -> save with the same bytes and the same item count.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "FuzzFile.h"
#include "kvElement.h"
#include "kvInput.h"
#include "kvOutput.h"
#include "kvPreset.h"
#include "kvShow.h"
#include "kvSource.h"
#include "kvTally.h"
#include "kvUser.h"

namespace {

using TListFactory = std::function<std::unique_ptr<TkvList>()>;

template <class TList>
TListFactory Factory() {
  return [] { return std::make_unique<TList>(); };
}

const TListFactory kLists[] = {Factory<TkvInputList>(),  Factory<TkvElementList>(), Factory<TkvTallyList>(),
                               Factory<TkvSourceList>(), Factory<TkvShowList>(),    Factory<TkvUserList>(),
                               Factory<TkvPresetList>(), Factory<TkvOutputList>()};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  // A plain password read from a file is hashed at the next save; the cheapest cost
  // keeps the runs fast and changes nothing in what is written around it.
  KvSetPasswordCost(TkvPasswordCost::Fastest);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TListFactory& make = kLists[data[0] % std::size(kLists)];
  KorvaFuzz::ClearFolder();
  const QString input = KorvaFuzz::WriteInput(QStringLiteral("input.xml"), data + 1, size - 1);
  const QString first = input + QStringLiteral(".1");
  const QString second = input + QStringLiteral(".2");

  auto loaded = make();
  if (!loaded->LoadFromFile(input)) return 0;
  if (!loaded->SaveToFile(first)) KorvaFuzz::Fail("first save");

  auto reloaded = make();
  if (!reloaded->LoadFromFile(first)) KorvaFuzz::Fail("its own file not loaded");
  if (reloaded->Count() != loaded->Count()) KorvaFuzz::Fail("item count");
  if (!reloaded->SaveToFile(second)) KorvaFuzz::Fail("second save");
  if (KorvaFuzz::ReadBack(first) != KorvaFuzz::ReadBack(second)) KorvaFuzz::Fail("bytes");
  return 0;
}
