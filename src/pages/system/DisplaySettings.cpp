/*
 * Builds the display page: a mode radio group, a resolution combo box and an Apply button. Every
 * change of mode runs ShowResolution, which shows the resolution controls only in extended mode.
 * GetMode and GetResolution read the widgets back into the setup's enums, falling back to a
 * default when the widgets hold no usable value. Apply sends both to the core services' display
 * configuration at once and does nothing when no core services are set.
 */
#include "DisplaySettings.h"

#include <QLabel>
#include <QShowEvent>

#include "kvButton.h"
#include "kvComboBox.h"
#include "kvCoreVars.h"
#include "kvRadioGroup.h"

TDisplaySettings::TDisplaySettings(QWidget* parent)
    : TkvFrame(parent),
      RdoMode(new TkvRadioGroup(QStringLiteral("Mode"), this)),
      LblResolution(new QLabel(QStringLiteral("Resolution :"), this)),
      cboResolution(new TkvComboBox(this)),
      BtnApply(new TkvButton(QStringLiteral("Apply"), this)) {
  setObjectName(QStringLiteral("SystemDisplay"));
  resize(600, 480);
  RdoMode->setObjectName(QStringLiteral("RdoMode"));
  RdoMode->setGeometry(20, 20, 260, 140);
  RdoMode->SetItems({QStringLiteral("Clone"), QStringLiteral("Extended")});
  LblResolution->setGeometry(20, 190, 140, 40);
  cboResolution->setObjectName(QStringLiteral("cboResolution"));
  cboResolution->setGeometry(170, 190, 200, 40);
  // The combo box's item order must follow the TKorvaDisplayResolution values, since GetResolution
  // and SetConfiguration use the item index as the enum value.
  for (const char* item : {"800 x 600", "1024 x 768", "1280 x 1024", "1600 x 1200"}) cboResolution->Add(QString::fromLatin1(item));
  BtnApply->setObjectName(QStringLiteral("BtnApply"));
  BtnApply->setGeometry(20, 380, 160, 60);
  // Starts in extended mode at SXGA, which also runs ShowResolution once so the controls match the
  // mode before the first show.
  SetConfiguration(admExtended, adrSXGA);
  // Changing the mode hides or shows the resolution at once.
  RdoMode->SetOnChangeAddon([this](TkvRadioGroup*, int) { ShowResolution(); });
  BtnApply->SetOnClickAddon([this](TkvButton*) { Apply(); });
}

// Any index other than admClone's, including -1 when nothing is checked, reads as extended.
TKorvaDisplayMode TDisplaySettings::GetMode() const { return RdoMode->GetItemIndex() == admClone ? admClone : admExtended; }

TKorvaDisplayResolution TDisplaySettings::GetResolution() const {
  const int index = cboResolution->GetItemIndex();
  // An index outside 0..adrUXGA, such as -1 with no item chosen, reads as adrSXGA rather than as
  // an invalid enum value.
  return index >= 0 && index <= int(adrUXGA) ? TKorvaDisplayResolution(index) : adrSXGA;
}

void TDisplaySettings::SetConfiguration(TKorvaDisplayMode mode, TKorvaDisplayResolution resolution) {
  RdoMode->SetItemIndex(int(mode));
  cboResolution->SetItemIndex(int(resolution));
  ShowResolution();
}

void TDisplaySettings::Apply() {
  if (fCoreVars) fCoreVars->ConfigureMultipleDisplay(GetMode(), GetResolution());
}

void TDisplaySettings::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  ShowResolution();
}

void TDisplaySettings::ShowResolution() {
  // Any open drop-down list is closed before the combo box may be hidden.
  cboResolution->SetDropped(false);
  const bool extended = GetMode() == admExtended;
  LblResolution->setVisible(extended);
  cboResolution->setVisible(extended);
}
