#pragma once
// TSplashScreen: the picture shown while the console starts, with its progress bar.

#include "kvForm.h"

class QProgressBar;

class TSplashScreen : public TkvForm {
  Q_OBJECT
 public:
  explicit TSplashScreen(QWidget* parent = nullptr);
  void SetProgress(int percent);
  QProgressBar* ProgressBar() const { return fProgress; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap fBackground;
  QProgressBar* fProgress;
};
