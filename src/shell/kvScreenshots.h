#pragma once
// TkvScreenshots: writes a picture of every page as it becomes active ("01-TSplashScreen.png",
// "02-TMain.png", ...) to a folder: the run command's record of a headless rehearsal.

#include <QObject>
#include <QString>

class IkvPage;
class QTimer;
class TkvDispatch;

class TkvScreenshots : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxPictures = 50;

  TkvScreenshots(const QString& folder, TkvDispatch* dispatch, QObject* parent = nullptr);
  // Takes the picture of a page now.
  void Take(IkvPage* page);
  // Also takes the active page's picture every ms (a page that changes by itself, such as
  // the live page while the demo player runs); 0 stops.
  void SetInterval(int ms);
  int Count() const { return fCount; }

 private:
  QString fFolder;
  TkvDispatch* fDispatch;
  QTimer* fEvery = nullptr;
  int fCount = 0;
};
