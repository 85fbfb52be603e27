#pragma once
// TConsoleSimPanelOperator: the web panel's hands on the simulated console. Each browser is a
// client that presses keys, moves the T-bar and joystick and turns coders through exactly the
// simulator actions the control commands use, so the console program sees a real console.
// Several clients share one console: a key stays down while any client holds it, and a client
// that goes away lets go of what it held.

#include <QJsonObject>
#include <QString>
#include <array>
#include <map>
#include <set>

#include "ConsoleSimState.h"
#include "KeyboardConsts.h"

class TConsoleSimulator;

class TConsoleSimPanelOperator {
 public:
  // The T-bar's travel as the console reports it (the console program takes 0 and 1024 as
  // its two ends).
  static constexpr int kTBarMax = 1024;
  // Detents one message may turn a coder by.
  static constexpr int kMaxCoderSteps = 64;

  explicit TConsoleSimPanelOperator(TConsoleSimulator& simulator) : fSimulator(simulator) {}

  // One action of a client, as the page sends it:
  //   {"t":"key","key":0..136,"down":true|false}
  //   {"t":"tbar","pos":0..1024}
  //   {"t":"axis","axis":0..2,"pos":0..255}
  //   {"t":"button","down":true|false}
  //   {"t":"coder","coder":0..4,"steps":-64..64 (not 0),"start":true|false}
  //   {"t":"release"}  everything this client holds
  // Returns an empty text when it was carried out, otherwise why it was refused.
  QString Apply(int client, const QJsonObject& action);

  // The client went away: its keys and joystick button are let go, and a joystick it moved
  // springs back to rest.
  void Forget(int client);

  // How many clients hold a key down.
  int Holders(int key) const;

 private:
  struct TClient {
    std::set<int> Keys;
    bool Button = false;
    bool MovedJoystick = false;
  };

  QString Key(TClient& client, int key, bool down);
  QString Button(TClient& client, bool down);
  void ReleaseAll(TClient& client);
  // A refused send is not the operator's error: the link may have no PC on it yet.
  static QString NotSent(bool sent, const QString& reason);

  TConsoleSimulator& fSimulator;
  std::map<int, TClient> fClients;
  std::array<int, kKeyboardKeyCount> fKeyHolders{};
  int fButtonHolders = 0;
};
