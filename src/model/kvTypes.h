#pragma once
// Small types shared across the show model, the devices and the pages: the screen's
// device family and mode, preset status, element type and source type (each stored by
// member name), and the joystick vector.

#include <QtGlobal>

#include "kvEnum.h"

// Device family of a screen.
#define KV_SCREEN_TYPE(X) X(astTern) X(astPavo) X(astTern2)
KV_ENUM(TKorvaScreenType, KV_SCREEN_TYPE)

// Switcher mode of a screen's devices.
#define KV_SCREEN_MODE(X) X(asmMixer) X(asmSEB) X(asmMatrix) X(asmSyncMatrix)
KV_ENUM(TKorvaScreenMode, KV_SCREEN_MODE)

// Direction in which a screen's devices are placed side by side.
#define KV_SOFTEDGE_TYPE(X) X(astHorizontal) X(astVertical)
KV_ENUM(TKorvaSoftedgeType, KV_SOFTEDGE_TYPE)

// apsActual: on program; apsNext: on preview, prepared for the next take.
#define KV_PRESET_STATUS(X) X(apsUndefined) X(apsActual) X(apsNext)
KV_ENUM(TKorvaPresetStatus, KV_PRESET_STATUS)

#define KV_ELEMENT_TYPE(X) X(aetUndefined) X(aetBackground) X(aetTitle) X(aetPip) X(aetLogo) X(aetLayer)
KV_ENUM(TKorvaElementType, KV_ELEMENT_TYPE)

#define KV_SOURCE_TYPE(X) X(stBlack) X(stLive) X(stFrame) X(stLogo)
KV_ENUM(TkvSourceType, KV_SOURCE_TYPE)

// A position of the console's joystick, one value per axis; the centre by default.
// (The console driver uses this same type.)
struct TJoystickVector {
  qint32 x = 128;
  qint32 y = 128;
  qint32 z = 128;
  bool operator==(const TJoystickVector&) const = default;
};
