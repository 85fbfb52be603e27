/*
 * Builds the fixed menu bar. Three buttons sit side by side from the left and two logos sit on the
 * right. A clock label starts hidden and takes the first logo's place, from x 545 and 120 wide.
 * The buttons and labels are public members, so callers wire them up.
 */
#include "kvFrmMenu.h"

#include <QLabel>
#include <QPixmap>

#include "kvButton.h"

namespace {
// Makes a centred logo label and scales the picture to 44 px high, which fits the 44 px slot that
// every caller gives it.
QLabel* Logo(const QString& resource, const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  const QPixmap picture(resource);  // a missing picture leaves the place empty
  if (!picture.isNull()) label->setPixmap(picture.scaledToHeight(44, Qt::SmoothTransformation));
  label->setAlignment(Qt::AlignCenter);
  return label;
}
}  // namespace

TkvFrmMenu::TkvFrmMenu(QWidget* parent) : TkvFrame(parent) {
  setObjectName(QStringLiteral("Menu"));
  setFixedSize(800, 60);
  Btn0 = new TkvButton(QString(), this);
  Btn1 = new TkvButton(QString(), this);
  Btn2 = new TkvButton(QString(), this);
  int x = 0;
  for (TkvButton* button : {Btn0, Btn1, Btn2}) {
    // x steps by 180, so x / 180 gives 0, 1 and 2 and the names Btn0, Btn1 and Btn2. The buttons
    // sit at x 0, 180 and 360.
    button->setObjectName(QStringLiteral("Btn%1").arg(x / 180));
    button->setGeometry(x, 0, 180, 59);
    x += 180;
  }
  KorvaLogo = Logo(QStringLiteral(":/pictures/Menu_KORVALogo.png"), QStringLiteral("KorvaLogo"), this);
  KorvaLogo->setGeometry(545, 8, 120, 44);
  MakerLogo = Logo(QStringLiteral(":/pictures/Menu_MakerLogo.png"), QStringLiteral("MakerLogo"), this);
  MakerLogo->setGeometry(670, 8, 120, 44);
  Clock = new QLabel(QStringLiteral("00:00:00"), this);
  Clock->setObjectName(QStringLiteral("Clock"));
  Clock->setAlignment(Qt::AlignCenter);
  Clock->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: #F0A020;"));
  Clock->setGeometry(545, 0, 120, 60);
  Clock->hide();
}

void TkvFrmMenu::SetClockText(const QString& text) {
  if (Clock->text() != text) Clock->setText(text);
}
