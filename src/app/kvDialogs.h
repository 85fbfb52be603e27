#pragma once
// The message boxes, the text question and the splash that the core services and the pages
// show. The toolkit implements them (TkvMsgBox, TEditName); the core and the pages only say
// what to show and get the operator's answer, so tests answer with recording dialogs.

#include <QString>

enum TkvMsgType : int { amtInformation = 0, amtQuestion = 1, amtWarning = 2, amtError = 3 };

// Set of TkvMsgCtrl bits.
enum TkvMsgCtrl : int { amcOk = 0x01, amcCancel = 0x02, amcYes = 0x04, amcNo = 0x08, amcProgress = 0x10 };
using TkvMsgCtrls = int;

class IkvDialogs {
 public:
  virtual ~IkvDialogs() = default;
  // A modal message; returns the modal result (mrOk 1, mrCancel 2, mrYes 6, mrNo 7).
  virtual int ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls ctrls) = 0;
  // Asks for a text on the touch keyboard (masked for a password), Text proposed; true
  // with the typed text in Text when accepted, false (Text unchanged) when cancelled.
  virtual bool AskText(const QString& prompt, QString& text, bool masked) = 0;
  // A modeless box that blocks the window below it until CloseSplash.
  virtual void ShowSplash(const QString& caption) = 0;
  virtual void CloseSplash() = 0;
  // Every page takes the current theme.
  virtual void ApplyThemeToAllForms() = 0;
};
