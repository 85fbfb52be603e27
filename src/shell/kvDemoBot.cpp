/*
 * TkvDemoBot gives the player (fBot) callbacks that reach the user list, the show library and the
 * live page, and logs each step to its own "Bot" log unit. OpenDemoShow logs the demo user on,
 * opens the demo show and schedules the live page; LogOff closes the page and asks for a user.
 * Detach empties those callbacks and links, after which the player reaches nothing outside itself.
 */
#include "kvDemoBot.h"

#include <QTimer>

#include "FormShowRoot.h"
#include "LogCommander.h"
#include "LogUnit.h"
#include "kvCoreVars.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {
// The live page waits this long between two looks at whether its earlier loop ended.
constexpr int kShowRetryMs = 25;
}  // namespace

// The refusal text is always written, empty on success, and the index is returned only when that
// text is empty.
int KvDemoUserIndex(const TkvUserList& users, QString* refusal) {
  const int index = users.IndexOf(kDemoPlayerUserName);
  QString text;
  if (index < 0)
    text = QStringLiteral("Demo mode needs a user \"%1\"").arg(kDemoPlayerUserName);
  else if (users.GetItem(index)->HasPassword())
    text = QStringLiteral("Demo mode refused : user \"%1\" has a password").arg(users.GetItem(index)->GetName());
  if (refusal) *refusal = text;
  return text.isEmpty() ? index : -1;
}

// fShowRoot is a QPointer, so the callbacks see null once the live page has been deleted.
TkvDemoBot::TkvDemoBot(TLinks links) : fLinks(std::move(links)), fShowRoot(fLinks.ShowRoot) {
  if (fLinks.CoreVars && fLinks.CoreVars->GetLogCommander())
    fLogger = fLinks.CoreVars->GetLogCommander()->CreateLogUnit(QStringLiteral("Bot"), true);
  TkvBotLinks bot;
  bot.OpenDemoShow = [this] { return OpenDemoShow(); };
  bot.LogOff = [this] { LogOff(); };
  bot.Screens = [this]() -> TkvScreenList* {
    TkvOpenShow* open = fLinks.Library ? fLinks.Library->GetOpenShow() : nullptr;
    return open ? open->GetScreens() : nullptr;
  };
  bot.StandardEditMode = [this] { return fShowRoot && fShowRoot->Selection().GetEditMode() == emStandard; };
  bot.IsTakeReady = [this](int screen) { return fShowRoot && fShowRoot->TakeEngine().IsTakeReady(screen); };
  // The keys go through the page's own handling, as the console's would.
  bot.Key = [this](int key, bool pressed) {
    // Keys are dropped while the live page is hidden.
    if (fShowRoot && fShowRoot->isVisible()) fShowRoot->MessageKeyboardEvent(key, pressed);
  };
  fBot.SetLinks(std::move(bot));
}

TkvDemoBot::~TkvDemoBot() { Detach(); }

void TkvDemoBot::Detach() {
  fBot.SetLinks({});
  fBot.SetActivated(false);
  fLinks = {};
  fShowRoot = nullptr;
  // The log unit belongs to the log commander, which may already be gone.
  fLogger = nullptr;
}

void TkvDemoBot::Log(const QString& tag, const QString& text) { KvLog(fLogger, tag, text); }

void TkvDemoBot::Refuse(const QString& text) {
  Log(QStringLiteral("Refused"), text);
  if (fLinks.StatusMessage) fLinks.StatusMessage(text, 2);
}

void TkvDemoBot::SetActivated(bool value) {
  // Unchanged values are neither logged nor passed on.
  if (value == fBot.GetActivated()) return;
  Log(QStringLiteral("SetActivated"), value ? QStringLiteral("True") : QStringLiteral("False"));
  fBot.SetActivated(value);
}

void TkvDemoBot::SetPause(bool value) {
  Log(QStringLiteral("SetPause"), value ? QStringLiteral("True") : QStringLiteral("False"));
  fBot.SetPaused(value);
}

TkvBotOpen TkvDemoBot::OpenDemoShow() {
  TkvUserList* users = fLinks.CoreVars ? fLinks.CoreVars->GetUsers() : nullptr;
  // Missing links refuse silently; only the user checks below tell the operator.
  if (!users || !fLinks.Library || !fShowRoot) return TkvBotOpen::Refused;
  QString refusal;
  const int user = KvDemoUserIndex(*users, &refusal);
  if (user < 0) {
    Refuse(refusal);
    return TkvBotOpen::Refused;
  }
  // The live page of another show ends first; it comes back with the demo show.
  if (fShowRoot->IsModal()) fShowRoot->CloseModal(mrCancel);
  // The demo user is logged on with an empty password, matching the no-password check above.
  if (users->LogOn(user, QString()) != TkvUserResult::Done) {
    Refuse(QStringLiteral("Demo mode refused : user \"%1\"").arg(kDemoPlayerUserName));
    return TkvBotOpen::Refused;
  }
  fLinks.Library->SetUser(users->GetCurrent());
  TkvShowList* shows = fLinks.Library->GetShows();
  // Without a show of that name nothing is opened, and the message below names the missing show.
  const int show = shows ? shows->IndexOf(kDemoPlayerShowName) : -1;
  const TkvShowResult result = show >= 0 ? fLinks.Library->OpenShow(show) : TkvShowResult::NoSelection;
  TkvOpenShow* open = fLinks.Library->GetOpenShow();
  // Failed rather than Refused: the demo user is already logged on, but no show is open.
  if (!open) {
    const QString text = show < 0 ? QStringLiteral("Demo mode : no show \"%1\"").arg(kDemoPlayerShowName)
                                  : QStringLiteral("Demo mode : %1").arg(KvShowResultText(result));
    Log(QStringLiteral("OpenShow"), text);
    if (fLinks.StatusMessage) fLinks.StatusMessage(text, 2);
    return TkvBotOpen::Failed;
  }
  Log(QStringLiteral("OpenShow"), kDemoPlayerShowName);
  fShowRoot->SetOpenShow(open->GetScreens(), open->GetSources());
  // Shown from the event loop, not from inside the console message that started the player.
  QTimer::singleShot(0, fShowRoot, [this] { ShowLivePage(); });
  return TkvBotOpen::Opened;
}

void TkvDemoBot::ShowLivePage() {
  if (!fShowRoot || !fBot.GetActivated() || !fLinks.Library || !fLinks.Library->IsShowOpen()) return;
  // While the earlier modal loop still runs or the page is still up, it tries again every 25 ms;
  // it stops trying once the player is deactivated or the show is closed.
  if (fShowRoot->IsModal() || fShowRoot->isVisible()) {
    QTimer::singleShot(kShowRetryMs, fShowRoot, [this] { ShowLivePage(); });
    return;
  }
  fShowRoot->setEnabled(true);
  fShowRoot->ShowModal();
}

// The live page closes before the current user is cleared (index -1), and only then is a user
// asked for.
void TkvDemoBot::LogOff() {
  if (fShowRoot && fShowRoot->IsModal()) fShowRoot->CloseModal(mrCancel);
  if (fLinks.CoreVars && fLinks.CoreVars->GetUsers()) fLinks.CoreVars->GetUsers()->SetItemIndex(-1);
  if (fLinks.AskForUser) fLinks.AskForUser();
}
