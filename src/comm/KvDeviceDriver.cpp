/*
 * Implements the driver's variable table, the formatting of set and query commands, the handling
 * of received commands and the wiring of the connection supervisor. The constructor binds the com
 * driver's events to the driver's handlers and the supervisor's callbacks to the driver's own
 * events; the destructor unbinds them all before the com driver goes. Outgoing commands are
 * checked against the variable table before anything is sent. Each received command is looked up
 * by answer code, validated, reported, stored and counted once per chunk as a reception for the
 * supervisor. Connection calls go to the supervisor, which calls back through the handshake hooks.
 */
#include "KvDeviceDriver.h"

#include "ComText.h"
#include "LogCommander.h"
#include "LogUnit.h"

namespace {
// The log unit is named with this prefix plus the remote address, and is renamed whenever the
// address changes.
const QString kLogUnitPrefix = "DeviceDriver_";

// Answer codes are two or three letters: a plain loop beats a call to a general compare.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  // Unequal sizes decide at once; with equal sizes each byte is compared, so "iK" against "iL"
  // fails at index 1.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a.data()[i] != b.data()[i]) return false;
  return true;
}
}  // namespace

// fLink refers to *fComDriver and fSupervisor to fLink, so the declaration order in the header
// (com driver first) must be kept.
TDeviceDriver::TDeviceDriver(TLogCommander* logCommander, QObject* parent)
    : QObject(parent),
      fComDriver(std::make_unique<TDeviceComDriver>()),
      fLink(*fComDriver),
      fSupervisor(fLink, *this, [this] { OnTimerUpdate(); }),
      fLogCommander(logCommander) {
  // The name uses the remote address known at construction; OnDeviceComDriverAfterIPChange renames
  // the unit later.
  if (fLogCommander) fLogger = fLogCommander->CreateLogUnit(kLogUnitPrefix + fComDriver->GetIPRemoteAddress(), true);
  fSupervisor.SetLog([this](const QString& tag, const QString& text) { Log(tag, text); });
  fSupervisor.SetOnConnectionChange([this] {
    if (fOnConnectionChange) fOnConnectionChange(this);
  });
  fSupervisor.SetOnConnectedChange([this] {
    if (fOnConnectedChange) fOnConnectedChange(this);
  });
  fComDriver->SetOnConnected([this](TDeviceComDriver* sender) { OnDeviceComDriverConnected(sender); });
  fComDriver->SetLogUnit(fLogger);
  fComDriver->SetOnIPRemoteAddressChange([this](TDeviceComDriver* sender) { OnDeviceComDriverAfterIPChange(sender); });
  fComDriver->SetOnConnectionError([this](TDeviceComDriver* sender) { OnDeviceComDriverConnectionError(sender); });
  // Through lambdas, so that the family's overrides are the ones called.
  fComDriver->SetOnCommandReceived(
      [this](TDeviceComDriver* sender, const QByteArray& cmd, const TListIndex& listIndex, int value) {
        OnDeviceComDriverAfterCommandReceived(sender, cmd, listIndex, value);
      });
  fComDriver->SetOnDebugReceived(
      [this](TDeviceComDriver* sender, const QByteArray& text) { OnDeviceComDriverAfterDebugReceived(sender, text); });
  fComDriver->SetOnReceptionDone([this](TDeviceComDriver* sender) { OnDeviceComDriverReceptionDone(sender); });
}

TDeviceDriver::~TDeviceDriver() {
  // Every guard still on the stack loses its driver, so the handler frame returns at once and the
  // guard's destructor does not touch the destroyed driver.
  for (TLifeGuard* guard = fLifeGuards; guard; guard = guard->fOuter) guard->fDriver = nullptr;
  // Handlers are cleared first, so no event raised while the com driver is destroyed reaches this
  // half-destroyed driver.
  fSupervisor.SetOnConnectionChange(nullptr);
  fSupervisor.SetOnConnectedChange(nullptr);
  fComDriver->SetOnConnected(nullptr);
  fComDriver->SetOnIPRemoteAddressChange(nullptr);
  fComDriver->SetOnConnectionError(nullptr);
  fComDriver->SetOnCommandReceived(nullptr);
  fComDriver->SetOnDebugReceived(nullptr);
  fComDriver->SetOnReceptionDone(nullptr);
  fComDriver->SetLogUnit(nullptr);
  // The com driver is destroyed here, before the log unit it was given is deleted.
  fComDriver.reset();
  if (fLogCommander && fLogger) fLogCommander->DeleteLogUnit(fLogger);
}

