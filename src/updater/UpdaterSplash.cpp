#include "UpdaterSplash.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TUpdaterSplash::TUpdaterSplash(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      fBackground(QStringLiteral(":/updater/SplashScreen_Background")),
      fProgress(new QProgressBar(this)),
      fInformation(new QLabel(this)),
      fOk(new QPushButton(QStringLiteral("OK"), this)),
      fBlink(new QTimer(this)) {
  setGeometry(0, 0, 800, 480);
  setCursor(Qt::BlankCursor);
  fProgress->setGeometry(200, 380, 400, 20);
  fProgress->setRange(0, 100);
  fProgress->setTextVisible(false);
  fInformation->setGeometry(0, 410, 800, 40);
  fInformation->setAlignment(Qt::AlignCenter);
  fInformation->setWordWrap(true);
  fOk->setGeometry(350, 440, 100, 32);
  fOk->hide();
  connect(fOk, &QPushButton::clicked, this, [this] { fOkPressed = true; });
  // The caption blinks bold so that the operator sees the update waits for them.
  fBlink->setInterval(500);
  connect(fBlink, &QTimer::timeout, this, [this] {
    QFont font = fOk->font();
    font.setBold(!font.bold());
    fOk->setFont(font);
  });
}

void TUpdaterSplash::ShowSplash() {
  show();
  QCoreApplication::processEvents();
}

void TUpdaterSplash::SetProgress(int percent) {
  fProgress->setValue(percent);
  QCoreApplication::processEvents();
}

void TUpdaterSplash::SetInformation(const QString& text) {
  fInformation->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QCoreApplication::processEvents();
}

void TUpdaterSplash::WaitForOk() {
  if (!isVisible()) show();
  fOkPressed = false;
  fOk->show();
  fBlink->start();
  // Sleeps until something happens (the blink wakes it every 500 ms at the latest): the
  // form with a time limit never sleeps and would spin a core while the operator reads.
  while (!fOkPressed && isVisible() && !QCoreApplication::closingDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  fBlink->stop();
  fOk->hide();
}

void TUpdaterSplash::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (fBackground.isNull())
    painter.fillRect(rect(), QColor(132, 132, 140));
  else
    painter.drawPixmap(rect(), fBackground);
}
