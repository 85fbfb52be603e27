/*
 * A screen of the show: its name, device family, mode and soft-edge settings, plus its presets,
 * elements, inputs, outputs and tallys, saved in and loaded from its own folder. It owns one
 * lazily made multi-driver per family and uses the one matching its type unless a substitute is
 * set. Most preset questions take a fresh snapshot of the lists and the devices' answers from
 * GetScreenContent and hand it to a temporary TkvPresetChecks or TkvPresetDeviceUse, so nothing is
 * cached between calls. Element editing goes through KvSetPresetElement(Source) so the depth lists
 * follow, while freezing talks to the devices directly. TkvScreenList loads and saves all screens
 * and answers questions over the selected ones.
 */
#include "kvScreen.h"

#include <QDir>

#include "kvPresetChecks.h"
#include "kvPresetEditing.h"
#include "kvRaisedCount.h"
#include "kvSourceContext.h"
#include "kvXml.h"

namespace {

// The devices' two preset memories.
constexpr int kProgramMemory = 1;
constexpr int kPreviewMemory = 2;

}  // namespace

// The element list is reset for the default screen type so it matches the type before any load.
TkvScreen::TkvScreen(TLogCommander* logCommander) : TkvListItem(QStringLiteral("Screen")), fLogCommander(logCommander) {
  fElements.Reset(fScreenType);
}

// The multi-drivers go first: their devices may still report to the screen.
TkvScreen::~TkvScreen() {
  // Resetting a driver that was never created does nothing.
  fTernMultiDriver.reset();
  fPavoMultiDriver.reset();
  fTern2MultiDriver.reset();
}

void TkvScreen::Assign(const TkvListItem& source) {
  // Only the screen settings are copied; the presets, elements, inputs, outputs, tallys and
  // drivers stay as they are. A source that is not a TkvScreen copies the base part only.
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

// The defaults here (Tern2, mixer, horizontal, 0) apply to any property missing from the file.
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
  // Made once per family; later calls return the same driver, even after the screen's type
  // changes.
  if (driver) return driver.get();
  // The driver takes the screen's name as it is now; a later rename does not reach it.
  driver = fLogCommander ? std::make_unique<TDriver>(fName, fLogCommander) : std::make_unique<TDriver>();
  ConnectEvents(*driver);
  return driver.get();
}

void TkvScreen::ConnectEvents(TkvMultiDriver& devices) {
  devices.SetOnMultiDriverConnectionChange([this](QObject* sender) { OnMultiDriverConnectionChange(sender); });
  devices.SetOnMultiDriverEvent([this](QObject* sender) { OnMultiDriverEvent(sender); });
}

void TkvScreen::SetSubstituteMultiDriver(TkvMultiDriver* devices) {
  // The old substitute's callbacks are cleared first so it stops reporting to this screen. Only
  // the pointer is kept; a null argument falls back to the driver of the screen's type.
  if (fSubstituteMultiDriver) {
    fSubstituteMultiDriver->SetOnMultiDriverConnectionChange(nullptr);
    fSubstituteMultiDriver->SetOnMultiDriverEvent(nullptr);
  }
  fSubstituteMultiDriver = devices;
  if (devices) ConnectEvents(*devices);
}

void TkvScreen::OnMultiDriverEvent(QObject* sender) {
  if (fOnMultiDriverEvent) fOnMultiDriverEvent(sender);
}

TTernMultiDriver* TkvScreen::GetTernMultiDriver() { return MakeMultiDriver(fTernMultiDriver); }
TPavoMultiDriver* TkvScreen::GetPavoMultiDriver() { return MakeMultiDriver(fPavoMultiDriver); }
TTern2MultiDriver* TkvScreen::GetTern2MultiDriver() { return MakeMultiDriver(fTern2MultiDriver); }

TkvMultiDriver* TkvScreen::GetIMultiDriver() {
  if (fSubstituteMultiDriver) return fSubstituteMultiDriver;
  // Any type other than Tern and Pavo uses the Tern2 driver.
  switch (fScreenType) {
    case astTern:
      return GetTernMultiDriver();
    case astPavo:
      return GetPavoMultiDriver();
    default:
      return GetTern2MultiDriver();
  }
}

