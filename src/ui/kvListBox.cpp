/*
 * Shows a window of fVisibleItemsCount button panels over the item list. The scroll bar's value is
 * the index of the item in the top panel, and Redraw maps panels to items from it. Every change to
 * the items, selection, size or scroll position ends in Redraw.
 */
#include "kvListBox.h"

#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>

#include "kvScrollBar.h"

TkvListBox::TkvListBox(QWidget* parent) : QWidget(parent), fScrollBar(new TkvScrollBar(this)) {
  connect(fScrollBar, &QScrollBar::valueChanged, this, [this] { Redraw(); });
  // Builds the panels for the default count. The scroll bar already exists here, because panel
  // clicks and Redraw read its value.
  SetVisibleItemsCount(fVisibleItemsCount);
}

void TkvListBox::SetVisibleItemsCount(int count) {
  fVisibleItemsCount = qMax(1, count);
  for (QPushButton* panel : fPanels) delete panel;
  fPanels.clear();
  for (int row = 0; row < fVisibleItemsCount; ++row) {
    auto* panel = new QPushButton(this);
    panel->setProperty("listItem", true);
    panel->setCheckable(true);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setObjectName(QStringLiteral("Item%1").arg(row));
    // Each panel keeps its row, and the clicked item is the scroll value plus that row: value 3
    // and row 1 give item 4.
    connect(panel, &QPushButton::clicked, this, [this, row] { ClickItem(fScrollBar->value() + row); });
    fPanels.push_back(panel);
  }
  setMinimumHeight(GetMaxHeight());
  Redraw();
}

void TkvListBox::SetItemHeight(int height) {
  fItemHeight = qMax(40, height);
  setMinimumHeight(GetMaxHeight());
  Redraw();
}

void TkvListBox::Add(const QString& text) {
  fItems << text;
  Redraw();
}

void TkvListBox::Clear() {
  fItems.clear();
  fItemIndex = -1;
  Redraw();
}

void TkvListBox::Exchange(int i, int j) {
  if (i < 0 || i >= GetCount() || j < 0 || j >= GetCount()) throw TkvListIndexError();
  fItems.swapItemsAt(i, j);
  Redraw();
}

QString TkvListBox::GetItem(int i) const {
  if (i < 0 || i >= GetCount()) throw TkvListIndexError();
  return fItems.at(i);
}

void TkvListBox::MoveItemIndex(int step) {
  if (fItems.isEmpty()) return;
  const int previous = fItemIndex;
  // From no selection the step is ignored and item 0 is chosen. Otherwise the target is clamped:
  // with 5 items, index 4 plus 1 stays 4, so no callback runs.
  SetItemIndex(previous < 0 ? 0 : std::clamp(previous + step, 0, int(fItems.size()) - 1));
  if (fItemIndex != previous && fOnItemIndexChange) fOnItemIndexChange(this, fItemIndex);
}

void TkvListBox::SetItemIndex(int index) {
  if (index >= -1 && index < GetCount()) {
    fItemIndex = index;
    // Keep the selection in view.
    if (index >= 0 && index < fScrollBar->value())
      fScrollBar->setValue(index);
    else if (index >= fScrollBar->value() + fVisibleItemsCount)
      fScrollBar->setValue(index - fVisibleItemsCount + 1);
  }
  Redraw();
}

void TkvListBox::ClickItem(int index) {
  // A touch on an empty panel past the last item only redraws, which undoes the check the
  // checkable button gave itself.
  if (index < 0 || index >= GetCount()) {
    Redraw();
    return;
  }
  const int previous = fItemIndex;
  SetItemIndex(index);
  AddToLog(QStringLiteral("OnItemIndexChange"), QStringLiteral("ListBox"), fItems.at(index));
  if (fOnItemClick) fOnItemClick(this, index);
  if (previous != index && fOnItemIndexChange) fOnItemIndexChange(this, index);
}

void TkvListBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Redraw();
}

void TkvListBox::wheelEvent(QWheelEvent* event) {
  // One standard wheel notch is 120 units, so each notch scrolls one item. Turning the wheel up
  // gives a positive delta and lowers the value.
  fScrollBar->setValue(fScrollBar->value() - event->angleDelta().y() / 120);
}

void TkvListBox::Redraw() {
  // hidden is the number of items that don't fit: 8 items in 5 panels give a scroll range of 0 to
  // 3.
  const int hidden = qMax(0, GetCount() - fVisibleItemsCount);
  fScrollBar->setRange(0, hidden);
  fScrollBar->setPageStep(fVisibleItemsCount);
  fScrollBar->setVisible(hidden > 0);
  const int panelWidth = width() - (hidden > 0 ? fScrollBar->width() : 0);
  fScrollBar->setGeometry(width() - fScrollBar->width(), 0, fScrollBar->width(), GetMaxHeight());
  for (int row = 0; row < fVisibleItemsCount; ++row) {
    QPushButton* panel = fPanels[size_t(row)];
    const int item = fScrollBar->value() + row;
    panel->setGeometry(0, row * fItemHeight, panelWidth, fItemHeight);
    panel->setVisible(item < GetCount());
    panel->setText(item < GetCount() ? fItems.at(item) : QString());
    panel->setChecked(item == fItemIndex);
  }
}
