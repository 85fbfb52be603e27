#pragma once
// TShowSelect: the show selection. It lists the user's shows (or the USB key's) in
// large rows with the buttons of its form: use and modify (open, delete, rename, copy),
// import from the key, or export to it. The console's Up and Down keys move through the
// list and Enter runs the form's first button, as touch does.

#include <QStringList>

#include "kvForm.h"
#include "kvShow.h"

class TkvButton;
class TkvListBox;
class TkvShowLibrary;
class QLabel;

enum class TShowSelectForm { UseOrModify, Import, Export };

class TShowSelect : public TkvForm {
  Q_OBJECT
 public:
  explicit TShowSelect(QWidget* parent = nullptr);

  void SetLibrary(TkvShowLibrary* library) { fLibrary = library; }
  // Shows the selection in that form; true when a show was opened from it.
  bool Execute(TShowSelectForm form);
  TShowSelectForm GetForm() const { return fForm; }

  // The buttons' actions, as touch and the console run them.
  void OpenShow();
  void DeleteShow();
  void RenameShow();
  void CopyShow();
  void ImportShow();
  void ExportShow();

  TkvListBox* List() const { return fList; }
  TkvButton* OpenButton() const { return fOpen; }
  TkvButton* DeleteButton() const { return fDelete; }
  TkvButton* RenameButton() const { return fRename; }
  TkvButton* CopyButton() const { return fCopy; }
  TkvButton* ImportButton() const { return fImport; }
  TkvButton* ExportButton() const { return fExport; }
  TkvButton* CloseButton() const { return fClose; }
  bool GetShowOpened() const { return fShowOpened; }
  // Fills the list again from the library (or the key).
  void Refresh();

 protected:
  void FormShow() override;
  void FormActivate() override;
  bool CanCloseModal(int result) override;
  void HandleKeyPressed(int key) override;

 private:
  // The selected row, or -1 after "Please select a show.".
  int SelectedOrWarn();
  // Asks a name until it is accepted or the question is cancelled; empty when cancelled.
  QString AskNewName(const QString& prompt, const QString& proposal);
  bool Confirm(const QString& question);
  void ReportIfRefused(int result);
  void CloseSelection(int result);

  TkvShowLibrary* fLibrary = nullptr;
  TShowSelectForm fForm = TShowSelectForm::UseOrModify;
  TkvShowList fUsbShows;
  bool fShowOpened = false;
  bool fClosing = false;
  QLabel* fTitle;
  TkvListBox* fList;
  TkvButton* fOpen;
  TkvButton* fDelete;
  TkvButton* fRename;
  TkvButton* fCopy;
  TkvButton* fImport;
  TkvButton* fExport;
  TkvButton* fClose;
};