void TkvScreen::OnMultiDriverConnectionChange(QObject* sender) {
  // Warns (level 2) only when an initialized screen loses a device, then clears the flag so the
  // warning is not repeated until InitDevices runs again. The caller's callback runs on every
  // change.
  if (fScreenInitialized && !GetIMultiDriver()->CheckDevicesReady(false)) {
    if (fOnStatusMessage) fOnStatusMessage(QStringLiteral("WARNING : TCP/IP deconnection of %1").arg(fName), 2);
    fScreenInitialized = false;
  }
  if (fOnMultiDriverConnectionChange) fOnMultiDriverConnectionChange(sender);
}

// The lambdas hold the driver pointer, so the content is for use while that driver lives; every
// caller here uses it within the call.
TkvScreenContent TkvScreen::GetScreenContent() {
  TkvMultiDriver* devices = GetIMultiDriver();
  TkvScreenContent content;
  content.ScreenType = fScreenType;
  // The wall geometry comes from the type, mode, soft-edge settings, the driver's device count and
  // the first output.
  content.Wall = KvMakeWall(fScreenType, fScreenMode, fSoftedgeType, fSoftedgeCovering, devices->GetNbDevices(),
                            fOutputs.GetItem(0));
  content.Presets = &fPresets;
  content.Elements = &fElements;
  content.Sources = KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr;
  content.Inputs = &fInputs;
  // With devices not ready, DeviceLogoSize stays empty, so LogoSizeOf gives no size and logo
  // layers are placed without one.
  if (devices->CheckDevicesReady(false)) {
    content.DeviceLogoSize = [devices](int logo) -> std::optional<QSize> {
      const QPoint size = devices->GetDevicesLogoSize(false, logo);
      return QSize(size.x(), size.y());
    };
  }
  // Names go by placement, not by driver index; a device whose placement is out of range leaves
  // that slot with an empty name.
  content.DeviceNames.resize(std::max(0, devices->GetNbDevices()));
  for (int i = 0; i < devices->GetNbDevices(); ++i) {
    const int placement = devices->GetDevicePlacement(i);
    if (placement >= 0 && placement < int(content.DeviceNames.size()))
      content.DeviceNames[placement] = devices->GetDeviceName(i);
  }
  // Only live, frame and logo layers are asked; every other kind keeps 0.
  for (TkvSourceType kind : {stLive, stFrame, stLogo}) content.MaxLayers[kind] = devices->GetMaxLayers(kind);
  content.MaxVideoInputs = devices->GetMaxVideoInputs();
  content.FrameValid = [devices](int frame) { return devices->GetFrameValid(frame); };
  content.LogoValid = [devices](int logo) { return devices->GetLogoValid(logo); };
  // May be empty, which the checks read as no matrix being ready.
  content.MatrixReady = fOnMatrixReady;
  return content;
}

void TkvScreen::UpdatePresetElementStatus(int preset) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  // No elements-in-use set is passed, so the checks work it out for this one preset.
  TkvPresetChecks(content).UpdatePresetElementStatus(*item, preset);
}

void TkvScreen::SetPresetElement(int preset, int element, bool inPreset) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  // The element's source is the one the preset gives it now, so the depth list follows that
  // source's kind.
  KvSetPresetElement(*item, fElements, KvWallSize(content.Wall), element, inPreset, content.SourceOf(*item, element));
}

void TkvScreen::SetPresetElementSource(int preset, int element, int source, TkvSourceType sourceType) {
  TkvPreset* item = fPresets.GetItem(preset);
  if (!item) return;
  const TkvScreenContent content = GetScreenContent();
  // The kind comes from the caller and is not looked up from the source number.
  KvSetPresetElementSource(*item, fElements, KvWallSize(content.Wall), element, source, sourceType);
}

