#include "kvScreen.h"

#include <QDir>

#include "kvPresetChecks.h"
#include "kvPresetEditing.h"
#include "kvSourceContext.h"
#include "kvXml.h"

TkvScreen::TkvScreen(TLogCommander* logCommander) : TkvListItem(QStringLiteral("Screen")), fLogCommander(logCommander) {
  fElements.Reset(fScreenType);
}

// The multi-drivers go first: their devices may still report to the screen.
TkvScreen::~TkvScreen() {
  fTernMultiDriver.reset();
  fPavoMultiDriver.reset();
  fTern2MultiDriver.reset();
}

void TkvScreen::Assign(const TkvListItem& source) {
  TkvListItem::Assign(source);
  if (const auto* screen = dynamic_cast<const TkvScreen*>(&source)) {
    fScreenType = screen->fScreenType;
    fScreenMode = screen->fScreenMode;
    fSoftedgeType = screen->fSoftedgeType;
    fSoftedgeCovering = screen->fSoftedgeCovering;
  }
}

void TkvScreen::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteEnum(node, QStringLiteral("Type"), fScreenType);
  KvWriteEnum(node, QStringLiteral("Mode"), fScreenMode);
  KvWriteEnum(node, QStringLiteral("SoftedgeType"), fSoftedgeType);
  KvWriteInt(node, QStringLiteral("SoftedgeCovering"), fSoftedgeCovering);
}

void TkvScreen::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Screen")));
  fScreenType = KvReadEnum(node, QStringLiteral("Type"), astTern2);
  fScreenMode = KvReadEnum(node, QStringLiteral("Mode"), asmMixer);
  fSoftedgeType = KvReadEnum(node, QStringLiteral("SoftedgeType"), astHorizontal);
  fSoftedgeCovering = KvReadInt(node, QStringLiteral("SoftedgeCovering"), 0);
}

template <class TDriver>
TDriver* TkvScreen::MakeMultiDriver(std::unique_ptr<TDriver>& driver) {
  if (driver) return driver.get();
  driver = fLogCommander ? std::make_unique<TDriver>(fName, fLogCommander) : std::make_unique<TDriver>();
  driver->SetOnMultiDriverConnectionChange([this](QObject*) { OnMultiDriverConnectionChange(); });
  return driver.get();
}

TTernMultiDriver* TkvScreen::GetTernMultiDriver() { return MakeMultiDriver(fTernMultiDriver); }
TPavoMultiDriver* TkvScreen::GetPavoMultiDriver() { return MakeMultiDriver(fPavoMultiDriver); }
TTern2MultiDriver* TkvScreen::GetTern2MultiDriver() { return MakeMultiDriver(fTern2MultiDriver); }

TkvMultiDriver* TkvScreen::GetIMultiDriver() {
  if (fSubstituteMultiDriver) return fSubstituteMultiDriver;
  switch (fScreenType) {
    case astTern:
      return GetTernMultiDriver();
    case astPavo:
      return GetPavoMultiDriver();
    default:
      return GetTern2MultiDriver();
  }
}

void TkvScreen::OnMultiDriverConnectionChange() {
  if (!fScreenInitialized || GetIMultiDriver()->CheckDevicesReady(false)) return;
  if (fOnStatusMessage) fOnStatusMessage(QStringLiteral("WARNING : TCP/IP deconnection of %1").arg(fName), 2);
  fScreenInitialized = false;
}

