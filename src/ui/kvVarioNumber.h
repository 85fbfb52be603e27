#pragma once
// TkvVarioNumber: a number with arrows; each arrow carries its increment. The value stays
// within [Min, Max] and is shown as "%d".

#include <QWidget>
#include <functional>

#include "kvEvent.h"

class QLabel;
class QPushButton;

class TkvVarioNumber : public QWidget {
  Q_OBJECT
 public:
  explicit TkvVarioNumber(QWidget* parent = nullptr);

  void SetMin(int value);
  void SetMax(int value);
  int GetMin() const { return fMin; }
  int GetMax() const { return fMax; }
  void SetValue(int value);
  int GetValue() const { return fValue; }
  // Adds an arrow that moves the value by its increment (its tag).
  QPushButton* AddArrow(const QString& caption, int increment);
  void SetOnChange(std::function<void(TkvVarioNumber*)> handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  int fMin = 0;
  int fMax = 100;
  int fValue = 0;
  QLabel* fLabel;
  std::function<void(TkvVarioNumber*)> fOnChange;
};
