/*
 * Builds the User Profile page from two radio groups. Each change asks KvChooseLanguage or
 * KvChooseMode whether the choice is offered. An accepted choice stays. A refused one sends the
 * group back to the index the chooser offers, and the refusal is then shown.
 */
#include "UserProfile.h"

#include "kvCoreVars.h"
#include "kvDialogs.h"
#include "kvRadioGroup.h"
#include "kvUser.h"

TUserProfile::TUserProfile(QWidget* parent)
    : TkvFrame(parent),
      RdoLanguage(new TkvRadioGroup(QStringLiteral("Language"), this)),
      RdoMode(new TkvRadioGroup(QStringLiteral("Mode"), this)) {
  setObjectName(QStringLiteral("SystemUserProfile"));
  resize(600, 480);
  RdoLanguage->setObjectName(QStringLiteral("RdoLanguage"));
  RdoLanguage->setGeometry(20, 20, 260, 220);
  RdoLanguage->SetItems(kProfileLanguages);
  RdoLanguage->SetItemIndex(KvChooseLanguage(0).Index);
  RdoMode->setObjectName(QStringLiteral("RdoMode"));
  RdoMode->setGeometry(300, 20, 290, 180);
  RdoMode->SetItems(kProfileModes);
  RdoMode->SetItemIndex(KvChooseMode(-1).Index);
  RdoLanguage->SetOnChangeAddon([this](TkvRadioGroup* group, int index) {
    const TkvProfileChoice choice = KvChooseLanguage(index);
    Choose(group, choice.Message, choice.Index);
  });
  RdoMode->SetOnChangeAddon([this](TkvRadioGroup* group, int index) {
    const TkvProfileChoice choice = KvChooseMode(index);
    Choose(group, choice.Message, choice.Index);
  });
}

void TUserProfile::Choose(TkvRadioGroup* group, const QString& refusal, int offeredIndex) {
  // An empty message means the choice is accepted and nothing else happens.
  if (refusal.isEmpty()) return;
  group->SetItemIndex(offeredIndex);
  // Without core services or dialogs the group still goes back, with no message.
  if (IkvDialogs* dialogs = fCoreVars ? fCoreVars->GetDialogs() : nullptr)
    dialogs->ShowMessage(refusal, amtInformation, amcOk);
}
