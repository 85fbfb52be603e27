#pragma once
// The checks that tell the programming pages what may still be added to a preset and
// which of its elements are in error, and the element status they lead to. They read
// the screen's lists and what its devices answered (TkvScreenContent) and change no
// device.

#include <QString>
#include <array>
#include <bitset>

#include "kvPresetDeviceUse.h"

class TkvPresetChecks {
 public:
  explicit TkvPresetChecks(const TkvScreenContent& screen) : fScreen(screen) {}

  // --- Preset contents (Type counts every element of that type in the preset) -------
  int GetPresetFirstElementOfType(int preset, TKorvaElementType type) const;
  // After -1..50; -1 when none.
  int GetPresetNextElementOfType(int preset, TKorvaElementType type, int after) const;
  int GetPresetElementTypeCount(int preset, TKorvaElementType type) const;
  // The first background's source exists and is black / a frame.
  bool CheckPresetBackGroundBlack(int preset) const;
  bool CheckPresetBackGroundFrame(int preset) const;
  // In how many of the presets the element takes part.
  int CheckElementUsed(int element) const;

  // Every element of a non-empty preset has a source the screen can show now: black;
  // live on an input the devices have, or through a ready matrix feeding enough of the
  // screen's inputs; a frame or logo the devices hold.
  bool IsPresetValid(int preset) const;
  // One line per element, by type (in type order) then index: the element's description
  // and "[SRC:name]"; lines end with "\r\n", or "<BR>" when Colored. Empty for an
  // invalid or empty preset.
  QString GetPresetInfo(bool colored, int preset) const;

  // The first background's (title's) source of both presets exists and is the same.
  bool CheckPresetSameBackgroundSource(int presetA, int presetB) const;
  bool CheckPresetSameTitleSource(int presetA, int presetB) const;
  // The first title's source is a frame.
  bool CheckPresetTitleFrame(int preset) const;
  // False, outputs untouched, for an invalid preset or one without a background.
  // Otherwise the elements of that type only in the first, only in the second, and in
  // both with different sources (no source counting as one of its own).
  bool GetPresetElementTypeChangedCount(int firstPreset, int secondPreset, TKorvaElementType type, int& onlySecond,
                                        int& onlyFirst, int& changed) const;
  // The longest in (out) transition, in tenths of a second, of the elements with a
  // source and a transition other than a cut; 0 when none.
  int GetPresetTransitionInMaxDuration(int preset) const;
  int GetPresetTransitionOutMaxDuration(int preset) const;

  // --- PIPs (first family) -------------------------------------------------------------
  // The preset's PIPs on the device at the placement; 0 for an invalid preset.
  int GetPresetPIPCountOnDevice(int preset, int placement) const;
  // What one device may show: 2 PIPs over a frame background, else 1.
  int PipsPerDevice(int preset) const { return CheckPresetBackGroundFrame(preset) ? 2 : 1; }
  // The PIPs' device uses, summed, stay below n (2n over a frame background).
  bool CheckPresetCanAddPIP(int preset) const;
  // Two different PIP elements that share a device.
  bool CheckPIPOnSameDevice(int elementA, int elementB) const;
  // The first placement (wall order) showing no other PIP of the preset (DPIP: fewer
  // than two); -1 when none.
  int GetPresetDeviceToAddPIP(int preset, int element) const;
  int GetPresetDeviceToAddDPIP(int preset, int element) const;
  // esUsed, or esError "Too many PiPs on %s" naming the first overloaded device.
  TElementStatus CheckPresetErrorOnPIP(int preset, int element) const;
  // The PIP is also in another preset and shares a device with another PIP of this one
  // (over a background that is not a frame): moving it would break the other preset.
  bool CheckPresetErrorOnPIPPosition(int preset, int element) const;

  // The first two PIPs of the preset on the device, -1 where none; when there are two,
  // P2 is the one the live depth list names first.
  void GetPresetPIPOnDevice(int preset, int placement, int& p1, int& p2) const;

  // --- Layers (third family) ---------------------------------------------------------
  // On every device both layers show or neither does (also true when an index is out of
  // range or a source is missing); sources are source indexes.
  bool CheckLayerOnSameDevices(int elementA, int sourceA, int sourceB, int elementB) const;
  bool CheckLayerOnAllDevices(int element, int source) const;
  // The element fills the wall and is the bottom of the preset's live depth list.
  bool CheckPresetLayerBackground(int preset, int element) const;
  // Of position, size, mask, border and transparency: mode 1 how many differ, mode 2
  // whether transparency does, mode 3 position plus transparency; otherwise, or for a
  // missing element, the largest integer.
  int CheckPresetLayersDifferences(int elementA, int elementB, int mode) const;
  // Whether the change must be made in steps: mode 1 when more than one property
  // differs; modes 2 and 3 never; other modes and missing elements always.
  bool CheckPresetLayersSequenced(int elementA, int elementB, int mode) const;
  // esUsed, or esError with the first device's problem: the same input twice, two keyed
  // sources, or more elements of a kind than the device has layers for.
  TElementStatus CheckPresetErrorOnLayer(int preset, int element) const;
  // The same with the preset's counts already made.
  TElementStatus CheckPresetErrorOnLayer(int preset, int element, const TkvPresetDeviceUse& use) const;

  // Where the layer lands when the operator moves it one device further (Direction -1
  // or +1) with that source (0..47): the bordered position at the first device in that
  // direction with room for it (layers of the kind, input and keyed source). Moving
  // back, its far edge meets the end of that device; moving on, it starts just after
  // the device's overlap. The element's position when there is no such device.
  QPoint GetPresetLayerAvailablePosition(int preset, int element, int direction, int source) const;

  // --- Element status ----------------------------------------------------------------
  // Which elements take part in at least one preset, read once for a pass over many
  // presets.
  using TElementsInUse = std::bitset<TkvPreset::kElementCount>;
  TElementsInUse GetElementsInUse() const;
  // Recomputes the status of every element in the preset (nothing for an invalid one).
  // InUse, when given, is GetElementsInUse of the lists as they are.
  void UpdatePresetElementStatus(TkvPreset& preset, int presetIndex, const TElementsInUse* inUse = nullptr) const;
  // For an element not in the preset.
  TElementState UpdatePresetPIPStatus(int preset, int element) const;
  TElementState UpdatePresetLayerStatus(int preset, int element, const TkvPresetDeviceUse& use) const;

 private:
  using TFreeLayers = std::array<qint64, KvEnumCount<TkvSourceType>()>;
  // The layers of each kind the wall still has free with the preset's elements on it.
  TFreeLayers FreeLayers(const TkvPresetDeviceUse& use) const;
  // UpdatePresetLayerStatus with what the whole preset shares worked out once.
  TElementState LayerStatus(int preset, int element, const TkvPresetDeviceUse& use, TFreeLayers free,
                            bool usedAnywhere) const;
  const TkvPreset* Preset(int index) const { return fScreen.Preset(index); }
  const TkvElement* Element(int index) const { return fScreen.Elements ? fScreen.Elements->GetItem(index) : nullptr; }
  bool IsPip(int element) const;
  bool PipOnDevice(int element, int placement) const;
  int DeviceCount() const { return std::max(0, fScreen.Wall.DeviceCount); }

  const TkvScreenContent& fScreen;
};
