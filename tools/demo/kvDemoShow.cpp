/*
 * Checks a demo rig spec and writes it as a show. Addresses, counts, ports, duration and router
 * settings are all checked before the user list is loaded. The Demo user is then found or added in
 * the data folder, and any earlier Demo show is deleted and made anew. Each screen's units get
 * consecutive IPv4 addresses, live sources get a preset each, and an optional router feeds the
 * first wall's next inputs before the show is saved. KvDemoRouterAddress is also what the program
 * prints, so the printed router address and the written one come from the same rule.
 */
#include "kvDemoShow.h"

#include <QHostAddress>
#include <optional>

#include "MatrixConsts.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {
// Stores the reason only when a destination was given and always returns false, so each check can
// fail in one return statement.
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}
}  // namespace

QString KvDemoRouterAddress(const TkvDemoShowSpec& rig) {
  if (!rig.RouterAddress.isEmpty()) return rig.RouterAddress;
  // toIPv4Address gives 0 for text that is not a dotted IPv4 address, and 0 is taken as "no
  // address".
  const quint32 first = QHostAddress(rig.FirstAddress).toIPv4Address();
  return first == 0 ? QString() : QHostAddress(first + quint32(qMax(rig.Units * rig.Screens, 0))).toString();
}

bool KvWriteDemoShow(const TkvDemoShowSpec& rig, QString* error) {
  const quint32 first = QHostAddress(rig.FirstAddress).toIPv4Address();
  // Limits are 1..16 units per screen, 1..6 screens and port 1..65535; a zero address, including
  // an unparsable one, is refused too.
  if (first == 0 || rig.Units < 1 || rig.Units > 16 || rig.Screens < 1 || rig.Screens > 6 || rig.Port < 1 ||
      rig.Port > 65535)
    return Fail(error, QStringLiteral("bad wall: %1 screens of %2 units from %3 port %4")
                           .arg(rig.Screens)
                           .arg(rig.Units)
                           .arg(rig.FirstAddress)
                           .arg(rig.Port));
  // Durations are tenths of a second, so 0..200 allows up to 20 s on air per preset.
  if (rig.PresetDuration < 0 || rig.PresetDuration > 200)
    return Fail(error, QStringLiteral("bad preset duration %1 (0..200 tenths of a second)").arg(rig.PresetDuration));
  // Stays empty when no router is asked for, and later decides whether a matrix is added at all.
  std::optional<TMatrixSupported> routerModel;
  if (!rig.RouterModel.isEmpty()) {
    routerModel = MatrixModelFromText(rig.RouterModel);
    const QString address = KvDemoRouterAddress(rig);
    // Fails on a model name MatrixModelFromText does not know, an address that is not IPv4, or a
    // port outside 1..65535.
    if (!routerModel || QHostAddress(address).toIPv4Address() == 0 || rig.RouterPort < 1 || rig.RouterPort > 65535)
      return Fail(
          error,
          QStringLiteral("bad router: model %1 at %2 port %3").arg(rig.RouterModel, address).arg(rig.RouterPort));
  }

  TkvUserList users;
  users.SetDataPath(rig.DataFolder);
  // Existing users are loaded first so a Demo user from an earlier run is reused; a new one is
  // added with an empty password.
  users.LoadAtStart(kDefaultAdministratorPassword);
  int user = users.IndexOf(kDemoUserName);
  if (user < 0 && users.AddUser(kDemoUserName, QString(), &user) != TkvUserResult::Done)
    return Fail(error, QStringLiteral("cannot add the user %1 in %2").arg(kDemoUserName, rig.DataFolder));
  // Makes the Demo user current, which is the user the library is then given.
  users.SetItemIndex(user);

  TkvShowLibrary library{TkvShowLibraryContext()};
  library.SetUser(users.GetCurrent());
  // The earlier Demo show is deleted so NewShow can create one with the same name.
  if (const int old = library.GetShows()->IndexOf(kDemoShowName); old >= 0) library.DeleteShow(old);
  const TkvShowResult created = library.NewShow(kDemoShowName);
  if (created != TkvShowResult::Done) return Fail(error, KvShowResultText(created));
  TkvOpenShow* show = library.GetOpenShow();

  TkvSourceList* sources = show->GetSources();
  for (int n = 0; n < rig.Screens; ++n) {
    TkvScreen* wall = show->GetScreens()->GetItem(n);
    wall->SetName(n == 0 ? QStringLiteral("Main wall") : QStringLiteral("Wall %1").arg(n + 1));
    wall->SetScreenType(astTern2);
    wall->SetScreenMode(rig.Mode);
    TkvMultiDriver* devices = wall->GetIMultiDriver();
    for (int i = 0; i < rig.Units; ++i) {
      // The new device's settings are read back so its COM and local ports are kept while type,
      // address and remote port are replaced.
      devices->AddDevice();
      TConnectionType type = ctNONE;
      int comPort = 0, localPort = 0, remotePort = 0;
      QString address;
      devices->GetDeviceConnectionSettings(i, type, comPort, localPort, address, remotePort);
      devices->SetDeviceConnectionSettings(i, ctTCP, comPort, localPort,
                                           QHostAddress(first + quint32(n * rig.Units + i)).toString(), rig.Port);
    }

    // One live source per input, each alone on a preset of its own.
    for (int s = 0; s < rig.LiveSources && s < sources->Count(); ++s) {
      // Sources are shared by all screens: source s is enabled on each screen n, and each wall's
      // preset s shows it alone as element 0.
      TkvSource* source = sources->GetItem(s);
      source->SetName(QStringLiteral("Camera %1").arg(s + 1));
      source->SetSType(stLive);
      source->SetValue(s + 1);
      source->SetScreenEnabled(n, true);
      wall->SetPresetElement(s, 0, true);
      wall->SetPresetElementSource(s, 0, s, stLive);
      wall->GetPresets().GetItem(s)->SetName(QStringLiteral("Camera %1").arg(s + 1));
      wall->GetPresets().GetItem(s)->SetDuration(quint32(rig.PresetDuration));
    }
  }
  if (routerModel) {
    TkvScreen* wall = show->GetScreens()->GetItem(0);
    // Only one router is added, however many screens there are.
    show->GetMatrices()->AddMatrix(kDemoRouterName, *routerModel, kDemoRouterId,
                                   KvDemoRouterAddress(rig), rig.RouterPort);
    // The first wall's next inputs are fed by the router's first outputs; a source behind
    // each of the router's first inputs, each on a preset of its own after the live ones.
    for (int r = 0; r < rig.RoutedSources; ++r) {
      // Routed sources follow the live ones: with 4 live sources, router source 0 uses input,
      // source and preset index 4 and router output 1.
      const int index = rig.LiveSources + r;
      TkvInput* input = wall->GetInputs().GetItem(index);
      TkvSource* source = sources->GetItem(index);
      // Stops at the first index beyond the wall's inputs or the show's sources.
      if (!input || !source) break;
      input->SetMatrixId(kDemoRouterId);
      input->SetMatrixOuput(r + 1);
      source->SetName(QStringLiteral("Router %1").arg(r + 1));
      source->SetSType(stLive);
      source->SetValue(r + 1);
      source->SetMatrixId(kDemoRouterId);
      // A routed source goes only to an input of the router with its signal.
      source->SetSignalType(input->ConvertToSourceSignalType(astTern2));
      // Routed sources are enabled only on the first screen, the one the router feeds.
      source->SetScreenEnabled(0, true);
      wall->SetPresetElement(index, 0, true);
      wall->SetPresetElementSource(index, 0, index, stLive);
      wall->GetPresets().GetItem(index)->SetName(QStringLiteral("Router %1").arg(r + 1));
      wall->GetPresets().GetItem(index)->SetDuration(quint32(rig.PresetDuration));
    }
  }
  // The show is closed only after it has been saved; a failed save reports the show's full path.
  if (!show->SaveShow()) return Fail(error, QStringLiteral("cannot write the show in %1").arg(show->GetFullPath()));
  library.CloseShow();
  return true;
}