TkvScreenContent TkvScreen::GetScreenContent() {
  TkvMultiDriver* devices = GetIMultiDriver();
  TkvScreenContent content;
  content.ScreenType = fScreenType;
  content.Wall = KvMakeWall(fScreenType, fScreenMode, fSoftedgeType, fSoftedgeCovering, devices->GetNbDevices(),
                            fOutputs.GetItem(0));
  content.Presets = &fPresets;
  content.Elements = &fElements;
  content.Sources = KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr;
  content.Inputs = &fInputs;
  if (devices->CheckDevicesReady(false)) {
    content.DeviceLogoSize = [devices](int logo) -> std::optional<QSize> {
      const QPoint size = devices->GetDevicesLogoSize(false, logo);
      return QSize(size.x(), size.y());
    };
  }
  content.DeviceNames.resize(std::max(0, devices->GetNbDevices()));
  for (int i = 0; i < devices->GetNbDevices(); ++i) {
    const int placement = devices->GetDevicePlacement(i);
    if (placement >= 0 && placement < int(content.DeviceNames.size()))
      content.DeviceNames[placement] = devices->GetDeviceName(i);
  }
  for (TkvSourceType kind : {stLive, stFrame, stLogo}) content.MaxLayers[kind] = devices->GetMaxLayers(kind);
  content.MaxVideoInputs = devices->GetMaxVideoInputs();
  content.FrameValid = [devices](int frame) { return devices->GetFrameValid(frame); };
  content.LogoValid = [devices](int logo) { return devices->GetLogoValid(logo); };
  content.MatrixReady = fOnMatrixReady;
  return content;
}

void TkvScreen::UpdatePresetElementStatus(int preset) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  TkvPresetChecks(content).UpdatePresetElementStatus(*item, preset);
}

void TkvScreen::SetPresetElement(int preset, int element, bool inPreset) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  KvSetPresetElement(*item, fElements, KvWallSize(content.Wall), element, inPreset, content.SourceOf(*item, element));
}

void TkvScreen::SetPresetElementSource(int preset, int element, int source, TkvSourceType sourceType) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  KvSetPresetElementSource(*item, fElements, KvWallSize(content.Wall), element, source, sourceType);
}

int TkvScreen::GetNbInputsToMatrix(int matrixId) const {
  int count = 0;
  for (int i = 0; i < fInputs.Count(); ++i) count += fInputs.GetItem(i)->GetMatrixId() == matrixId;
  return count;
}

int TkvScreen::CheckElementUsed(int element) const {
  int count = 0;
  for (int p = 0; p < fPresets.Count(); ++p) count += fPresets.GetItem(p)->GetElementInPreset(element);
  return count;
}

bool TkvScreen::IsElementLive(int element) const {
  const TkvPreset* actual = fPresets.GetItem(fActualPresetIndex);
  return actual && actual->GetElementInPreset(element);
}

bool TkvScreen::IsPresetValid(int preset) {
  const TkvScreenContent content = GetScreenContent();
  return TkvPresetChecks(content).IsPresetValid(preset);
}

QPoint TkvScreen::GetPresetLayerAvailablePosition(int preset, int element, int direction, int source) {
  const TkvScreenContent content = GetScreenContent();
  return TkvPresetChecks(content).GetPresetLayerAvailablePosition(preset, element, direction, source);
}

QString TkvScreen::GetPresetInfo(bool colored, int preset) {
  const TkvScreenContent content = GetScreenContent();
  return TkvPresetChecks(content).GetPresetInfo(colored, preset);
}

void TkvScreen::UpdateAllPresetsElementStatus() {
  const TkvScreenContent content = GetScreenContent();
  const TkvPresetChecks checks(content);
  for (int p = 0; p < fPresets.Count(); ++p) checks.UpdatePresetElementStatus(*fPresets.GetItem(p), p);
}

namespace {

// Raises a nesting count for its lifetime, so every way out lowers it again.
class TkvNestingGuard {
 public:
  explicit TkvNestingGuard(int* counter) : fCounter(counter) {
    if (fCounter) ++*fCounter;
  }
  ~TkvNestingGuard() {
    if (fCounter) --*fCounter;
  }
  TkvNestingGuard(const TkvNestingGuard&) = delete;
  TkvNestingGuard& operator=(const TkvNestingGuard&) = delete;

 private:
  int* fCounter;
};

}  // namespace

void TkvScreen::InitDevices() {
  const TkvNestingGuard guard(fDisableProcessingTimer);
  TkvScreenSettings settings;
  settings.ScreenType = fScreenType;
  settings.ScreenMode = fScreenMode;
  settings.SoftedgeType = fSoftedgeType;
  settings.SoftedgeCovering = fSoftedgeCovering;
  settings.Outputs = &fOutputs;
  settings.Inputs = &fInputs;
  settings.Tallys = &fTallys;
  KvInitDevices(*GetIMultiDriver(), settings, fWait);
  fScreenInitialized = true;
}