// --- variables ----------------------------------------------------------------------------

void TDeviceDriver::CreateVariables(std::span<const TDeviceVariableDescriptor> rows) {
  // Rows are appended after any existing variables, so a row's VarIndex is its position among all
  // of them. The answer lookup is dropped and rebuilt on the next FindAnswer.
  for (const TDeviceVariableDescriptor& row : rows) fListVariables.push_back(std::make_unique<TDeviceVariable>(row));
  fAnswerIndex.clear();
  fLastAnswer = -1;
}

void TDeviceDriver::AddVariable(std::unique_ptr<TDeviceVariable> variable) {
  if (!variable) return;
  fListVariables.push_back(std::move(variable));
  // The new variable may carry an answer code, so the lookup and the last-answer shortcut are
  // reset.
  fAnswerIndex.clear();
  fLastAnswer = -1;
}

TDeviceVariable* TDeviceDriver::GetVariable(int varIndex) const {
  // Out-of-range indices, including the -1 returned by FindVar and FindAnswer, give nullptr.
  return varIndex >= 0 && varIndex < VarCount() ? fListVariables[std::size_t(varIndex)].get() : nullptr;
}

int TDeviceDriver::FindVar(const QString& name) const {
  // Linear search; the first variable with that name wins, -1 when none has it.
  for (int i = 0; i < VarCount(); ++i)
    if (fListVariables[std::size_t(i)]->GetName() == name) return i;
  return -1;
}

quint16 TDeviceDriver::GetVar(int varIndex, const TListIndex& listIndex) const {
  const TDeviceVariable* variable = GetVariable(varIndex);
  return variable ? variable->GetValue(listIndex) : 0;
}

void TDeviceDriver::SetVar(int varIndex, const TListIndex& listIndex, quint16 value) {
  if (TDeviceVariable* variable = GetVariable(varIndex)) variable->SetValue(listIndex, value);
}

quint16 TDeviceDriver::GetLastRequest(int varIndex, const TListIndex& listIndex) const {
  const TDeviceVariable* variable = GetVariable(varIndex);
  return variable ? variable->GetLastRequest(listIndex) : 0;
}

quint16 TDeviceDriver::GetVarDefaultValue(int varIndex) const {
  const TDeviceVariable* variable = GetVariable(varIndex);
  return variable ? variable->GetDefaultValue() : 0;
}

QByteArray TDeviceDriver::ConvertListIndexToString(const TListIndex& listIndex, bool trailingComma) {
  QByteArray text;
  // Example: {2, 1} gives "2,1", or "2,1," with trailingComma; an empty list gives "" either way.
  for (std::size_t k = 0; k < listIndex.size(); ++k) {
    if (k > 0) text += ',';
    text += QByteArray::number(listIndex[k]);
  }
  // In a set command the trailing comma separates the indices from the value; a scalar set such as
  // "13iK" has none.
  if (trailingComma && !listIndex.empty()) text += ',';
  return text;
}

// The tag names the log entry, so a refused call shows which command was dropped.
bool TDeviceDriver::CheckCommand(const char* tag, int varIndex, const TListIndex& listIndex) const {
  const TDeviceVariable* variable = GetVariable(varIndex);
  if (!variable) {
    Log(tag, QString("No variable %1, nothing sent").arg(varIndex));
    return false;
  }
  if (!variable->CheckListIndexValid(listIndex)) {
    Log(tag, QString("%1 has no element [%2], nothing sent")
                 .arg(variable->GetName(), QString::fromLatin1(ConvertListIndexToString(listIndex, false))));
    return false;
  }
  return true;
}

