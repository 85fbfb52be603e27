/*
 * One modal form serves three tasks chosen by Execute: using or modifying the library's shows,
 * importing from the USB key, or exporting to it. FormShow retitles the form, shows the task's
 * buttons and fills the list. Refresh rebuilds the list from the library or, on import, from
 * fUsbShows read off the key, so a list row is also a library or key index. Each action takes the
 * selected row as that index, reports the library's result, then closes or refreshes. mrOk closes
 * only through CloseSelection, and Execute returns whether a show was opened.
 */
#include "ShowSelect.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include "kvButton.h"
#include "kvListBox.h"
#include "kvShowLibrary.h"
#include "kvShowNames.h"

namespace {
const QString kOneMoment = QStringLiteral("One moment please...");
}

TShowSelect::TShowSelect(QWidget* parent)
    : TkvForm(parent),
      fTitle(new QLabel(this)),
      fList(new TkvListBox(this)),
      fOpen(new TkvButton(QStringLiteral("Open show"), this)),
      fDelete(new TkvButton(QStringLiteral("Delete show"), this)),
      fRename(new TkvButton(QStringLiteral("Rename show"), this)),
      fCopy(new TkvButton(QStringLiteral("Copy show to..."), this)),
      fImport(new TkvButton(QStringLiteral("Import show"), this)),
      fExport(new TkvButton(QStringLiteral("Export show"), this)),
      fClose(new TkvButton(QStringLiteral("Close"), this)) {
  setObjectName(QStringLiteral("ShowSelect"));
  fTitle->setObjectName(QStringLiteral("Title"));
  fList->setObjectName(QStringLiteral("ShowList"));
  // Six rows are visible at once.
  fList->SetVisibleItemsCount(6);
  fOpen->setObjectName(QStringLiteral("BtnOpen"));
  fDelete->setObjectName(QStringLiteral("BtnDelete"));
  fRename->setObjectName(QStringLiteral("BtnRename"));
  fCopy->setObjectName(QStringLiteral("BtnCopy"));
  fImport->setObjectName(QStringLiteral("BtnImport"));
  fExport->setObjectName(QStringLiteral("BtnExport"));
  fClose->setObjectName(QStringLiteral("BtnClose"));
  fOpen->SetOnClickAddon([this](TkvButton*) { OpenShow(); });
  fDelete->SetOnClickAddon([this](TkvButton*) { DeleteShow(); });
  fRename->SetOnClickAddon([this](TkvButton*) { RenameShow(); });
  fCopy->SetOnClickAddon([this](TkvButton*) { CopyShow(); });
  fImport->SetOnClickAddon([this](TkvButton*) { ImportShow(); });
  fExport->SetOnClickAddon([this](TkvButton*) { ExportShow(); });
  fClose->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(40, 24, 40, 24);
  layout->setHorizontalSpacing(24);
  layout->addWidget(fTitle, 0, 0);
  // The list spans rows 1 to 7, beside the seven buttons in column 1; row 8 takes the spare
  // height.
  layout->addWidget(fList, 1, 0, 7, 1);
  int row = 1;
  for (TkvButton* button : {fOpen, fDelete, fRename, fCopy, fImport, fExport, fClose}) {
    button->setMinimumHeight(52);
    layout->addWidget(button, row++, 1);
  }
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(8, 1);
  // Enter runs the form's first button (handled below, so it never just closes the page).
  SetEnableExit(true);
  SetEnableUp(true);
  SetEnableDown(true);
}

bool TShowSelect::Execute(TShowSelectForm form) {
  // FormShow reads fForm, so it must be set before ShowModal.
  fForm = form;
  // Pages start disabled until their first tick; this one is opened on purpose.
  setEnabled(true);
  ShowModal();
  // Only OpenShow sets this and FormShow clears it, so a successful import or export still returns
  // false.
  return fShowOpened;
}

