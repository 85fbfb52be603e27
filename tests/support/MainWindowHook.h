#pragma once
// The main window's part of the console path, for a live page tested or measured without the
// main window: the posted console messages reach the page through the message router.

#include <QEvent>
#include <QObject>

#include "kvAppMessage.h"

class TMainWindowHook : public QObject {
 public:
  explicit TMainWindowHook(IkvLiveShowPage* page) : fRouter(page, nullptr, [] { return false; }) {
    SetConsoleMessageTarget(this);
  }
  ~TMainWindowHook() override { SetConsoleMessageTarget(nullptr); }
  bool event(QEvent* event) override {
    if (!IsConsoleMessage(event->type())) return QObject::event(event);
    const auto* message = static_cast<TkvConsoleMessageEvent*>(event);
    return fRouter.Route(message->Message(), message->WParam, message->LParam);
  }

 private:
  TkvAppMessageRouter fRouter;
};
