/*
 * Keeps a preset as two fixed-length strings: one character per element for membership, and two
 * decimal digits per element holding the source index plus one. Accessors check element and source
 * ranges before touching the strings, and reading normalises both strings to their exact length,
 * so indexing never runs past the end. Element sources are looked up in the show reached through
 * KvSourceContext. After a show loads, the list rebuilds empty depth lists from element and source
 * types and writes back only the presets that changed.
 */
#include "kvPreset.h"

#include <QSet>

#include "kvSource.h"
#include "kvSourceContext.h"
#include "kvXml.h"

namespace {

constexpr int kMembershipLength = TkvPreset::kElementCount;
// The source string holds kSourceDigits characters per element, twice the membership length.
constexpr int kSourceLength = TkvPreset::kElementCount * TkvPreset::kSourceDigits;

QString PresetName(int index) { return QStringLiteral("Preset %1").arg(index + 1); }

// Exactly one "1" or "0" per element; anything else is "0".
QString NormalisedMembership(const QString& text) {
  // Starts all '0', then copies the '1's that fit: "1x1" becomes "101" followed by zeros, and text
  // past the element count is cut.
  QString membership(kMembershipLength, u'0');
  for (int i = 0; i < kMembershipLength && i < text.size(); ++i)
    if (text[i] == u'1') membership[i] = u'1';
  return membership;
}

// Exactly two digits per element; a pair that is not two digits is no source.
QString NormalisedSources(const QString& text) {
  QString sources(kSourceLength, u'0');
  // Steps by pairs; a pair with any non-digit stays "00" and a lone last character is dropped, so
  // "0a12" gives "0012" followed by zeros.
  for (int i = 0; i + 1 < kSourceLength && i + 1 < text.size(); i += 2) {
    const QChar high = text[i];
    const QChar low = text[i + 1];
    if (high >= u'0' && high <= u'9' && low >= u'0' && low <= u'9') {
      sources[i] = high;
      sources[i + 1] = low;
    }
  }
  return sources;
}

}  // namespace

TkvPreset::TkvPreset()
    : TkvListItem(QStringLiteral("Preset")),
      fElementInPresetString(kMembershipLength, u'0'),
      fSourceNumberString(kSourceLength, u'0') {}

