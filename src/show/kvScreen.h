#pragma once
// TkvScreen, TkvScreenList: the six screens of a show. A screen is one picture made by a
// group of devices of one family; it owns its presets, elements, inputs, outputs and
// tallies and, made on first use, its family's multi-driver. "Screens.xml" holds the
// five stored fields of each screen; the rest of a screen lives in its folder
// ("Screen" + N inside the show folder).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "PavoMultiDriver.h"
#include "Tern2MultiDriver.h"
#include "TernMultiDriver.h"
#include "kvElement.h"
#include "kvInput.h"
#include "kvInputAssignment.h"
#include "kvList.h"
#include "kvOutput.h"
#include "kvPreset.h"
#include "kvPresetDeviceUse.h"
#include "kvScreenInit.h"
#include "kvTally.h"
#include "kvTypes.h"

class TLogCommander;

inline const QString kScreensFileName = QStringLiteral("Screens.xml");
inline const QString kDevicesFileName = QStringLiteral("Devices.xml");
inline const QString kPresetsFileName = QStringLiteral("Presets.xml");
inline const QString kElementsFileName = QStringLiteral("Elements.xml");
inline const QString kInputsFileName = QStringLiteral("Inputs.xml");
inline const QString kOutputsFileName = QStringLiteral("Outputs.xml");
inline const QString kTallysFileName = QStringLiteral("Tallys.xml");

class TkvScreen : public TkvListItem {
 public:
  // Without a log commander the multi-drivers do not log.
  explicit TkvScreen(TLogCommander* logCommander = nullptr);
  ~TkvScreen() override;

  void Assign(const TkvListItem& source) override;
  // Sets the stored fields as read; the element list is not reset (it has its own file).
  void ReadObject(const QDomElement& node) override;

  // The family's multi-driver, made on first use with a log unit named after the screen.
  TTernMultiDriver* GetTernMultiDriver();
  TPavoMultiDriver* GetPavoMultiDriver();
  TTern2MultiDriver* GetTern2MultiDriver();
  // The multi-driver of the screen's family, or the device group set in its place.
  TkvMultiDriver* GetIMultiDriver();
  // A device group given from outside (not owned; it must outlive its use here) stands in
  // for the family's own, whatever the family, so that the screen and the runtime engines
  // are driven over a recording group in tests. Its two events are connected as a
  // family's are; none: the family's own.
  void SetSubstituteMultiDriver(TkvMultiDriver* devices);

  TKorvaScreenType GetScreenType() const { return fScreenType; }
  // A new family: the screen is no longer initialised, outputs, inputs and tallies go
  // back to their defaults, the wall to one horizontal row without overlap, the elements
  // to the family's set, and every preset is cleared. The same family changes nothing.
  void SetScreenType(TKorvaScreenType value);
  TKorvaScreenMode GetScreenMode() const { return fScreenMode; }
  // A new mode: as a new family, but inputs, outputs and tallies stay.
  void SetScreenMode(TKorvaScreenMode value);
  TKorvaSoftedgeType GetSoftedgeType() const { return fSoftedgeType; }
  void SetSoftedgeType(TKorvaSoftedgeType value) { fSoftedgeType = value; }
  qint32 GetSoftedgeCovering() const { return fSoftedgeCovering; }
  void SetSoftedgeCovering(qint32 value) { fSoftedgeCovering = value; }

  TkvPresetList& GetPresets() { return fPresets; }
  TkvElementList& GetElements() { return fElements; }
  TkvInputList& GetInputs() { return fInputs; }
  TkvOutputList& GetOutputs() { return fOutputs; }
  TkvTallyList& GetTallys() { return fTallys; }
  TkvPreset* GetCurrentPreset() const { return fPresets.GetCurrent(); }
  TkvElement* GetCurrentElement() const { return fElements.GetCurrent(); }
  // Rewrites the current preset (element) in place in its list's file, then recomputes
  // the current preset's element status. Nothing without a current item; false when the
  // item did not reach the file.
  bool SaveCurrentPreset();
  bool SaveCurrentElement();

  // What the geometry and the preset checks read: the lists, the open show's sources,
  // and the devices' answers (names, layers, logo sizes) asked once.
  TkvScreenContent GetScreenContent();
  // Recomputes the element status of preset 0..89 (nothing for another index), or of
  // all 90 presets with one reading of the devices.
  void UpdatePresetElementStatus(int preset);
  void UpdateAllPresetsElementStatus();

