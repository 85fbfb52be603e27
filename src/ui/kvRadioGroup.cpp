/*
 * Shows a string list as exclusive radio buttons whose group ids equal their indices in fItems. A
 * click and Choose both re-check the item, log its text and call the add-on, while SetItemIndex
 * only checks it.
 */
#include "kvRadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

TkvRadioGroup::TkvRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  new QVBoxLayout(this);
  fGroup.setExclusive(true);
  connect(&fGroup, &QButtonGroup::idClicked, this, [this](int id) { Choose(id); });
}

void TkvRadioGroup::SetItems(const QStringList& items) {
  // Old buttons are taken out of the group and deleted before the new ones get ids 0..n-1, so ids
  // never collide with stale buttons.
  for (QAbstractButton* button : fGroup.buttons()) {
    fGroup.removeButton(button);
    delete button;
  }
  fItems = items;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items.at(i), this);
    button->setFocusPolicy(Qt::NoFocus);
    fGroup.addButton(button, i);
    layout()->addWidget(button);
  }
}

int TkvRadioGroup::GetItemIndex() const { return fGroup.checkedId(); }

void TkvRadioGroup::SetItemIndex(int index) {
  // An index with no button, such as -1 or one past the end, leaves the check as it was.
  if (QAbstractButton* button = fGroup.button(index)) button->setChecked(true);
}

void TkvRadioGroup::Choose(int index) {
  if (index < 0 || index >= fItems.size()) return;
  // Re-select from a clear state so the chosen item is the one shown.
  fGroup.setExclusive(false);
  for (QAbstractButton* button : fGroup.buttons()) button->setChecked(false);
  fGroup.setExclusive(true);
  SetItemIndex(index);
  AddToLog(QStringLiteral("OnChangeEvent"), QStringLiteral("kvRadioGroup"), fItems.at(index));
  if (fOnChangeAddon) fOnChangeAddon(this, index);
}
