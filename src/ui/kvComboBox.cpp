/*
 * Builds the combo box from a button and a list box that drops as a separate popup window. The
 * button toggles the list. Choosing an item closes the list, sets the index, refreshes the
 * caption, logs the item's text and calls fOnChange. Add, Clear and SetItemIndex only refresh the
 * caption; they neither log nor call the handler.
 */
#include "kvComboBox.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "kvListBox.h"

TkvComboBox::TkvComboBox(QWidget* parent) : QWidget(parent), fButton(new QPushButton(this)), fList(new TkvListBox) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fButton);
  fButton->setFocusPolicy(Qt::NoFocus);
  // The dropped list floats above the page.
  fList->setParent(this, Qt::Popup | Qt::FramelessWindowHint);
  fList->SetVisibleItemsCount(5);
  fList->SetOnItemClick([this](TkvListBox*, int index) { Choose(index); });
  connect(fButton, &QPushButton::clicked, this, [this] { SetDropped(!GetDropped()); });
  Refresh();
}

void TkvComboBox::Add(const QString& text) {
  fList->Add(text);
  Refresh();
}

void TkvComboBox::Clear() {
  fList->Clear();
  Refresh();
}

void TkvComboBox::SetItemIndex(int index) {
  fList->SetItemIndex(index);
  Refresh();
}

int TkvComboBox::GetItemIndex() const { return fList->GetItemIndex(); }
QString TkvComboBox::GetItem(int index) const { return fList->GetItem(index); }
int TkvComboBox::GetCount() const { return fList->GetCount(); }
bool TkvComboBox::GetDropped() const { return fList->isVisible(); }

void TkvComboBox::SetDropped(bool value) {
  if (value == GetDropped()) return;
  if (value) {
    // The list is at least 200 pixels wide and hangs just below the button.
    fList->setFixedWidth(qMax(width(), 200));
    fList->move(mapToGlobal(QPoint(0, height())));
    fList->show();
  } else {
    fList->hide();
  }
}

void TkvComboBox::Choose(int index) {
  // Indexes outside the list are ignored: the list stays open and nothing is logged.
  if (index < 0 || index >= GetCount()) return;
  SetDropped(false);
  fList->SetItemIndex(index);
  Refresh();
  AddToLog(QStringLiteral("OnListItemIndexChange"), QStringLiteral("ComboBox"), fList->GetItem(index));
  if (fOnChange) fOnChange(this, index);
}

void TkvComboBox::Refresh() {
  const int index = fList->GetItemIndex();
  // The caption is the chosen item plus a down triangle; with no choice (index below 0) it is the
  // triangle alone.
  fButton->setText(index >= 0 ? fList->GetItem(index) + QStringLiteral("  \u25BE") : QStringLiteral("\u25BE"));
}
