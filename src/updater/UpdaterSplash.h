#pragma once
// The updater's splash window: 800 x 480 at (0, 0), its picture, a progress bar at
// (200, 380) of 400 x 20, an information text centred near the bottom, and an "OK"
// button shown only when the operator must acknowledge something. No mouse cursor.

#include <QWidget>

#include "Updater.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TUpdaterSplash : public QWidget, public IkvUpdaterSplash {
  Q_OBJECT
 public:
  explicit TUpdaterSplash(QWidget* parent = nullptr);

  void ShowSplash() override;
  void SetProgress(int percent) override;
  void SetInformation(const QString& text) override;
  void WaitForOk() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap fBackground;
  QProgressBar* fProgress;
  QLabel* fInformation;
  QPushButton* fOk;
  QTimer* fBlink;
  bool fOkPressed = false;
};
