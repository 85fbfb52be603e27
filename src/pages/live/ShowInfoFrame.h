#pragma once
// TShowInfoFrame: a frame of the live page whose programming content comes later. It
// shows what it is about (its title), the current item's description and its source, so
// that an operator sees the selection on the touch display; the selection drives it
// through IkvSelectionFrame.

#include <functional>

#include "kvFrame.h"
#include "kvSelectionFrame.h"

class QLabel;

class TShowInfoFrame : public TkvFrame, public IkvSelectionFrame {
  Q_OBJECT
 public:
  // Describe answers the description and the source of the current item (empty: none).
  using TDescribe = std::function<QPair<QString, QString>()>;
  TShowInfoFrame(const QString& objectName, const QString& title, TDescribe describe, QWidget* parent = nullptr);

  void SetDisplayed(bool value) override { TkvFrame::SetDisplayed(value); }
  bool Displayed() const override { return GetDisplayed(); }
  // Nothing is edited here, so nothing is pending.
  void CheckChange() override {}
  void ActualOnCurrent() override;
  void Select(int direction) override;

  QString DescriptionText() const;
  QString SourceText() const;
  // The caller that steps through the frame's items (Select), when it has some.
  void SetOnSelect(std::function<void(int direction)> handler) { fOnSelect = std::move(handler); }

 private:
  TDescribe fDescribe;
  std::function<void(int direction)> fOnSelect;
  QLabel* fTitle;
  QLabel* fDescription;
  QLabel* fSource;
};
