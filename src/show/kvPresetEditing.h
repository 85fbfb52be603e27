#pragma once
// Editing a preset keeps its two depth lists (the stacking order of its live PIPs and
// layers, and of its logo layers) in step with its elements and their sources: the
// devices stack layers in that order, so a list that forgets an element or keeps one
// that left would put the picture in the wrong order on air.

#include <QSize>

#include "kvElement.h"
#include "kvPreset.h"
#include "kvSource.h"

// Whether the element is at least as large as the wall (it then lies at the bottom).
bool KvCheckLayerBackgroundSize(const TkvElement& element, QSize wallSize);

// Puts the element in or out of the preset. A PIP or layer taken in joins the live list
// (at the end when as large as the wall and live, else at the front) or, with a logo
// source, the front of the logo list; with a black or frame source, or taken out, it
// leaves both. An element already in a list keeps its place there.
void KvSetPresetElement(TkvPreset& preset, const TkvElementList& elements, QSize wallSize, int element, bool inPreset,
                        const TkvSource* source);
// Gives the element a source (-1: none) and, for a PIP or layer, moves it between the
// depth lists by the kind of the new source; no source leaves the lists as they are.
void KvSetPresetElementSource(TkvPreset& preset, const TkvElementList& elements, QSize wallSize, int element,
                              int source, TkvSourceType sourceType);
