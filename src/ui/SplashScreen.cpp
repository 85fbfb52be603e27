/*
 * Shows the start-up picture over the whole 800 x 480 display, with a progress bar that start-up
 * code advances through SetProgress. On the console itself the constructor hides the mouse cursor.
 */
#include "SplashScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>

#include "kvCoreVars.h"

TSplashScreen::TSplashScreen(QWidget* parent)
    : TkvForm(parent),
      fBackground(QStringLiteral(":/pictures/SplashScreen_Background.png")),
      fProgress(new QProgressBar(this)) {
  setObjectName(QStringLiteral("SplashScreen"));
  setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  fProgress->setObjectName(QStringLiteral("Progress"));
  // 200 + 400 + 200 = 800, so the bar is centred horizontally near the bottom edge.
  fProgress->setGeometry(200, 380, 400, 20);
  fProgress->setTextVisible(false);
  fProgress->setRange(0, 100);
  if (const TkvCoreVars* coreVars = KvCoreVars()) {
    // Off board, every stacked override cursor is popped, so the normal arrow comes back.
    if (coreVars->GetOnBoard()) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
      while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
}

void TSplashScreen::SetProgress(int percent) {
  // repaint draws at once, where update would wait for the event loop.
  fProgress->setValue(qBound(0, percent, 100));
  fProgress->repaint();
}

void TSplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The dark fill comes first, so the screen stays dark even when the picture failed to load.
  painter.fillRect(rect(), QColor(0x14, 0x17, 0x1C));
  if (!fBackground.isNull()) painter.drawPixmap(rect(), fBackground);
}
