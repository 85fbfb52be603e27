/*
 * Fixes a vertical scroll bar at kWidth pixels wide, without keyboard focus.
 */
#include "kvScrollBar.h"

TkvScrollBar::TkvScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  setFocusPolicy(Qt::NoFocus);
  setFixedWidth(kWidth);
}
