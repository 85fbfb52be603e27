#pragma once
// TkvButton: the toolkit's button. A click is logged, then the page's add-on runs with the
// button disabled (a nested dialog cannot click it twice), then the button takes its
// forced enabled state again.

#include <QPushButton>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class TkvButton : public QPushButton, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvButton(const QString& caption = QString(), QWidget* parent = nullptr);

  void SetOnClickAddon(std::function<void(TkvButton* sender)> handler) { KvSetHandler(fOnClickAddon, std::move(handler), Q_FUNC_INFO); }
  // The enabled state the button returns to after a click; also applied at once.
  void SetForceEnabled(bool value);
  bool GetForceEnabled() const { return fForceEnabled; }
  // Clicks the button as the operator would.
  void Click() { OnClicked(); }

 private:
  void OnClicked();

  bool fForceEnabled = true;
  bool fInClick = false;
  std::function<void(TkvButton*)> fOnClickAddon;
};
