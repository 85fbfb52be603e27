#pragma once
// TShowMainMenu: the "Shows" page reached from the home page. Four large entries
// (create, use or modify, import from the USB key, export to it) and Close. A created or
// opened show leaves the menu for the live page.

#include <functional>

#include "kvForm.h"

class TkvButton;
class TkvShowLibrary;
class TShowSelect;

class TShowMainMenu : public TkvForm {
  Q_OBJECT
 public:
  explicit TShowMainMenu(QWidget* parent = nullptr);

  void SetLibrary(TkvShowLibrary* library) { fLibrary = library; }
  void SetSelection(TShowSelect* selection) { fSelection = selection; }
  // Shows the live page once a show is open (after the menu closed).
  void SetOnShowOpened(std::function<void()> handler) { fOnShowOpened = std::move(handler); }

  void CreateNewShow();
  void UseOrModifyShow();
  void ImportShow();
  void ExportShow();

  TkvButton* CreateButton() const { return fCreate; }
  TkvButton* UseButton() const { return fUse; }
  TkvButton* ImportButton() const { return fImport; }
  TkvButton* ExportButton() const { return fExport; }
  TkvButton* CloseButton() const { return fClose; }

 protected:
  void FormShow() override;

 private:
  void ShowOpened();

  TkvShowLibrary* fLibrary = nullptr;
  TShowSelect* fSelection = nullptr;
  std::function<void()> fOnShowOpened;
  TkvButton* fCreate;
  TkvButton* fUse;
  TkvButton* fImport;
  TkvButton* fExport;
  TkvButton* fClose;
};
