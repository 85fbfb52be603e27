/*
 * Runs the settings-page cycle on Qt's show and hide events, acting only on hides the program
 * makes and not on spontaneous ones from the window system. It also provides KvSetLightsOff, which
 * darkens the console's key and section lights.
 */
#include "kvFormConfig.h"

#include <QHideEvent>

#include "ConsoleOutput.h"

TkvFormConfig::TkvFormConfig(QWidget* parent) : TkvForm(parent) {
  SetEnableEnter(true);
  SetEnableExit(true);
}

void TkvFormConfig::FormShow() {
  Retrieve();
  SaveOldSettings();
}

void TkvFormConfig::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    // A page closed any other way than OK (Exit, the window's close) counts as cancelled.
    if (GetModalResult() != mrOk) RestoreOldSettings();
    Apply();
  }
  TkvForm::hideEvent(event);
}

void KvSetLightsOff(IkvConsoleOutput& output) {
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    // These four keys are skipped, so they keep whatever light they already have.
    if (key == kkSettingsHome || key == kkSettingsHelp || key == kkSettingsExit || key == kkSettingsEnter) continue;
    output.SetKeyLight(key, TKeyLight{}, false);
  }
  for (int section = 0; section < kKeyboardSectionCount; ++section) output.SetSectionLight(section, 0, false);
}
