/*
 * Saves numbered PNG grabs of pages into a folder, one shortly after each page change and
 * optionally on a fixed interval, at most 50 in all.
 */
#include "kvScreenshots.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "kvDispatch.h"

TkvScreenshots::TkvScreenshots(const QString& folder, TkvDispatch* dispatch, QObject* parent)
    : QObject(parent), fFolder(folder), fDispatch(dispatch) {
  QDir().mkpath(folder);
  dispatch->SetOnActivePageChange([this](IkvPage* page) {
    auto* widget = dynamic_cast<QWidget*>(page);
    if (!widget) return;
    // Once the page has drawn itself.
    QPointer<QWidget> target(widget);
    // The 150 ms wait lets the page draw; the QPointer skips a page deleted in the meantime.
    QTimer::singleShot(150, this, [this, target] {
      if (target) Take(dynamic_cast<IkvPage*>(target.data()));
    });
  });
}

void TkvScreenshots::Take(IkvPage* page) {
  auto* widget = dynamic_cast<QWidget*>(page);
  if (!widget || fCount >= kMaxPictures) return;
  // The count rises before saving, so a failed save still uses its number: with fCount 2 and page
  // name "TMain" this gives "03-TMain.png".
  const QString name = QStringLiteral("%1-%2.png").arg(++fCount, 2, 10, QLatin1Char('0')).arg(page->PageName());
  const QString file = QDir(fFolder).filePath(name);
  if (widget->grab().save(file)) std::printf("screenshot %s\n", qUtf8Printable(file));
  std::fflush(stdout);
}

void TkvScreenshots::SetInterval(int ms) {
  if (!fEvery) {
    fEvery = new QTimer(this);
    connect(fEvery, &QTimer::timeout, this, [this] { Take(fDispatch->GetActivePage()); });
  }
  if (ms > 0) fEvery->start(ms);
  else fEvery->stop();
}
