/*
 * Logs each switch to a tab with its caption, then calls the change handler; tabs never take
 * keyboard focus.
 */
#include "kvPageControl.h"

#include <QTabBar>

TkvPageControl::TkvPageControl(QWidget* parent) : QTabWidget(parent) {
  tabBar()->setFocusPolicy(Qt::NoFocus);
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index < 0) return;
    AddToLog(QStringLiteral("OnChangeEvent"), QStringLiteral("kvPageControl"), tabText(index));
    if (fOnChange) fOnChange(this, index);
  });
}
