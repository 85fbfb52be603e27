/*
 * Runs one device connection: the transport's callbacks feed ProcessReceived, OnTCPConnected and
 * OnTCPFailure, and the connection supervisor calls back into this object through the handshake
 * hooks and is stepped by ConnectionProcess with the current clock time. In cmVAR mode received
 * bytes are split into lines, each line is matched against the variables' answer codes through a
 * first-byte index, and UpdateVariable stores the value and raises the before, received and after
 * events in that order. After each handler call a QPointer is checked, so a handler that destroyed
 * the driver stops all further work. Every connection setting goes through ChangeSetting, which
 * closes, applies, notifies and reopens.
 */
#include "ComDriver.h"

#include <QPointer>

#include "ComText.h"
#include "LogCommander.h"
#include "LogUnit.h"

namespace {
const QString kLogUnitPrefix = "ComDriver_";
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// fLink is built on fTransport and fSupervisor on fLink and on this object as its handshake, so
// these members must stay declared in that order in the class.
TComDriver::TComDriver(TLogCommander* logCommander, QObject* parent)
    : QObject(parent),
      fRecBuf(TLineAssembler::kDefaultMaxPending),
      fLink(fTransport),
      fSupervisor(fLink, *this, [this] { ConnectionProcess(); }),
      fLogCommander(logCommander) {
  // The unit is named after the transport's remote address at construction time;
  // SetIPRemoteAddress renames its source later.
  if (fLogCommander) fLogger = fLogCommander->CreateLogUnit(kLogUnitPrefix + fTransport.GetIPRemoteAddress(), true);
  fSupervisor.SetLog([this](const QString& tag, const QString& text) { Log(tag, text); });
  fSupervisor.SetOnConnectionChange([this] {
    if (fOnConnectionChange) fOnConnectionChange(this);
  });
  fSupervisor.SetOnConnectedChange([this] {
    if (fOnConnectedChange) fOnConnectedChange(this);
  });
  fTransport.SetOnReceived([this](const QByteArray& data) { ProcessReceived(data); });
  fTransport.SetOnTCPConnected([this] { OnTCPConnected(); });
  fTransport.SetOnTCPFailure([this](const QString& reason) { OnTCPFailure(reason); });
  fTransport.SetLogHandler([this](const QString& tag, const QString& text) { Log(tag, text); });
}

// The callbacks are cleared before CloseAll so that closing the transport cannot call back into a
// driver that is being destroyed.
TComDriver::~TComDriver() {
  fSupervisor.SetOnConnectionChange(nullptr);
  fSupervisor.SetOnConnectedChange(nullptr);
  fTransport.SetOnReceived(nullptr);
  fTransport.SetOnTCPConnected(nullptr);
  fTransport.SetOnTCPFailure(nullptr);
  fTransport.SetLogHandler(nullptr);
  fTransport.CloseAll();
  if (fLogCommander && fLogger) fLogCommander->DeleteLogUnit(fLogger);
}

// --- variables ----------------------------------------------------------------------------

void TComDriver::CreateVariables(std::span<const TVarDescriptor> rows) {
  // Only the rows added by this call are linked. Index rows are absolute table rows and are
  // resolved after all new rows exist, so a row may refer to one that comes after it. With 5
  // existing variables, a new row whose index row is 6 links to the second new variable.
  const int first = VarCount();
  for (const TVarDescriptor& row : rows) fVars.push_back(std::make_unique<TVariable>(row));
  for (int i = first; i < VarCount(); ++i) {
    TVariable* variable = fVars[std::size_t(i)].get();
    const int indexRow = variable->GetArrayIndex();
    // An index row outside the table leaves the array unlinked: it stores nothing.
    if (indexRow >= 0 && indexRow < VarCount()) variable->SetArrayIndexVar(fVars[std::size_t(indexRow)].get());
  }
  // Answer codes may have changed, so the first-byte index is dropped and rebuilt on the next
  // match.
  fAnswerCandidates.clear();
}

void TComDriver::AddVariable(std::unique_ptr<TVariable> variable) {
  if (!variable) return;
  fVars.push_back(std::move(variable));
  fAnswerCandidates.clear();
}

int TComDriver::FindVar(const QString& name) const {
  for (int i = 0; i < VarCount(); ++i)
    if (fVars[std::size_t(i)]->GetName() == name) return i;
  return -1;
}

TVariable* TComDriver::GetVarData(int index) const {
  return index >= 0 && index < VarCount() ? fVars[std::size_t(index)].get() : nullptr;
}

quint16 TComDriver::GetVar(int index) const {
  const TVariable* variable = GetVarData(index);
  return variable ? variable->GetValue() : 0;
}

// Goes through SendVar, so in cmRAW mode nothing is sent, and the local copy is not touched in
// either mode.
void TComDriver::SetVar(int index, quint16 value) { SendVar(index, value); }

void TComDriver::SetArrayVar(int index, int element, quint16 value) {
  TVariable* variable = GetVarData(index);
  if (variable && element >= 0 && element < variable->GetArraySize()) variable->SetIndexValue(element, value);
}

quint16 TComDriver::GetArrayVar(int index, int element) const {
  const TVariable* variable = GetVarData(index);
  if (!variable || element < 0 || element >= variable->GetArraySize()) return 0;
  return variable->GetIndexValue(element);
}

quint16 TComDriver::GetVarMin(int index) const {
  const TVariable* variable = GetVarData(index);
  return variable ? variable->GetMin() : 0;
}

quint16 TComDriver::GetVarMax(int index) const {
  const TVariable* variable = GetVarData(index);
  return variable ? variable->GetMax() : 0;
}

quint16 TComDriver::GetVarDefault(int index) const {
  const TVariable* variable = GetVarData(index);
  return variable ? variable->GetDefaultValue() : 0;
}

void TComDriver::QueryVar(int index) {
  // Raw mode has no variable protocol, so nothing is sent and SentString keeps its old value.
  if (fConMode != cmVAR) return;
  const TVariable* variable = GetVarData(index);
  if (!variable) {
    Log("QueryVar", QString("No variable %1, nothing sent").arg(index));
    return;
  }
  const QByteArray text = variable->GetRequest();
  Send(text);
  fSentString = text;
  if (fSentStringChange) fSentStringChange(this);
}

void TComDriver::SendVar(int index, quint16 value) {
  if (fConMode != cmVAR) return;
  const TVariable* variable = GetVarData(index);
  if (!variable) {
    Log("SendVar", QString("No variable %1, nothing sent").arg(index));
    return;
  }
  // Value 0 with request "H" gives "0H". SentString is stored and raised even when Send drops the
  // text because the transport is closed.
  const QByteArray text = QByteArray::number(value) + variable->GetRequest();
  Send(text);
  fSentString = text;
  if (fSentStringChange) fSentStringChange(this);
}

// --- connection ---------------------------------------------------------------------------

bool TComDriver::Open() { return fSupervisor.Open(); }

void TComDriver::Close() { fSupervisor.Close(); }

void TComDriver::Send(const QByteArray& text) {
  // A closed transport or empty text sends nothing and logs nothing.
  if (!GetOpened() || text.isEmpty()) return;
  if (Logging()) Log("Sent", ComText::EscapeForLog(text));
  fTransport.Send(text);
}

void TComDriver::OnTCPConnected() {
  Log("TCPConnect", GetIPRemoteAddress() + ":" + QString::number(GetIPRemotePort()));
  fSupervisor.TransportConnected();
}

void TComDriver::OnTCPFailure(const QString& reason) {
  Q_UNUSED(reason);  // logged by the transport
  fSupervisor.TransportFailed(KorvaClock::NowMs());
}

void TComDriver::ConnectionProcess() { fSupervisor.Step(KorvaClock::NowMs()); }

void TComDriver::SetConnectionInfo(TConnectionInfo value) { fSupervisor.SetConnectionInfo(value); }

void TComDriver::SetForceConnection(bool value) { fSupervisor.SetForceConnection(value); }

// The open state is taken before closing, so only a driver that was open is reopened; the changed
// handler runs while the driver is closed.
void TComDriver::ChangeSetting(const std::function<void()>& apply, const TNotifyEvent& changed) {
  const bool wasOpen = GetOpened();
  if (wasOpen) Close();
  apply();
  if (changed) changed(this);
  if (wasOpen) Open();
}

void TComDriver::SetComPort(const QString& value) {
  ChangeSetting([&] { fTransport.SetComPort(value); }, nullptr);
}

void TComDriver::SetConType(TConnectionType value) {
  // Close with the old type, so that its transport is the one closed.
  ChangeSetting([&] { fTransport.SetConType(value); }, fConTypeChange);
}

// The mode switch does not close the connection or clear the reception buffer: up to
// kMaxUnterminated bytes kept from cmVAR are handed on whole by the next raw read.
void TComDriver::SetConMode(TConnectionMode value) {
  fConMode = value;
  if (fConModeChange) fConModeChange(this);
}

void TComDriver::SetIPLocalPort(int value) {
  ChangeSetting([&] { fTransport.SetIPLocalPort(value); }, fIPLocalPortChange);
}

void TComDriver::SetIPRemoteAddress(const QString& value) {
  ChangeSetting(
      [&] {
        fTransport.SetIPRemoteAddress(value);
        // The log source is renamed inside the apply step, so it follows the new address even when
        // the driver was closed.
        if (fLogger) fLogger->SetSource(kLogUnitPrefix + value);
      },
      fIPRemoteAddressChange);
}

void TComDriver::SetIPRemotePort(int value) {
  ChangeSetting([&] { fTransport.SetIPRemotePort(value); }, fIPRemotePortChange);
}

// --- reception ----------------------------------------------------------------------------

void TComDriver::ProcessReceived(const QByteArray& data) {
  // No further bound is needed here: raw mode empties the buffer at every read, and the
  // parser keeps at most kMaxUnterminated bytes without a line end.
  fRecBuf.Append(data);
  // The mode is checked at every read, so a change takes effect with the next data received.
  if (fConMode == cmRAW)
    AnalyseRawReception();
  else
    AnalyseVarReception();
}

void TComDriver::AnalyseRawReception() {
  // Take the text out first: a handler that processes events may receive more.
  fRecString = fRecBuf.Pending().toByteArray();
  fRecBuf.Clear();
  if (Logging()) Log("Received", ComText::EscapeForLog(fRecString));
  // The supervisor hears of the arrival before OnRecString runs, so a handler sees the connection
  // state already updated by this answer.
  fSupervisor.ReceptionArrived(KorvaClock::NowMs());
  if (fRecStringChange) fRecStringChange(this);
}

void TComDriver::AnalyseVarReception() {
  // The logged text includes any unterminated bytes left over from earlier reads.
  if (Logging()) Log("Received", ComText::EscapeForLog(fRecBuf.Pending()));
  // A report handler may destroy the driver; the guard stops the loop before the buffer is touched
  // again.
  QPointer<TComDriver> self(this);
  QByteArray line;
  while (fRecBuf.TakeLine(line)) {
    HandleReportLine(line);
    if (!self) return;
  }
  // Unterminated text is kept only as far as a report line can reach back.
  fRecBuf.KeepLast(kMaxUnterminated);
  // Both supervisor calls come only after every complete line has been applied.
  fSupervisor.ReceptionArrived(KorvaClock::NowMs());
  fSupervisor.ReceptionApplied();
}

// Built lazily into 256 buckets keyed by the first byte as unsigned, so bytes above 127 are not
// negative indexes. The outer vector is never empty once built, even for a table with no
// variables, so it is rebuilt only after it is cleared. Answers "HP" in row 3 and "HX" in row 7
// give bucket 'H' = {3, 7}; variables with an empty answer code are never candidates.
const std::vector<int>& TComDriver::CandidatesFor(char firstByte) const {
  if (fAnswerCandidates.empty()) {
    fAnswerCandidates.resize(256);
    for (int i = 0; i < VarCount(); ++i) {
      const QByteArray& answer = fVars[std::size_t(i)]->GetAnswer();
      if (!answer.isEmpty()) fAnswerCandidates[uchar(answer.front())].push_back(i);
    }
  }
  return fAnswerCandidates[uchar(firstByte)];
}

int TComDriver::MatchReportLine(const QByteArray& line, quint16& value, bool& outOfRange) const {
  outOfRange = false;
  if (line.isEmpty()) return -1;
  for (int index : CandidatesFor(line.front())) {
    const QByteArray& answer = fVars[std::size_t(index)]->GetAnswer();
    // The line must be longer than the answer code, start with it and continue with a digit:
    // "HP128" with "HP" goes on with digits "128", while "HP" or "HPx" try the next candidate.
    // Candidates are tried in table order, so the first matching code wins.
    if (line.size() <= answer.size() || !line.startsWith(answer) || !IsDigit(line.at(answer.size()))) continue;
    const QByteArrayView digits = QByteArrayView(line).sliced(answer.size());
    quint32 number = 0;
    // Parsing fails both on a value above 65535 and on a non-digit. "HP70000" is all digits and
    // comes back out of range; "HP12a" is not, so the next candidate is tried.
    if (ComText::ParseUnsigned(digits, 65535, number)) {
      value = quint16(number);
      return index;
    }
    // A digit string too long for 16 bits is still this variable's report.
    bool allDigits = true;
    for (char c : digits) allDigits = allDigits && IsDigit(c);
    if (allDigits) {
      outOfRange = true;
      return index;
    }
  }
  return -1;
}

void TComDriver::HandleReportLine(const QByteArray& line) {
  quint16 value = 0;
  bool outOfRange = false;
  const int index = MatchReportLine(line, value, outOfRange);
  if (index < 0) return;  // not a report of ours
  if (outOfRange) {
    // A dropped line changes neither ReceivedString nor any variable, and raises no event.
    Log("Dropped", fVars[std::size_t(index)]->GetName() + " : value out of 0..65535 in " + ComText::EscapeForLog(line));
    return;
  }
  // ReceivedString is set before OnRecString so the handler can read it; the variable is updated
  // only if the driver survived that handler.
  fRecString = line;
  QPointer<TComDriver> self(this);
  if (fRecStringChange) fRecStringChange(this);
  if (self) UpdateVariable(index, value);
}

void TComDriver::UpdateVariable(int index, quint16 value) {
  TVariable* variable = GetVarData(index);
  if (!variable) return;
  // The element is checked before anything is raised: a report for an element that
  // cannot be addressed is dropped.
  if (variable->SelectedElement() < 0) {
    // A negative element comes either from an array whose index variable was never linked or from
    // an index value outside the array; the two cases are logged differently.
    if (variable->IsIndexVarMissing())
      Log("UpdateVariable", variable->GetName() + " : Variable not initialized !");
    else
      Log("UpdateVariable", QString("%1 : element %2 out of the array, %3 not stored")
                                .arg(variable->GetName())
                                .arg(variable->GetArrayIndexVar()->GetValue())
                                .arg(value));
    return;
  }
  QPointer<TComDriver> self(this);
  // The handler receives the new value while the variable still holds the old one.
  if (fOnBeforeVarChange) fOnBeforeVarChange(this, index, value);
  if (!self) return;
  // The old value is read after OnBeforeVarChange, so anything that handler stored counts as the
  // old value.
  const quint16 oldValue = variable->GetValue();
  variable->SetValue(value);  // outside Min..Max nothing is stored
  // Raised for every report, whether or not the value changed.
  if (fOnVarReceived) fOnVarReceived(this, index);
  if (!self) return;
  // A value outside Min..Max is not stored, yet it counts as a change when it differs
  // from the old one: handlers see that the device reports something new.
  if (value != oldValue) {
    // The stored value is logged, which is still the old one when the report fell outside
    // Min..Max.
    if (Logging()) Log("UpdateVariable", variable->GetName() + " -> " + QString::number(variable->GetValue()));
    if (fOnAfterVarChange) fOnAfterVarChange(this, index);
  }
}

// --- family hooks (base behaviour) --------------------------------------------------------

void TComDriver::SendConnectionRequest() { Send(fQueryPingInformation); }
// The base family counts any state of the link as acknowledged, so the supervisor treats the
// device as connected without checking an answer.
bool TComDriver::IsConnectionAcknowledged() { return true; }
void TComDriver::NotifyDisconnection() {}
void TComDriver::QueryAllVars() {}
bool TComDriver::QueryAllVarsDone() { return true; }
bool TComDriver::DevSupported(TDeviceType) { return true; }

void TComDriver::Log(const QString& tag, const QString& data) const { KvLog(fLogger, tag, data); }
// Without a logger nothing is formatted or written.
bool TComDriver::Logging() const { return fLogger && fLogger->GetActivated(); }
