/*
 * Enumerates and checks the elements of a variable from the sizes of its dimensions, and builds
 * the probe device for a family. Tern and Pavo wrap their driver in TProbeComDevice, with
 * functions that name and accept model codes through the family's model table; Tern2 has its own
 * device class.
 */
#include "ProbeDevice.h"

#include "PavoComDriver.h"
#include "PavoConsts.h"
#include "ProbeComDevice.h"
#include "ProbeTern2Device.h"
#include "TernComDriver.h"
#include "TernConsts.h"

namespace {

// The explicit length means the view need not end in a null character.
QString Text(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

}  // namespace

std::vector<TProbeElement> TProbeDevice::Elements(int var) const {
  const std::vector<int> dimensions = Variable(var).Dimensions;
  std::vector<TProbeElement> elements;
  TProbeElement element(dimensions.size(), 0);
  // A dimension of size zero or less gives no elements at all.
  for (int size : dimensions)
    if (size <= 0) return elements;
  // Row-major: the last index runs fastest.
  while (true) {
    elements.push_back(element);
    int k = int(element.size()) - 1;
    while (k >= 0 && ++element[std::size_t(k)] >= dimensions[std::size_t(k)]) element[std::size_t(k--)] = 0;
    if (k < 0) break;
  }
  return elements;
}

bool TProbeDevice::IsElementOf(int var, const TProbeElement& element) const {
  const std::vector<int> dimensions = Variable(var).Dimensions;
  // The element must have one index per dimension, each within its size.
  if (element.size() != dimensions.size()) return false;
  for (std::size_t k = 0; k < element.size(); ++k)
    if (element[k] < 0 || element[k] >= dimensions[k]) return false;
  return true;
}

std::unique_ptr<TProbeDevice> CreateProbeDevice(TProbeFamily family) {
  switch (family) {
    case TProbeFamily::Tern:
      return std::make_unique<TProbeComDevice>(
          std::make_unique<TTernComDriver>(),
          TProbeComDevice::TFamily{TTernComDriver::kDevVar,
                                   [](int code) { return Text(TernModel(ConvertDevsToTernGamme(code)).Name); },
                                   [](int code) { return TernModel(ConvertDevsToTernGamme(code)).Supported; }});
    case TProbeFamily::Pavo:
      return std::make_unique<TProbeComDevice>(
          std::make_unique<TPavoComDriver>(),
          TProbeComDevice::TFamily{TPavoComDriver::kDevVar,
                                   [](int code) { return Text(PavoModel(ConvertDevsToPavoGamme(code)).Name); },
                                   [](int code) { return PavoModel(ConvertDevsToPavoGamme(code)).Supported; }});
    case TProbeFamily::Tern2:
      return std::make_unique<TProbeTern2Device>();
  }
  // Reached only for a value outside the enum.
  return nullptr;
}
