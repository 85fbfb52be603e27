#pragma once
// TkvForm: the base of every page and dialog. A page fills the console's 800 x 480 touch
// display (a popup sits in the bottom-right corner), is driven by touch and by the
// console's keys, and receives the dispatcher's console events and timer ticks. Only the
// active page (the top of the dispatcher's page stack) acts on them.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "KeyboardConsts.h"
#include "kvDialogs.h"
#include "kvPage.h"

class IkvConsoleOutput;
class QEventLoop;
class TkvCoreVars;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum TFormAnimation : int { faNone, faSlide, faAlphaBlend, faReduce };

inline constexpr int kDisplayWidth = 800;
inline constexpr int kDisplayHeight = 480;
inline const QString kHomeHelpPage = QStringLiteral("Help_50.html");

class TkvForm : public QWidget, public IkvPage {
  Q_OBJECT
 public:
  explicit TkvForm(QWidget* parent = nullptr);
  ~TkvForm() override;

  // IkvPage
  QString PageName() const override;
  void SetCoreVars(TkvCoreVars* coreVars) override;
  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  void OnDisplayEvent(QObject* sender) override {}
  void OnInternalTimerUpdate(QObject* sender, int interval) override;
  void OnExternalTimerUpdate(QObject* sender, int interval) override;
  void SetLogEvents(TLogUnit* unit) override;
  void OnPageActivated() override { FormActivate(); }

  TkvCoreVars* GetCoreVars() const { return fCoreVars; }

  bool GetEnableEnter() const { return fEnableEnter; }
  bool GetEnableExit() const { return fEnableExit; }
  bool GetEnableExitAll() const { return fEnableExitAll; }
  bool GetEnableLeft() const { return fEnableLeft; }
  bool GetEnableRight() const { return fEnableRight; }
  bool GetEnableUp() const { return fEnableUp; }
  bool GetEnableDown() const { return fEnableDown; }
  // Enter and Exit light their keys at once; the arrows are lit on activation.
  void SetEnableEnter(bool value);
  void SetEnableExit(bool value);
  void SetEnableExitAll(bool value) { fEnableExitAll = value; }
  void SetEnableLeft(bool value) { fEnableLeft = value; }
  void SetEnableRight(bool value) { fEnableRight = value; }
  void SetEnableUp(bool value) { fEnableUp = value; }
  void SetEnableDown(bool value) { fEnableDown = value; }

  // A page shown on another display (the status board) does not become the active page.
  void SetActivatesOnShow(bool value) { fActivatesOnShow = value; }
  bool GetIsPopup() const { return fIsPopup; }
  void SetIsPopup(bool value) { fIsPopup = value; }
  TFormAnimation GetAnimation() const { return fAnimation; }
  void SetAnimation(TFormAnimation value) { fAnimation = value; }
  const QString& GetHelpPageURL() const { return fHelpPageURL; }
  void SetHelpPageURL(const QString& value) { fHelpPageURL = value; }
  TBargraphType GetBargraphType() const { return fBargraphType; }
  void SetBargraphType(TBargraphType value);

  // Shows the page modally and returns how it was closed; mrCancel at once when the page
  // is already visible, disabled, already modal or in the middle of being shown.
  int ShowModal();
  // Sets the modal result; the page then closes.
  void CloseModal(int result);
  bool IsModal() const { return fModalLoop != nullptr; }
  int GetModalResult() const { return fModalResult; }
  // The page is the top of the dispatcher's page stack.
  bool IsActivePage() const;
  // The page is in the middle of being shown (its show handling has not returned).
  bool IsBeingShown() const { return fBeingShown; }
  // A panel shown over the page keeps it disabled (no touch reaches it) until it lets go;
  // the page then takes touches again.
  void SetHeldDisabled(bool held);
  bool GetHeldDisabled() const { return fHeldDisabled; }

  // The console clock on the settings LCD, and the T-bar LCD.
  void UpdateClock();
  void UpdateBargraph();

  // Console keys turned into console key presses (Enter, Escape, arrows, F1): the PC
  // keyboard of a development machine works like the console.
  static int ConsoleKeyOfPcKey(int qtKey);

 protected:
  // The page became the active page: theme, placement, mouse cursor, navigation lights.
  virtual void FormActivate();
  // Runs once each time the page is shown (before it becomes active).
  virtual void FormShow() {}
  // The page may refuse to close with that result (a log-on without user).
  virtual bool CanCloseModal(int result) { Q_UNUSED(result); return true; }
  // The modal result is about to close the page; a page may change it (message boxes).
  virtual int FilterModalResult(int result) { return result; }
  // A console key press on the active page, after the common keys were handled.
  virtual void HandleKeyPressed(int key) { Q_UNUSED(key); }
  // Hook for pages that draw the clock elsewhere too (the menu frame).
  virtual void ShowClockText(const QString& text) { Q_UNUSED(text); }

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // Where the page lights keys and writes the LCDs (null without core services).
  IkvConsoleOutput* ConsoleOutput() const;
  // The page's message boxes and text questions go through the core services' dialogs;
  // without them a message is not shown (mrNone) and a question counts as cancelled.
  IkvDialogs* Dialogs() const;
  int ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls ctrls) const;
  bool AskText(const QString& prompt, QString& text, bool masked) const;
  // Sets a key's light: usable (green blinking) when on, off otherwise.
  void SetKeyUsable(int key, bool usable, bool force);
  // Handles a key pressed on the console (or its PC equivalent).
  void ConsoleKeyPressed(int key);

  TkvCoreVars* fCoreVars = nullptr;

 private:
  void ForwardToChildren(QObject* sender, const TKeyboardEvent& event);

  bool fEnableEnter = false;
  bool fEnableExit = false;
  bool fEnableExitAll = false;
  bool fEnableLeft = false;
  bool fEnableRight = false;
  bool fEnableUp = false;
  bool fEnableDown = false;
  bool fIsPopup = false;
  bool fActivatesOnShow = true;
  TFormAnimation fAnimation = faNone;
  QString fHelpPageURL;
  TBargraphType fBargraphType = btInactive;
  bool fShowHelpHome = false;
  bool fShowHelpRequest = false;
  bool fBeingShown = false;
  bool fHeldDisabled = false;
  int fModalResult = mrNone;
  QEventLoop* fModalLoop = nullptr;
};

// The help viewer the pages open (THelp installs itself); false when there is none.
using TkvShowHelpHook = bool (*)(const QString& page);
void KvSetShowHelpHook(TkvShowHelpHook hook);
// The theme the pages take on activation (TTheme installs itself).
using TkvApplyThemeHook = void (*)(QWidget* form);
void KvSetApplyThemeHook(TkvApplyThemeHook hook);
void KvApplyTheme(QWidget* form);
