/*
 * Shows the update page: a list of update names found on the USB key, the version and keyboard
 * identifier labels, and two buttons. Refresh rebuilds the list each time the page shows.
 * UpdateFromUsbKey takes the selected name and resolves it against the key again. It then hands
 * the file to the launcher and, once the updater runs, calls the context's OnUpdateStarted.
 */
#include "SystemUpdate.h"

#include <QLabel>

#include "kvButton.h"
#include "kvDialogs.h"
#include "kvCoreVars.h"
#include "kvListBox.h"

TSystemUpdate::TSystemUpdate(TSystemUpdateContext context, QWidget* parent)
    : TkvFrame(parent),
      fContext(std::move(context)),
      fList(new TkvListBox(this)),
      fRefresh(new TkvButton(QStringLiteral("Refresh"), this)),
      fUpdate(new TkvButton(QStringLiteral("Update from USB Key"), this)),
      fVersion(new QLabel(this)),
      fId(new QLabel(this)) {
  setObjectName(QStringLiteral("SystemUpdate"));
  resize(600, 480);
  fList->setObjectName(QStringLiteral("LstUpdates"));
  fList->setGeometry(20, 20, 360, 300);
  fRefresh->setObjectName(QStringLiteral("BtnRefresh"));
  fRefresh->setGeometry(400, 20, 180, 50);
  fUpdate->setObjectName(QStringLiteral("BtnUpdate"));
  fUpdate->setGeometry(400, 90, 180, 50);
  fVersion->setGeometry(0, 350, 600, 30);
  fVersion->setAlignment(Qt::AlignCenter);
  fId->setGeometry(0, 385, 600, 30);
  fId->setAlignment(Qt::AlignCenter);
  fRefresh->SetOnClickAddon([this](TkvButton*) { Refresh(); });
  fUpdate->SetOnClickAddon([this](TkvButton*) { UpdateFromUsbKey(); });
}

QString TSystemUpdate::VersionText() const { return fVersion->text(); }
QString TSystemUpdate::IdText() const { return fId->text(); }

void TSystemUpdate::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  Refresh();
}

void TSystemUpdate::Refresh() {
  fVersion->setText(CurrentVersionText(fContext.Major, fContext.Minor, fContext.Build));
  // Without a KeyboardId function the identifier shows as four blank groups.
  fId->setText(KeyboardIdText(fContext.KeyboardId ? fContext.KeyboardId() : QString()));
  // fEntries keeps the listed paths, but the list box holds only the names.
  fEntries = ListUpdatePrograms(fContext.UsbKey);
  fList->Clear();
  for (const TkvUpdateEntry& entry : fEntries) fList->Add(entry.Name);
  // No row is preselected, so Update asks for a choice first.
  fList->SetItemIndex(-1);
}

IkvDialogs* TSystemUpdate::Dialogs() const {
  // A dialogs object from the context wins; otherwise the core services' one is used, read at each
  // call.
  if (fContext.Dialogs) return fContext.Dialogs;
  return fCoreVars ? fCoreVars->GetDialogs() : nullptr;
}

int TSystemUpdate::Message(const QString& text) {
  IkvDialogs* dialogs = Dialogs();
  // Without any dialogs the message is dropped and 0 is returned.
  return dialogs ? dialogs->ShowMessage(text, amtInformation, amcOk) : 0;
}

void TSystemUpdate::UpdateFromUsbKey() {
  if (fList->GetCount() == 0) {
    Message(QStringLiteral("No update found on USB key."));
    return;
  }
  const int index = fList->GetItemIndex();
  if (index < 0) {
    Message(QStringLiteral("Please select an update file"));
    return;
  }
  // The key may have changed since it was listed.
  const QString file = ResolveUpdateProgram(fContext.UsbKey, fList->GetItem(index));
  if (file.isEmpty()) {
    Message(QStringLiteral("No update found on USB key."));
    return;
  }
  if (!fContext.Launcher) {
    Message(UpdateStartMessage(usNotStarted));
    return;
  }
  IkvDialogs* dialogs = Dialogs();
  // The splash covers the copy and the checks done in Start, and it is closed whatever the result.
  if (dialogs) dialogs->ShowSplash(QStringLiteral("One moment please..."));
  const TkvUpdateStartResult result = fContext.Launcher->Start(file);
  if (dialogs) dialogs->CloseSplash();
  // Each failure gets its own text from UpdateStartMessage.
  if (result != usStarted) {
    Message(UpdateStartMessage(result));
    return;
  }
  // Only a running updater ends the application.
  if (fContext.OnUpdateStarted) fContext.OnUpdateStarted();
}
