#pragma once
// TLiveLayerFrame: the live page's frame for a layer element. Beside the element's
// description it holds the layer programming frame, which edits the current element of
// the current preset with the coders while the frame is displayed.

#include <functional>

#include "ShowInfoFrame.h"

class TProgLayer;
class TkvScreen;

class TLiveLayerFrame : public TShowInfoFrame {
  Q_OBJECT
 public:
  // What is edited: the current screen, its current preset and element.
  struct TEdited {
    TkvScreen* Screen = nullptr;
    int Preset = -1;
    int Element = -1;
  };
  using TCurrent = std::function<TEdited()>;

  TLiveLayerFrame(TDescribe describe, TCurrent current, QWidget* parent = nullptr);

  TProgLayer* Editor() const { return fEditor; }

  void SetDisplayed(bool value) override;
  void CheckChange() override;
  void ActualOnCurrent() override;

 private:
  TCurrent fCurrent;
  TProgLayer* fEditor;
};
