#pragma once
// TkvDispatch: the dispatcher, owned by the main window. It creates the core services,
// connects the console keyboard driver, runs the two application timers (25 ms internal,
// 75 ms external) and fans every console event, display event and timer tick out to all
// pages in creation order. It also keeps the stack of shown pages: the top one is the
// active page, and a modal dialog pushes itself.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "kvCoreVars.h"
#include "kvPage.h"
#include "kvEvent.h"

class TKeyboardEvent;
class TLogUnit;
class TkvCoreVars;
class TkvProgramSettings;
class TkvTimer;

class TkvDispatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kInternalTimerMs = 25;
  static constexpr int kExternalTimerMs = 75;
  static constexpr qint64 kUserAfkMs = 30000;

  // Creates the core services (the unit-level reference), connects and opens the keyboard
  // driver, creates the log unit "Dispatch" (deactivated until a show is opened) and
  // starts both timers. The console link runs over the factory's transport.
  explicit TkvDispatch(const TkvProgramSettings& settings, QObject* owner = nullptr,
                       const TKeyboardTransportFactory& transportFactory = {});
  ~TkvDispatch() override;

  // The start-up sequence: console link, light chase, pages, display, theme, network
  // address, joystick and light intensity, start-up lights, then the console clock runs.
  void Init();
  // Every page gets the core services and its controls' user-action logging.
  void InitForms();

  TkvCoreVars* GetCoreVars() const { return fCoreVars.get(); }
  TLogUnit* GetLogger() const { return Logger; }

  // The application's pages in creation order.
  void AddForm(IkvPage* page);
  void RemoveForm(IkvPage* page);
  const std::vector<IkvPage*>& GetForms() const { return *fForms; }

  // The stack of shown pages; the top one is active.
  void PushActivePage(IkvPage* page);
  void RemoveActivePage(IkvPage* page);
  IkvPage* GetActivePage() const { return fActivePages.empty() ? nullptr : fActivePages.back(); }
  // Told of every change of active page (after the page's own activation).
  void SetOnActivePageChange(std::function<void(IkvPage*)> handler) { KvSetHandler(fOnActivePageChange, std::move(handler), Q_FUNC_INFO); }

  void OnReceiveKeyboardEvent(QObject* sender, const TKeyboardEvent& event);
  void OnReceiveDisplayEvent();
  void OnInternalTimerUpdate();
  void OnExternalTimerUpdate();
  // One 25 ms tick of the program's one timer: the internal update, and on every third
  // tick the external (75 ms) update after it.
  void OnTimerTick();
  // Stops the timer (tests step the handlers themselves).
  void SetTimersEnabled(bool enabled);

  // The text the user-action log keeps for a console event ("kkTransitionTake -> ksPressed").
  static QString KeyboardEventText(const TKeyboardEvent& event);

 private:
  bool Contains(IkvPage* page) const;
  template <typename F>
  void ForEachForm(F&& call);
  void ActivePageChanged(IkvPage* previousTop);

  std::unique_ptr<TkvCoreVars> fCoreVars;
  TLogUnit* Logger = nullptr;
  // Both ticks from one timer: one wake-up every 25 ms instead of two timers drifting apart.
  std::unique_ptr<TkvTimer> fTickTimer;
  unsigned fTickCount = 0;
  // Replaced on every change, never changed in place (see ForEachForm).
  std::shared_ptr<const std::vector<IkvPage*>> fForms = std::make_shared<const std::vector<IkvPage*>>();
  std::vector<IkvPage*> fActivePages;
  std::function<void(IkvPage*)> fOnActivePageChange;
};

// The dispatcher of the running program (null when there is none).
TkvDispatch* KvDispatch();
