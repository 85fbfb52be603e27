#pragma once
// TkvRadioGroup: a column of choices; a change is logged with the chosen item's text.

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class TkvRadioGroup : public QGroupBox, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvRadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

  void SetItems(const QStringList& items);
  const QStringList& GetItems() const { return fItems; }
  int GetItemIndex() const;
  // Programmatic: not logged, no add-on.
  void SetItemIndex(int index);
  // As if the operator chose the item.
  void Choose(int index);
  void SetOnChangeAddon(std::function<void(TkvRadioGroup* sender, int index)> handler) {
    KvSetHandler(fOnChangeAddon, std::move(handler), Q_FUNC_INFO);
  }

 private:
  QStringList fItems;
  QButtonGroup fGroup;
  std::function<void(TkvRadioGroup*, int)> fOnChangeAddon;
};
