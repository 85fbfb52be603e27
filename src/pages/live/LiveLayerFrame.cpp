/*
 * Adds a TProgLayer editor over the info frame. Each change of the current item points the editor
 * at the screen, preset and element that fCurrent answers, and showing, hiding and change checks
 * are passed on to it.
 */
#include "LiveLayerFrame.h"

#include "ProgLayer.h"

TLiveLayerFrame::TLiveLayerFrame(TDescribe describe, TCurrent current, QWidget* parent)
    : TShowInfoFrame(QStringLiteral("ProgLayer"), QStringLiteral("Element"), std::move(describe), parent),
      fCurrent(std::move(current)),
      fEditor(new TProgLayer(this)) {
  fEditor->setGeometry(380, 50, 400, 300);
  fEditor->raise();
}

void TLiveLayerFrame::SetDisplayed(bool value) {
  TShowInfoFrame::SetDisplayed(value);
  // Hidden, the editor stores what is pending and gives the coder panel back.
  fEditor->SetDisplayedAndBound(value);
}

void TLiveLayerFrame::CheckChange() { fEditor->Programmer().CheckChange(); }

void TLiveLayerFrame::ActualOnCurrent() {
  TShowInfoFrame::ActualOnCurrent();
  // Without a callback, the defaults (null screen, indexes -1) are passed on, and the editor takes
  // them as nothing to edit.
  const TEdited edited = fCurrent ? fCurrent() : TEdited{};
  fEditor->Edit(edited.Screen, edited.Preset, edited.Element);
}
