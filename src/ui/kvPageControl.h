#pragma once
// TkvPageControl: tabbed pages; a tab change is logged with the tab's caption.

#include <QTabWidget>
#include <functional>

#include "kvCustomControl.h"
#include "kvEvent.h"

class TkvPageControl : public QTabWidget, public TkvLoggedControl {
  Q_OBJECT
 public:
  explicit TkvPageControl(QWidget* parent = nullptr);
  void SetOnChange(std::function<void(TkvPageControl* sender, int index)> handler) { KvSetHandler(fOnChange, std::move(handler), Q_FUNC_INFO); }

 private:
  std::function<void(TkvPageControl*, int)> fOnChange;
};
