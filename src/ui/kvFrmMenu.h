#pragma once
// TkvFrmMenu: the 800 x 60 menu bar at the top of a page: three menu buttons, the product
// logos and the console clock.

#include "kvFrame.h"

class QLabel;
class TkvButton;

class TkvFrmMenu : public TkvFrame {
  Q_OBJECT
 public:
  explicit TkvFrmMenu(QWidget* parent = nullptr);

  TkvButton* Btn0;
  TkvButton* Btn1;
  TkvButton* Btn2;
  QLabel* MakerLogo;
  QLabel* KorvaLogo;
  QLabel* Clock;

  // Rewrites the clock only when the text changes.
  void SetClockText(const QString& text);
};
