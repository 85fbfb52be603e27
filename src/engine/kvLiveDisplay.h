#pragma once
// TkvLiveDisplay: the console's feedback of the live page. From the operator's selection
// and the take state it works out every key and section light the page owns, the
// settings LCD and the status line, and sends only what differs from what the console
// shows already, so a refresh that changes nothing writes nothing on the link.
//
// Lights: off (not available), usable, green (a free element while the preset-save key is
// held), both blinking (in use), selected (current, or held down), red blinking, red
// (ready to take), error, marked (presets that hold the element whose key is held down),
// running (a take runs). The coder selection keys belong to the coder panel, the home,
// help, enter, cancel and save keys to the page base; every other key is this display's.

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "KeyboardConsts.h"
#include "kvShowSelection.h"
#include "kvTakeTypes.h"

namespace KvLight {
inline constexpr TKeyLight Off{0x0000, 0x0000};
inline constexpr TKeyLight Usable{0x0000, 0xAAAA};
inline constexpr TKeyLight Green{0x0000, 0xFFFF};
inline constexpr TKeyLight BothBlinking{0xAAAA, 0xAAAA};
inline constexpr TKeyLight Selected{0xFFFF, 0xFFFF};
inline constexpr TKeyLight RedBlinking{0xAAAA, 0x0000};
inline constexpr TKeyLight Red{0xFFFF, 0x0000};
inline constexpr TKeyLight Error{0xAAAA, 0x8888};
inline constexpr TKeyLight Marked{0xEAEA, 0xEAEA};
inline constexpr TKeyLight Running{0xEEEE, 0x0000};
}  // namespace KvLight

// Section rhythms: off, on, a choice is expected there.
inline constexpr quint16 kSectionOff = 0x0000;
inline constexpr quint16 kSectionOn = 0xFFFF;
inline constexpr quint16 kSectionChoice = 0xEAEA;

// The settings LCD's text line: a 7-pixel font on a 140-pixel line, on row 24.
inline constexpr int kSettingsLcdWidth = 140;
inline constexpr int kSettingsLcdCharWidth = 7;
inline constexpr int kSettingsLcdValueRow = 24;

inline const QString kDemoModeMessage = QStringLiteral("Press \"Cancel\" to exit demo mode");

// What the display reads outside the selection. Every link may be missing: a missing
// query answers no (nothing held, no take, no player), a missing action does nothing.
struct TkvLiveDisplayLinks {
  // The console reports the key held down.
  std::function<bool(int key)> KeyHeld;
  std::function<bool()> TakeRunningByTBar;
  std::function<TTBarState()> TBarState;
  // A take by T-bar may start now.
  std::function<bool()> TBarAvailable;
  // The automatic player runs the show.
  std::function<bool()> PlayerActive;
  std::function<void(bool active)> SetBargraphActive;
  // The clock on the settings LCD (off while the joystick's values are shown there).
  std::function<void(bool enabled)> SetRefreshClock;
  std::function<QString()> UserName;
  std::function<QString()> ShowName;
};

// Status line texts with their level, in the order they are posted.
using TkvStatusMessages = QList<QPair<QString, int>>;

// One refresh's wish: the light of each key the display owns (none: left alone).
struct TkvLiveLights {
  std::array<std::optional<TKeyLight>, kKeyboardKeyCount> Keys{};
  std::array<std::optional<quint16>, kKeyboardSectionCount> Sections{};
};

class TkvLiveDisplay {
 public:
  TkvLiveDisplay(TkvShowSelection& selection, TkvLiveDisplayLinks links);
  TkvLiveDisplayLinks& Links() { return fLinks; }

  // Every display, in order: the screen, transition, preset, element, source and settings
  // keys, the LCDs, then the status line. Nothing without a show, outside the show, or
  // while a wait holds the page's processing.
  void UpdateDisplay();
  // The 75 ms refresh: the T-bar key and the settings LCD (or, while the player runs,
  // only its hint on the status line).
  void UpdateLCDDisplay();
  // The settings LCD: the picture of the joystick binding, and the bound element's values.
  void DisplaySettingsLCD();
  void DisplayJoystickValue(int h, int v);
  // The 75 ms refresh of the freeze key while it is lit: it follows the freeze state.
  void UpdateFreezeKey();

  // The lights one refresh asks for, without sending them.
  TkvLiveLights ComputeLights(TkvStatusMessages* messages = nullptr) const;
  // Keys whose light a refresh sets.
  static bool OwnsKey(int key);

 private:
  struct TContext;
  void ScreenKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const;
  void TransitionKeys(const TContext& c, TkvLiveLights& out) const;
  void PresetKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const;
  void ElementKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const;
  void SourceKeys(const TContext& c, TkvLiveLights& out, TkvStatusMessages& messages) const;
  void SettingKeys(const TContext& c, TkvLiveLights& out) const;
  void HeldKeys(TkvLiveLights& out) const;
  // The T-bar key while the bar rests at an end; none while it moves.
  std::optional<TKeyLight> TBarKeyLight(bool* bargraphActive) const;
  TKeyLight FreezeLight() const;
  bool SourceUsable(const TContext& c, int sourceIndex) const;
  void Send(const TkvLiveLights& lights) const;
  bool TakeRunning(int screen) const;
  bool TakeRunningAnywhere() const;
  bool Held(int key) const { return fLinks.KeyHeld && fLinks.KeyHeld(key); }

  TkvShowSelection& fSelection;
  TkvLiveDisplayLinks fLinks;
};