  // Sources onto inputs for the take engine (see TkvInputAssignment); the next sources
  // come from the current preset.
  void AssignActualSourceToFirstFreeInput(int source);
  void AssignNextSourceToFirstFreeInput(int source);
  void AssignNextSourcesToInputs();

  // Editing a preset keeps its depth lists (see kvPresetEditing.h); ignored for a preset
  // out of range.
  void SetPresetElement(int preset, int element, bool inPreset);
  void SetPresetElementSource(int preset, int element, int source, TkvSourceType sourceType);
  // How many of the screen's inputs that matrix router feeds.
  int GetNbInputsToMatrix(int matrixId) const;
  // In how many presets the element takes part; whether it is in the preset on program.
  int CheckElementUsed(int element) const;
  bool IsElementLive(int element) const;
  bool IsPresetValid(int preset);
  QPoint GetPresetLayerAvailablePosition(int preset, int element, int direction, int source);
  QString GetPresetInfo(bool colored, int preset);
  // The open show answers whether its matrix router of that identifier exists and is
  // connected; until it does, matrix-fed sources cannot be shown.
  void SetOnMatrixReady(std::function<bool(int matrixId)> handler) {
    KvSetHandler(fOnMatrixReady, std::move(handler), Q_FUNC_INFO);
  }

  // --- Wall geometry (see kvScreenGeometry.h); sources are indexes of the show's sources,
  // -1 for none. The first-family answers are 0 (false) while no show is open.
  QSize GetSize();
  int MaxPIPSize();
  int AvailableDeviceEdge1(int placement, int pipSize);
  int AvailableDeviceEdge2(int placement, int pipSize);
  bool IsConcernedByPipAtCoord(int placement, int hPos, int vSize, int hSize, int vPos);
  bool IsConcernedByPip(int placement, int element);
  bool IsConcernedByLogoAtCoord(int placement, int hPos, int vPos);
  bool IsConcernedByLogo(int placement, int element);
  QPoint GetLayerPosition(int element, int source);
  QSize GetLayerSize(int element, int source, bool withBorder);
  bool IsConcernedByBoundingBox(int placement, const QRect& rect);
  bool IsConcernedByLayer(int placement, int element, int source);
  bool CheckLayerOnSameDevices(int elementA, int sourceA, int sourceB, int elementB);
  bool CheckLayerOnAllDevices(int element, int source);
  // The element covers the whole wall.
  bool CheckLayerBackgroundSize(int element);

  // --- Preset contents and checks (see TkvPresetChecks)
  int GetPresetFirstElementOfType(int preset, TKorvaElementType type);
  int GetPresetNextElementOfType(int preset, TKorvaElementType type, int after);
  int GetPresetElementTypeCount(int preset, TKorvaElementType type);
  int GetPresetPIPCountOnDevice(int preset, int placement);
  void GetPresetPIPOnDevice(int preset, int placement, int& p1, int& p2);
  bool GetPresetElementTypeChangedCount(int firstPreset, int secondPreset, TKorvaElementType type, int& onlySecond,
                                        int& onlyFirst, int& changed);
  int GetPresetTransitionInMaxDuration(int preset);
  int GetPresetTransitionOutMaxDuration(int preset);
  bool CheckPresetSameBackgroundSource(int presetA, int presetB);
  bool CheckPresetSameTitleSource(int presetA, int presetB);
  bool CheckPresetBackGroundBlack(int preset);
  bool CheckPresetBackGroundFrame(int preset);
  bool CheckPresetTitleFrame(int preset);
  bool CheckPresetLayerBackground(int preset, int element);
  bool CheckPresetCanAddPIP(int preset);
  bool CheckPIPOnSameDevice(int elementA, int elementB);
  int GetPresetDeviceToAddPIP(int preset, int element);
  int GetPresetDeviceToAddDPIP(int preset, int element);
  TElementStatus CheckPresetErrorOnPIP(int preset, int element);
  bool CheckPresetErrorOnPIPPosition(int preset, int element);
  TElementStatus CheckPresetErrorOnLayer(int preset, int element);
  int CheckPresetLayersDifferences(int elementA, int elementB, int mode);
  bool CheckPresetLayersSequenced(int elementA, int elementB, int mode);
  // Whether some device puts, on the layer that shows ElementA in its program memory,
  // another element than ElementB in its preview memory (layers of that source kind).
  bool CheckPresetLayersAssignmentMixed(int elementA, int elementB, TkvSourceType sourceType);