int TkvScreen::GetNbInputsToMatrix(int matrixId) const {
  int count = 0;
  // Each input routed from that matrix adds one.
  for (int i = 0; i < fInputs.Count(); ++i) count += fInputs.GetItem(i)->GetMatrixId() == matrixId;
  return count;
}

int TkvScreen::CheckElementUsed(int element) const {
  int count = 0;
  // Example: an element in presets 3 and 10 only gives 2.
  for (int p = 0; p < fPresets.Count(); ++p) count += fPresets.GetItem(p)->GetElementInPreset(element);
  return count;
}

bool TkvScreen::IsElementLive(int element) const {
  // Reads the program preset by fActualPresetIndex, not the current one; an invalid index gives
  // false.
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

// The status is refreshed even when the save fails; only the save's result is returned.
bool TkvScreen::SaveCurrentPreset() {
  const int preset = fPresets.GetItemIndex();
  if (!fPresets.GetItem(preset)) return false;
  const bool saved = fPresets.SaveItemToFile(preset);
  UpdatePresetElementStatus(preset);
  return saved;
}

bool TkvScreen::SaveCurrentElement() {
  const int element = fElements.GetItemIndex();
  if (!fElements.GetItem(element)) return false;
  // Elements are shared by all presets, but only the current preset's status is refreshed here.
  const bool saved = fElements.SaveItemToFile(element);
  UpdatePresetElementStatus(fPresets.GetItemIndex());
  return saved;
}

template <class TCheck>
auto TkvScreen::WithChecks(TCheck check) {
  // A new snapshot on every call, so the answer follows the devices' state at that moment.
  const TkvScreenContent content = GetScreenContent();
  return check(TkvPresetChecks(content), content);
}

template <class TQuery>
auto TkvScreen::WithDeviceUse(int preset, TQuery query) {
  const TkvScreenContent content = GetScreenContent();
  // The whole preset is counted for a single query, then the counts are dropped.
  return query(TkvPresetDeviceUse(content, preset));
}

const TkvSource* TkvScreen::ShowSource(int source) const {
  // Null when no show sources are available, which the geometry helpers receive as no source.
  const TkvSourceList* sources = KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr;
  return sources ? sources->GetItem(source) : nullptr;
}

QSize TkvScreen::GetSize() {
  return WithChecks([](const TkvPresetChecks&, const TkvScreenContent& content) { return KvWallSize(content.Wall); });
}

int TkvScreen::MaxPIPSize() {
  // Returns 0 before building any snapshot when no show is open.
  if (!KvShowIsOpen()) return 0;
  return WithChecks([](const TkvPresetChecks&, const TkvScreenContent& content) { return KvMaxPIPSize(content.Wall); });
}

int TkvScreen::AvailableDeviceEdge1(int placement, int pipSize) {
  if (!KvShowIsOpen()) return 0;
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvAvailableDeviceEdge1(content.Wall, placement, pipSize);
  });
}

int TkvScreen::AvailableDeviceEdge2(int placement, int pipSize) {
  if (!KvShowIsOpen()) return 0;
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvAvailableDeviceEdge2(content.Wall, placement, pipSize);
  });
}

bool TkvScreen::IsConcernedByPipAtCoord(int placement, int hPos, int vSize, int hSize, int vPos) {
  if (!KvShowIsOpen()) return false;
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvIsConcernedByPipAtCoord(content.Wall, placement, hPos, vSize, hSize, vPos);
  });
}

bool TkvScreen::IsConcernedByPip(int placement, int element) {
  const TkvElement* item = fElements.GetItem(element);
  // The element's values are passed in the order the coordinate overload takes them: hPos, vSize,
  // hSize, vPos.
  return item &&
         IsConcernedByPipAtCoord(placement, item->GetHPos(), item->GetVSize(), item->GetHSize(), item->GetVPos());
}

bool TkvScreen::IsConcernedByLogoAtCoord(int placement, int hPos, int vPos) {
  if (!KvShowIsOpen()) return false;
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvIsConcernedByLogoAtCoord(content.Wall, placement, hPos, vPos);
  });
}

