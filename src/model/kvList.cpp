#include "kvList.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <typeinfo>
#include <vector>

#include "kvDataFile.h"
#include "kvXml.h"

void TkvListItem::WriteObject(const QString& name, QDomElement node) const {
  if (name.isEmpty()) {
    WriteProperties(node);
    return;
  }
  QDomElement child = node.ownerDocument().createElement(name);
  node.appendChild(child);
  WriteProperties(child);
}

TkvListItem* TkvList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return fItems[static_cast<size_t>(index)].get();
}

void TkvList::SetItemIndex(int value) {
  if (value < -1 || value > Count() - 1) return;
  if (fOnBeforeItemIndexChange) fOnBeforeItemIndexChange(this);
  fItemIndex = value;
  if (fOnAfterItemIndexChange) fOnAfterItemIndexChange(this);
}

int TkvList::GetFirstItemIndexSelected() const {
  for (int i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->GetSelected()) return i;
  return -1;
}

TkvListItem* TkvList::Add(std::unique_ptr<TkvListItem> item) {
  if (!item) return nullptr;
  fItems.push_back(std::move(item));
  return fItems.back().get();
}

TkvListItem* TkvList::Insert(int index, std::unique_ptr<TkvListItem> item) {
  if (!item) return nullptr;
  if (index < 0 || index >= Count()) return Add(std::move(item));
  TkvListItem* inserted = fItems.insert(fItems.begin() + index, std::move(item))->get();
  if (index <= fItemIndex) ++fItemIndex;  // the same item stays current
  return inserted;
}

void TkvList::Clear() {
  fItems.clear();
  SetItemIndex(-1);
}

void TkvList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  if (index == fItemIndex) SetItemIndex(-1);
  fItems.erase(fItems.begin() + index);
  if (index < fItemIndex) --fItemIndex;  // the same item stays current
}

int TkvList::DeleteIf(const std::function<bool(int index, const TkvListItem& item)>& drop) {
  std::vector<bool> dropped(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) dropped[i] = drop(int(i), *fItems[i]);
  if (ItemIndexInBoundaries() && dropped[size_t(fItemIndex)]) SetItemIndex(-1);
  const TkvListItem* current = GetCurrent();
  size_t kept = 0;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (dropped[i]) continue;
    if (fItems[i].get() == current) fItemIndex = int(kept);
    if (kept != i) fItems[kept] = std::move(fItems[i]);
    ++kept;
  }
  const int count = int(fItems.size() - kept);
  fItems.resize(kept);
  return count;
}

void TkvList::Assign(const TkvList& other) {
  if (&other == this || typeid(other) != typeid(*this)) return;
  fItems.clear();
  for (const auto& item : other.fItems) {
    std::unique_ptr<TkvListItem> copy = CreateItem();
    if (!copy) continue;
    copy->Assign(*item);
    fItems.push_back(std::move(copy));
  }
  fItemIndex = -1;
  SetItemIndex(other.fItemIndex < Count() ? other.fItemIndex : -1);
}

std::unique_ptr<TkvListItem> TkvList::CreateDefaultItem(int) const { return CreateItem(); }

void TkvList::CreateDefaultItems() {
  fItems.clear();
  fItemIndex = -1;
  for (int i = 0; i < GetFixedCount(); ++i) Add(CreateDefaultItem(i));
}

namespace {
// Whether Tag is "Item" followed by Index in decimal, as KvItemName writes it.
bool IsItemName(const QString& tag, int index) {
  if (!tag.startsWith(QLatin1String("Item"))) return false;
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", index);
  return tag.size() == 4 + length && QStringView(tag).mid(4) == QLatin1String(digits, length);
}
}  // namespace

void TkvList::SetFilePathName(const QString& value) {
  if (value != fFilePathName) ForgetWrittenFile();
  fFilePathName = value;
}

void TkvList::ForgetWrittenFile() {
  fWrittenBytes.clear();
  fWrittenItems.clear();
}

QString TkvList::ItemText(int index) const {
  QDomDocument document;
  QDomElement node = document.createElement(KvItemName(index));
  document.appendChild(node);
  fItems[static_cast<size_t>(index)]->WriteObject(QString(), node);
  return document.toString(-1);
}