  // --- What a preset puts on one device (see TkvPresetDeviceUse)
  int CheckPresetSourceUsedOnDevice(int preset, int placement, int source);
  int CheckPresetSourceTypeUsedOnDevice(int preset, int placement, TkvSourceType sourceType);
  int CheckPresetSourceKeyedUsedOnDevice(int preset, int placement);
  int CheckPresetSourceInputUsedOnDevice(int preset, int placement, int source);

  // --- Freeze of a live source on program
  // Toggles the element's freeze and sends it, only while the current preset is on
  // program and the element's live source is on an input there: a background or a
  // title freezes its scaler, a PIP the scaler of each device that shows it, a layer
  // its layer on each device that shows it in the program memory.
  void SwitchFreezeElement(int element);
  // The freeze state of the first device that shows the element in a layer of the
  // program memory. True when that cannot be asked: no current preset, a preset not on
  // program, an element out of range, a source that is not live, no device showing it.
  bool CheckPresetLayerFreezed(int element);

  // Puts the source assigned to an input on the devices and switches its matrix router;
  // returns the router's switching time (see KvSetSourceOnInput).
  int SetActualSource(int source);
  int SetNextSource(int source);
  // The open show's routers switch for the screen; none: no matrix is switched.
  void SetOnSwitchMatrix(TkvMatrixSwitch handler) { KvSetHandler(fOnSwitchMatrix, std::move(handler), Q_FUNC_INFO); }

  // The screen's folder inside the show folder: "Screen" + number (0..5).
  static QString ScreenFolder(const QString& showFolder, int number);
  // Creates the folder when missing (one level), then writes "Devices.xml" and the five
  // list files. False when a file could not be written (the others are still written).
  bool SaveScreen(const QString& showFolder, int number);
  // False at once, with nothing changed, when the folder does not exist. Otherwise
  // reloads the devices (deactivated, emptied, read, activated again) and the five
  // lists, and puts every preset's current element on its first element. True only
  // when the device file and the five list files all loaded.
  bool LoadScreen(const QString& showFolder, int number);

  // The waits of the device sequences; processing events by default.
  void SetWaitFunction(TkvWaitFunction wait) { fWait = std::move(wait); }
  // The live page's DisableProcessingTimer nesting count, raised while InitDevices runs
  // so that console keys are ignored meanwhile (not owned; none: nothing to raise).
  void SetDisableProcessingTimer(int* counter) { fDisableProcessingTimer = counter; }
  // Sends the screen's settings to all its devices; the screen is then initialised.
  void InitDevices();
  // Until no device is waiting, 10 000 ms at most.
  void WaitDevices();

  // The live page's status bar: a text and its level.
  using TStatusMessage = std::function<void(const QString& text, int level)>;
  void SetOnStatusMessage(TStatusMessage handler) { KvSetHandler(fOnStatusMessage, std::move(handler), Q_FUNC_INFO); }
  // A device of an initialised screen dropped out: the operator is told, and the take
  // must initialise the screen again before using it. Then the one subscriber (the page
  // that fans it out to the pages showing the connections) hears of every change.
  void OnMultiDriverConnectionChange(QObject* sender = nullptr);
  void SetOnMultiDriverConnectionChange(TkvMultiDriver::TMultiDriverEvent handler) {
    KvSetHandler(fOnMultiDriverConnectionChange, std::move(handler), Q_FUNC_INFO);
  }
  // Device values changed: the one subscriber (the page that fans it out to the settings
  // pages shown) hears of it, with the device as sender.
  void SetOnMultiDriverEvent(TkvMultiDriver::TMultiDriverEvent handler) {
    KvSetHandler(fOnMultiDriverEvent, std::move(handler), Q_FUNC_INFO);
  }
  void OnMultiDriverEvent(QObject* sender);