bool TkvScreen::IsConcernedByLogo(int placement, int element) {
  const TkvElement* item = fElements.GetItem(element);
  return item && IsConcernedByLogoAtCoord(placement, item->GetHPos(), item->GetVPos());
}

QPoint TkvScreen::GetLayerPosition(int element, int source) {
  const TkvElement* item = fElements.GetItem(element);
  // Needs no wall or devices; an unknown element gives an empty point.
  return item ? KvLayerPosition(*item, ShowSource(source)) : QPoint();
}

QSize TkvScreen::GetLayerSize(int element, int source, bool withBorder) {
  const TkvElement* item = fElements.GetItem(element);
  if (!item) return QSize();
  const TkvSource* kind = ShowSource(source);
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    // The logo size is only known when the devices are ready, as GetScreenContent sets it.
    return KvLayerSize(*item, kind, withBorder, KvWallSize(content.Wall), content.LogoSizeOf(kind));
  });
}

bool TkvScreen::IsConcernedByBoundingBox(int placement, const QRect& rect) {
  if (!KvShowIsOpen()) return false;
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvIsConcernedByBoundingBox(content.Wall, placement, rect);
  });
}

bool TkvScreen::IsConcernedByLayer(int placement, int element, int source) {
  const TkvElement* item = fElements.GetItem(element);
  if (!item) return false;
  // An element with ExtendFlying set counts on every device, even without an open show.
  if (item->GetExtendFlying()) return true;
  if (!KvShowIsOpen()) return false;
  const TkvSource* kind = ShowSource(source);
  return WithChecks([&](const TkvPresetChecks&, const TkvScreenContent& content) {
    return KvIsConcernedByLayer(content.Wall, placement, *item, kind, content.LogoSizeOf(kind));
  });
}

bool TkvScreen::CheckLayerOnSameDevices(int elementA, int sourceA, int sourceB, int elementB) {
  return WithChecks([&](const TkvPresetChecks& checks, const TkvScreenContent&) {
    return checks.CheckLayerOnSameDevices(elementA, sourceA, sourceB, elementB);
  });
}

bool TkvScreen::CheckLayerOnAllDevices(int element, int source) {
  return WithChecks([&](const TkvPresetChecks& checks, const TkvScreenContent&) {
    return checks.CheckLayerOnAllDevices(element, source);
  });
}

bool TkvScreen::CheckLayerBackgroundSize(int element) {
  const TkvElement* item = fElements.GetItem(element);
  if (!item) return false;
  const QSize wall = GetSize();
  // The same test as KvCheckLayerBackgroundSize, against the wall size from a fresh snapshot.
  return item->GetHSize() >= wall.width() && item->GetVSize() >= wall.height();
}

// The preset checks that read only the screen's lists and the devices' answers.
#define KV_SCREEN_CHECK(Result, Name, Params, Args)                                                              \
  Result TkvScreen::Name Params {                                                                                \
    return WithChecks([&](const TkvPresetChecks& checks, const TkvScreenContent&) { return checks.Name Args; }); \
  }
