#include "LogUnit.h"

#include "LogCommander.h"

TLogUnit::TLogUnit(TLogCommander* commander, const QString& name, bool activated, qint32 maxRAM, quint32 maxDumpTime)
    : MyCommander(commander), sourceName(name), maxRAM(maxRAM), maxDumpTime(maxDumpTime) {
  SetActivated(activated);
}

TLogUnit::~TLogUnit() = default;

void TLogUnit::AddToLog(const QString& tag, const QString& data) { Q_UNUSED(tag); Q_UNUSED(data); }
void TLogUnit::DumpLog(const QString& message) { Q_UNUSED(message); }
void TLogUnit::SetActivated(bool value) { Activated = value; }
void TLogUnit::SetSource(const QString& name) { sourceName = name; }
void TLogUnit::FlushRepetitions() {}
void TLogUnit::AppendRecord(quint32 tick, const QString& tag, const QString& data) {
  logRecords.push_back({tick, tag, data});
}
