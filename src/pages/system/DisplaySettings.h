#pragma once
// TDisplaySettings: the "Display" page of the system configuration: the external
// display's mode and, in "Extended" mode, its resolution. "Apply" tries them at once;
// the setup keeps them only on OK, and a cancelled dialog puts the stored ones back.

#include "kvFrame.h"
#include "kvSetup.h"

class QLabel;
class TkvButton;
class TkvComboBox;
class TkvRadioGroup;

class TDisplaySettings : public TkvFrame {
  Q_OBJECT
 public:
  explicit TDisplaySettings(QWidget* parent = nullptr);

  TKorvaDisplayMode GetMode() const;
  TKorvaDisplayResolution GetResolution() const;
  void SetConfiguration(TKorvaDisplayMode mode, TKorvaDisplayResolution resolution);
  // "Apply".
  void Apply();

  TkvRadioGroup* RdoMode;
  QLabel* LblResolution;
  TkvComboBox* cboResolution;
  TkvButton* BtnApply;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The resolution belongs to the extended mode only.
  void ShowResolution();
};
