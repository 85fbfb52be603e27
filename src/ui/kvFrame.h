#pragma once
// TkvFrame: the base of every reusable panel of a page. The page forwards console events
// to its frames, and a frame to its own controls and inner frames.

#include <QFrame>

class QObject;
class TKeyboardEvent;
class TkvCoreVars;

class TkvFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TkvFrame(QWidget* parent = nullptr);

  virtual void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event);
  // Shows or hides the frame and every inner frame.
  void SetDisplayed(bool value);
  bool GetDisplayed() const { return FDisplayed; }
  // Propagated to every inner frame.
  void SetCoreVars(TkvCoreVars* coreVars);
  TkvCoreVars* GetCoreVars() const { return fCoreVars; }

 protected:
  TkvCoreVars* fCoreVars = nullptr;

 private:
  bool FDisplayed = true;
};
