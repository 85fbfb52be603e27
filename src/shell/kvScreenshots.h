#pragma once
// TkvScreenshots: writes a picture of every page as it becomes active ("01-TSplashScreen.png",
// "02-TMain.png", ...) to a folder: the run command's record of a headless rehearsal.

#include <QObject>
#include <QString>

class IkvPage;
class TkvDispatch;

class TkvScreenshots : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxPictures = 50;

  TkvScreenshots(const QString& folder, TkvDispatch* dispatch, QObject* parent = nullptr);
  // Takes the picture of a page now.
  void Take(IkvPage* page);
  int Count() const { return fCount; }

 private:
  QString fFolder;
  int fCount = 0;
};