int TkvScreen::SetActualSource(int source) {
  return KvSetSourceOnInput(*GetIMultiDriver(), fInputs,
                            KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr, fScreenType, apsActual,
                            source, fWait, fOnSwitchMatrix);
}

int TkvScreen::SetNextSource(int source) {
  return KvSetSourceOnInput(*GetIMultiDriver(), fInputs,
                            KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr, fScreenType, apsNext,
                            source, fWait, fOnSwitchMatrix);
}

void TkvScreen::WaitDevices() { KvWaitDevices(*GetIMultiDriver(), fWait); }

void TkvScreen::ResetWallElementsAndPresets() {
  fScreenInitialized = false;
  fSoftedgeType = astHorizontal;
  fSoftedgeCovering = 0;
  fElements.Reset(fScreenType);
  fPresets.Reset();
  UpdateAllPresetsElementStatus();
}

void TkvScreen::SetScreenType(TKorvaScreenType value) {
  if (value == fScreenType) return;
  fScreenType = value;
  fOutputs.Reset();
  fInputs.Reset();
  fTallys.Reset();
  ResetWallElementsAndPresets();
}

void TkvScreen::SetScreenMode(TKorvaScreenMode value) {
  if (value == fScreenMode) return;
  fScreenMode = value;
  ResetWallElementsAndPresets();
}

TkvInputAssignment TkvScreen::InputAssignment() {
  return TkvInputAssignment(fInputs, KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr, fScreenType);
}

void TkvScreen::AssignActualSourceToFirstFreeInput(int source) {
  InputAssignment().AssignActualSourceToFirstFreeInput(source);
}

void TkvScreen::AssignNextSourceToFirstFreeInput(int source) {
  InputAssignment().AssignNextSourceToFirstFreeInput(source);
}

void TkvScreen::AssignNextSourcesToInputs() {
  if (const TkvPreset* preset = GetCurrentPreset()) InputAssignment().AssignNextSourcesToInputs(*preset);
}

QString TkvScreen::ScreenFolder(const QString& showFolder, int number) {
  return QDir(showFolder).filePath(QStringLiteral("Screen%1").arg(number));
}

bool TkvScreen::SaveScreen(const QString& showFolder, int number) {
  const QDir folder(ScreenFolder(showFolder, number));
  if (!folder.exists() && !QDir().mkdir(folder.path())) return false;
  bool saved = GetIMultiDriver()->SaveToFile(folder.filePath(kDevicesFileName));
  saved = fPresets.SaveToFile(folder.filePath(kPresetsFileName)) && saved;
  saved = fElements.SaveToFile(folder.filePath(kElementsFileName)) && saved;
  saved = fInputs.SaveToFile(folder.filePath(kInputsFileName)) && saved;
  saved = fOutputs.SaveToFile(folder.filePath(kOutputsFileName)) && saved;
  saved = fTallys.SaveToFile(folder.filePath(kTallysFileName)) && saved;
  return saved;
}

bool TkvScreen::LoadScreen(const QString& showFolder, int number) {
  const QDir folder(ScreenFolder(showFolder, number));
  if (!folder.exists()) return false;
  TkvMultiDriver* devices = GetIMultiDriver();
  devices->SetActivated(false);
  while (devices->GetNbDevices() > 0) devices->RemoveDevice(devices->GetNbDevices() - 1);
  bool loaded = devices->LoadFromFile(folder.filePath(kDevicesFileName));
  devices->SetActivated(true);
  loaded = fPresets.LoadFromFile(folder.filePath(kPresetsFileName)) && loaded;
  loaded = fElements.LoadFromFile(folder.filePath(kElementsFileName)) && loaded;
  loaded = fInputs.LoadFromFile(folder.filePath(kInputsFileName)) && loaded;
  loaded = fOutputs.LoadFromFile(folder.filePath(kOutputsFileName)) && loaded;
  loaded = fTallys.LoadFromFile(folder.filePath(kTallysFileName)) && loaded;
  for (int p = 0; p < fPresets.Count(); ++p) {
    TkvPreset* preset = fPresets.GetItem(p);
    preset->SetCurrentElementIndex(preset->GetFirstElementIndex());
    preset->SetCurrentElementOffset(0);
  }
  UpdateAllPresetsElementStatus();
  return loaded;
}

