/*
 * Places show elements into the layer slots of one preset memory, and reorders an existing
 * assignment, with the other memory's slots as the guide through Tern2FindKeptSlot. Placement
 * walks the elements once with a cursor that only moves forward, so slots fill in list order. Each
 * candidate slot is checked against the number of elements still to place.
 */
#include "Tern2LayerAssignment.h"

bool Tern2SlotFree(const TElementInfo& info) { return info.id == -1 && info.tag.isEmpty(); }

int Tern2FindKeptSlot(const TTern2Slots& other, const TElementInfo& element, int from) {
  for (int slot = from; slot < other.Count; ++slot)
    if (other[slot].tag == element.tag) return slot;
  for (int slot = from; slot < other.Count; ++slot)
    if (other[slot].source == element.source) return slot;
  return other.Count;
}

TTern2Slots Tern2AssignSlots(const TTern2Slots& other, const TElementInfo* elements, int elementCount,
                             bool preferFreeInBoth) {
  const int n = other.Count;
  TTern2Slots result(n);
  int nextFree = 0;
  for (int k = 0; k < elementCount; ++k) {
    const TElementInfo& element = elements[k];
    const int remaining = elementCount - k - 1;
    auto place = [&](int slot) {
      result[slot] = element;
      nextFree = slot + 1;
    };

    // The layer it has in the other preset. A tag found there that cannot be taken does
    // not fall back to the source.
    const int kept = Tern2FindKeptSlot(other, element, nextFree);
    // The room test: with n = 4 and two elements still to come, a kept slot of 2 fails (3 >= 4 is
    // false), so the element goes to an earlier slot instead.
    if (kept < n && Tern2SlotFree(result[kept]) && n - 1 >= kept + remaining) {
      place(kept);
      continue;
    }
    if (preferFreeInBoth) {
      int both = nextFree;
      while (both < n && !(Tern2SlotFree(result[both]) && Tern2SlotFree(other[both]))) ++both;
      if (both < n && n - 1 >= both + remaining) {
        place(both);
        continue;
      }
    }
    int first = nextFree;
    while (first < n && !Tern2SlotFree(result[first])) ++first;
    if (first < n) place(first);
  }
  return result;
}

TTern2Reordering Tern2ReorderSlots(const TTern2Slots& old, const TTern2Slots& other) {
  const int n = old.Count;
  TTern2Reordering result;
  result.New = TTern2Slots(n);

  std::array<int, TTern2Slots::kMaxCount> work{};
  int workCount = 0;
  for (int slot = 0; slot < n; ++slot)
    if (old[slot].id != -1) work[std::size_t(workCount++)] = slot;

  int next = 0;
  for (int w = 0; w < workCount; ++w) {
    const TElementInfo& element = old[work[std::size_t(w)]];
    const int left = workCount - w;  // this one included
    const int target = Tern2FindKeptSlot(other, element, next);
    // Example: old [A, -, B, -], with A at slot 0 and B at slot 3 of the other preset. A (left 2)
    // takes 0. B (left 1) takes 3 because 3 <= 3. The result has the single move (2, 3).
    const int slot = target < n && n - 1 >= target + left - 1 ? target : next;
    if (slot >= n) break;  // cannot happen: there are at least as many slots as elements
    result.New[slot] = element;
    next = slot + 1;
  }

  for (int slot = 0; slot < n; ++slot) {
    if (result.New[slot].IsEmpty()) continue;
    int from = 0;
    while (from < n && old[from].id != result.New[slot].id) ++from;
    // An element that keeps its slot gives no move. The old slot is the first slot of Old with the
    // same id.
    if (from < n && from != slot) result.Moves[std::size_t(result.MoveCount++)] = {from, slot};
  }
  return result;
}
