#pragma once
// TkvScrollBar: a vertical scroll bar wide enough for a gloved finger.

#include <QScrollBar>

class TkvScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  static constexpr int kWidth = 48;
  explicit TkvScrollBar(QWidget* parent = nullptr);
};