TkvScreenList::TkvScreenList(TLogCommander* logCommander)
    : TkvListOf(QStringLiteral("Screens")), fLogCommander(logCommander) {
  CreateDefaultItems();
}

std::unique_ptr<TkvListItem> TkvScreenList::CreateItem() const { return std::make_unique<TkvScreen>(fLogCommander); }

std::unique_ptr<TkvListItem> TkvScreenList::CreateDefaultItem(int index) const {
  auto screen = std::make_unique<TkvScreen>(fLogCommander);
  screen->SetName(QStringLiteral("%1 %2").arg(QStringLiteral("Screen")).arg(index + 1));
  return screen;
}

bool TkvScreenList::LoadScreens(const QString& showFolder) {
  bool loaded = LoadFromFile(QDir(showFolder).filePath(kScreensFileName));
  for (int i = 0; i < Count(); ++i) {
    SetItemIndex(i);
    loaded = GetItem(i)->LoadScreen(showFolder, i) && loaded;
  }
  SetItemIndex(-1);
  return loaded;
}

bool TkvScreenList::SaveScreens(const QString& showFolder) {
  bool saved = SaveToFile(QDir(showFolder).filePath(kScreensFileName));
  for (int i = 0; i < Count(); ++i) saved = GetItem(i)->SaveScreen(showFolder, i) && saved;
  return saved;
}

bool TkvScreenList::CheckAllInitialized() const {
  for (int i = 0; i < Count(); ++i) {
    TkvScreen* screen = GetItem(i);
    if (screen->GetIMultiDriver()->GetNbDevices() > 0 && !screen->fScreenInitialized) return false;
  }
  return true;
}

bool TkvScreenList::CheckMatrixOutputUsed(int matrixId, int output) const {
  for (int i = 0; i < Count(); ++i) {
    const TkvInputList& inputs = GetItem(i)->GetInputs();
    for (int k = 0; k < inputs.Count(); ++k)
      if (inputs.GetItem(k)->GetMatrixId() == matrixId && inputs.GetItem(k)->GetMatrixOuput() == output) return true;
  }
  return false;
}

bool TkvScreenList::SameOnSelected(const std::function<int(TkvScreen&)>& value) const {
  const TkvScreen* first = GetFirstItemSelected();
  if (!first) return true;
  const int expected = value(*GetItem(GetFirstItemIndexSelected()));
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetSelected() && value(*GetItem(i)) != expected) return false;
  return true;
}

bool TkvScreenList::CheckSamePreviousPresetIndexOnSelected() const {
  return SameOnSelected([](TkvScreen& screen) { return screen.fPreviousPresetIndex; });
}

bool TkvScreenList::CheckSameActualPresetIndexOnSelected() const {
  return SameOnSelected([](TkvScreen& screen) { return screen.fActualPresetIndex; });
}

bool TkvScreenList::CheckSamePresetIndexOnSelected() const {
  return SameOnSelected([](TkvScreen& screen) { return screen.GetPresets().GetItemIndex(); });
}

bool TkvScreenList::CheckPresetValidOnSelected(int preset) const {
  if (preset < 0 || preset >= TkvPresetList::kPresetCount) return false;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetSelected() && GetItem(i)->IsPresetValid(preset)) return true;
  return false;
}

void TkvScreenList::SetSamePresetOffsetAndIndexOnSelected() {
  const TkvScreen* current = GetCurrent();
  if (!current) return;
  const int offset = current->fCurrentPresetOffset;
  const int index = GetItem(GetItemIndex())->GetPresets().GetItemIndex();
  for (int i = 0; i < Count(); ++i) {
    TkvScreen* screen = GetItem(i);
    if (!screen->GetSelected()) continue;
    screen->fCurrentPresetOffset = offset;
    screen->GetPresets().SetItemIndex(index);
  }
}
