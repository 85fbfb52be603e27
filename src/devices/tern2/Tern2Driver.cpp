#include "Tern2Driver.h"

#include <QPointer>

#include "Tern2Consts.h"

namespace {
constexpr int kDiese = Tern2VarIndex(TTern2Var::DIESE);
constexpr int kDev = Tern2VarIndex(TTern2Var::DEV);
constexpr int kSwitcherMode = Tern2VarIndex(TTern2Var::SWITCHER_MODE);
}  // namespace

TTern2Driver::TTern2Driver(TLogCommander* logCommander, QObject* parent) : TDeviceDriver(logCommander, parent) {
  CreateVariables(Tern2VarTable);
}

TTern2Driver::~TTern2Driver() = default;

// --- handshake ----------------------------------------------------------------------------

bool TTern2Driver::CheckDeviceSupported(TDeviceType deviceType) {
  return Tern2Model(ConvertDevsToTern2Gamme(int(deviceType))).Supported;
}

void TTern2Driver::SendConnectionRequest() {
  SetVar(kDev, {}, 0);
  fReportedDeviceCode = 0;
  QueryVar(kDev, {});
}

bool TTern2Driver::CheckConnectionAcknowledged() {
  // The code as reported: DEV cannot hold a code above its range, and such a device must
  // be refused like any other unsupported model rather than pinged for ever.
  SetDeviceType(TDeviceType(fReportedDeviceCode));
  const bool supported = CheckDeviceSupported(GetDeviceType());
  if (GetDeviceType() != dUnknown && !supported) {
    Log("CheckConnectionAcknowledged",
        QString("Model code %1 not supported, connection closed").arg(fReportedDeviceCode));
    CloseConnection();
    return false;
  }
  return supported && GetComDriver()->GetOpened();
}

bool TTern2Driver::CheckConnectionAnswered() { return fReportedDeviceCode != 0; }

bool TTern2Driver::CheckQueryAllVarsReported() { return GetVar(kDiese, {}) == 0; }

void TTern2Driver::SendQueryAllVars() {
  if (GetComDriver()->GetConMode() != cmVAR) return;
  // DIESE still reads 0 from creation or from the last read-back: the read-back counts as
  // complete only once the device has reported 0 again.
  SetVar(kDiese, {}, 1);
  GetComDriver()->Send(kQueryAllVarsRequest);
  Log("QueryAllVars", QString::fromLatin1(kQueryAllVarsRequest));
}

bool TTern2Driver::CheckQueryAllVarsDone() {
  // Nothing sent before or during the read-back is still worth waiting for.
  ClearCommandHistory();
  ClearCommandSendBuffer();
  return GetVar(kDiese, {}) == 0;
}

// --- sending ------------------------------------------------------------------------------

void TTern2Driver::SendVar(int varIndex, const TListIndex& listIndex, quint16 value) {
  if (fFilterSend) return;
  SendBufferVar();  // waiting commands keep their order

  const TDeviceVariable* variable = GetVariable(varIndex);
  if (!variable) {
    Log("SendVar", QString("No variable %1, nothing sent").arg(varIndex));
    return;
  }
  if (!variable->CheckListIndexValid(listIndex)) {
    Log("SendVar", QString("%1 has no element [%2], nothing sent")
                       .arg(variable->GetName(), QString::fromLatin1(ConvertListIndexToString(listIndex, false))));
    return;
  }
  // The device has confirmed this value already. SWITCHER_MODE is always sent: the device
  // switches its mode again on every request.
  const quint16 current = variable->GetValue(listIndex);
  if (varIndex != kSwitcherMode && variable->GetLastRequest(listIndex) == current && value == current) return;

  if (varIndex == kDev) {
    TDeviceDriver::SendVar(varIndex, listIndex, value);
    return;
  }

  TCommandRecord record{KorvaClock::NowMs(), varIndex, listIndex, value};
  if (fCommandHistory.size() <= kHistoryLimit && fCommandSendBuffer.empty()) {
    SendRecord(std::move(record));
    return;
  }
  if (fCommandSendBuffer.size() >= kSendBufferLimit) {
    Log("SendVar", "Buffer full, dropped " + RecordText(fCommandSendBuffer.front()));
    fCommandSendBuffer.pop_front();
  }
  fCommandSendBuffer.push_back(std::move(record));
  Log("SendVar", "Buffering");
}

void TTern2Driver::SendBufferVar() {
  while (fCommandHistory.size() < kHistoryLimit && !fCommandSendBuffer.empty()) {
    TCommandRecord record = std::move(fCommandSendBuffer.front());
    fCommandSendBuffer.pop_front();
    SendRecord(std::move(record));
  }
}

void TTern2Driver::SendRecord(TCommandRecord record) {
  record.tick = KorvaClock::NowMs();
  // A set that did not leave (the device is not ready) has no answer to wait for.
  if (!SendSetCommand(record.varNumber, record.listIndex, record.value)) return;
  fCommandHistory.push_back(std::move(record));
}

QString TTern2Driver::RecordText(const TCommandRecord& record) const {
  const TDeviceVariable* variable = GetVariable(record.varNumber);
  return QString("%1 [%2] %3")
      .arg(variable ? variable->GetName() : QString::number(record.varNumber),
           QString::fromLatin1(ConvertListIndexToString(record.listIndex, false)))
      .arg(record.value);
}

// --- receiving and supervision ------------------------------------------------------------

void TTern2Driver::OnDeviceComDriverAfterCommandReceived(TDeviceComDriver* sender, const QByteArray& cmd,
                                                         const TListIndex& listIndex, int value) {
  // Only the oldest record is compared: the device answers in order.
  if (!fCommandHistory.empty()) {
    const TDeviceVariable* variable = GetVariable(fCommandHistory.front().varNumber);
    if (variable && variable->GetAnswer() == cmd) fCommandHistory.pop_front();
  }

  if (!fFilterReceive) {
    if (listIndex.empty() && value >= 0 && value <= 0xFFFF && cmd == GetVariable(kDev)->GetAnswer())
      fReportedDeviceCode = value;
    TLifeGuard alive(*this);
    TDeviceDriver::OnDeviceComDriverAfterCommandReceived(sender, cmd, listIndex, value);
    if (!alive.Alive()) return;
  }

  if (!fFilterSend && !fCommandSendBuffer.empty()) SendBufferVar();
}

void TTern2Driver::OnTimerUpdate() {
  QPointer<TTern2Driver> self(this);
  TDeviceDriver::OnTimerUpdate();
  if (self) ExpireCommandHistory();
}

void TTern2Driver::ExpireCommandHistory() {
  if (fCommandHistory.empty() || KorvaClock::NowMs() - fCommandHistory.front().tick <= kAnswerTimeoutMs) return;
  Log("CommandHistory", QString("No answer for %1 ms, %2 commands forgotten, oldest %3")
                            .arg(kAnswerTimeoutMs)
                            .arg(fCommandHistory.size())
                            .arg(RecordText(fCommandHistory.front())));
  ClearCommandHistory();
}
