#pragma once
// TkvDemoBot: the automatic player (TkvBot) as the main window and the live page reach it.
// It logs the demo user on and opens its show, brings up the live page, hands the
// player's keys to that page, and logs off when the player stops.
//
// Only a user named "Demo" (any letter case) without a password may be logged on this way:
// the player logs on no one the log-on dialog would not let in at once. Any other case is
// refused with a status message and a log line, and the current user and show stay.

#include <QPointer>
#include <QString>
#include <functional>

#include "kvBot.h"
#include "kvRuntimeLinks.h"

class TkvCoreVars;
class TkvShowLibrary;
class TkvUserList;
class TLogUnit;
class TShowRoot;

inline const QString kDemoPlayerUserName = QStringLiteral("Demo");
inline const QString kDemoPlayerShowName = QStringLiteral("Demo");

// The demo user's index in the list, or -1 with the operator's message in *refusal.
int KvDemoUserIndex(const TkvUserList& users, QString* refusal);

class TkvDemoBot : public IkvBot {
 public:
  struct TLinks {
    TkvCoreVars* CoreVars = nullptr;
    TkvShowLibrary* Library = nullptr;
    TShowRoot* ShowRoot = nullptr;
    // The status bar the operator sees (text, level 0..2).
    std::function<void(const QString& text, int level)> StatusMessage;
    // The home page's log-on, once nobody is logged on.
    std::function<void()> AskForUser;
  };

  explicit TkvDemoBot(TLinks links);
  ~TkvDemoBot() override;
  // The pages and the library go away: the player stops without touching them.
  void Detach();

  TBotMode GetMode() const override { return fMode; }
  void SetMode(TBotMode mode) override { fMode = mode; }
  bool GetActivated() const override { return fBot.GetActivated(); }
  void SetActivated(bool value) override;
  bool GetPause() const override { return fBot.GetPaused(); }
  void SetPause(bool value) override;
  void OnTimerUpdate() override { fBot.OnTimerUpdate(); }

  TkvBot& Player() { return fBot; }

 private:
  TkvBotOpen OpenDemoShow();
  void LogOff();
  void Refuse(const QString& text);
  void Log(const QString& tag, const QString& text);
  // Once the live page's earlier modal loop has ended.
  void ShowLivePage();

  TLinks fLinks;
  QPointer<TShowRoot> fShowRoot;
  TBotMode fMode = bmDemo;
  TkvBot fBot;
  TLogUnit* fLogger = nullptr;
};
