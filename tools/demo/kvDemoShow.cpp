#include "kvDemoShow.h"

#include <QHostAddress>
#include <optional>

#include "MatrixConsts.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}
}  // namespace

QString KvDemoRouterAddress(const TkvDemoShowSpec& spec) {
  if (!spec.RouterAddress.isEmpty()) return spec.RouterAddress;
  const quint32 first = QHostAddress(spec.FirstAddress).toIPv4Address();
  return first == 0 ? QString() : QHostAddress(first + quint32(qMax(spec.Units * spec.Screens, 0))).toString();
}

bool KvWriteDemoShow(const TkvDemoShowSpec& spec, QString* error) {
  const quint32 first = QHostAddress(spec.FirstAddress).toIPv4Address();
  if (first == 0 || spec.Units < 1 || spec.Units > 16 || spec.Screens < 1 || spec.Screens > 6 || spec.Port < 1 ||
      spec.Port > 65535)
    return Fail(error, QStringLiteral("bad wall: %1 screens of %2 units from %3 port %4")
                           .arg(spec.Screens)
                           .arg(spec.Units)
                           .arg(spec.FirstAddress)
                           .arg(spec.Port));
  if (spec.PresetDuration < 0 || spec.PresetDuration > 200)
    return Fail(error, QStringLiteral("bad preset duration %1 (0..200 tenths of a second)").arg(spec.PresetDuration));
  std::optional<TMatrixSupported> routerModel;
  if (!spec.RouterModel.isEmpty()) {
    routerModel = MatrixModelFromText(spec.RouterModel);
    const QString address = KvDemoRouterAddress(spec);
    if (!routerModel || QHostAddress(address).toIPv4Address() == 0 || spec.RouterPort < 1 || spec.RouterPort > 65535)
      return Fail(
          error,
          QStringLiteral("bad router: model %1 at %2 port %3").arg(spec.RouterModel, address).arg(spec.RouterPort));
  }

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
      wall->GetPresets().GetItem(s)->SetDuration(quint32(spec.PresetDuration));
    }
  }
  if (routerModel) {
    TkvScreen* wall = show->GetScreens()->GetItem(0);
    show->GetMatrices()->AddMatrix(kDemoRouterName, *routerModel, kDemoRouterId,
                                   KvDemoRouterAddress(spec), spec.RouterPort);
    // The first wall's next inputs are fed by the router's first outputs; a source behind
    // each of the router's first inputs, each on a preset of its own after the live ones.
    for (int r = 0; r < spec.RoutedSources; ++r) {
      const int index = spec.LiveSources + r;
      TkvInput* input = wall->GetInputs().GetItem(index);
      TkvSource* source = sources->GetItem(index);
      if (!input || !source) break;
      input->SetMatrixId(kDemoRouterId);
      input->SetMatrixOuput(r + 1);
      source->SetName(QStringLiteral("Router %1").arg(r + 1));
      source->SetSType(stLive);
      source->SetValue(r + 1);
      source->SetMatrixId(kDemoRouterId);
      // A routed source goes only to an input of the router with its signal.
      source->SetSignalType(input->ConvertToSourceSignalType(astTern2));
      source->SetScreenEnabled(0, true);
      wall->SetPresetElement(index, 0, true);
      wall->SetPresetElementSource(index, 0, index, stLive);
      wall->GetPresets().GetItem(index)->SetName(QStringLiteral("Router %1").arg(r + 1));
      wall->GetPresets().GetItem(index)->SetDuration(quint32(spec.PresetDuration));
    }
  }
  if (!show->SaveShow()) return Fail(error, QStringLiteral("cannot write the show in %1").arg(show->GetFullPath()));
  library.CloseShow();
  return true;
}
