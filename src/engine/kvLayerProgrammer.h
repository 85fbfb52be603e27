#pragma once
// TkvLayerProgrammer: programs one layer element of a third-family preset live. The operator
// turns the console's four coders (or picks from a list) and every change goes at once to
// the layer that holds the element in the edited preset's memory on every device of the
// screen, so the result shows on preview or on air while the coder turns. A change that
// would overload a device (too many layers of a kind, an input twice, two keyed sources) is
// refused and the coders jump back. The frame of the live page shows this state and hands
// it the operator's input; the sequences live here.

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

#include "kvClock.h"
#include "kvElement.h"
#include "kvEvent.h"
#include "kvTypes.h"

class IMultiDriver;
class TkvScreen;
class TkvSource;
class TLogUnit;
struct TkvScreenContent;

enum TLayerProgMode : int { lpmTransition = 0, lpmWindow = 1, lpmMask = 2, lpmBorder = 3, lpmMore = 4 };
inline constexpr int kLayerProgModeCount = 5;

// Which settings the element's source type lets the operator change.
enum TLayerCtrl : int {
  lcTransition = 0,
  lcPosition,
  lcSize,
  lcMaskPosition,
  lcMaskSize,
  lcBorder,
  lcTransparency,
  kLayerCtrlCount
};
using TkvLayerCtrlFilter = std::array<bool, kLayerCtrlCount>;

// One coder of the coder panel as the mode sets it.
struct TkvCoderSetting {
  bool Visible = false;
  QString Caption;
  bool DisplayTime = false;  // shown in tenths of a second
  qint32 Mini = 0;
  qint32 Maxi = 255;
  qint32 Step = 1;
  qint32 Value = 0;
  bool operator==(const TkvCoderSetting&) const = default;
};
inline constexpr int kLayerCoderCount = 4;
using TkvCoderTable = std::array<TkvCoderSetting, kLayerCoderCount>;

// Live sources allow everything; frames a transition and transparency; logos a
// transition, a position and transparency. Black and no source allow everything.
TkvLayerCtrlFilter KvLayerCtrlFilter(TkvSourceType sourceType);
// The mode the frame opens in for that source type: a mode the source cannot use falls
// back to the transition mode.
TLayerProgMode KvLayerModeForSource(TLayerProgMode mode, TkvSourceType sourceType);
// The four coders of a mode for the element. Masks move in steps that keep one device
// pixel per step: the factors are computed in 64 bits and the step is kept within the
// coder's range.
TkvCoderTable KvLayerCoderTable(TLayerProgMode mode, const TkvElement& element, const TkvLayerCtrlFilter& filter);
// Copies coder values of the mode into the element (hidden coders included, as shown).
void KvApplyLayerCoders(TLayerProgMode mode, const TkvCoderTable& coders, TkvElement& element);

// The layer sizes that the size-ratio list offers.
enum TLayerSizeRatio : int {
  lsrSource = 0,
  lsrFullScreen,
  lsrGridBlock,
  lsr4x3,
  lsr5x4,
  lsr16x9,
  lsr16x10,
  lsr19x10,
  lsr21x9,
  kLayerSizeRatioCount
};

// The grid: n = 2 x step + 2 cells per axis; the scroll bars run 0..n.
int KvGridCells(int gridStep);
// Where a layer of that length lands for grid position p on an axis of that length:
// 0 its near edge at 0, n its far edge at the end, otherwise its centre on line p.
int KvGridSnap(int position, int cells, int axisLength, int layerLength);

class TkvLayerProgrammer {
 public:
  static constexpr int kJoystickKeyWindow = 15;
  static constexpr int kJoystickKeyMask = 17;
  static constexpr qint64 kExtendRefreshDelayMs = 100;

  // The log may be none.
  explicit TkvLayerProgrammer(TLogUnit* log = nullptr) : fLog(log) {}

  // What is edited: an element of a preset of a screen (none: nothing). Pending changes
  // of the previous element are stored first. The mode is kept, filtered by the source.
  void Edit(TkvScreen* screen, int preset, int element);
  TkvScreen* GetScreen() const { return fScreen; }
  int GetPresetIndex() const { return fPreset; }
  int GetElementIndex() const { return fElement; }
  // The edited element; none when nothing is edited.
  TkvElement* GetElement() const { return Element(); }

  // Stores pending changes, changes the mode (falls back by source type), reloads the
  // coders and points the joystick at the mode's keys.
  void SetMode(int mode);
  TLayerProgMode GetMode() const { return fMode; }
  const TkvLayerCtrlFilter& GetCtrlFilter() const { return fCtrlFilter; }
  const TkvCoderTable& GetCoders() const { return fCoders; }
  // "Element #3": the element type's name and its number.
  QString GetTitle() const;
  bool GetMustSave() const { return fMustSave; }

