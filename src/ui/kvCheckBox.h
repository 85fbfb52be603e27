/*
 * Declares a check box that reports each click to the user-action log and then hands it to the
 * page's add-on, if one is set.
 */
#pragma once
// TkvCheckBox: a check box whose clicks are logged.

#include <QCheckBox>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class TkvCheckBox : public QCheckBox, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
  void SetOnClickAddon(std::function<void(TkvCheckBox*)> handler) { KvSetHandler(fOnClickAddon, std::move(handler), Q_FUNC_INFO); }

 private:
  std::function<void(TkvCheckBox*)> fOnClickAddon;
};
