#pragma once
// TUserProfile: the "User Profile" page of the system configuration. Its two choices,
// language and mode, live only in the page; a choice this version does not offer answers
// "Not available yet." and the page goes back to the one it offers.

#include "kvFrame.h"

class TkvRadioGroup;

class TUserProfile : public TkvFrame {
  Q_OBJECT
 public:
  explicit TUserProfile(QWidget* parent = nullptr);

  TkvRadioGroup* RdoLanguage;
  TkvRadioGroup* RdoMode;

 private:
  // Keeps the group on an offered choice; the refusal is shown after the group went back.
  void Choose(TkvRadioGroup* group, const QString& refusal, int offeredIndex);
};