  // Run-time state.
  bool fScreenInitialized = false;
  bool fStageSelected = false;
  qint32 fCurrentPresetOffset = 0;
  qint32 fCurrentSourceOffset = 0;
  qint32 fPreviousPresetIndex = -1;
  qint32 fActualPresetIndex = -1;
  quint32 fTimeLastTakeEnded = 0;

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  template <class TDriver>
  TDriver* MakeMultiDriver(std::unique_ptr<TDriver>& driver);
  void ConnectEvents(TkvMultiDriver& devices);
  // Runs a preset check on what the screen holds now.
  template <class TCheck>
  auto WithChecks(TCheck check);
  template <class TQuery>
  auto WithDeviceUse(int preset, TQuery query);
  const TkvSource* ShowSource(int source) const;
  // The current preset while it is on program, with the element's live source that is on
  // an input there; none otherwise.
  const TkvSource* LiveSourceOnProgram(int element) const;
  TkvInputAssignment InputAssignment();
  // What a change of family or mode resets besides the inputs, outputs and tallies.
  void ResetWallElementsAndPresets();

  TKorvaScreenType fScreenType = astTern2;
  TKorvaScreenMode fScreenMode = asmMixer;
  TKorvaSoftedgeType fSoftedgeType = astHorizontal;
  qint32 fSoftedgeCovering = 0;
  TLogCommander* fLogCommander = nullptr;
  TStatusMessage fOnStatusMessage;
  TkvMultiDriver::TMultiDriverEvent fOnMultiDriverEvent;
  TkvMultiDriver::TMultiDriverEvent fOnMultiDriverConnectionChange;
  TkvWaitFunction fWait = KvProcessingWait();
  int* fDisableProcessingTimer = nullptr;
  std::function<bool(int matrixId)> fOnMatrixReady;
  TkvMatrixSwitch fOnSwitchMatrix;
  TkvMultiDriver* fSubstituteMultiDriver = nullptr;
  std::unique_ptr<TTernMultiDriver> fTernMultiDriver;
  std::unique_ptr<TPavoMultiDriver> fPavoMultiDriver;
  std::unique_ptr<TTern2MultiDriver> fTern2MultiDriver;
  TkvPresetList fPresets;
  TkvElementList fElements;
  TkvInputList fInputs;
  TkvOutputList fOutputs;
  TkvTallyList fTallys;
};

class TkvScreenList : public TkvListOf<TkvScreen> {
 public:
  static constexpr int kScreenCount = 6;

  // Six screens with their creation content; with CreateScreens false the list starts
  // empty, for a LoadScreens that follows at once (the screens are then made only once,
  // from the file or with their creation content).
  explicit TkvScreenList(TLogCommander* logCommander = nullptr, bool createScreens = true);

  // The first selected screen, or none.
  TkvScreen* GetFirstItemSelected() const { return GetItem(GetFirstItemIndexSelected()); }
  // Reads "Screens.xml" of the show folder, then each screen's folder (made current
  // while it loads); no screen is current afterwards. The list always holds six screens.
  // True only when every file loaded.
  bool LoadScreens(const QString& showFolder);
  // Every screen that has a device is initialised.
  bool CheckAllInitialized() const;
  // An input of any screen is fed by that output of that matrix router.
  bool CheckMatrixOutputUsed(int matrixId, int output) const;
  // True when no screen is selected or the selected screens agree with the first one on
  // the preset before the last take, the preset on program, or the current preset.
  bool CheckSamePreviousPresetIndexOnSelected() const;
  bool CheckSameActualPresetIndexOnSelected() const;
  bool CheckSamePresetIndexOnSelected() const;
  // Every selected screen can show preset 0..89 (the same preset goes on all of them at
  // once); false when none is selected.
  bool CheckPresetValidOnSelected(int preset) const;
  // The current screen's preset scroll offset and current preset, to every selected screen.
  void SetSamePresetOffsetAndIndexOnSelected();
  // Writes "Screens.xml", then each screen's folder. True when everything was written.
  bool SaveScreens(const QString& showFolder);

 protected:
  std::unique_ptr<TkvListItem> CreateItem() const override;
  int GetFixedCount() const override { return kScreenCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;

 private:
  bool SameOnSelected(const std::function<int(TkvScreen&)>& value) const;

  TLogCommander* fLogCommander = nullptr;
};
