#pragma once
// TkvComboBox: a button showing the chosen item that drops a list box to choose from.
// A choice is logged with the item's text.

#include <QWidget>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class QPushButton;
class TkvListBox;

class TkvComboBox : public QWidget, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvComboBox(QWidget* parent = nullptr);

  void Add(const QString& text);
  void Clear();
  void SetItemIndex(int index);
  int GetItemIndex() const;
  QString GetItem(int index) const;
  int GetCount() const;
  void SetDropped(bool value);
  bool GetDropped() const;
  // As if the operator chose the item in the dropped list.
  void Choose(int index);
  void SetOnChange(std::function<void(TkvComboBox*, int)> handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  void Refresh();

  QPushButton* fButton;
  TkvListBox* fList;
  std::function<void(TkvComboBox*, int)> fOnChange;
};
