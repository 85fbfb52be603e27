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
  if (first == 0 || spec.Units < 1 || spec.Units > 16 || spec.Port < 1 || spec.Port > 65535)
    return Fail(
        error,
        QStringLiteral("bad wall: %1 units from %2 port %3").arg(spec.Units).arg(spec.FirstAddress).arg(spec.Port));
  const bool withRouter = !spec.RouterAddress.isEmpty();
  if (withRouter &&
      (QHostAddress(spec.RouterAddress).toIPv4Address() == 0 || spec.RouterPort < 1 || spec.RouterPort > 65535))
    return Fail(error, QStringLiteral("bad router: %1 port %2").arg(spec.RouterAddress).arg(spec.RouterPort));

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

  TkvScreen* wall = show->GetScreens()->GetItem(0);
  wall->SetName(QStringLiteral("Main wall"));
  wall->SetScreenType(astTern2);
  wall->SetScreenMode(asmMixer);
  TkvMultiDriver* devices = wall->GetIMultiDriver();
  for (int i = 0; i < spec.Units; ++i) {
    devices->AddDevice();
    TConnectionType type = ctNONE;
    int comPort = 0, localPort = 0, remotePort = 0;
    QString address;
    devices->GetDeviceConnectionSettings(i, type, comPort, localPort, address, remotePort);
    devices->SetDeviceConnectionSettings(i, ctTCP, comPort, localPort, QHostAddress(first + quint32(i)).toString(),
                                         spec.Port);
  }

  if (withRouter)
    show->GetMatrices()->AddMatrix(kDemoRouterName, spec.RouterModel, kDemoRouterId, spec.RouterAddress,
                                   spec.RouterPort);

  // One live source per input, each alone on a preset of its own.
  TkvSourceList* sources = show->GetSources();
  for (int s = 0; s < spec.LiveSources && s < sources->Count(); ++s) {
    TkvSource* source = sources->GetItem(s);
    source->SetName(QStringLiteral("Camera %1").arg(s + 1));
    source->SetSType(stLive);
    source->SetValue(s + 1);
    source->SetScreenEnabled(0, true);
    wall->SetPresetElement(s, 0, true);
    wall->SetPresetElementSource(s, 0, s, stLive);
    wall->GetPresets().GetItem(s)->SetName(QStringLiteral("Camera %1").arg(s + 1));
  }
  if (!show->SaveShow()) return Fail(error, QStringLiteral("cannot write the show in %1").arg(show->GetFullPath()));
  library.CloseShow();
  return true;
}
