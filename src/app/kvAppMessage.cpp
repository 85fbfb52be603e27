/*
 * Holds the one object console messages are posted to and decides, per message, whether the live
 * show page, the bot or nobody acts. Posting goes through Qt's event queue to the target set by
 * SetConsoleMessageTarget; Route is later called with each message number and its two parameters
 * and checks the page and bot state as it is at that moment.
 */
#include "kvAppMessage.h"

#include <QCoreApplication>
#include <QPointer>

#include "KeyboardConsts.h"
#include "kvRuntimeLinks.h"

namespace {
// QPointer turns null when the target is destroyed, so a message posted afterwards is dropped.
QPointer<QObject>& MessageTarget() {
  static QPointer<QObject> target;
  return target;
}
}  // namespace

bool IsConsoleMessage(int type) {
  switch (type) {
    case WM_CONSOLE_KEY:
    case WM_CONSOLE_TBAR:
    case WM_CONSOLE_JOYPOS:
    case WM_CONSOLE_JOYBTN:
    case WM_CONSOLE_CODER:
      return true;
    default:
      return false;
  }
}

void SetConsoleMessageTarget(QObject* mainWindow) { MessageTarget() = mainWindow; }
QObject* GetConsoleMessageTarget() { return MessageTarget(); }

void PostConsoleMessage(TkvConsoleMessage message, qint64 wParam, qint64 lParam) {
  // Qt's event queue takes ownership of the event and deletes it after delivery.
  if (QObject* target = MessageTarget())
    QCoreApplication::postEvent(target, new TkvConsoleMessageEvent(message, wParam, lParam));
}

bool TkvAppMessageRouter::BotRunsDemo() const {
  return fBot && fBot->GetMode() == bmDemo && fBot->GetActivated();
}

bool TkvAppMessageRouter::TakeRunning() const { return fLiveShow && fLiveShow->CheckTakeRunning(); }

void TkvAppMessageRouter::RouteKey(int key, bool pressed) {
  // While the page is being shown or its processing timer is disabled, every key is dropped, the
  // demo's Cancel and Save keys too.
  if (fLiveShow && (fLiveShow->IsBeingShown() || fLiveShow->GetDisableProcessingTimer())) return;
  if (BotRunsDemo()) {
    if (pressed && key == kkSettingsCancel) fBot->SetActivated(false);
    else if (pressed && key == kkSettingsSave) fBot->SetPause(!fBot->GetPause());
    return;
  }
  // Fade-to-black pressed while Cancel is held starts the demo; without a bot the key is still
  // consumed.
  if (pressed && key == kkTransitionFadeToBlack && fCancelHeld && fCancelHeld()) {
    if (fBot) {
      fBot->SetMode(bmDemo);
      fBot->SetActivated(true);
    }
    return;
  }
  // Keys reach the page only while it is visible and no take is running.
  if (fLiveShow && fLiveShow->IsPageVisible() && !TakeRunning()) fLiveShow->MessageKeyboardEvent(key, pressed);
}

bool TkvAppMessageRouter::Route(int message, qint64 wParam, qint64 lParam) {
  switch (message) {
    case WM_CONSOLE_KEY:
      // lParam carries the key state: non-zero means pressed.
      RouteKey(int(wParam), lParam != 0);
      return true;
    case WM_CONSOLE_TBAR:
      // During a take the T-bar still acts when that take is driven by the T-bar itself.
      if (!BotRunsDemo() && fLiveShow && (!TakeRunning() || fLiveShow->CheckTakeRunningByTBar()))
        fLiveShow->MessageTBarEvent(int(lParam));
      return true;
    case WM_CONSOLE_JOYPOS:
      if (!BotRunsDemo() && fLiveShow && !TakeRunning()) fLiveShow->MessageJoyPosEvent(int(wParam), int(lParam));
      return true;
    case WM_CONSOLE_JOYBTN:
      if (!BotRunsDemo() && fLiveShow && !TakeRunning()) fLiveShow->MessageJoyBtnEvent(lParam != 0);
      return true;
    case WM_CONSOLE_CODER:
      if (!BotRunsDemo() && fLiveShow && !TakeRunning()) fLiveShow->MessageCoderEvent(int(wParam));
      return true;
    default:
      return false;
  }
}
