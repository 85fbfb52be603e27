/*
 * Turns each browser's JSON actions into simulator calls. It keeps a record per client of held
 * keys, the joystick button and whether that client moved the joystick, plus counts of how many
 * clients hold each key and the button. Apply checks an action's members and dispatches it. Key
 * and Button send a press only for the first holder and a release only for the last. Forget,
 * through ReleaseAll, lets go of everything a departed client held.
 */
#include "ConsoleSimPanelOperator.h"

#include <QJsonValue>

#include "ConsoleSimulator.h"

namespace {

// An integer member within [low, high]; false when it is missing, not a whole number or out
// of range.
bool IntMember(const QJsonObject& object, const char* name, int low, int high, int& value) {
  // JSON numbers arrive as doubles: 3 and 3.0 pass, 3.5 fails the whole-number test, and the
  // string "3" fails isDouble; both bounds are inclusive.
  const QJsonValue member = object.value(QLatin1String(name));
  if (!member.isDouble()) return false;
  const double number = member.toDouble();
  if (number != double(qint64(number)) || number < low || number > high) return false;
  value = int(number);
  return true;
}

bool BoolMember(const QJsonObject& object, const char* name, bool& value) {
  const QJsonValue member = object.value(QLatin1String(name));
  if (!member.isBool()) return false;
  value = member.toBool();
  return true;
}

}  // namespace

QString TConsoleSimPanelOperator::NotSent(bool sent, const QString& reason) {
  return sent ? QString() : QStringLiteral("not sent: %1").arg(reason);
}

QString TConsoleSimPanelOperator::Apply(int clientId, const QJsonObject& action) {
  // operator[] creates the client's record on its first action.
  TClient& client = fClients[clientId];
  const QString type = action.value(QLatin1String("t")).toString();
  int number = 0;
  int position = 0;
  bool flag = false;
  QString reason;
  if (type == QLatin1String("key")) {
    if (!IntMember(action, "key", 0, kKeyboardKeyCount - 1, number) || !BoolMember(action, "down", flag))
      return QStringLiteral("key needs key 0..%1 and down true|false").arg(kKeyboardKeyCount - 1);
    return Key(client, number, flag);
  }
  if (type == QLatin1String("tbar")) {
    if (!IntMember(action, "pos", 0, kTBarMax, position)) return QStringLiteral("tbar needs pos 0..%1").arg(kTBarMax);
    // A position equal to the current one sends nothing and is no error.
    if (position == fSimulator.State().TBarPosition) return {};
    return NotSent(fSimulator.MoveTBar({quint16(position)}, &reason), reason);
  }
  if (type == QLatin1String("axis")) {
    if (!IntMember(action, "axis", 0, TConsoleSimState::kJoystickAxisCount - 1, number) ||
        !IntMember(action, "pos", 0, 255, position))
      return QStringLiteral("axis needs axis 0..%1 and pos 0..255").arg(TConsoleSimState::kJoystickAxisCount - 1);
    if (position == fSimulator.State().JoystickAxes[size_t(number)]) return {};
    // Marked before sending, so that even a refused move gets the joystick sent back to rest on
    // release.
    client.MovedJoystick = true;
    return NotSent(fSimulator.MoveJoystickAxis(number, quint8(position), &reason), reason);
  }
  if (type == QLatin1String("button")) {
    if (!BoolMember(action, "down", flag)) return QStringLiteral("button needs down true|false");
    return Button(client, flag);
  }
  if (type == QLatin1String("coder")) {
    if (!IntMember(action, "coder", 0, TConsoleSimState::kCoderCount - 1, number) ||
        !IntMember(action, "steps", -kMaxCoderSteps, kMaxCoderSteps, position) || position == 0 ||
        !BoolMember(action, "start", flag))
      return QStringLiteral("coder needs coder 0..%1, steps -%2..%2 (not 0) and start true|false")
          .arg(TConsoleSimState::kCoderCount - 1)
          .arg(kMaxCoderSteps);
    return NotSent(fSimulator.TurnCoder(number, qint16(position), flag, &reason), reason);
  }
  if (type == QLatin1String("release")) {
    ReleaseAll(client);
    return {};
  }
  return QStringLiteral("unknown action \"%1\"").arg(type.left(32));
}

QString TConsoleSimPanelOperator::Key(TClient& client, int key, bool down) {
  // The count shared by all clients for this key.
  int& holders = fKeyHolders[size_t(key)];
  QString reason;
  if (down) {
    if (!client.Keys.insert(key).second) return {};  // a second pointer on the same key
    // The console reports the press once, however many hands are on the key.
    if (++holders > 1) return {};
    return NotSent(fSimulator.SetKey(key, true, &reason), reason);
  }
  if (client.Keys.erase(key) == 0) return {};  // a release of a key this client never pressed
  // Example: two clients hold key 5. The first release leaves 1 holder and sends nothing; the
  // second leaves 0 and sends the release.
  if (--holders > 0) return {};
  return NotSent(fSimulator.SetKey(key, false, &reason), reason);
}

QString TConsoleSimPanelOperator::Button(TClient& client, bool down) {
  // Repeating the current state changes nothing and is not counted.
  if (client.Button == down) return {};
  client.Button = down;
  fButtonHolders += down ? 1 : -1;
  // Only the first press (count 1) and the last release (count 0) reach the simulator.
  if ((down && fButtonHolders > 1) || (!down && fButtonHolders > 0)) return {};
  QString reason;
  return NotSent(fSimulator.SetJoystickButton(down, &reason), reason);
}

void TConsoleSimPanelOperator::ReleaseAll(TClient& client) {
  // A copy, because Key erases from client.Keys while this loop runs.
  const std::set<int> keys = client.Keys;
  for (int key : keys) Key(client, key, false);
  Button(client, false);
  if (client.MovedJoystick) {
    client.MovedJoystick = false;
    // Only axes away from rest are moved, and the result of each move is not checked.
    for (int axis = 0; axis < TConsoleSimState::kJoystickAxisCount; ++axis)
      if (fSimulator.State().JoystickAxes[size_t(axis)] != TConsoleSimState::kJoystickRestPosition)
        fSimulator.MoveJoystickAxis(axis, TConsoleSimState::kJoystickRestPosition, nullptr);
  }
}

void TConsoleSimPanelOperator::Forget(int clientId) {
  const auto found = fClients.find(clientId);
  if (found == fClients.end()) return;
  ReleaseAll(found->second);
  fClients.erase(found);
}

// Keys out of range report 0 holders instead of indexing outside the array.
int TConsoleSimPanelOperator::Holders(int key) const {
  return key >= 0 && key < kKeyboardKeyCount ? fKeyHolders[size_t(key)] : 0;
}
