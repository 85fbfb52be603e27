#pragma once
// Bringing the application to the demo show's live page the way an operator does: log on
// as the demo user, open the show menu, open the first show with the console's Enter key,
// then wait until the screens' units are connected and initialised. Shared by the end-to-end
// tests and the take benchmark, which run korva in their own process against korva-sim.

#include <QString>
#include <vector>

#include "FormCreation.h"
#include "FormShowRoot.h"
#include "LogOn.h"
#include "Main.h"
#include "ShellTestSupport.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "SimProcess.h"
#include "kvCoreVars.h"
#include "kvDemoShow.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvScreen.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

// Logs that user on (no password), then opens the show menu from the home page.
inline std::vector<TUiScript::TStep> LogOnAndOpenShows(TKorvaForms& forms, const QString& user) {
  TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
  return {
      {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
       [coreVars, user] {
         TLogOn* logOn = VisiblePage<TLogOn>();
         logOn->UserList()->ClickItem(coreVars->GetUsers()->IndexOf(user));
         logOn->OkButton()->Click();
       }},
      {[coreVars] { return coreVars->GetCurrentUser() && !VisiblePage<TLogOn>(); },
       [&forms] { forms.Main()->Menu->Btn1->Click(); }},
  };
}

// The live page, created with the other pages.
inline TShowRoot* LivePage(const TKorvaForms& forms) {
  return static_cast<TShowRoot*>(forms.Find(QStringLiteral("TShowRoot")));
}

// Screen n of the open show; none while no show is open.
inline TkvScreen* OpenScreen(const TKorvaForms& forms, int n) {
  TkvOpenShow* show = forms.ShowLibrary()->GetOpenShow();
  return show ? show->GetScreens()->GetItem(n) : nullptr;
}

// The demo user opens the demo show from the console; the steps end once the live page
// shows it and its first `screens` screens are initialised.
inline std::vector<TUiScript::TStep> OpenDemoShowSteps(TKorvaForms& forms, TSimProcess& console, int screens) {
  auto steps = LogOnAndOpenShows(forms, kDemoUserName);
  steps.push_back({[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
                   [] { VisiblePage<TShowMainMenu>()->UseButton()->Click(); }});
  steps.push_back({[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
                   [&console] { console.Post(QStringLiteral("tap kkSettingsEnter")); }});
  // The screens initialise by themselves once their units are ready.
  steps.push_back({[&forms, screens] {
                     if (!LivePage(forms)->isVisible()) return false;
                     for (int n = 0; n < screens; ++n)
                       if (!OpenScreen(forms, n) || !OpenScreen(forms, n)->fScreenInitialized) return false;
                     return true;
                   },
                   [] {}});
  return steps;
}
