#pragma once
// TkvFormConfig: the base of the pages that edit settings. Showing the page reads the
// values in (Retrieve) and keeps them (SaveOldSettings); closing it puts them back unless
// it closed with OK (RestoreOldSettings), then hands the values on (Apply).

#include "kvForm.h"

class IkvConsoleOutput;

class TkvFormConfig : public TkvForm {
  Q_OBJECT
 public:
  // Enter (OK) and Exit (Cancel) are usable from the start.
  explicit TkvFormConfig(QWidget* parent = nullptr);

 protected:
  virtual void Apply() {}
  virtual void Retrieve() {}
  virtual void SaveOldSettings() {}
  virtual void RestoreOldSettings() {}

  void FormShow() override;
  void hideEvent(QHideEvent* event) override;
};

// Every key and section light off, except the four navigation keys a page always owns
// (Home, Help, Enter, Exit); nothing is forced.
void KvSetLightsOff(IkvConsoleOutput& output);
