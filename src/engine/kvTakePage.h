#pragma once
// What the take engine needs of the live page that drives it: where it reports, what
// the operator has selected, and the console's T-bar. The page implements it; the
// engine holds no widget.

#include <QString>

class IkvTakePage {
 public:
  virtual ~IkvTakePage() = default;

  // The status bar: a text and its level (0 information, 1 warning, 2 error).
  virtual void SetStatusText(const QString& text, int level) = 0;
  // The take's progress shows on the page, its lights and displays.
  virtual void UpdateDisplay() = 0;
  // A trigger acts on the selection as the operator left it: pending edits end first.
  virtual void OnBeforeSelectionChange() = 0;
  // The page is showing a show (console T-bar events count only then).
  virtual bool InShow() const = 0;
  // The bargraph follows the T-bar while a T-bar take may run.
  virtual void SetBargraphActive(bool active) = 0;
  // The T-bar's position as the console last reported it (0..1024).
  virtual int GetTBarPosition() = 0;
  // The joystick's pending movement is dropped when a take starts.
  virtual void ClearJoyMovingIncrement() = 0;

  // Several screens are edited at once (the screens' own selection says which).
  virtual bool GetMultiScreenEdit() const = 0;
  // Makes the screen current (when it is not) and puts the preset on its preview.
  virtual void SelectPresetOnPreview(int screen, int preset) = 0;
};
