#pragma once
// How show elements are given device layers of one kind (live, frame or logos) in one
// preset memory, and how an assignment is reordered after the other memory. An element
// keeps the layer it has in the other memory whenever it can, so that a Take needs no
// layer change on the device; the stacking order of the list is kept (slots only
// increase), and no slot is used that would leave too few for the elements still to come.
//
// Pure functions over the slots of one kind: the multi-driver reads them from and writes
// them to the device objects' bookkeeping.

#include <array>
#include <utility>

#include "Tern2Consts.h"

// The slots of one kind in one preset memory: at most four (the live layers).
struct TTern2Slots {
  static constexpr int kMaxCount = 4;
  std::array<TElementInfo, kMaxCount> Items;
  int Count = 0;

  explicit TTern2Slots(int count = 0) : Count(count) {}
  TElementInfo& operator[](int slot) { return Items[std::size_t(slot)]; }
  const TElementInfo& operator[](int slot) const { return Items[std::size_t(slot)]; }
};

// A slot is free when no element holds it: no id and no tag.
bool Tern2SlotFree(const TElementInfo& info);

// The first slot >= From of Other holding the element's tag (two empty tags are equal);
// only when no slot holds the tag, the first holding its source. Other.Count when neither.
int Tern2FindKeptSlot(const TTern2Slots& other, const TElementInfo& element, int from);

// The slots of a preset after placing Elements in order into empty slots, given the
// slots of the other preset. PreferFreeInBoth (screens of more than one device) takes a
// slot that is free in both presets before the first free one. An element that finds no
// slot is left out.
TTern2Slots Tern2AssignSlots(const TTern2Slots& other, const TElementInfo* elements, int elementCount,
                             bool preferFreeInBoth);

// The slots of Old reordered after Other (same searches, order kept), and the layer moves
// that the device has to make: (from slot, to slot) for each element that changed slot.
struct TTern2Reordering {
  TTern2Slots New;
  std::array<std::pair<int, int>, TTern2Slots::kMaxCount> Moves{};
  int MoveCount = 0;
};
TTern2Reordering Tern2ReorderSlots(const TTern2Slots& old, const TTern2Slots& other);