  // The operator turned coder 1..4 to value. Applied at once; a refused change sets the
  // coders back. False when refused or out of range.
  bool SetCoderUserValue(int coder, qint32 value);
  // The lists and the check box of the frame.
  bool SetTransitionIn(TTransitionType value);
  bool SetTransitionOut(TTransitionType value);
  bool SetBorderType(TBorderType value);
  bool SetBorderPosition(TKorvaElementBorderPosition value);
  bool SetExtendFlying(bool value);
  // Moves the layer onto the grid (positions 0..n, other values ignored) / to a size of
  // the list, through the coders, as if turned.
  bool SnapPosition(int gridStep, int gridX, int gridY);
  bool SnapSize(TLayerSizeRatio ratio, int gridStep);

  // Saves the element when a change is pending.
  void CheckChange();
  // From the owner's 25 ms tick: the delayed refresh after an extension change.
  void OnTimerUpdate();

  // The transitions a frame element may use, and the ones the lists offer.
  static bool TransitionAllowedForFrame(TTransitionType t) { return t <= trFading; }
  static bool TransitionOffered(TTransitionType t) { return t == trCut || (t >= trFading && t <= trSlideUpToBottom); }

  // --- what the owner does for the engine
  // The coders changed (new mode, element, refusal, snap): the panel shows them again.
  void SetOnCodersChanged(std::function<void()> handler) {
    KvSetHandler(fOnCodersChanged, std::move(handler), Q_FUNC_INFO);
  }
  // The element must be written to its screen's file.
  void SetOnSaveElement(std::function<void(TkvScreen&, int element)> handler) {
    KvSetHandler(fOnSaveElement, std::move(handler), Q_FUNC_INFO);
  }
  // The live page: its joystick key, its settings LCD, its whole display.
  void SetOnJoystickKey(std::function<void(int key)> handler) {
    KvSetHandler(fOnJoystickKey, std::move(handler), Q_FUNC_INFO);
  }
  void SetOnSettingsLcd(std::function<void()> handler) {
    KvSetHandler(fOnSettingsLcd, std::move(handler), Q_FUNC_INFO);
  }
  void SetOnRefreshDisplay(std::function<void()> handler) {
    KvSetHandler(fOnRefreshDisplay, std::move(handler), Q_FUNC_INFO);
  }

  // --- the device side, public for the page's reload and for tests
  // Reloads every element of the edited preset of that source type on one device.
  void UpdateElementsOnDevice(int device, TkvSourceType sourceType);
  // The new state is allowed on the devices: frames cut or fade; a device the layer
  // comes onto keeps room for its kind, its input and its keyer.
  bool CheckCurrentPresetElementNewStateValid(const TkvElement& oldState, const TkvElement& newState, int sourceNumber,
                                              const TkvSource* source);

 private:
  TkvElement* Element() const;
  const TkvSource* Source() const;
  int SourceNumber() const;
  TkvSourceType SourceType() const;
  // 1 on air, 2 on preview, 0 neither (edited and saved only).
  int PresetMemory() const;
  QList<int> Memories() const;
  void LoadCoders();
  void UpdatePosSizeExtrema();
  void CodersChanged() const;
  // Takes the new state to the element and the devices; the send is called for each
  // device that keeps the layer, with the filter on it, per memory and layer.
  bool ApplyNewState(const TkvElement& newState, bool sendOnKeptDevices,
                     const std::function<void(IMultiDriver&, int memory, int layer)>& send);
  bool ApplyDeviceChanges(const TkvElement& oldState, bool sendOnKeptDevices,
                          const std::function<void(IMultiDriver&, int memory, int layer)>& send);
  void LoadLayer(IMultiDriver& devices, int memory, int layer, int elementIndex, const TkvElement& element, int source,
                 TkvSourceType sourceType, int input);
  // A refused window change: coders back, a position to where the preset has room.
  void RestoreWindowCoders(const TkvElement& oldState, const TkvElement& attempted);
  bool ApplyWindow(const TkvElement& newState);
  // A choice from a list: the changed element, sent by send to the units that keep the layer.
  bool ApplyListChange(bool unchanged, const std::function<void(TkvElement&)>& change, TLayerProgMode shownBy,
                       void (*send)(IMultiDriver&, int, int, const TkvElement&));
  void Save();
  void Log(const QString& text) const;

  TLogUnit* fLog = nullptr;
  TkvScreen* fScreen = nullptr;
  int fPreset = -1;
  int fElement = -1;
  TLayerProgMode fMode = lpmTransition;
  TkvLayerCtrlFilter fCtrlFilter{true, true, true, true, true, true, true};
  TkvCoderTable fCoders{};
  bool fMustSave = false;
  double fVRatioHWindow = 1.0;
  double fVRatioHMask = 1.0;
  TkvDeadline fExtendRefresh;
  bool fRestoring = false;
  std::function<void()> fOnCodersChanged;
  std::function<void(TkvScreen&, int)> fOnSaveElement;
  std::function<void(int)> fOnJoystickKey;
  std::function<void()> fOnSettingsLcd;
  std::function<void()> fOnRefreshDisplay;
};
