/*
 * Drives one probe run through the TProbeDevice interface. Resolve maps the --get and --set names
 * to variables and elements before Start opens anything. The run then moves Connecting →
 * Confirming → Watching → Done, and StartPhase gives each phase a time limit through the shared
 * fPhaseTimer and the action in fPhaseTimeout. Device events arrive through handlers installed by
 * the constructor; readiness and answer checks are queued, so their work runs outside the driver's
 * handlers. Finish ends the run once.
 */
#include "ProbeSession.h"

#include "KvDeviceType.h"

TProbeSession::TProbeSession(const TProbeOptions& options, TProbeDevice& device, TLinePrinter out,
                             TLinePrinter err, std::function<void(int status)> finished)
    : fOptions(options), fDevice(device), fOut(std::move(out)), fErr(std::move(err)), fFinished(std::move(finished)) {
  // One single-shot timer serves every phase, and StartPhase restarts it with the new limit.
  fPhaseTimer.setSingleShot(true);
  connect(&fPhaseTimer, &QTimer::timeout, this, [this] {
    // A copy: the action may start the next phase, which replaces it.
    const std::function<void()> action = fPhaseTimeout;
    if (action) action();
  });
  // The handlers capture this, and the device is not owned and may outlive the session, so the
  // destructor clears them.
  fDevice.SetOnConnectionChange([this](TConnectionInfo info) { OnConnectionChange(info); });
  fDevice.SetOnVariableReceived([this](int var, const TProbeElement& element) { OnVariableReceived(var, element); });
  fDevice.SetOnVariableChange([this](int var, const TProbeElement& element) { OnVariableChange(var, element); });
}

TProbeSession::~TProbeSession() {
  fDevice.SetOnConnectionChange(nullptr);
  fDevice.SetOnVariableReceived(nullptr);
  fDevice.SetOnVariableChange(nullptr);
}

// --- arguments against the family's table -------------------------------------------------

bool TProbeSession::ResolveVariable(const TProbeVariableRef& ref, bool forSet, TResolved& resolved,
                                    QString& error) const {
  resolved.Var = fDevice.FindVar(ref.Name);
  if (resolved.Var < 0) {
    error = QStringLiteral("%1 has no variable \"%2\"").arg(ProbeFamilyName(fOptions.Family), ref.Name);
    return false;
  }
  const TProbeVariable variable = fDevice.Variable(resolved.Var);
  // An explicit element must exist in the variable. A scalar named with brackets is rejected, and
  // so is an index out of range: for Dimensions {4,8}, "X[9]" gives "\"X[9]\" is outside X[4,8]".
  if (ref.Element) {
    if (!fDevice.IsElementOf(resolved.Var, *ref.Element)) {
      QStringList sizes;
      for (int size : variable.Dimensions) sizes << QString::number(size);
      error = variable.Dimensions.empty()
                  ? QStringLiteral("%1 is not an array: name it without [ ]").arg(variable.Name)
                  : QStringLiteral("\"%1\" is outside %2[%3]").arg(ref.Text, variable.Name, sizes.join(','));
      return false;
    }
    resolved.Elements = {*ref.Element};
  } else if (variable.Dimensions.empty()) {
    resolved.Elements = {TProbeElement()};
  } else if (forSet) {
    error = QStringLiteral("%1 is an array: name the element to set, as %1[0]").arg(variable.Name);
    return false;
  } else {
    resolved.Elements = fDevice.Elements(resolved.Var);
  }
  return true;
}

bool TProbeSession::Resolve(QString& error) {
  // The lists are cleared so that calling Resolve again does not add duplicates. The first bad
  // reference returns at once and leaves the lists partly filled.
  fGets.clear();
  fSets.clear();
  for (const TProbeVariableRef& ref : fOptions.Gets) {
    TResolved resolved;
    if (!ResolveVariable(ref, false, resolved, error)) return false;
    fGets.push_back(resolved);
  }
  for (const TProbeSet& set : fOptions.Sets) {
    TResolved resolved;
    if (!ResolveVariable(set.Variable, true, resolved, error)) return false;
    const TProbeVariable variable = fDevice.Variable(resolved.Var);
    // The range comes from the family's table. For Min 0 and Max 3, a value of 5 gives "X takes
    // 0..3, not 5".
    if (set.Value < variable.Min || set.Value > variable.Max) {
      error = QStringLiteral("%1 takes %2..%3, not %4").arg(variable.Name).arg(variable.Min).arg(variable.Max).arg(set.Value);
      return false;
    }
    resolved.Value = set.Value;
    fSets.push_back(resolved);
  }
  return true;
}

// --- the run ------------------------------------------------------------------------------

void TProbeSession::Start() {
  // The Connecting limit is armed before Open, so it covers the whole connection. A failed Open
  // replaces it through Finish.
  StartPhase(TPhase::Connecting, fOptions.WaitMs, [this] {
    Finish(1, QStringLiteral("the device was not ready within %1 s").arg(double(fOptions.WaitMs) / 1000.0));
  });
  if (!fDevice.Open(fOptions.Address)) {
    // A serial port or UDP port that cannot be opened stays closed: waiting is pointless.
    Finish(1, QStringLiteral("cannot open ") + fOptions.Address.Describe());
  }
}

void TProbeSession::StartPhase(TPhase phase, qint64 timeLimitMs, std::function<void()> onTimeLimit) {
  fPhase = phase;
  fPhaseTimeout = std::move(onTimeLimit);
  fPhaseTimer.start(int(timeLimitMs));
}