bool TkvList::LoadFromFile(const QString& fileName) {
  ForgetWrittenFile();
  fFilePathName = fileName;
  if (!QFileInfo::exists(fileName)) return false;
  QDomDocument document;
  if (!KvLoadDocument(fileName, document)) return false;
  const QDomElement section = KvGetSection(document, fSectionName);
  if (section.isNull()) return false;

  // The first child of each name is the one an item is read from. Files this program
  // wrote hold Item0, Item1, ... in order: while the children follow that order, child k
  // is item k (no earlier child can carry its name); the first child out of order sends
  // every later look-up through an index of the names.
  std::vector<QDomElement> ordered;
  QHash<QString, QDomElement> children;
  int childCount = 0;
  bool inOrder = true;
  for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (inOrder && IsItemName(child.tagName(), childCount)) {
      ordered.push_back(child);
    } else {
      if (inOrder) {
        inOrder = false;
        for (const QDomElement& earlier : ordered) children.insert(earlier.tagName(), earlier);
      }
      if (!children.contains(child.tagName())) children.insert(child.tagName(), child);
    }
    ++childCount;
  }
  const auto itemNode = [&](int k) {
    return k < int(ordered.size()) ? ordered[size_t(k)] : children.value(KvItemName(k));
  };

  Clear();
  const int fixedCount = GetFixedCount();
  if (fixedCount >= 0) {
    for (int k = 0; k < fixedCount; ++k) {
      const QDomElement node = itemNode(k);
      std::unique_ptr<TkvListItem> item = node.isNull() ? CreateDefaultItem(k) : CreateItem();
      if (item && !node.isNull()) item->ReadObject(node);
      Add(std::move(item));
    }
    return true;
  }
  // A free list holds the items Item0 .. Item<N-1> that the file has, N being the
  // number of children of the section; a missing number leaves no gap.
  for (int k = 0; k < childCount; ++k) {
    const QDomElement node = itemNode(k);
    if (node.isNull()) continue;
    std::unique_ptr<TkvListItem> item = CreateItem();
    if (!item) continue;
    item->ReadObject(node);
    Add(std::move(item));
  }
  return true;
}

bool TkvList::SaveToFile(const QString& fileName, QString* error) {
  if (fileName.isEmpty()) {
    if (error) *error = QStringLiteral("no file name");
    return false;
  }
  ForgetWrittenFile();
  fFilePathName = fileName;
  QDomDocument document = KvNewDocument(fSectionName);
  const QDomElement section = KvGetSection(document, fSectionName);
  for (int i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->WriteObject(KvItemName(i), section);
  const QByteArray bytes = KvDocumentBytes(document);
  if (!KvSaveDataFile(fileName, bytes, error)) return false;
  fWrittenBytes = bytes;
  return true;
}

bool TkvList::SaveItemToFile(int index) { return SaveItemsToFile({index}); }

bool TkvList::SaveItemsToFile(const QList<int>& indexes) {
  if (fFilePathName.isEmpty() || indexes.isEmpty()) return false;
  for (int index : indexes)
    if (index < 0 || index >= Count()) return false;
  if (SaveItemsInPlace(indexes)) return true;
  return SaveToFile(fFilePathName);
}

// Rewrites the items "Item"+index of the file in place. Refuses (false, file untouched)
// whenever loading the result would not find every one of them. Writes nothing when the
// file holds what this list last wrote and none of the items changed since.
bool TkvList::SaveItemsInPlace(const QList<int>& indexes) {
  QByteArray bytes;
  if (!KvReadDataFile(fFilePathName, bytes)) return false;
  // Someone else wrote the file (or it never was ours): what this list knew of it is void.
  if (fWrittenBytes.isEmpty() || bytes != fWrittenBytes) ForgetWrittenFile();
  std::vector<QString> texts;
  texts.reserve(static_cast<size_t>(indexes.size()));
  bool unchanged = !fWrittenBytes.isEmpty();
  for (int index : indexes) {
    texts.push_back(ItemText(index));
    const size_t k = static_cast<size_t>(index);
    unchanged = unchanged && k < fWrittenItems.size() && fWrittenItems[k] == texts.back();
  }
  if (unchanged) return true;

  QDomDocument document;
  if (!KvParseDocument(bytes, document)) return false;
  QDomElement section = KvGetSection(document, fSectionName);
  if (section.isNull()) return false;

  // Loading looks for Item<k> for the positions of a fixed-size list, and for k below
  // the number of children of the section otherwise.
  const int fixedCount = GetFixedCount();
  const auto loadFinds = [fixedCount](int index, int childCount) {
    return index < (fixedCount >= 0 ? fixedCount : childCount);
  };
  QList<int> ascending = indexes;
  std::sort(ascending.begin(), ascending.end());
  for (int index : ascending) {
    const QString itemName = KvItemName(index);
    const int childCount = KvCountChildren(section);
    QDomElement node = section.firstChildElement(itemName);
    if (!node.isNull() && loadFinds(index, childCount)) {
      fItems[static_cast<size_t>(index)]->WriteObject(QString(), node);
    } else if (node.isNull() && loadFinds(index, childCount + 1)) {
      fItems[static_cast<size_t>(index)]->WriteObject(itemName, section);
    } else {
      return false;
    }
  }
  const QByteArray written = KvDocumentBytes(document);
  if (!KvSaveDataFile(fFilePathName, written)) return false;
  fWrittenBytes = written;
  for (size_t k = 0; k < texts.size(); ++k) {
    const size_t index = static_cast<size_t>(indexes[static_cast<qsizetype>(k)]);
    if (fWrittenItems.size() <= index) fWrittenItems.resize(index + 1);
    fWrittenItems[index] = texts[k];
  }
  return true;
}
