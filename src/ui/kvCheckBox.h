#pragma once
// TkvCheckBox: a check box whose clicks are logged.

#include <QCheckBox>
#include <functional>

#include "kvCustomControl.h"

class TkvCheckBox : public QCheckBox, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
  void SetOnClickAddon(std::function<void(TkvCheckBox*)> handler) { fOnClickAddon = std::move(handler); }

 private:
  std::function<void(TkvCheckBox*)> fOnClickAddon;
};
