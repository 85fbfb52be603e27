#pragma once
// IkvSelectionFrame: what the live page's selection needs of the frame that fills its
// middle (the multi-screen view, the preset frame, the element frames, the source frame).
// The frames' content is their own; the selection only shows and hides them, lets the
// visible one store a pending change before the selection moves, reloads it from the new
// current object afterwards, and steps it through its items.

#include <QString>

class IkvSelectionFrame {
 public:
  virtual ~IkvSelectionFrame() = default;

  virtual void SetDisplayed(bool value) = 0;
  virtual bool Displayed() const = 0;
  // Checks and stores what the operator changed in the frame, before the selection moves.
  virtual void CheckChange() = 0;
  // Reloads the frame from the current screen, preset, element or source.
  virtual void ActualOnCurrent() = 0;
  // The previous (-1) or next (+1) item of the frame's kind.
  virtual void Select(int direction) = 0;
};

// The eight frames of the live page.
enum TkvLiveFrame : int {
  lfViewMultiScreen = 0,
  lfProgPreset,
  lfProgBackground,
  lfProgTitle,
  lfProgPIP,
  lfProgLogo,
  lfProgLayer,
  lfProgSource,
  lfCount
};
