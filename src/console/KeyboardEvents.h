#pragma once
// The console events handed to the application. A handler gets the event for the time of
// the call only and must not keep it.

#include <QtGlobal>

#include "KeyboardJoystick.h"
#include "KeyboardKey.h"

enum TkvEventType { evCoder = 0, evJoystickPos = 1, evJoystickBtn = 2, evKey = 3, evTBar = 4 };

class TKeyboardEvent {
 public:
  explicit TKeyboardEvent(TkvEventType eventType) : EventType(eventType) {}
  virtual ~TKeyboardEvent() = default;
  TkvEventType EventType;
};

class TKeyboardEventCoder : public TKeyboardEvent {
 public:
  TKeyboardEventCoder() : TKeyboardEvent(evCoder) {}
  int CoderNumber = 0;
  int Delta = 0;
};

class TKeyboardEventJoystickPos : public TKeyboardEvent {
 public:
  TKeyboardEventJoystickPos() : TKeyboardEvent(evJoystickPos) {}
  int JoystickNumber = 0;
  TJoystickAxis AxisNumber = jaX;
  quint16 Position = 0;
};

class TKeyboardEventJoystickBtn : public TKeyboardEvent {
 public:
  TKeyboardEventJoystickBtn() : TKeyboardEvent(evJoystickBtn) {}
  int JoystickNumber = 0;
  TJoystickButtonState State = jbsReleased;
};

class TKeyboardEventKey : public TKeyboardEvent {
 public:
  TKeyboardEventKey() : TKeyboardEvent(evKey) {}
  int KeyNumber = 0;  // a TKeyboardKey value
  TKeyState KeyState = ksReleased;
};

class TKeyboardEventTBar : public TKeyboardEvent {
 public:
  TKeyboardEventTBar() : TKeyboardEvent(evTBar) {}
  int TBarNumber = 0;
  quint16 Position = 0;
};
