#pragma once
// THelp: the help viewer, a modal page showing the HTML help pages shipped with the
// program. "Help_50.html" is the home page; console Home shows it, Exit closes.

#include "kvForm.h"

class QTextBrowser;
class TkvButton;

class THelp : public TkvForm {
  Q_OBJECT
 public:
  explicit THelp(QWidget* parent = nullptr);
  ~THelp() override;

  // Shows a help page modally (or moves to it when the viewer is already open).
  bool ShowPage(const QString& page);
  QString CurrentPage() const;
  QTextBrowser* Browser() const { return fBrowser; }

  // Where the pages are found: the program's resources.
  static QString PagesLocation();

 protected:
  void HandleKeyPressed(int key) override;

 private:
  QTextBrowser* fBrowser;
  TkvButton* fHome;
  TkvButton* fBack;
  TkvButton* fClose;
};
