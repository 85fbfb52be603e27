/*
 * Builds the Shows menu form with its five buttons in one column, each click routed to one action.
 * Create, and a Use that opens a show, close the menu with mrOk and queue the live-page handler.
 * Import and Export run the selection form and leave the menu open. The library and selection are
 * set from outside, and each action does nothing while one it needs is missing.
 */
#include "ShowMainMenu.h"

#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include "ShowSelect.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvShowLibrary.h"
#include "kvShowNames.h"

TShowMainMenu::TShowMainMenu(QWidget* parent)
    : TkvForm(parent),
      fCreate(new TkvButton(QStringLiteral("Create a new show"), this)),
      fUse(new TkvButton(QStringLiteral("Use or modify show"), this)),
      fImport(new TkvButton(QStringLiteral("Import a show from USB key"), this)),
      fExport(new TkvButton(QStringLiteral("Export a show to USB key"), this)),
      fClose(new TkvButton(QStringLiteral("Close"), this)) {
  setObjectName(QStringLiteral("ShowMainMenu"));
  auto* title = new QLabel(QStringLiteral("Shows"), this);
  title->setObjectName(QStringLiteral("Title"));
  fCreate->setObjectName(QStringLiteral("BtnCreate"));
  fUse->setObjectName(QStringLiteral("BtnUse"));
  fImport->setObjectName(QStringLiteral("BtnImport"));
  fExport->setObjectName(QStringLiteral("BtnExport"));
  fClose->setObjectName(QStringLiteral("BtnClose"));
  fCreate->SetOnClickAddon([this](TkvButton*) { CreateNewShow(); });
  fUse->SetOnClickAddon([this](TkvButton*) { UseOrModifyShow(); });
  fImport->SetOnClickAddon([this](TkvButton*) { ImportShow(); });
  fExport->SetOnClickAddon([this](TkvButton*) { ExportShow(); });
  fClose->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(160, 24, 160, 24);
  layout->setSpacing(14);
  layout->addWidget(title);
  for (TkvButton* button : {fCreate, fUse, fImport, fExport, fClose}) {
    button->setMinimumHeight(64);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  SetEnableExit(true);
}

void TShowMainMenu::FormShow() {
  // The library is the logged-on user's; another user closes the open show.
  if (fLibrary && fCoreVars) fLibrary->SetUser(fCoreVars->GetCurrentUser());
}

void TShowMainMenu::ShowOpened() {
  // The modal loop is ended before the handler is queued, so the handler runs after the menu has
  // closed.
  CloseModal(mrOk);
  // The live page comes up once this menu's modal loop has ended.
  if (fOnShowOpened) QMetaObject::invokeMethod(this, fOnShowOpened, Qt::QueuedConnection);
}

void TShowMainMenu::CreateNewShow() {
  // No library or no show list: there is nothing to create a show in.
  if (!fLibrary || !fLibrary->GetShows()) return;
  const QString name =
      KvAskShowName(Dialogs(), *fLibrary, QStringLiteral("Please enter new show name :"), QStringLiteral("Show"));
  // An empty name stops here without creating anything.
  if (name.isEmpty()) return;
  // The splash covers the blocking NewShow call and is closed before the result is reported.
  if (IkvDialogs* dialogs = Dialogs()) dialogs->ShowSplash(QStringLiteral("One moment please..."));
  const TkvShowResult result = fLibrary->NewShow(name);
  if (IkvDialogs* dialogs = Dialogs()) dialogs->CloseSplash();
  // The result is reported whatever its value; only Done leaves the menu.
  KvReportShowResult(Dialogs(), int(result));
  if (result == TkvShowResult::Done) ShowOpened();
}

void TShowMainMenu::UseOrModifyShow() {
  // Execute answers whether a show was opened, so leaving the selection without opening keeps the
  // menu up.
  if (fSelection && fSelection->Execute(TShowSelectForm::UseOrModify)) ShowOpened();
}

void TShowMainMenu::ImportShow() {
  if (!fLibrary || !fSelection) return;
  // The key is checked before the selection form opens, so the form is never shown for import
  // without a key.
  if (!fLibrary->IsUsbKeyPresent()) {
    KvReportShowResult(Dialogs(), int(TkvShowResult::NoUsbKey));
    return;
  }
  // The answer is ignored: an import, even a successful one, leaves the menu open.
  fSelection->Execute(TShowSelectForm::Import);
}

void TShowMainMenu::ExportShow() {
  if (fSelection) fSelection->Execute(TShowSelectForm::Export);
}
