#pragma once
// IkvPage: a page of the application as the dispatcher sees it. The dispatcher fans every
// console event, display event and timer tick out to all pages in creation order; the
// pages themselves (TkvForm and its descendants) live above this library.

#include <QString>

class QObject;
class TkvCoreVars;
class TKeyboardEvent;
class TLogUnit;

class IkvPage {
 public:
  virtual ~IkvPage() = default;

  // The page's class name, as the user-action log and the screenshots name it.
  virtual QString PageName() const = 0;
  virtual void SetCoreVars(TkvCoreVars* coreVars) = 0;

  // The four entry points the dispatcher calls on every page.
  virtual void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) = 0;
  virtual void OnDisplayEvent(QObject* sender) = 0;
  virtual void OnInternalTimerUpdate(QObject* sender, int interval) = 0;
  virtual void OnExternalTimerUpdate(QObject* sender, int interval) = 0;

  // Connects the user-action logging of every control on the page to the unit.
  virtual void SetLogEvents(TLogUnit* unit) = 0;
  // The page became the active page (shown on top, or uncovered again).
  virtual void OnPageActivated() = 0;
};
