/*
 * Owns the console's keys, T-bars, coders and joysticks, each in a vector of unique pointers. It
 * turns every control's change callback into one TKeyboardEvent raised through fOnKeyboardEvent.
 * Resizing a list binds each new control's callbacks to a handler here. The handler finds the
 * control's position in its list and uses it as the event's number. An index out of range gives
 * null from the lookups, and the position getters then answer 0.
 */
#include "KeyboardDriver.h"

#include <algorithm>

namespace {

// The check covers both negative indices and ones past the end; callers treat null as an absent
// control.
template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index) {
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

// Linear search by address; -1 when the object is not in the list.
template <typename T>
int IndexOf(const std::vector<std::unique_ptr<T>>& list, const T* object) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == object; });
  return it == list.end() ? -1 : int(it - list.begin());
}

// Shrinking destroys the controls at the end, and growing binds each new control before storing
// it. Existing controls therefore keep their index and callbacks. Example: count 3 on a list of 5
// keeps indices 0..2.
template <typename T, typename Bind>
void Resize(std::vector<std::unique_ptr<T>>& list, quint16 count, Bind bind) {
  if (list.size() > count) list.resize(count);
  while (list.size() < count) {
    auto object = std::make_unique<T>();
    bind(*object);
    list.push_back(std::move(object));
  }
}

}  // namespace

TKeyboardDriver::TKeyboardDriver(QObject* owner) : QObject(owner) {}

TKeyboardDriver::~TKeyboardDriver() = default;

void TKeyboardDriver::SetKeyCount(quint16 count) {
  Resize(fKeyList, count, [this](TKey& key) { key.SetOnChange([this](TKey* sender) { OnKeyEvent(sender); }); });
}

void TKeyboardDriver::SetTBarCount(quint16 count) {
  Resize(fTBarList, count, [this](TTBar& tbar) { tbar.SetOnChange([this](TTBar* sender) { OnTBarEvent(sender); }); });
}

void TKeyboardDriver::SetCoderCount(quint16 count) {
  Resize(fCoderList, count,
         [this](TCoder& coder) { coder.SetOnChange([this](TCoder* sender) { OnCoderEvent(sender); }); });
}

void TKeyboardDriver::SetJoystickCount(quint16 count) {
  Resize(fJoystickList, count, [this](TJoystick& joystick) {
    joystick.SetOnChangeX([this](TJoystick* sender) { OnJoystickEventX(sender); });
    joystick.SetOnChangeY([this](TJoystick* sender) { OnJoystickEventY(sender); });
    joystick.SetOnChangeZ([this](TJoystick* sender) { OnJoystickEventZ(sender); });
    joystick.SetOnChangeButton([this](TJoystick* sender) { OnJoystickEventButton(sender); });
  });
}

TKey* TKeyboardDriver::Key(int index) const { return At(fKeyList, index); }
TTBar* TKeyboardDriver::TBar(int index) const { return At(fTBarList, index); }
TCoder* TKeyboardDriver::Coder(int index) const { return At(fCoderList, index); }
TJoystick* TKeyboardDriver::Joystick(int index) const { return At(fJoystickList, index); }

int TKeyboardDriver::GetTBarPosition(int index) const {
  const TTBar* tbar = TBar(index);
  return tbar ? tbar->GetPosition() : 0;
}

int TKeyboardDriver::GetJoystickAxisPosition(int index, int axis) const {
  const TJoystick* joystick = Joystick(index);
  return joystick ? joystick->GetPosition(axis) : 0;
}

// The offset of an axis from its calibrated centre. An invalid axis is rejected first, because it
// would index outside the three-entry centres array. Example: position 600 on a centre of 500
// gives 100.
int TKeyboardDriver::GetJoystickAxisDelta(int index, int axis) const {
  const TJoystick* joystick = Joystick(index);
  if (!joystick || !TJoystick::ValidAxis(axis)) return 0;
  const TJoystickVector centre = joystick->GetCentral();
  const int centres[kJoystickAxisCount] = {centre.x, centre.y, centre.z};
  return joystick->GetPosition(axis) - centres[axis];
}

// With no joystick at that index, nothing is calibrated and all three axes report the default
// centre.
TJoystickVector TKeyboardDriver::CalibrateJoystick(int index) {
  TJoystick* joystick = Joystick(index);
  if (!joystick) {
    constexpr int centre = TJoystick::kDefaultCentral;
    return TJoystickVector{centre, centre, centre};
  }
  joystick->CalibrateNow();
  return joystick->GetCentral();
}

void TKeyboardDriver::SetJoystickNeutralPosition(int index, const TJoystickVector& centres) {
  if (TJoystick* joystick = Joystick(index)) joystick->SetCentral(centres);
}

void TKeyboardDriver::Raise(const TKeyboardEvent& event) {
  if (fOnKeyboardEvent) fOnKeyboardEvent(this, event);
}

void TKeyboardDriver::OnKeyEvent(TKey* sender) {
  const int index = IndexOf(fKeyList, sender);
  // The list position becomes the event's key number, so a failed lookup raises nothing, and no
  // event is built without a listener.
  if (index < 0 || !fOnKeyboardEvent) return;
  TKeyboardEventKey event;
  event.KeyNumber = index;
  event.KeyState = sender->GetKeyState();
  Raise(event);
}

void TKeyboardDriver::OnTBarEvent(TTBar* sender) {
  const int index = IndexOf(fTBarList, sender);
  if (index < 0 || !fOnKeyboardEvent) return;
  TKeyboardEventTBar event;
  event.TBarNumber = index;
  event.Position = quint16(sender->GetPosition());
  Raise(event);
}

void TKeyboardDriver::OnCoderEvent(TCoder* sender) {
  const int index = IndexOf(fCoderList, sender);
  if (index < 0 || !fOnKeyboardEvent) return;
  TKeyboardEventCoder event;
  event.CoderNumber = index;
  // Reading the delta clears it in the coder. Without a listener the delta is not read, and the
  // next SetDelta overwrites it.
  event.Delta = sender->GetDelta();
  Raise(event);
}

// Raises one axis's position together with the joystick's index; the position is narrowed to 16
// bits for the event.
void TKeyboardDriver::OnJoystickAxisEvent(TJoystick* sender, TJoystickAxis axis) {
  const int index = IndexOf(fJoystickList, sender);
  if (index < 0 || !fOnKeyboardEvent) return;
  TKeyboardEventJoystickPos event;
  event.JoystickNumber = index;
  event.AxisNumber = axis;
  event.Position = quint16(sender->GetPosition(axis));
  Raise(event);
}

void TKeyboardDriver::OnJoystickEventButton(TJoystick* sender) {
  const int index = IndexOf(fJoystickList, sender);
  if (index < 0 || !fOnKeyboardEvent) return;
  TKeyboardEventJoystickBtn event;
  event.JoystickNumber = index;
  event.State = sender->GetButtonState();
  Raise(event);
}
