#pragma once
// One run of korva-probe: connect, wait until the device is ready, print and send what the
// command line asks, watch, and end with the exit status.
//
//   Connecting  until ciReady (exit 1 when --wait runs out or the device is refused)
//   Confirming  the sets are sent; until the device has answered each (at most
//               kSetAnswerTimeMs), every change is printed
//   Watching    every change is printed for --watch seconds
//
// Output lines are fixed, because scripts read them: "state <ciName>", "model <code>
// <name>", "<NAME> = <value>" and "<NAME>[<i>,<j>] = <value>". Notes and errors go to
// stderr.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "ProbeArguments.h"
#include "ProbeDevice.h"

class TProbeSession : public QObject {
 public:
  using TLinePrinter = std::function<void(const QString& line)>;

  // How long the device may take to answer the sets before the probe goes on without.
  static constexpr int kSetAnswerTimeMs = 2000;

  enum class TPhase { Idle, Connecting, Confirming, Watching, Done };

  // The device is not owned. Output lines go to Out, notes and errors to Err; Finished is
  // called once, with the exit status.
  TProbeSession(const TProbeOptions& options, TProbeDevice& device, TLinePrinter out, TLinePrinter err,
                std::function<void(int status)> finished);
  ~TProbeSession() override;

  // Finds every variable named by --get and --set in the family's table and checks the
  // elements and values; false with the reason (nothing has touched the device then).
  bool Resolve(QString& error);
  // Opens the connection and starts waiting; the rest runs in the event loop.
  void Start();

  TPhase Phase() const { return fPhase; }

 private:
  struct TResolved {
    int Var = -1;
    std::vector<TProbeElement> Elements;  // what --get prints, or the one element --set sends
    quint16 Value = 0;
    bool Answered = false;
  };

  void OnConnectionChange(TConnectionInfo info);
  void OnVariableReceived(int var, const TProbeElement& element);
  void OnVariableChange(int var, const TProbeElement& element);
  void OnReady();
  void CheckSetsAnswered();
  void StartWatching();
  void Finish(int status, const QString& message = QString());
  void StartPhase(TPhase phase, qint64 timeLimitMs, std::function<void()> onTimeLimit);

  // "NAME" or "NAME[i,j]", and that followed by " = <value>".
  QString ElementName(int var, const TProbeElement& element) const;
  QString ElementLine(int var, const TProbeElement& element) const;
  bool ResolveVariable(const TProbeVariableRef& ref, bool forSet, TResolved& resolved, QString& error) const;

  const TProbeOptions fOptions;
  TProbeDevice& fDevice;
  TLinePrinter fOut, fErr;
  std::function<void(int)> fFinished;
  TPhase fPhase = TPhase::Idle;
  std::vector<TResolved> fGets, fSets;
  int fLastModelCode = 0;
  QTimer fPhaseTimer;  // the time limit of the phase running
  std::function<void()> fPhaseTimeout;
};
