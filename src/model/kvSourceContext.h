#pragma once
// IkvSourceContext: what sources, inputs and presets need to know about the open show
// and its screens (the show's sources and matrix routers, the current screen's
// devices, a screen's capacity). The show code implements it and installs it while a
// show is open; with none installed, no show is open.

#include <QString>
#include <optional>

#include "kvTypes.h"

class TkvSourceList;
class TkvInputList;

// What a screen's devices can take, for offering sources on that screen.
struct TkvScreenCapacity {
  TKorvaScreenType ScreenType = astTern2;
  int MaxVideoInputs = 0;
  int MaxFrames = 0;
  int MaxLogos = 0;
  const TkvInputList* Inputs = nullptr;  // the screen's inputs (which matrix feeds each)
};

class IkvSourceContext {
 public:
  virtual ~IkvSourceContext() = default;
  // The open show's sources; none when no show is open.
  virtual TkvSourceList* GetShowSources() const = 0;
  // The name of the show's matrix router with that identifier; none when the show has
  // no such router.
  virtual std::optional<QString> GetMatrixName(int matrixId) const = 0;
  // Whether the current screen's devices hold that frame (logo) number; none when no
  // screen is current or the current screen is not initialised.
  virtual std::optional<bool> GetCurrentScreenFrameValid(int frame) const = 0;
  virtual std::optional<bool> GetCurrentScreenLogoValid(int logo) const = 0;
  // The capacity of screen 0..5; none for a screen that does not exist.
  virtual std::optional<TkvScreenCapacity> GetScreenCapacity(int screen) const = 0;
};

// The installed context, or none (no show open).
IkvSourceContext* KvSourceContext();
// Installs the context (not owned); nullptr removes it.
void KvInstallSourceContext(IkvSourceContext* context);
// True when a show is open.
inline bool KvShowIsOpen() { return KvSourceContext() && KvSourceContext()->GetShowSources(); }