void TDeviceDriver::QueryVar(int varIndex, const TListIndex& listIndex) {
  // Only the mode is checked, not the connection info; the result of Send is not looked at.
  if (fComDriver->GetConMode() != cmVAR || !CheckCommand("QueryVar", varIndex, listIndex)) return;
  // Example: {2, 1} with request "iK" gives "2,1iK"; a scalar gives "iK".
  const QByteArray text = ConvertListIndexToString(listIndex, false) + GetVariable(varIndex)->GetRequest();
  fComDriver->Send(text);
  if (Logging()) Log("QueryVar", ComText::EscapeForLog(text));
}

void TDeviceDriver::SendVar(int varIndex, const TListIndex& listIndex, quint16 value) {
  SendSetCommand(varIndex, listIndex, value);
}

bool TDeviceDriver::SendSetCommand(int varIndex, const TListIndex& listIndex, quint16 value) {
  // This gate comes before CheckCommand, so a call outside ciReady or cmVAR is refused without a
  // log entry.
  if (GetConnectionInfo() != ciReady || fComDriver->GetConMode() != cmVAR) return false;
  if (!CheckCommand("SendVar", varIndex, listIndex)) return false;
  TDeviceVariable* variable = GetVariable(varIndex);
  // The last request is recorded before the write, so it holds the value even when Send fails.
  variable->SetLastRequest(listIndex, value);
  const QByteArray text =
      ConvertListIndexToString(listIndex, true) + QByteArray::number(value) + variable->GetRequest();
  const bool sent = fComDriver->Send(text);
  if (Logging()) Log("SendVar", ComText::EscapeForLog(text));
  return sent;
}

// --- reception ----------------------------------------------------------------------------

int TDeviceDriver::FindAnswer(const QByteArray& cmd) const {
  // A read-back reports the elements of one variable after another: the last answer
  // found is usually the next one too.
  if (fLastAnswer >= 0 && fLastAnswer < VarCount() &&
      SameBytes(fListVariables[std::size_t(fLastAnswer)]->GetAnswer(), cmd))
    return fLastAnswer;
  // Filled from the last row up: insert overwrites, so among variables sharing an answer code the
  // lowest VarIndex is kept.
  if (fAnswerIndex.isEmpty()) {
    for (int i = VarCount() - 1; i >= 0; --i) fAnswerIndex.insert(fListVariables[std::size_t(i)]->GetAnswer(), i);
  }
  // A miss returns -1 and leaves fLastAnswer as it was, so the shortcut survives an unknown code.
  const int found = fAnswerIndex.value(cmd, -1);
  if (found >= 0) fLastAnswer = found;
  return found;
}

void TDeviceDriver::OnDeviceComDriverAfterCommandReceived(TDeviceComDriver* sender, const QByteArray& cmd,
                                                          const TListIndex& listIndex, int value) {
  Q_UNUSED(sender);
  // Any command shows that the device is talking, known or not. One clock reading for
  // the whole chunk: a read-back brings thousands of lines at once.
  if (!fCommandInChunk) {
    // Cleared at the end of the chunk (OnDeviceComDriverReceptionDone), so the clock is read once,
    // at the chunk's first command.
    fCommandInChunk = true;
    fSupervisor.ReceptionArrived(KorvaClock::NowMs());
  }

  const int varIndex = FindAnswer(cmd);
  TDeviceVariable* variable = GetVariable(varIndex);
  if (!variable) {
    Log("CmdReceived", "Unknown: " + ComText::EscapeForLog(cmd));
    return;
  }
  // Checked before anything is raised: no event carries an element the variable does
  // not have or a value no variable can hold. The list index is checked once; the
  // element number serves every access after it.
  const auto indexText = [&] { return QString::fromLatin1(ConvertListIndexToString(listIndex, false)); };
  // A negative element means the list index does not fit the variable.
  const int element = variable->FindElement(listIndex);
  if (element < 0) {
    Log("CmdReceived",
        QString("%1 [%2] %3 : no such element, ignored").arg(variable->GetName(), indexText()).arg(value));
    return;
  }
  // The parser hands over any int; 70000 or -1, for example, is logged and dropped.
  if (value < 0 || value > 65535) {
    Log("CmdReceived",
        QString("%1 [%2] %3 : value out of 0..65535, ignored").arg(variable->GetName(), indexText()).arg(value));
    return;
  }

  if (fOnAfterVariableReceived) {
    // The handler may close, reopen or (by mistake) destroy the driver; the guard shows whether
    // `this` is still usable.
    TLifeGuard alive(*this);
    fOnAfterVariableReceived(this, varIndex, listIndex);
    if (!alive.Alive()) return;
  }
  // Read after the handler ran, so the change test compares against whatever the handler left.
  const quint16 oldValue = variable->GetValueAt(element);
  if (Logging()) Log("CmdReceived", QString("%1 [%2] %3").arg(variable->GetName(), indexText()).arg(value));
  variable->SetValueAt(element, quint16(value));
  // During the read-back the device's value also becomes the last request, so GetLastRequest
  // agrees with the device.
  if (GetConnectionState() == csRETREIVING) variable->SetLastRequestAt(element, quint16(value));
  // Raised after storing, and only on a real change: 13 received over 13 raises nothing.
  if (value != oldValue && fOnAfterVariableChange) fOnAfterVariableChange(this, varIndex, listIndex);
}