void TkvPreset::Assign(const TkvListItem& source) {
  if (const auto* other = dynamic_cast<const TkvPreset*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

bool TkvPreset::GetElementInPreset(int element) const {
  return element >= 0 && element < kElementCount && fElementInPresetString[element] == u'1';
}

void TkvPreset::SetElementInPreset(int element, bool value) {
  if (element >= 0 && element < kElementCount) fElementInPresetString[element] = value ? u'1' : u'0';
}

qint32 TkvPreset::GetSourceNumber(int element) const {
  if (element < 0 || element >= kElementCount) return -1;
  const int at = element * kSourceDigits;
  // Every path that sets this string leaves only digits, so digitValue is 0..9 here: "07" gives
  // 0·10+7−1 = 6, and "00" gives −1, no source.
  return fSourceNumberString[at].digitValue() * 10 + fSourceNumberString[at + 1].digitValue() - 1;
}

void TkvPreset::SetSourceNumber(int element, qint32 source) {
  // Sources −1..98 map to "00".."99", all that two digits hold; −1 clears the element's source,
  // and source 6 is stored as "07".
  if (element < 0 || element >= kElementCount || source < -1 || source > 98) return;
  const QString digits = QStringLiteral("%1").arg(source + 1, kSourceDigits, 10, QLatin1Char('0'));
  fSourceNumberString.replace(element * kSourceDigits, kSourceDigits, digits);
}

int TkvPreset::GetElementCount() const { return static_cast<int>(fElementInPresetString.count(u'1')); }

int TkvPreset::GetFirstElementIndex() const { return GetNextElementIndex(-1); }

int TkvPreset::GetNextElementIndex(int after) const {
  // After = −1 starts from element 0; the last element has no successor, so values from
  // kElementCount−1 up return −1 at once. With membership "0101…", the first is 1 and the next
  // after 1 is 3.
  if (after < -1 || after > kElementCount - 2) return -1;
  for (int element = after + 1; element < kElementCount; ++element)
    if (GetElementInPreset(element)) return element;
  return -1;
}

TkvSource* TkvPreset::GetElementSrc(int element) const {
  const IkvSourceContext* context = KvSourceContext();
  TkvSourceList* sources = context ? context->GetShowSources() : nullptr;
  const qint32 source = GetSourceNumber(element);
  // A source index past the show's source count gives none, even when its digits came from a file.
  if (!sources || source < 0 || source >= TkvSourceList::kSourceCount) return nullptr;
  return sources->GetItem(source);
}

int TkvPreset::CheckSourceUsed(qint32 source) const {
  int used = 0;
  for (int element = 0; element < kElementCount; ++element)
    if (GetElementInPreset(element) && GetSourceNumber(element) == source) ++used;
  return used;
}

int TkvPreset::GetNbSourcesFromMatrix(qint32 matrixId) const {
  // A set counts each source once: two elements fed by source 4 of the same matrix count 1.
  QSet<qint32> fromMatrix;
  for (int element = 0; element < kElementCount; ++element) {
    if (!GetElementInPreset(element)) continue;
    const TkvSource* source = GetElementSrc(element);
    if (source && source->UseMatrix() && source->GetMatrixId() == matrixId)
      fromMatrix.insert(GetSourceNumber(element));
  }
  return static_cast<int>(fromMatrix.size());
}

// Unlike Assign, this leaves the name, selection, preset status and ElementStatus as they are.
void TkvPreset::CopyFrom(const TkvPreset& source) {
  fDuration = source.fDuration;
  fCurrentElementIndex = source.fCurrentElementIndex;
  fCurrentElementOffset = source.fCurrentElementOffset;
  fElementInPresetString = source.fElementInPresetString;
  fSourceNumberString = source.fSourceNumberString;
  fLiveElementDepth = source.fLiveElementDepth;
  fLogoElementDepth = source.fLogoElementDepth;
}

// Preset status and ElementStatus are left as they are.
void TkvPreset::Clear(int index) {
  SetName(PresetName(index));
  fDuration = 0;
  fCurrentElementIndex = -1;
  fCurrentElementOffset = 0;
  fElementInPresetString = QString(kMembershipLength, u'0');
  fSourceNumberString = QString(kSourceLength, u'0');
  fLiveElementDepth.Clear();
  fLogoElementDepth.Clear();
}

bool TkvPreset::RebuildDepthLists(const TkvElementList& elements, const TkvSourceList* sources) {
  const auto typeOf = [&](int element) {
    const TkvElement* item = elements.GetItem(element);
    return item ? item->GetElementType() : aetUndefined;
  };
  // None for source −1, since GetItem gives none out of range, or without a source list; a nullopt
  // never equals stLive or stLogo.
  const auto sourceTypeOf = [&](int element) -> std::optional<TkvSourceType> {
    const qint32 source = GetSourceNumber(element);
    const TkvSource* item = sources && source < TkvSourceList::kSourceCount ? sources->GetItem(source) : nullptr;
    if (!item) return std::nullopt;
    return item->GetSType();
  };
  bool hasPipOrLayer = false;
  for (int element = GetFirstElementIndex(); element >= 0; element = GetNextElementIndex(element))
    hasPipOrLayer = hasPipOrLayer || typeOf(element) == aetPip || typeOf(element) == aetLayer;
  // Without PIPs or layers both depth lists stay as they are and false is returned.
  if (!hasPipOrLayer) return false;

  bool rebuilt = false;
  // Inserting each element at the front leaves the highest index first.
  if (fLiveElementDepth.Count() == 0) {
    for (int element = GetFirstElementIndex(); element >= 0; element = GetNextElementIndex(element))
      if (typeOf(element) == aetPip) fLiveElementDepth.Insert(0, element);
    for (int element = GetFirstElementIndex(); element >= 0; element = GetNextElementIndex(element))
      if (typeOf(element) == aetLayer && sourceTypeOf(element) == stLive) fLiveElementDepth.Insert(0, element);
    // Counts as rebuilt only when something was added; layers without a source add to neither
    // list.
    rebuilt = fLiveElementDepth.Count() > 0;
  }
  if (fLogoElementDepth.Count() == 0) {
    for (int element = GetFirstElementIndex(); element >= 0; element = GetNextElementIndex(element))
      if (typeOf(element) == aetLayer && sourceTypeOf(element) == stLogo) fLogoElementDepth.Insert(0, element);
    rebuilt = rebuilt || fLogoElementDepth.Count() > 0;
  }
  return rebuilt;
}

// The current element index and offset and the preset status are not written, so they do not
// survive a save and load.
void TkvPreset::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteText(node, QStringLiteral("ElementInPresetString"), fElementInPresetString);
  KvWriteText(node, QStringLiteral("SourceNumberString"), fSourceNumberString);
  KvWriteInt(node, QStringLiteral("Duration"), fDuration);
  KvWriteIntegerList(node, QStringLiteral("LiveElementDepth"), fLiveElementDepth);
  KvWriteIntegerList(node, QStringLiteral("LogoElementDepth"), fLogoElementDepth);
}

void TkvPreset::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  // A missing name falls back to "Preset", without the number default creation gives.
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Preset")));
  // Missing text reads as empty, which normalises to all '0': no elements and no sources.
  fElementInPresetString = NormalisedMembership(KvReadText(node, QStringLiteral("ElementInPresetString"), {}));
  fSourceNumberString = NormalisedSources(KvReadText(node, QStringLiteral("SourceNumberString"), {}));
  fDuration = KvReadUInt(node, QStringLiteral("Duration"), 0);
  KvReadIntegerList(node, QStringLiteral("LiveElementDepth"), fLiveElementDepth);
  KvReadIntegerList(node, QStringLiteral("LogoElementDepth"), fLogoElementDepth);
}

// Filled with kPresetCount defaults here, in the most derived constructor, so CreateDefaultItems
// reaches this class's overrides.
TkvPresetList::TkvPresetList() : TkvListOf(QStringLiteral("Presets")) { CreateDefaultItems(); }

std::unique_ptr<TkvListItem> TkvPresetList::CreateDefaultItem(int index) const {
  auto preset = std::make_unique<TkvPreset>();
  preset->SetName(PresetName(index));
  return preset;
}

void TkvPresetList::Reset(int index) {
  if (TkvPreset* preset = GetItem(index)) preset->Clear(index);
}

void TkvPresetList::Reset() {
  for (int i = 0; i < Count(); ++i) Reset(i);
}

int TkvPresetList::RebuildDepthLists(const TkvElementList& elements, const TkvSourceList* sources) {
  QList<int> rebuilt;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->RebuildDepthLists(elements, sources)) rebuilt.append(i);
  // Rebuilt presets are saved together in one read and one write of the file; nothing is written
  // when none was rebuilt.
  if (!rebuilt.isEmpty()) SaveItemsToFile(rebuilt);
  return static_cast<int>(rebuilt.size());
}
