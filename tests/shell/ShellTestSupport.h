#pragma once
// Driving the real pages the way an operator does: answering the modal dialogs as they
// come up, typing on the on-screen keyboard.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <functional>

#include "EditName.h"
#include "kvButton.h"
#include "kvMsgBox.h"
#include "kvOnScreenKeyboard.h"
#include "kvTimer.h"

// The visible top-level page of that class, or null.
template <class TPage>
TPage* VisiblePage() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* page = qobject_cast<TPage*>(window); page && page->isVisible()) return page;
  return nullptr;
}

// Types a text on the editor's keyboard, key by key, with Shift for capitals.
inline void TypeOnScreen(TEditName* editor, const QString& text) {
  TkvOnScreenKeyboard* keyboard = editor->Keyboard();
  for (const QChar c : text) {
    if (c.isLetter()) keyboard->SetShift(c.isUpper());
    if (QPushButton* key = keyboard->KeyFor(c)) key->click();
  }
}

// Runs each step once its page is up; nested modal loops keep the timer going.
class TUiScript : public QObject {
 public:
  struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  explicit TUiScript(std::vector<TStep> steps) : fSteps(std::move(steps)) {
    fTimer.SetEnabled(true);
  }
  bool Done() const { return fNext >= fSteps.size(); }
  size_t StepsDone() const { return fNext; }

 private:
  void Poll() {
    if (Done() || !fSteps[fNext].Ready()) return;
    // An action may open a modal page: the timer goes on inside it and runs the next steps.
    const size_t step = fNext++;
    fSteps[step].Act();
  }
  std::vector<TStep> fSteps;
  size_t fNext = 0;
  // A TkvTimer keeps ticking inside the modal loops a step opens (a QTimer would not).
  TkvTimer fTimer{[this] { Poll(); }, 20};
};

// A step that answers a message box whose text starts with that one (a reason may follow
// on the next line) with its first or second button.
inline TUiScript::TStep AnswerMessage(const QString& text, bool first, QString* seen = nullptr) {
  return {[text] {
            auto* box = VisiblePage<TkvMsgBox>();
            return box && box->GetCaption().startsWith(text);
          },
          [first, seen] {
            auto* box = VisiblePage<TkvMsgBox>();
            if (seen) *seen = box->GetCaption();
            (first ? box->FirstButton() : box->SecondButton())->Click();
          }};
}

// A step that types into the name editor once it asks that prompt, then touches OK.
inline TUiScript::TStep TypeAndAccept(const QString& prompt, const QString& text) {
  return {[prompt] {
            auto* editor = VisiblePage<TEditName>();
            return editor && editor->isEnabled() && editor->Prompt()->text() == prompt;
          },
          [text] {
            auto* editor = VisiblePage<TEditName>();
            TypeOnScreen(editor, text);
            editor->OkButton()->Click();
          }};
}
