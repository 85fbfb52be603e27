#pragma once
// TkvListBox: a list of large item panels with its own scroll bar, for touch. An item
// click selects the item, is logged, runs the click callback, and runs the item-change
// callback only when the selection really changed.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <vector>

#include "kvCustomControl.h"
#include "kvEvent.h"

class QPushButton;
class TkvScrollBar;

// A list position that does not exist.
class TkvListIndexError : public std::out_of_range {
 public:
  TkvListIndexError() : std::out_of_range("List index out of bounds.") {}
};

class TkvListBox : public QWidget, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvListBox(QWidget* parent = nullptr);

  void Add(const QString& text);
  void Clear();
  // Both throw TkvListIndexError for a bad index.
  void Exchange(int i, int j);
  QString GetItem(int i) const;
  int GetCount() const { return int(fItems.size()); }
  // Accepted only for -1 <= index < count; the list is redrawn in any case.
  void SetItemIndex(int index);
  int GetItemIndex() const { return fItemIndex; }

  void SetVisibleItemsCount(int count);
  int GetVisibleItemsCount() const { return fVisibleItemsCount; }
  void SetItemHeight(int height);
  int GetItemHeight() const { return fItemHeight; }
  int GetMaxHeight() const { return fVisibleItemsCount * fItemHeight; }

  // As if the operator touched the item.
  void ClickItem(int index);
  // The console's Up (-1) and Down (+1): the selection moves by Step and stops at either
  // end; from no selection it goes to the first item. The item-change callback runs when
  // the selection really changed.
  void MoveItemIndex(int step);
  void SetOnItemClick(std::function<void(TkvListBox*, int)> handler) {
    KvSetHandler(fOnItemClick, std::move(handler), Q_FUNC_INFO);
  }
  void SetOnItemIndexChange(std::function<void(TkvListBox*, int)> handler) {
    KvSetHandler(fOnItemIndexChange, std::move(handler), Q_FUNC_INFO);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Redraw();

  QStringList fItems;
  int fItemIndex = -1;
  int fVisibleItemsCount = 5;
  int fItemHeight = 56;
  std::vector<QPushButton*> fPanels;
  TkvScrollBar* fScrollBar;
  std::function<void(TkvListBox*, int)> fOnItemClick;
  std::function<void(TkvListBox*, int)> fOnItemIndexChange;
};
