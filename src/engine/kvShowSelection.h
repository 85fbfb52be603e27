#pragma once
// TkvShowSelection: the operator's selection on the live page and the devices' preview
// that follows it. The current screen, the screens selected on stage, the current preset
// of the current screen (the one on the devices' preview), its current element and that
// element's source; every change of preset, element or source is sent to the screen's
// devices so that the preview shows what the next take puts on air. It also initialises
// the screens' devices as they become ready and copies presets and elements.
//
// No window: the page hands it the operator's input and shows its state; the frames, the
// dialogs, the status bar, the console and the waits are reached through the links.

#include <QString>
#include <array>
#include <functional>

#include "KeyboardConsts.h"
#include "kvScreen.h"
#include "kvScreenInit.h"
#include "kvSelectionFrame.h"

class IkvConsoleOutput;
class TLogUnit;

enum TSelectionMode : int { smSingle = 0, smMultiple = 1 };
enum TEditMode : int { emStandard = 0, emCopyPreset, emCopyElement, emMultiScreen };

// The status bar levels.
inline constexpr int kStatusNormal = 0;
inline constexpr int kStatusGood = 1;
inline constexpr int kStatusWarning = 2;

// What the selection reaches outside itself. Everything may be missing: a missing link
// is simply not used (no show open, no console, no frame).
struct TkvSelectionLinks {
  TkvScreenList* Screens = nullptr;  // the open show's; none: no show open
  TkvSourceList* Sources = nullptr;
  // A message with one OK button; a yes/no question (true: yes); a splash until closed.
  // A missing question counts as answered no.
  std::function<void(const QString& text)> Warn;
  std::function<bool(const QString& text)> Confirm;
  std::function<void(const QString& text)> ShowSplash;
  std::function<void()> CloseSplash;
  IkvConsoleOutput* Console = nullptr;
  TLogUnit* Logger = nullptr;
  // The waits inside device sequences; processing events by default.
  TkvWaitFunction Wait;
  // The page's DisableProcessingTimer nesting count (not owned).
  int* DisableProcessingTimer = nullptr;
  // A take runs on the screen: its preview is the take's, nothing is sent to it.
  std::function<bool(int screen)> TakeRunning;
  std::function<void(const QString& text, int level)> StatusMessage;
  // Discards the console events that piled up during a wait (the console driver's
  // flushEventRequest).
  std::function<void()> FlushConsoleEvents;
  std::function<void()> RefreshJoystick;
  // Refreshes the page's displays (lights, LCDs, frame captions).
  std::function<void()> Refresh;
  // The extended display follows the edit mode (multi-screen or single screen).
  std::function<void(TEditMode mode)> EditModeChanged;
  std::array<IkvSelectionFrame*, lfCount> Frames{};
  // The box that asks for a copy's destination: shown until CloseDestination, keys go on
  // arriving meanwhile (a destination key closes it).
  std::function<void(const QString& text)> AskDestination;
  std::function<void()> CloseDestination;
  // The screen properties dialog (true when the operator changed the screen), the save
  // of a screen's files, and a take of the screen as soon as it is ready.
  std::function<bool(int screen)> ShowScreenProperties;
  std::function<void(int screen)> SaveScreen;
  std::function<void(int screen)> DoTakeWhenReady;
};

class TkvShowSelection {
 public:
  explicit TkvShowSelection(TkvSelectionLinks links);

  TkvSelectionLinks& Links() { return fLinks; }

  // A newly opened show: standard mode, multiple stage selection, nothing to copy, the
  // joystick unbound, no element check pending.
  void InitShow();

  // --- screens ------------------------------------------------------------------------------
  TkvScreen* CurrentScreen() const;
  int CurrentScreenIndex() const;
  // Sends the screen's settings to its devices (only for a screen with devices).
  void InitScreen(int screen);
  // Every screen with devices that report ready and is not initialised yet gets its
  // devices initialised; the page calls it every 25 ms.
  void InitReadyScreens();
  // Until the screen's devices are idle, then the console events of the wait are dropped.
  void WaitForScreen(int screen);
  void SelectScreen(int screen);
  void SwitchStageScreenMode();
  void SelectStageScreen(int screen);
  // The first screen with devices, screen 0 when none has.
  int FirstScreenWithDevices() const;

