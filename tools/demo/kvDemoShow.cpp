#include "kvDemoShow.h"

#include <QHostAddress>

#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}
}  // namespace

bool KvWriteDemoShow(const TkvDemoShowSpec& spec, QString* error) {
  const quint32 first = QHostAddress(spec.FirstAddress).toIPv4Address();
  if (first == 0 || spec.Units < 1 || spec.Units > 16 || spec.Screens < 1 || spec.Screens > 6 || spec.Port < 1 ||
      spec.Port > 65535)
    return Fail(error, QStringLiteral("bad wall: %1 screens of %2 units from %3 port %4")
                           .arg(spec.Screens)
                           .arg(spec.Units)
                           .arg(spec.FirstAddress)
                           .arg(spec.Port));

  TkvUserList users;
  users.SetDataPath(spec.DataFolder);
  users.LoadAtStart(kDefaultAdministratorPassword);
  int user = users.IndexOf(kDemoUserName);
  if (user < 0 && users.AddUser(kDemoUserName, QString(), &user) != TkvUserResult::Done)
    return Fail(error, QStringLiteral("cannot add the user %1 in %2").arg(kDemoUserName, spec.DataFolder));
  users.SetItemIndex(user);

  TkvShowLibrary library{TkvShowLibraryContext()};
  library.SetUser(users.GetCurrent());
  if (const int old = library.GetShows()->IndexOf(kDemoShowName); old >= 0) library.DeleteShow(old);
  const TkvShowResult created = library.NewShow(kDemoShowName);
  if (created != TkvShowResult::Done) return Fail(error, KvShowResultText(created));
  TkvOpenShow* show = library.GetOpenShow();

  TkvSourceList* sources = show->GetSources();
  for (int n = 0; n < spec.Screens; ++n) {
    TkvScreen* wall = show->GetScreens()->GetItem(n);
    wall->SetName(n == 0 ? QStringLiteral("Main wall") : QStringLiteral("Wall %1").arg(n + 1));
    wall->SetScreenType(astTern2);
    wall->SetScreenMode(spec.Mode);
    TkvMultiDriver* devices = wall->GetIMultiDriver();
    for (int i = 0; i < spec.Units; ++i) {
      devices->AddDevice();
      TConnectionType type = ctNONE;
      int comPort = 0, localPort = 0, remotePort = 0;
      QString address;
      devices->GetDeviceConnectionSettings(i, type, comPort, localPort, address, remotePort);
      devices->SetDeviceConnectionSettings(i, ctTCP, comPort, localPort,
                                           QHostAddress(first + quint32(n * spec.Units + i)).toString(), spec.Port);
    }

    // One live source per input, each alone on a preset of its own.
    for (int s = 0; s < spec.LiveSources && s < sources->Count(); ++s) {
      TkvSource* source = sources->GetItem(s);
      source->SetName(QStringLiteral("Camera %1").arg(s + 1));
      source->SetSType(stLive);
      source->SetValue(s + 1);
      source->SetScreenEnabled(n, true);
      wall->SetPresetElement(s, 0, true);
      wall->SetPresetElementSource(s, 0, s, stLive);
      wall->GetPresets().GetItem(s)->SetName(QStringLiteral("Camera %1").arg(s + 1));
    }
  }
  if (!show->SaveShow()) return Fail(error, QStringLiteral("cannot write the show in %1").arg(show->GetFullPath()));
  library.CloseShow();
  return true;
}