void TProbeSession::OnConnectionChange(TConnectionInfo info) {
  fOut(QStringLiteral("state ") + ConnectionInfoName(info));
  // A state line is printed in every phase, but only Connecting reacts to the state.
  if (fPhase != TPhase::Connecting) return;
  if (info == ciReady) {
    // Leave the driver's handler before printing and sending.
    QMetaObject::invokeMethod(this, [this] { OnReady(); }, Qt::QueuedConnection);
  } else if (info == ciClosing) {
    // Only the driver closes itself while connecting: the device reported a model the
    // family does not drive.
    Finish(1, fLastModelCode != 0 ? QStringLiteral("model %1 is not driven by the %2 driver")
                                        .arg(fLastModelCode)
                                        .arg(ProbeFamilyName(fOptions.Family))
                                  : QStringLiteral("the driver closed the connection"));
  }
}

void TProbeSession::OnVariableReceived(int var, const TProbeElement& element) {
  // Any report of the element counts as an answer, whatever its value. One report marks every
  // unanswered set naming the same element.
  if (fPhase != TPhase::Confirming) return;
  bool answered = false;
  for (TResolved& set : fSets) {
    if (!set.Answered && set.Var == var && set.Elements.front() == element) {
      set.Answered = true;
      answered = true;
    }
  }
  // Checked later: the change of this very report is printed first.
  if (answered) QMetaObject::invokeMethod(this, [this] { CheckSetsAnswered(); }, Qt::QueuedConnection);
}

void TProbeSession::OnVariableChange(int var, const TProbeElement& element) {
  // The model variable is handled apart and never printed as an element line. Once the run is
  // Done, its changes are ignored.
  if (var == fDevice.ModelVar()) {
    // The model code reads 0 from each ping until the device answers it: every answer is
    // a change, shown as a "model" line when the code is new.
    const int code = fDevice.Value(var, element);
    if (code != 0 && code != fLastModelCode && fPhase != TPhase::Done) {
      fLastModelCode = code;
      fOut(QStringLiteral("model %1 %2").arg(code).arg(fDevice.ModelName(code)));
    }
    return;
  }
  // Changes during Connecting are not printed; the dump and the gets in OnReady show the values at
  // ready.
  if (fPhase == TPhase::Confirming || fPhase == TPhase::Watching) fOut(ElementLine(var, element));
}

void TProbeSession::OnReady() {
  // The queued call may arrive after the Connecting limit has already finished the run.
  if (fPhase != TPhase::Connecting) return;
  fPhaseTimer.stop();
  // All output here comes from the local copy: first the whole table for --dump, then the gets, in
  // the order of the command line.
  if (fOptions.Dump)
    for (int var = 0; var < fDevice.VarCount(); ++var)
      for (const TProbeElement& element : fDevice.Elements(var)) fOut(ElementLine(var, element));
  for (const TResolved& get : fGets)
    for (const TProbeElement& element : get.Elements) fOut(ElementLine(get.Var, element));

  // The Confirming phase is entered before anything is sent, so answers to the sends are counted.
  // When the limit runs out, each unanswered set is noted on stderr and watching starts anyway, so
  // the status stays 0.
  StartPhase(TPhase::Confirming, kSetAnswerTimeMs, [this] {
    for (const TResolved& set : fSets)
      if (!set.Answered)
        fErr(QStringLiteral("note: the device did not answer %1 = %2")
                 .arg(ElementName(set.Var, set.Elements.front()))
                 .arg(set.Value));
    StartWatching();
  });
  for (TResolved& set : fSets) {
    // A value the device already holds changes nothing (and the Tern2 driver does not even
    // send it): there is no answer to wait for.
    if (fDevice.Value(set.Var, set.Elements.front()) == set.Value) set.Answered = true;
    fDevice.Send(set.Var, set.Elements.front(), set.Value);
  }
  // With no sets, or with every value already held, this goes straight to watching.
  CheckSetsAnswered();
}

void TProbeSession::CheckSetsAnswered() {
  if (fPhase != TPhase::Confirming) return;
  for (const TResolved& set : fSets)
    if (!set.Answered) return;
  StartWatching();
}

void TProbeSession::StartWatching() {
  // The timer is stopped first, so a pending Confirming limit cannot fire once watching has begun
  // or the run has ended.
  fPhaseTimer.stop();
  if (fOptions.WatchMs <= 0) {
    Finish(0);
    return;
  }
  StartPhase(TPhase::Watching, fOptions.WatchMs, [this] { Finish(0); });
}

void TProbeSession::Finish(int status, const QString& message) {
  // Setting Done first means that events raised by Close still print a state line but start
  // nothing.
  if (fPhase == TPhase::Done) return;
  fPhase = TPhase::Done;
  fPhaseTimer.stop();
  fPhaseTimeout = nullptr;
  if (!message.isEmpty()) fErr(QStringLiteral("korva-probe: ") + message);
  fDevice.Close();
  if (fFinished) fFinished(status);
}

// An empty element gives the bare name; {1,2} gives "X[1,2]".
QString TProbeSession::ElementName(int var, const TProbeElement& element) const {
  QString name = fDevice.Variable(var).Name;
  if (!element.empty()) {
    QStringList indices;
    for (int index : element) indices << QString::number(index);
    name += QLatin1Char('[') + indices.join(QLatin1Char(',')) + QLatin1Char(']');
  }
  return name;
}

QString TProbeSession::ElementLine(int var, const TProbeElement& element) const {
  // The value is the local copy, which holds what the device reported last.
  return ElementName(var, element) + QStringLiteral(" = ") + QString::number(fDevice.Value(var, element));
}
