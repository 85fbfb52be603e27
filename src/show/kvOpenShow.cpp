/*
 * Holds one open show's routers, sources and screens, loads and saves them in the show folder, and
 * answers the source-context questions from them. CreateLists and LoadShow make the lists, and
 * WireScreens hooks each screen to the router checks, router switching and the status callback
 * given at construction. Save methods stage their files in a TkvDataFileBatch that commits them
 * together. Queries that need a screen or router return empty, false or nullopt when it is
 * missing, so callers can ask before any show is loaded.
 */
#include "kvOpenShow.h"

#include <QDir>
#include <QtDebug>

#include "kvDataFile.h"

TkvOpenShow::TkvOpenShow(TLogCommander* logCommander, TkvScreen::TStatusMessage status)
    : fLogCommander(logCommander), fStatus(std::move(status)) {}

TkvOpenShow::~TkvOpenShow() {
  // Uninstalls the source context only when this object is the one installed, so another show's
  // installed context is left in place.
  if (KvSourceContext() == this) KvInstallSourceContext(nullptr);
  FlushLists();
}

void TkvOpenShow::CreateLists() {
  if (!fMatrices) fMatrices = std::make_unique<TMatrixMultiDriver>(QString(), fLogCommander);
  if (!fSources) fSources = std::make_unique<TkvSourceList>();
  if (!fScreens) {
    fScreens = std::make_unique<TkvScreenList>(fLogCommander);
    // Screens are wired only when this call made them; screens made elsewhere are wired by their
    // own path.
    WireScreens();
  }
}

void TkvOpenShow::WireScreens() {
  for (int i = 0; i < fScreens->Count(); ++i) {
    TkvScreen* screen = fScreens->GetItem(i);
    // Wired again after a load, which may have made the screens anew or kept them.
    screen->SetOnMatrixReady({});
    screen->SetOnSwitchMatrix({});
    screen->SetOnStatusMessage({});
    screen->SetOnMatrixReady([this](int matrixId) { return IsMatrixReady(matrixId); });
    screen->SetOnSwitchMatrix([this](int matrixId, int input, int output) -> std::optional<int> {
      if (!fMatrices || !fMatrices->GetMatrixById(matrixId)) return std::nullopt;
      // The router's result is returned as an int; an unknown router gives nullopt so the screen
      // can tell it from a result.
      return int(fMatrices->SwitchSource(matrixId, input, output));
    });
    if (fStatus) screen->SetOnStatusMessage(fStatus);
  }
}

void TkvOpenShow::FlushLists() {
  // The screens go first: their devices and handlers refer to the routers.
  fScreens.reset();
  fMatrices.reset();
  fSources.reset();
}

bool TkvOpenShow::LoadShow(const QString& folder) {
  fFullPath = folder;
  // Screens made for this load are made once, by the load itself.
  if (!fScreens) fScreens = std::make_unique<TkvScreenList>(fLogCommander, false);
  CreateLists();
  const QDir show(folder);
  bool loaded = fMatrices->LoadFromFile(show.filePath(TMatrixMultiDriver::kFileName));
  // Each load comes before `&& loaded`, so every file is still read after an earlier failure.
  loaded = fSources->LoadFromFile(show.filePath(kSourcesFileName)) && loaded;
  loaded = fScreens->LoadScreens(folder) && loaded;
  WireScreens();
  if (!loaded) return false;
  for (int i = 0; i < fScreens->Count(); ++i) {
    TkvScreen* screen = fScreens->GetItem(i);
    // Depth lists are rebuilt only after a full load, because they need the elements and the
    // loaded sources.
    screen->GetPresets().RebuildDepthLists(screen->GetElements(), fSources.get());
  }
  return true;
}

namespace {
// The files written in the batch reach the disk together; the show counts as saved only
// once they all have.
bool CommitShowFiles(TkvDataFileBatch& batch, bool written) {
  QString error;
  // A failed commit turns a successful write into false and logs the batch's error.
  if (batch.Commit(&error)) return written;
  qWarning().noquote() << "Show not saved:" << error;
  return false;
}
}  // namespace

