#pragma once
// TStatus: the status strip at the bottom of a page. A message replaces the line (mode 0)
// or runs through it as a banner (mode 1); the strip's gradient fades towards the colour
// pair of the message's level. It asks for a paint only when its line or its colours
// change: at rest (fade finished, no banner running) the ticks cost nothing.

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QString>
#include <utility>

#include "kvFrame.h"

class TStatus : public TkvFrame {
  Q_OBJECT
 public:
  static constexpr int kLineLength = 100;
  static constexpr int kLevelCount = 4;

  explicit TStatus(QWidget* parent = nullptr);

  void AddMessage(const QString& text, int level);
  void AddMessage(const QString& text);
  // The line shown: at most 100 characters.
  QString GetMessage() const;
  int GetLevel() const { return fLevel; }
  void SetDisplayMode(int mode) { fDisplayMode = mode; }
  int GetDisplayMode() const { return fDisplayMode; }
  // One step of the fade and, in mode 1, of the banner.
  void OnTimerUpdate();

  std::pair<QColor, QColor> GetGradient() const { return {fStartColor, fEndColor}; }
  static std::pair<QColor, QColor> LevelColors(int level);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString fLine;
  int fLevel = 0;
  bool fFading = false;  // the colours are on their way to the level's (a finished fade costs nothing)
  int fDisplayMode = 0;
  QColor fStartColor;
  QColor fEndColor;
  QColor fFadeFromStart;
  QColor fFadeFromEnd;
  // Built once; the gradient again only when its colours or the strip's width change.
  QFont fFont;
  QLinearGradient fGradient;
  void RebuildGradient();
};
