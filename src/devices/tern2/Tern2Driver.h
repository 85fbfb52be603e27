#pragma once
// TTern2Driver: the driver of one Tern2 switcher. On top of the second-generation driver it
// holds the Tern2 variable table, the family handshake ("?" answered by DEV and the model
// code; "1#" reads everything back, DIESE 0 ends it) and a flow-controlled send path.
//
// Flow control: a Tern2 answers every set with its answer code, and it loses commands when
// too many arrive unanswered. A set leaves at once while the history of unanswered sets
// holds at most kHistoryLimit records; otherwise it waits in the send buffer, which drains
// as answers come in. An answer releases the oldest history record when its code matches
// that record's variable. A history that stays unanswered for kAnswerTimeoutMs is
// forgotten, so that a device that dropped commands cannot block the queue for ever.
//
// Main thread only.

#include <QByteArray>
#include <deque>

#include "KvDeviceDriver.h"
#include "Tern2VarTable.h"

class TLogCommander;

// One set command, sent (in the history) or waiting (in the send buffer).
struct TCommandRecord {
  qint64 tick = 0;  // when it was sent (or made, while it waits)
  int varNumber = -1;
  TListIndex listIndex;
  quint16 value = 0;
};

class TTern2Driver : public TDeviceDriver {
 public:
  // A set leaves at once while the history holds at most this many records; the buffer
  // drains while it holds fewer.
  static constexpr std::size_t kHistoryLimit = 40;
  // A full buffer drops its oldest record before taking another. One preset load queues up
  // to 177 sets on a unit in one call and a screen initialisation more: the bound must hold
  // whole sequences, only a device that stopped answering should ever reach it.
  static constexpr std::size_t kSendBufferLimit = 1024;
  // An unanswered history older than this is forgotten.
  static constexpr qint64 kAnswerTimeoutMs = 5000;
  // The query-all request of the read-back.
  static inline const QByteArray kQueryAllVarsRequest = QByteArrayLiteral("1#");

  explicit TTern2Driver(TLogCommander* logCommander = nullptr, QObject* parent = nullptr);
  ~TTern2Driver() override;

  // The flow-controlled set: nothing while filterSend is on; a set the device has already
  // confirmed is dropped (SWITCHER_MODE excepted); DEV bypasses the queues.
  void SendVar(int varIndex, const TListIndex& listIndex, quint16 value) override;
  // Sends buffered sets, oldest first, while the history has room.
  void SendBufferVar();

  // The base supervisor, then the answer time-out of the history.
  void OnTimerUpdate() override;
  // The answer time-out alone: forgets the whole history once its oldest record is more
  // than kAnswerTimeoutMs old. The buffer stays and drains on the next answer or send.
  void ExpireCommandHistory();

  // True while sets wait for their answer.
  bool CheckCommandHistory() const { return !fCommandHistory.empty(); }
  bool GetWaitingAnswer() const { return CheckCommandHistory(); }
  void ClearCommandHistory() { fCommandHistory.clear(); }
  void ClearCommandSendBuffer() { fCommandSendBuffer.clear(); }
  const std::deque<TCommandRecord>& GetCommandHistory() const { return fCommandHistory; }
  const std::deque<TCommandRecord>& GetCommandSendBuffer() const { return fCommandSendBuffer; }

  // While on, no set command leaves the driver (queries still do). On at creation.
  bool GetFilterSend() const { return fFilterSend; }
  void SetFilterSend(bool value) { fFilterSend = value; }
  // While on, received commands are not applied to the variables.
  bool GetFilterReceive() const { return fFilterReceive; }
  void SetFilterReceive(bool value) { fFilterReceive = value; }

  // A supported Tern2 model code.
  bool CheckDeviceSupported(TDeviceType deviceType) override;
  // The model code of the last DEV answer, as reported, also when no DEV value can hold it.
  int GetReportedDeviceCode() const { return fReportedDeviceCode; }

 protected:
  bool CheckConnectionAcknowledged() override;
  bool CheckQueryAllVarsDone() override;
  bool CheckConnectionAnswered() override;
  bool CheckQueryAllVarsReported() override;
  void SendConnectionRequest() override;
  void SendQueryAllVars() override;
  void OnDeviceComDriverAfterCommandReceived(TDeviceComDriver* sender, const QByteArray& cmd,
                                             const TListIndex& listIndex, int value) override;

 private:
  // Sends one set through the base driver; only a set that left goes to the history.
  void SendRecord(TCommandRecord record);
  QString RecordText(const TCommandRecord& record) const;

  std::deque<TCommandRecord> fCommandHistory;     // sent, not yet answered, oldest first
  std::deque<TCommandRecord> fCommandSendBuffer;  // waiting to be sent, oldest first
  bool fFilterSend = true;
  bool fFilterReceive = false;
  int fReportedDeviceCode = 0;
};