bool TkvOpenShow::SaveShow() {
  if (fFullPath.isEmpty()) return false;
  CreateLists();
  const QDir show(fFullPath);
  TkvDataFileBatch batch;
  bool saved = fScreens->SaveScreens(fFullPath);
  saved = fMatrices->SaveToFile(show.filePath(TMatrixMultiDriver::kFileName)) && saved;
  saved = fSources->SaveToFile(show.filePath(kSourcesFileName)) && saved;
  return CommitShowFiles(batch, saved);
}

bool TkvOpenShow::SaveScreen(int index) {
  if (fFullPath.isEmpty() || !fScreens || index < 0 || index >= fScreens->Count()) return false;
  const QDir show(fFullPath);
  TkvDataFileBatch batch;
  bool saved = fScreens->SaveToFile(show.filePath(kScreensFileName));
  saved = fScreens->GetItem(index)->SaveScreen(fFullPath, index) && saved;
  saved = fSources->SaveToFile(show.filePath(kSourcesFileName)) && saved;
  return CommitShowFiles(batch, saved);
}

bool TkvOpenShow::SaveMatrices() {
  if (fFullPath.isEmpty() || !fMatrices) return false;
  return fMatrices->SaveToFile(QDir(fFullPath).filePath(TMatrixMultiDriver::kFileName));
}

QStringList TkvOpenShow::ScreenDeviceAddresses(int screen) const {
  TkvScreen* item = fScreens ? fScreens->GetItem(screen) : nullptr;
  if (!item) return {};
  TkvMultiDriver* devices = item->GetIMultiDriver();
  QStringList addresses;
  // One entry per device in device order; a device without a remote address still adds an entry.
  for (int i = 0; i < devices->GetNbDevices(); ++i) {
    TConnectionType type = ctNONE;
    int comPort = 0, localPort = 0, remotePort = 0;
    QString address;
    devices->GetDeviceConnectionSettings(i, type, comPort, localPort, address, remotePort);
    addresses << address;
  }
  return addresses;
}

QStringList TkvOpenShow::MatrixAddresses() const { return fMatrices ? fMatrices->GetRemoteAddresses() : QStringList(); }

bool TkvOpenShow::IsMatrixReady(int matrixId) const {
  const TMatrixDevice* matrix = fMatrices ? fMatrices->GetMatrixById(matrixId) : nullptr;
  // Ready means the router exists, has a driver, and that driver reports ciReady.
  return matrix && matrix->GetDriver() && matrix->GetDriver()->GetConnectionInfo() == ciReady;
}

std::optional<QString> TkvOpenShow::GetMatrixName(int matrixId) const {
  const TMatrixDevice* matrix = fMatrices ? fMatrices->GetMatrixById(matrixId) : nullptr;
  if (!matrix) return std::nullopt;
  return matrix->GetName();
}

TkvScreen* TkvOpenShow::InitializedCurrentScreen() const {
  TkvScreen* screen = GetCurrentScreen();
  // A current screen that is not yet initialized counts as none, so frame and logo validity is
  // unknown (nullopt) rather than false.
  return screen && screen->fScreenInitialized ? screen : nullptr;
}

std::optional<bool> TkvOpenShow::GetCurrentScreenFrameValid(int frame) const {
  TkvScreen* screen = InitializedCurrentScreen();
  if (!screen) return std::nullopt;
  return screen->GetIMultiDriver()->GetFrameValid(frame);
}

std::optional<bool> TkvOpenShow::GetCurrentScreenLogoValid(int logo) const {
  TkvScreen* screen = InitializedCurrentScreen();
  if (!screen) return std::nullopt;
  return screen->GetIMultiDriver()->GetLogoValid(logo);
}

std::optional<TkvScreenCapacity> TkvOpenShow::GetScreenCapacity(int screen) const {
  TkvScreen* item = fScreens ? fScreens->GetItem(screen) : nullptr;
  if (!item) return std::nullopt;
  TkvMultiDriver* devices = item->GetIMultiDriver();
  TkvScreenCapacity capacity;
  capacity.ScreenType = item->GetScreenType();
  capacity.MaxVideoInputs = devices->GetMaxVideoInputs();
  capacity.MaxFrames = devices->GetMaxFrames();
  capacity.MaxLogos = devices->GetMaxLogos();
  // Inputs points into the screen's own list, so it is valid only while that screen lives.
  capacity.Inputs = &item->GetInputs();
  return capacity;
}
