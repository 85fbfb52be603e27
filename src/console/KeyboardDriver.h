#pragma once
// TKeyboardDriver: the console's input objects (keys, T-bars, joysticks, coders) and one
// event for each change they report. The serial link (TKeyboardDriverHard) feeds them.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "KeyboardCoder.h"
#include "KeyboardEvents.h"
#include "KeyboardJoystick.h"
#include "KeyboardKey.h"
#include "KeyboardTBar.h"
#include "kvEvent.h"

class TKeyboardDriver : public QObject {
  Q_OBJECT
 public:
  // Sender and event; the event lives only for the time of the call.
  using TKeyboardEventHandler = std::function<void(TKeyboardDriver* sender, const TKeyboardEvent& event)>;

  explicit TKeyboardDriver(QObject* owner = nullptr);
  ~TKeyboardDriver() override;

  // A larger count appends objects bound to this driver; a smaller one removes from the end.
  void SetKeyCount(quint16 count);
  void SetTBarCount(quint16 count);
  void SetCoderCount(quint16 count);
  void SetJoystickCount(quint16 count);
  quint16 GetKeyCount() const { return quint16(fKeyList.size()); }
  quint16 GetTBarCount() const { return quint16(fTBarList.size()); }
  quint16 GetCoderCount() const { return quint16(fCoderList.size()); }
  quint16 GetJoystickCount() const { return quint16(fJoystickList.size()); }

  // The input objects; nullptr for an index out of range.
  TKey* Key(int index) const;
  TTBar* TBar(int index) const;
  TCoder* Coder(int index) const;
  TJoystick* Joystick(int index) const;

  // 0 for an index out of range.
  int GetTBarPosition(int index) const;
  // The dead-zoned position; 0 for an invalid index or axis.
  int GetJoystickAxisPosition(int index, int axis) const;
  // Dead-zoned position minus the centre of that axis; 0 for an invalid index or axis.
  int GetJoystickAxisDelta(int index, int axis) const;
  // The joystick takes its current raw positions as centres and returns them;
  // an invalid index returns (128, 128, 128) and changes nothing.
  TJoystickVector CalibrateJoystick(int index);
  // Sets the centres (the setup file keeps them); an invalid index is ignored.
  void SetJoystickNeutralPosition(int index, const TJoystickVector& centres);

  void SetOnKeyboardEvent(TKeyboardEventHandler handler) { KvSetHandler(fOnKeyboardEvent, std::move(handler), Q_FUNC_INFO); }

 protected:
  void OnKeyEvent(TKey* sender);
  void OnTBarEvent(TTBar* sender);
  void OnCoderEvent(TCoder* sender);
  void OnJoystickEventX(TJoystick* sender) { OnJoystickAxisEvent(sender, jaX); }
  void OnJoystickEventY(TJoystick* sender) { OnJoystickAxisEvent(sender, jaY); }
  void OnJoystickEventZ(TJoystick* sender) { OnJoystickAxisEvent(sender, jaZ); }
  void OnJoystickEventButton(TJoystick* sender);

 private:
  void OnJoystickAxisEvent(TJoystick* sender, TJoystickAxis axis);
  void Raise(const TKeyboardEvent& event);

  std::vector<std::unique_ptr<TCoder>> fCoderList;
  std::vector<std::unique_ptr<TJoystick>> fJoystickList;
  std::vector<std::unique_ptr<TKey>> fKeyList;
  std::vector<std::unique_ptr<TTBar>> fTBarList;
  TKeyboardEventHandler fOnKeyboardEvent;
};