void TDeviceDriver::OnDeviceComDriverReceptionDone(TDeviceComDriver*) {
  // A chunk with no command, only debug lines for instance, tells the supervisor nothing.
  if (!fCommandInChunk) return;
  fCommandInChunk = false;
  fSupervisor.ReceptionApplied();
}

void TDeviceDriver::OnDeviceComDriverAfterDebugReceived(TDeviceComDriver* sender, const QByteArray& text) {
  Q_UNUSED(sender);
  // Does not set fCommandInChunk, so debug lines never count as receptions.
  Log("DebugReceived", ComText::EscapeForLog(text));
}

// --- connection ---------------------------------------------------------------------------

bool TDeviceDriver::OpenConnection() {
  Log("OpenConnection", QString());
  // The supervisor does the opening; its result is returned as is.
  return fSupervisor.Open();
}

void TDeviceDriver::CloseConnection() {
  Log("CloseConnection", QString());
  fSupervisor.Close();
}

void TDeviceDriver::SetConnectionInfo(TConnectionInfo value) { fSupervisor.SetConnectionInfo(value); }

// Steps the supervisor with the current clock time.
void TDeviceDriver::OnTimerUpdate() { fSupervisor.Step(KorvaClock::NowMs()); }

void TDeviceDriver::OnDeviceComDriverConnectionError(TDeviceComDriver* sender) {
  Q_UNUSED(sender);
  Log("OnConnectionError", QString());
  // The failure time is handed over so the supervisor can time the reconnection.
  fSupervisor.TransportFailed(KorvaClock::NowMs());
}

void TDeviceDriver::OnDeviceComDriverConnected(TDeviceComDriver* sender) {
  Log("TCPConnect", sender->GetIPRemoteAddress() + ":" + QString::number(sender->GetIPRemotePort()));
  // The endpoint is logged before the supervisor learns of the connection.
  fSupervisor.TransportConnected();
}

// The family hooks under the names the supervisor calls.
bool TDeviceDriver::IsConnectionAcknowledged() { return CheckConnectionAcknowledged(); }
// The supervisor's hooks forward to the family's virtuals; the disconnection hook does nothing
// here.
void TDeviceDriver::QueryAllVars() { SendQueryAllVars(); }
bool TDeviceDriver::QueryAllVarsDone() { return CheckQueryAllVarsDone(); }
void TDeviceDriver::NotifyDisconnection() {}

void TDeviceDriver::OnDeviceComDriverAfterIPChange(TDeviceComDriver* sender) {
  // fLogger is null when no commander was given, and then nothing is renamed.
  if (fLogger) fLogger->SetSource(kLogUnitPrefix + sender->GetIPRemoteAddress());
}

// By default every device-type code is accepted.
bool TDeviceDriver::CheckDeviceSupported(TDeviceType) { return true; }

void TDeviceDriver::Log(const QString& tag, const QString& data) const { KvLog(fLogger, tag, data); }
// Lets callers skip building log text when no unit exists or it is switched off.
bool TDeviceDriver::Logging() const { return fLogger && fLogger->GetActivated(); }
