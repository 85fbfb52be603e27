#pragma once
// TkvListItem, TkvList: the named items of the show model in owning lists with a
// current item, each list stored as one XML file (see kvXml.h for the conventions).
//
// Every list descendant says which item class its section holds by overriding
// CreateItem(). Lists of a fixed size (48 sources, 90 presets, ...) also give the
// content each position has at creation, and always hold that many items: a position
// missing from a file gets its creation content.

#include <QDomElement>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "kvEvent.h"

class TkvListItem {
 public:
  explicit TkvListItem(const QString& name = QString()) : fName(name) {}
  virtual ~TkvListItem() = default;

  // Copies the name; descendants copy their own fields when Source is of their class.
  virtual void Assign(const TkvListItem& source) { fName = source.fName; }

  const QString& GetName() const { return fName; }
  virtual void SetName(const QString& value) { fName = value; }
  bool GetSelected() const { return fSelected; }
  void SetSelected(bool value) { fSelected = value; }

  // Writes the stored properties into a new child Name of Node, or into Node itself
  // when Name is empty (an in-place rewrite: elements the class no longer writes stay).
  void WriteObject(const QString& name, QDomElement node) const;
  // Reads each property from the child of its key, the property's default on any error.
  virtual void ReadObject(const QDomElement& node) = 0;

 protected:
  TkvListItem(const TkvListItem&) = default;
  TkvListItem& operator=(const TkvListItem&) = default;

  virtual void WriteProperties(QDomElement node) const = 0;

  QString fName;
  bool fSelected = false;  // multiple selection of screens; not stored
};

class TkvList {
 public:
  using TNotifyEvent = std::function<void(TkvList* sender)>;

  explicit TkvList(const QString& sectionName) : fSectionName(sectionName) {}
  virtual ~TkvList() = default;
  TkvList(const TkvList&) = delete;
  TkvList& operator=(const TkvList&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // The item, or none for an index out of range.
  TkvListItem* GetItem(int index) const;
  // The current item, or none.
  TkvListItem* GetCurrent() const { return GetItem(fItemIndex); }
  int GetItemIndex() const { return fItemIndex; }
  // Accepted for -1..Count-1 only (nothing happens otherwise, no callback either); the
  // two callbacks run around the change even when the value stays the same.
  virtual void SetItemIndex(int value);
  bool ItemIndexInBoundaries() const { return fItemIndex >= 0 && fItemIndex < Count(); }
  int GetFirstItemIndexSelected() const;

  // The list takes ownership; returns the item.
  virtual TkvListItem* Add(std::unique_ptr<TkvListItem> item);
  // Inserts before Index (appends for an index out of range); a current item stays current.
  virtual TkvListItem* Insert(int index, std::unique_ptr<TkvListItem> item);
  // Frees every item; no item is current afterwards.
  virtual void Clear();
  // Frees the item at Index. Deleting the current item leaves none current; deleting
  // one before it keeps the same item current.
  virtual void Delete(int index);
  // Frees every item Drop selects, in one pass; the current item stays current unless it
  // is dropped. Returns the number of items freed.
  int DeleteIf(const std::function<bool(int index, const TkvListItem& item)>& drop);
  // Copies every item of Other (same list class) into this list, replacing its items.
  void Assign(const TkvList& other);

  // False, with the list unchanged, when the file is missing, unreadable or foreign.
  // FileName becomes the list's file in every case.
  virtual bool LoadFromFile(const QString& fileName);
  // Writes the whole list to FileName (which becomes the list's file), replacing the
  // file atomically. False, with the reason in *error, when nothing could be written.
  virtual bool SaveToFile(const QString& fileName, QString* error = nullptr);
  // Rewrites one item in the list's file and leaves the other items of the file as they
  // are. When the file cannot take the item in place (missing, unreadable, foreign, or
  // too short to hold it where loading looks for it) the whole list is saved instead,
  // so an edit is never lost. True when the item reached the file.
  bool SaveItemToFile(int index);
  // The same for several items at once, in one read and one write of the file.
  bool SaveItemsToFile(const QList<int>& indexes);

  const QString& GetFilePathName() const { return fFilePathName; }
  void SetFilePathName(const QString& value);
  const QString& GetSectionName() const { return fSectionName; }
  void SetOnBeforeItemIndexChange(TNotifyEvent handler) { KvSetHandler(fOnBeforeItemIndexChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnAfterItemIndexChange(TNotifyEvent handler) { KvSetHandler(fOnAfterItemIndexChange, std::move(handler), Q_FUNC_INFO); }

 protected:
  // A new item of the section's class with the class defaults, or none when the
  // section holds no items of a known class.
  virtual std::unique_ptr<TkvListItem> CreateItem() const = 0;
  // The size of a fixed-size list, or -1 when the list grows and shrinks freely.
  virtual int GetFixedCount() const { return -1; }
  // The item at that position when the list is created.
  virtual std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const;
  // Fills the list with the creation content of every position of a fixed-size list;
  // descendants call it from their constructor.
  void CreateDefaultItems();

 private:
  bool SaveItemsInPlace(const QList<int>& indexes);
  // The item's properties as text, for telling whether it changed since it was written.
  QString ItemText(int index) const;
  void ForgetWrittenFile();

  QString fSectionName;
  std::vector<std::unique_ptr<TkvListItem>> fItems;
  int fItemIndex = -1;
  TNotifyEvent fOnBeforeItemIndexChange;
  TNotifyEvent fOnAfterItemIndexChange;
  QString fFilePathName;
  // What this list last wrote to its file: the file's bytes, and the text of each item it
  // wrote in place since (none for an item whose text is not known). While the file still
  // holds exactly those bytes, saving an item whose text did not change has nothing to
  // write: selecting on a live show saves the current preset every time, and rewriting
  // and committing an unchanged file would cost milliseconds each time.
  QByteArray fWrittenBytes;
  std::vector<QString> fWrittenItems;
};

// A list of one item class, with typed access.
template <class TItem>
class TkvListOf : public TkvList {
 public:
  using TkvList::TkvList;

  TItem* GetItem(int index) const { return static_cast<TItem*>(TkvList::GetItem(index)); }
  TItem* GetCurrent() const { return static_cast<TItem*>(TkvList::GetCurrent()); }

 protected:
  std::unique_ptr<TkvListItem> CreateItem() const override { return std::make_unique<TItem>(); }
};
