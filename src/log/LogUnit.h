#pragma once
// TLogUnit: one component's bounded in-memory trace, dumped into a new log file when
// something worth keeping happens. Components log only through AddToLog.

#include <QString>
#include <QtGlobal>
#include <vector>

class TLogCommander;

struct TLogRecord {
  quint32 Tick = 0;  // the 32-bit tick view, as written in the file
  QString Tag;
  QString Data;
  qint64 TimeMs = 0;  // 64-bit time of the record: ages are measured on it, never on Tick
};

class TLogUnit {
 public:
  TLogUnit(TLogCommander* commander, const QString& name, bool activated, qint32 maxRAM, quint32 maxDumpTime);
  ~TLogUnit();
  TLogUnit(const TLogUnit&) = delete;
  TLogUnit& operator=(const TLogUnit&) = delete;

  void AddToLog(const QString& tag, const QString& data);
  void DumpLog(const QString& message);
  void SetActivated(bool value);
  bool GetActivated() const { return Activated; }
  void SetSource(const QString& name);
  QString GetSource() const { return sourceName; }
  void SetDumpInfo(const QString& info) { dumpInfo = info; }
  TLogCommander* GetMyCommander() const { return MyCommander; }
  quint32 GetlastTaskTick() const { return lastTaskTick; }
  // 64-bit time of the last AddToLog or DumpLog made while activated (for idle checks).
  qint64 GetLastTaskMs() const { return lastTaskMs; }
  int RecordCount() const { return static_cast<int>(logRecords.size()); }
  qint32 GetSizeRecords() const { return sizeRecords; }
  // Local date and time of the last activation, as it appears in the file names.
  QString GetActivationTime() const { return activationTime; }

 private:
  void FlushRepetitions();
  void AppendRecord(qint64 timeMs, const QString& tag, const QString& data);
  void ClearRecords();

  TLogCommander* MyCommander;
  bool Activated = false;
  QString activationTime;
  quint32 lastTaskTick = 0;
  qint64 lastTaskMs = 0;
  QString sourceName;
  QString dumpInfo;
  qint32 maxRAM;
  quint32 maxDumpTime;
  std::vector<TLogRecord> logRecords;
  qint32 sizeRecords = 0;
  qint32 LogCloneRecordIterations = 0;
  quint32 LogCloneRecordLastTick = 0;
  qint64 LogCloneRecordLastMs = 0;
};

// Logs through a unit that may be absent (components built without a commander in tests).
inline void KvLog(TLogUnit* unit, const QString& tag, const QString& data) {
  if (unit) unit->AddToLog(tag, data);
}