  // --- presets, elements, sources -------------------------------------------------------
  void SelectPreset(int index, bool onPreview);
  void SelectElement(int element, bool byUser, bool secondPress);
  void SelectSource(int source, bool byUser);
  // The current preset of the screen on its devices' preview memory.
  void SetCurrentPresetOnPreview(int screen);

  // --- copies -------------------------------------------------------------------------------
  // The save-to keys: the current preset (element) is the origin, then the operator
  // presses the destination while the box asks for it.
  void CopyPresetTo();
  void CopyElementTo();
  // A destination key while the box is up.
  void CopyDestinationPreset(int preset);
  void CopyDestinationElement(int element);
  // The element page shown while choosing an element destination (0 or 26).
  int GetElementOffsetToCopy() const { return fElementOffsetToCopy; }
  void ToggleElementOffsetToCopy();
  // The copy's origin: its screen and element (none, -1 before a copy).
  const TkvScreen* GetScreenToCopy() const { return fScreenToCopy; }
  int GetElementToCopy() const { return fElementToCopy; }
  // The copy's origin: the current screen and preset (element).
  void StartPresetCopy();
  void StartElementCopy();
  void CopyToPreset(int index);
  // False when the operator did not want to overwrite an element used by presets.
  bool CopyToElement(int element);

  // The screen properties menu: the devices are rebuilt after the dialog, and the preset
  // that was on air is put back on preview and taken again.
  void ScreenPropertiesMenu();

  // --- frames and modes ---------------------------------------------------------------
  TEditMode GetEditMode() const { return fEditMode; }
  void SetEditMode(TEditMode mode);
  TSelectionMode GetStageScreenSelectMode() const { return fStageScreenSelectMode; }
  void DisplayViewMultiScreen();
  void DisplayProgPreset();
  void DisplayProgElement();
  void DisplayProgSource();
  void HideProgElement();
  // The frame shown, or lfCount when none is.
  TkvLiveFrame DisplayedFrame() const;
  void OnBeforeSelectionChange();
  void OnAfterSelectionChange();

  bool fInShow = false;
  bool fProgElementVisible = false;
  bool fShowFreeElements = false;
  TKeyboardKey fJoyStickKey = TKeyboardKey(0);
  // When the current preset's element status is examined again (64-bit, pending flag).
  TkvDeadline fTimeToCheckElementError;

 private:
  bool ShowOpen() const { return fLinks.Screens != nullptr; }
  TkvScreen* Screen(int index) const { return fLinks.Screens ? fLinks.Screens->GetItem(index) : nullptr; }
  bool TakeRunning(int screen) const { return fLinks.TakeRunning && fLinks.TakeRunning(screen); }
  void Status(const QString& text, int level = kStatusNormal) const;
  void Log(const QString& tag, const QString& text) const;
  void Warn(const QString& text) const;
  bool Confirm(const QString& text) const;
  void ShowSplash(const QString& text) const;
  void CloseSplash() const;
  void Refresh() const;
  void ShowFrame(TkvLiveFrame frame);
  IkvSelectionFrame* VisibleFrame() const;
  void SetElementKeyLight(int element, quint16 red, quint16 green) const;
  void SetPresetStatusOnSelect(TkvScreen& screen, int index);
  // Runs a device sequence; a range error from the devices is logged and shown, and ends
  // the sequence there. False when it did.
  bool DeviceSequence(const QString& where, const std::function<void()>& sequence) const;
  void Tern2PresetOnPreview(TkvScreen& screen, TkvPreset& preset, int presetIndex);
  void RemoveElement(TkvScreen& screen, TkvPreset& preset, int element, bool byUser);
  void PlaceNewElement(TkvScreen& screen, TkvPreset& preset, int element);
  void UpdateJoystickBinding(TkvScreen& screen);
  void CopyElementSettings(TkvScreen& screen, int element, const TkvElement& from);

  TkvSelectionLinks fLinks;
  TSelectionMode fStageScreenSelectMode = smMultiple;
  TEditMode fEditMode = emStandard;
  TkvScreen* fScreenToCopy = nullptr;
  int fPresetToCopy = -1;
  int fElementToCopy = -1;
  int fElementOffsetToCopy = 0;
};
