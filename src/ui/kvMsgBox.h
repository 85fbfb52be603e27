#pragma once
// TkvMsgBox: the modal message box of every page (always a popup), and the splash that
// blocks the page below it while the console works. Ok/Yes is the first button (console
// Enter), Cancel/No the second (console Exit); with Yes/No configured the results are
// mrYes and mrNo.

#include <QPointer>

#include "kvDialogs.h"
#include "kvForm.h"

class QLabel;
class QProgressBar;
class QWidget;
class TkvButton;

class TkvMsgBox : public TkvForm {
  Q_OBJECT
 public:
  static constexpr int kButtonWidth = 180;
  static constexpr int kButtonHeight = 60;
  static constexpr int kButtonPitch = 220;

  explicit TkvMsgBox(QWidget* parent = nullptr);

  void Configure(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls);
  int ShowDialog(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls);
  void ShowSplash(const QString& caption, TkvMsgType msgType = amtInformation, TkvMsgCtrls ctrls = 0);
  void CloseSplash();

  // One modal message on a fresh box.
  static int Message(const QString& caption, TkvMsgType msgType, TkvMsgCtrls ctrls);

  QString GetCaption() const { return fCaption; }
  TkvMsgCtrls GetCtrls() const { return fCtrls; }
  TkvButton* FirstButton() const { return fFirstButton; }
  TkvButton* SecondButton() const { return fSecondButton; }
  QProgressBar* ProgressBar() const { return fProgress; }

 protected:
  int FilterModalResult(int result) override;

 private:
  QString fCaption;
  TkvMsgCtrls fCtrls = 0;
  TkvMsgType fMsgType = amtInformation;
  QLabel* fLabel;
  QWidget* fButtonPanel;
  TkvButton* fFirstButton;
  TkvButton* fSecondButton;
  QProgressBar* fProgress;
  QPointer<QWidget> fSplashOwner;
  bool fDisabledOwner = false;
};

// The core's and the pages' message boxes and splash, shown with TkvMsgBox; the text
// question on the application's name editor (TEditName).
class TkvDialogs : public IkvDialogs {
 public:
  ~TkvDialogs() override { delete fSplash.data(); }
  int ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls ctrls) override;
  bool AskText(const QString& prompt, QString& text, bool masked) override;
  void ShowSplash(const QString& caption) override;
  void CloseSplash() override;
  void ApplyThemeToAllForms() override;

 private:
  QPointer<TkvMsgBox> fSplash;
};