void TShowSelect::FormShow() {
  fShowOpened = false;
  fClosing = false;
  const bool use = fForm == TShowSelectForm::UseOrModify;
  fTitle->setText(use                                ? QStringLiteral("Use or modify show")
                  : fForm == TShowSelectForm::Import ? QStringLiteral("Import a show from USB key")
                                                     : QStringLiteral("Export a show to USB key"));
  // Open, Delete, Rename and Copy exist only for the use-or-modify task.
  for (TkvButton* button : {fOpen, fDelete, fRename, fCopy}) button->setVisible(use);
  fImport->setVisible(fForm == TShowSelectForm::Import);
  fExport->setVisible(fForm == TShowSelectForm::Export);
  fList->Clear();
  Refresh();
  // The console operates the list from its first row (or the open show's).
  const TkvShow* open = fLibrary && fForm != TShowSelectForm::Import ? fLibrary->GetOpenShowItem() : nullptr;
  const int openIndex = open && fLibrary->GetShows() ? fLibrary->GetShows()->IndexOf(open->GetName()) : -1;
  // If the open show is at library index 2, row 2 is selected; with no open show and three rows,
  // row 0; with an empty list, -1.
  fList->SetItemIndex(openIndex >= 0 ? openIndex : fList->GetCount() > 0 ? 0 : -1);
}

void TShowSelect::FormActivate() {
  TkvForm::FormActivate();
  SetKeyUsable(kkSettingsEnter, true, true);
}

void TShowSelect::Refresh() {
  // The selection is kept across the rebuild and then clamped to the new length.
  const int selected = fList->GetItemIndex();
  fList->Clear();
  if (!fLibrary) return;
  QStringList names;
  if (fForm == TShowSelectForm::Import) {
    // fUsbShows is kept so that ImportShow can pass the same list and row index to the library.
    fLibrary->ReadUsbShows(fUsbShows);
    for (int i = 0; i < fUsbShows.Count(); ++i) names << fUsbShows.GetItem(i)->GetName();
  } else if (const TkvShowList* shows = fLibrary->GetShows()) {
    for (int i = 0; i < shows->Count(); ++i) names << shows->GetItem(i)->GetName();
  }
  for (const QString& name : names) fList->Add(name);
  // With row 4 selected and three names left, row 2 is selected; -1 stays -1, and an empty list
  // gives -1.
  fList->SetItemIndex(selected < names.size() ? selected : names.size() - 1);
}

// An mrOk close that did not come through CloseSelection is refused; any other result closes.
bool TShowSelect::CanCloseModal(int result) { return result != mrOk || fClosing; }

void TShowSelect::CloseSelection(int result) {
  // The flag is set before CloseModal so that CanCloseModal lets this mrOk through.
  fClosing = true;
  CloseModal(result);
}

void TShowSelect::HandleKeyPressed(int key) {
  switch (key) {
    case kkSettingsUp:
      // Up and Down move the selection by one row; Enter runs the current task's action.
      fList->MoveItemIndex(-1);
      break;
    case kkSettingsDown:
      fList->MoveItemIndex(+1);
      break;
    case kkSettingsEnter:
      if (fForm == TShowSelectForm::UseOrModify)
        OpenShow();
      else if (fForm == TShowSelectForm::Import)
        ImportShow();
      else
        ExportShow();
      break;
    default:
      break;
  }
}

int TShowSelect::SelectedOrWarn() {
  const int index = fList->GetItemIndex();
  // A library is required as well, because each caller uses fLibrary once this returns an index.
  if (index >= 0 && fLibrary) return index;
  ShowMessage(KvShowResultText(TkvShowResult::NoSelection), amtInformation, amcOk);
  return -1;
}

bool TShowSelect::Confirm(const QString& question) {
  // Only an explicit Yes confirms; No or any other answer refuses.
  return ShowMessage(question, amtQuestion, amcYes | amcNo) == mrYes;
}

// Every result is passed on; KvReportShowResult decides which ones produce a message.
void TShowSelect::ReportIfRefused(int result) { KvReportShowResult(Dialogs(), result); }