// Each generated method takes a fresh snapshot and forwards its arguments to the check of the same
// name unchanged.
KV_SCREEN_CHECK(int, GetPresetFirstElementOfType, (int preset, TKorvaElementType type), (preset, type))
KV_SCREEN_CHECK(int, GetPresetNextElementOfType, (int preset, TKorvaElementType type, int after), (preset, type, after))
KV_SCREEN_CHECK(int, GetPresetElementTypeCount, (int preset, TKorvaElementType type), (preset, type))
KV_SCREEN_CHECK(int, GetPresetPIPCountOnDevice, (int preset, int placement), (preset, placement))
KV_SCREEN_CHECK(int, GetPresetTransitionInMaxDuration, (int preset), (preset))
KV_SCREEN_CHECK(int, GetPresetTransitionOutMaxDuration, (int preset), (preset))
KV_SCREEN_CHECK(bool, CheckPresetSameBackgroundSource, (int presetA, int presetB), (presetA, presetB))
KV_SCREEN_CHECK(bool, CheckPresetSameTitleSource, (int presetA, int presetB), (presetA, presetB))
KV_SCREEN_CHECK(bool, CheckPresetBackGroundBlack, (int preset), (preset))
KV_SCREEN_CHECK(bool, CheckPresetBackGroundFrame, (int preset), (preset))
KV_SCREEN_CHECK(bool, CheckPresetTitleFrame, (int preset), (preset))
KV_SCREEN_CHECK(bool, CheckPresetLayerBackground, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(bool, CheckPresetCanAddPIP, (int preset), (preset))
KV_SCREEN_CHECK(bool, CheckPIPOnSameDevice, (int elementA, int elementB), (elementA, elementB))
KV_SCREEN_CHECK(int, GetPresetDeviceToAddPIP, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(int, GetPresetDeviceToAddDPIP, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(TElementStatus, CheckPresetErrorOnPIP, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(bool, CheckPresetErrorOnPIPPosition, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(TElementStatus, CheckPresetErrorOnLayer, (int preset, int element), (preset, element))
KV_SCREEN_CHECK(int, CheckPresetLayersDifferences, (int elementA, int elementB, int mode), (elementA, elementB, mode))
KV_SCREEN_CHECK(bool, CheckPresetLayersSequenced, (int elementA, int elementB, int mode), (elementA, elementB, mode))
#undef KV_SCREEN_CHECK

void TkvScreen::GetPresetPIPOnDevice(int preset, int placement, int& p1, int& p2) {
  WithChecks([&](const TkvPresetChecks& checks, const TkvScreenContent&) {
    checks.GetPresetPIPOnDevice(preset, placement, p1, p2);
    // The value only satisfies WithChecks, which returns what the check gives; the answer leaves
    // through p1 and p2.
    return 0;
  });
}

bool TkvScreen::GetPresetElementTypeChangedCount(int firstPreset, int secondPreset, TKorvaElementType type,
                                                 int& onlySecond, int& onlyFirst, int& changed) {
  return WithChecks([&](const TkvPresetChecks& checks, const TkvScreenContent&) {
    return checks.GetPresetElementTypeChangedCount(firstPreset, secondPreset, type, onlySecond, onlyFirst, changed);
  });
}

int TkvScreen::CheckPresetSourceUsedOnDevice(int preset, int placement, int source) {
  // Each of these four counts the preset afresh for one reading; a caller needing several should
  // expect several counts.
  return WithDeviceUse(preset, [&](const TkvPresetDeviceUse& use) { return use.SourceUsed(placement, source); });
}

int TkvScreen::CheckPresetSourceTypeUsedOnDevice(int preset, int placement, TkvSourceType sourceType) {
  return WithDeviceUse(preset,
                       [&](const TkvPresetDeviceUse& use) { return use.SourceTypeUsed(placement, sourceType); });
}

int TkvScreen::CheckPresetSourceKeyedUsedOnDevice(int preset, int placement) {
  return WithDeviceUse(preset, [&](const TkvPresetDeviceUse& use) { return use.KeyedSourceUsed(placement); });
}

int TkvScreen::CheckPresetSourceInputUsedOnDevice(int preset, int placement, int source) {
  return WithDeviceUse(preset, [&](const TkvPresetDeviceUse& use) { return use.SourceInputUsed(placement, source); });
}

// The devices' layer kinds are numbered as the source kinds: 1 live, 2 frame, 3 logo.
bool TkvScreen::CheckPresetLayersAssignmentMixed(int elementA, int elementB, TkvSourceType sourceType) {
  // Per device: the layer holding element A in program memory; mixed when that same layer in
  // preview holds anything other than B. Example: A on layer 2 of program and B on layer 2 of
  // preview is not mixed there; devices without A are skipped.
  TkvMultiDriver* devices = GetIMultiDriver();
  const int kind = int(sourceType);
  for (int d = 0; d < devices->GetNbDevices(); ++d) {
    const int layer = devices->GetDevicePresetElementLayer(d, kProgramMemory, kind, elementA);
    if (layer != -1 && devices->GetDevicePresetLayerElement(d, kPreviewMemory, kind, layer) != elementB) return true;
  }
  return false;
}

const TkvSource* TkvScreen::LiveSourceOnProgram(int element) const {
  const TkvPreset* preset = GetCurrentPreset();
  // Only when the current preset is on program (apsActual) and the element exists; otherwise null.
  if (!preset || preset->GetPresetStatus() != apsActual || !fElements.GetItem(element)) return nullptr;
  const TkvSource* source = ShowSource(preset->GetSourceNumber(element));
  if (!source || source->GetSType() != stLive) return nullptr;
  return source;
}

bool TkvScreen::CheckPresetLayerFreezed(int element) {
  // Anything not live on program counts as frozen. Otherwise the first device holding the element
  // on a live program layer decides, and none holding it also gives frozen.
  if (!LiveSourceOnProgram(element)) return true;
  TkvMultiDriver* devices = GetIMultiDriver();
  for (int d = 0; d < devices->GetNbDevices(); ++d) {
    const int layer = devices->GetDevicePresetElementLayer(d, kProgramMemory, stLive, element);
    if (layer != -1) return devices->GetDevicePresetLayerElementFreezed(d, kProgramMemory, stLive, layer);
  }
  return true;
}

void TkvScreen::SwitchFreezeElement(int element) {
  if (!LiveSourceOnProgram(element)) return;
  const TkvPreset& preset = *GetCurrentPreset();
  // Only a source that reached the devices through an input can be frozen there.
  if (fInputs.GetSourceInput(apsActual, preset.GetSourceNumber(element)) < 0) return;
  // LiveSourceOnProgram already found the element, so this item exists.
  TkvElement& item = *fElements.GetItem(element);
  TkvMultiDriver* devices = GetIMultiDriver();
  switch (item.GetElementType()) {
    case aetBackground:
    case aetTitle:
      item.SetFreezed(!item.GetFreezed());
      // Backgrounds use scaler 0 and titles scaler 1.
      devices->SetDevicesFreezeOnScaler(false, item.GetElementType() == aetBackground ? 0 : 1, item.GetFreezed());
      break;
    case aetPip: {
      // The flag is toggled once, then sent to each device the PIP lies on, each selected on its
      // own first.
      item.SetFreezed(!item.GetFreezed());
      const bool overFrame = CheckPresetBackGroundFrame(fPresets.GetItemIndex());
      for (int d = 0; d < devices->GetNbDevices(); ++d) {
        if (!IsConcernedByPip(devices->GetDevicePlacement(d), element)) continue;
        devices->FilterDeviceByIndex(d);
        // Over a frame the device shows two PIPs: its first one is on scaler 1.
        const int scaler = !overFrame || devices->GetDevicePIPElement(d, 1) == element ? 1 : 0;
        devices->SetDevicesFreezeOnScaler(true, scaler, item.GetFreezed());
      }
      break;
    }
    case aetLayer: {
      // The new state inverts what the devices report, not the stored flag, so both end up in
      // agreement.
      item.SetFreezed(!CheckPresetLayerFreezed(element));
      for (int d = 0; d < devices->GetNbDevices(); ++d) {
        const int layer = devices->GetDevicePresetElementLayer(d, kProgramMemory, stLive, element);
        if (layer == -1) continue;
        devices->FilterDeviceByIndex(d);
        // Only devices that hold the element on a live program layer are touched, each with its
        // own layer number.
        devices->SetDevicesPresetLayerFreeze(true, kProgramMemory, layer, item.GetFreezed());
      }
      break;
    }
    default:
      // A logo has no live picture to hold.
      break;
  }
}

void TkvScreen::UpdateAllPresetsElementStatus() {
  // One snapshot and one elements-in-use set serve every preset, instead of a snapshot per preset.
  const TkvScreenContent content = GetScreenContent();
  const TkvPresetChecks checks(content);
  const TkvPresetChecks::TElementsInUse inUse = checks.GetElementsInUse();
  for (int p = 0; p < fPresets.Count(); ++p) checks.UpdatePresetElementStatus(*fPresets.GetItem(p), p, &inUse);
}

void TkvScreen::InitDevices() {
  const TkvRaisedCount guard(fDisableProcessingTimer);
  TkvScreenSettings settings;
  settings.ScreenType = fScreenType;
  settings.ScreenMode = fScreenMode;
  settings.SoftedgeType = fSoftedgeType;
  settings.SoftedgeCovering = fSoftedgeCovering;
  settings.Outputs = &fOutputs;
  settings.Inputs = &fInputs;
  settings.Tallys = &fTallys;
  KvInitDevices(*GetIMultiDriver(), settings, fWait);
  // Set only after KvInitDevices returns; OnMultiDriverConnectionChange and CheckAllInitialized
  // read it.
  fScreenInitialized = true;
}

int TkvScreen::SetActualSource(int source) {
  // Sends the source to an input for program memory (apsActual); SetNextSource does the same for
  // preview (apsNext).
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
  // Devices must be initialized again, soft-edge goes back to the read defaults, elements are
  // rebuilt for the type and presets cleared, then statuses recomputed.
  fScreenInitialized = false;
  fSoftedgeType = astHorizontal;
  fSoftedgeCovering = 0;
  fElements.Reset(fScreenType);
  fPresets.Reset();
  UpdateAllPresetsElementStatus();
}

void TkvScreen::SetScreenType(TKorvaScreenType value) {
  // Setting the same type does nothing; a new type also clears outputs, inputs and tallys before
  // the reset.
  if (value == fScreenType) return;
  fScreenType = value;
  fOutputs.Reset();
  fInputs.Reset();
  fTallys.Reset();
  ResetWallElementsAndPresets();
}

void TkvScreen::SetScreenMode(TKorvaScreenMode value) {
  // A new mode keeps inputs, outputs and tallys and resets only the wall, elements and presets.
  if (value == fScreenMode) return;
  fScreenMode = value;
  ResetWallElementsAndPresets();
}

TkvInputAssignment TkvScreen::InputAssignment() {
  // A new assignment object on each call, over this screen's inputs and the show's sources.
  return TkvInputAssignment(fInputs, KvSourceContext() ? KvSourceContext()->GetShowSources() : nullptr, fScreenType);
}

void TkvScreen::AssignActualSourceToFirstFreeInput(int source) {
  InputAssignment().AssignActualSourceToFirstFreeInput(source);
}

void TkvScreen::AssignNextSourceToFirstFreeInput(int source) {
  InputAssignment().AssignNextSourceToFirstFreeInput(source);
}

void TkvScreen::AssignNextSourcesToInputs() {
  // Does nothing without a current preset.
  if (const TkvPreset* preset = GetCurrentPreset()) InputAssignment().AssignNextSourcesToInputs(*preset);
}

QString TkvScreen::ScreenFolder(const QString& showFolder, int number) {
  // Example: number 0 gives the folder Screen0 inside the show folder.
  return QDir(showFolder).filePath(QStringLiteral("Screen%1").arg(number));
}

bool TkvScreen::SaveScreen(const QString& showFolder, int number) {
  const QDir folder(ScreenFolder(showFolder, number));
  // Only the last folder level is created; a missing show folder makes the save fail.
  if (!folder.exists() && !QDir().mkdir(folder.path())) return false;
  bool saved = GetIMultiDriver()->SaveToFile(folder.filePath(kDevicesFileName));
  // Each save runs before the && so every file is written even after an earlier failure.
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
  // The driver is deactivated while its devices are replaced and reactivated before the lists
  // load.
  devices->SetActivated(false);
  // Counted once: a group that keeps a device must not hold the load up.
  for (int d = devices->GetNbDevices() - 1; d >= 0; --d) devices->RemoveDevice(d);
  bool loaded = devices->LoadFromFile(folder.filePath(kDevicesFileName));
  devices->SetActivated(true);
  loaded = fPresets.LoadFromFile(folder.filePath(kPresetsFileName)) && loaded;
  loaded = fElements.LoadFromFile(folder.filePath(kElementsFileName)) && loaded;
  loaded = fInputs.LoadFromFile(folder.filePath(kInputsFileName)) && loaded;
  loaded = fOutputs.LoadFromFile(folder.filePath(kOutputsFileName)) && loaded;
  loaded = fTallys.LoadFromFile(folder.filePath(kTallysFileName)) && loaded;
  for (int p = 0; p < fPresets.Count(); ++p) {
    TkvPreset* preset = fPresets.GetItem(p);
    // Each preset starts on its first element with offset 0 after a load.
    preset->SetCurrentElementIndex(preset->GetFirstElementIndex());
    preset->SetCurrentElementOffset(0);
  }
  // Statuses are recomputed once, after all lists are in place.
  UpdateAllPresetsElementStatus();
  return loaded;
}

TkvScreenList::TkvScreenList(TLogCommander* logCommander, bool createScreens)
    : TkvListOf(QStringLiteral("Screens")), fLogCommander(logCommander) {
  if (createScreens) CreateDefaultItems();
}

std::unique_ptr<TkvListItem> TkvScreenList::CreateItem() const { return std::make_unique<TkvScreen>(fLogCommander); }

std::unique_ptr<TkvListItem> TkvScreenList::CreateDefaultItem(int index) const {
  auto screen = std::make_unique<TkvScreen>(fLogCommander);
  // Example: index 0 is named "Screen 1".
  screen->SetName(QStringLiteral("%1 %2").arg(QStringLiteral("Screen")).arg(index + 1));
  return screen;
}

bool TkvScreenList::LoadScreens(const QString& showFolder) {
  bool loaded = LoadFromFile(QDir(showFolder).filePath(kScreensFileName));
  // A failed list load with a count other than kScreenCount falls back to the default screens.
  if (!loaded && Count() != kScreenCount) CreateDefaultItems();
  for (int i = 0; i < Count(); ++i) {
    // Each screen loads while it is the current item; afterwards no screen is current (-1).
    SetItemIndex(i);
    loaded = GetItem(i)->LoadScreen(showFolder, i) && loaded;
  }
  SetItemIndex(-1);
  return loaded;
}

bool TkvScreenList::SaveScreens(const QString& showFolder) {
  bool saved = SaveToFile(QDir(showFolder).filePath(kScreensFileName));
  // Every screen is saved even after a failure; the result is false if any save failed.
  for (int i = 0; i < Count(); ++i) saved = GetItem(i)->SaveScreen(showFolder, i) && saved;
  return saved;
}

bool TkvScreenList::CheckAllInitialized() const {
  for (int i = 0; i < Count(); ++i) {
    TkvScreen* screen = GetItem(i);
    // Screens without devices need no initialization and do not count.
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
  // With nothing selected the values count as the same.
  if (!first) return true;
  const int expected = value(*GetItem(GetFirstItemIndexSelected()));
  // Each selected screen is compared with the first selected one.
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
  // One selected screen that cannot show it is enough to refuse it for all of them.
  bool selected = false;
  for (int i = 0; i < Count(); ++i) {
    if (!GetItem(i)->GetSelected()) continue;
    if (!GetItem(i)->IsPresetValid(preset)) return false;
    selected = true;
  }
  // False when no screen is selected, as well as when one selected screen cannot show the preset.
  return selected;
}

void TkvScreenList::SetSamePresetOffsetAndIndexOnSelected() {
  const TkvScreen* current = GetCurrent();
  if (!current) return;
  const int offset = current->fCurrentPresetOffset;
  // The current screen's offset and preset index go to every selected screen, itself included.
  const int index = GetItem(GetItemIndex())->GetPresets().GetItemIndex();
  for (int i = 0; i < Count(); ++i) {
    TkvScreen* screen = GetItem(i);
    if (!screen->GetSelected()) continue;
    screen->fCurrentPresetOffset = offset;
    screen->GetPresets().SetItemIndex(index);
  }
}