void TShowSelect::OpenShow() {
  const int index = SelectedOrWarn();
  if (index < 0) return;
  if (IkvDialogs* dialogs = Dialogs()) dialogs->ShowSplash(kOneMoment);
  const TkvShowResult result = fLibrary->OpenShow(index);
  if (IkvDialogs* dialogs = Dialogs()) dialogs->CloseSplash();
  ReportIfRefused(int(result));
  // Whether a show is now open decides the outcome, rather than the result code; otherwise the
  // list is rebuilt to match the library.
  if (fLibrary->IsShowOpen()) {
    fShowOpened = true;
    CloseSelection(mrOk);
  } else {
    Refresh();
  }
}

void TShowSelect::DeleteShow() {
  const int index = SelectedOrWarn();
  // Confirmation is asked only once a valid row is selected.
  if (index < 0 || !Confirm(QStringLiteral("Are you sure ?"))) return;
  ReportIfRefused(int(fLibrary->DeleteShow(index)));
  Refresh();
}

void TShowSelect::RenameShow() {
  const int index = SelectedOrWarn();
  if (index < 0) return;
  // The selected show's name is offered as the default.
  const QString name = KvAskShowName(Dialogs(), *fLibrary, QStringLiteral("Show name :"), fList->GetItem(index));
  if (name.isEmpty()) return;
  ReportIfRefused(int(fLibrary->RenameShow(index, name)));
  Refresh();
}

void TShowSelect::CopyShow() {
  const int index = SelectedOrWarn();
  if (index < 0) return;
  const QString name = KvAskShowName(Dialogs(), *fLibrary, QStringLiteral("Please enter the name of the new show :"),
                                     fList->GetItem(index));
  if (name.isEmpty()) return;
  ReportIfRefused(int(fLibrary->CopyShow(index, name)));
  Refresh();
}

void TShowSelect::ImportShow() {
  const int index = SelectedOrWarn();
  if (index < 0) return;
  if (!fLibrary->IsUsbKeyPresent()) {
    ReportIfRefused(int(TkvShowResult::NoUsbKey));
    return;
  }
  // The list was filled from fUsbShows, so the row is also the index into it.
  const TkvShow* show = fUsbShows.GetItem(index);
  if (!show) return;
  const TkvShowList* shows = fLibrary->GetShows();
  // Overwriting is asked only when the library already holds a show with the same name.
  if (shows && shows->IndexOf(show->GetName()) >= 0 && !Confirm(QStringLiteral("This Show already exist. Overwrite ?")))
    return;
  if (IkvDialogs* dialogs = Dialogs()) dialogs->ShowSplash(kOneMoment);
  const TkvShowResult result = fLibrary->ImportShow(fUsbShows, index);
  if (IkvDialogs* dialogs = Dialogs()) dialogs->CloseSplash();
  ReportIfRefused(int(result));
  // Done closes with mrOk but leaves fShowOpened false.
  if (result == TkvShowResult::Done)
    CloseSelection(mrOk);
  else
    Refresh();
}

void TShowSelect::ExportShow() {
  const int index = SelectedOrWarn();
  if (index < 0) return;
  if (!fLibrary->IsUsbKeyPresent()) {
    ReportIfRefused(int(TkvShowResult::NoUsbKey));
    return;
  }
  // The key is read again for the name check, because fUsbShows is only filled for import.
  TkvShowList onKey;
  fLibrary->ReadUsbShows(onKey);
  if (onKey.IndexOf(fList->GetItem(index)) >= 0 && !Confirm(QStringLiteral("This Show already exist. Overwrite ?")))
    return;
  if (IkvDialogs* dialogs = Dialogs()) dialogs->ShowSplash(kOneMoment);
  const TkvShowResult result = fLibrary->ExportShow(index);
  if (IkvDialogs* dialogs = Dialogs()) dialogs->CloseSplash();
  ReportIfRefused(int(result));
  // On failure the form stays open and the list is left as it was.
  if (result == TkvShowResult::Done) CloseSelection(mrOk);
}
