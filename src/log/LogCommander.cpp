#include "LogCommander.h"

TLogCommander::TLogCommander(bool activated, const QString& folder, qint32 maxHD, qint32 maxRAMUnit,
                             quint32 maxDumpTimeUnit)
    : Activated(activated), folderBase(folder), maxHD(maxHD), maxRAMUnit(maxRAMUnit), maxDumpTimeUnit(maxDumpTimeUnit) {
  folderSpec = folder;
}

TLogCommander::~TLogCommander() = default;

void TLogCommander::SetFolderSpec(const QString& path) { folderSpec = path; }
void TLogCommander::SetActivated(bool value) { Activated = value; }

TLogUnit* TLogCommander::CreateLogUnit(const QString& name, bool activated) {
  units.push_back(std::make_unique<TLogUnit>(this, name, activated && Activated, maxRAMUnit, maxDumpTimeUnit));
  return units.back().get();
}

void TLogCommander::DeleteLogUnit(TLogUnit* unit) {
  for (auto it = units.begin(); it != units.end(); ++it) {
    if (it->get() == unit) {
      units.erase(it);
      return;
    }
  }
}

void TLogCommander::SetDumpInfoAllUnit(const QString& text) {
  for (auto& unit : units) unit->SetDumpInfo(text);
}
void TLogCommander::DumpAllUnit(const QString& message) {
  for (auto& unit : units) unit->DumpLog(message);
}
void TLogCommander::ActivateAllUnit() {
  for (auto& unit : units) unit->SetActivated(true);
}
void TLogCommander::DesactivateAllUnit() {
  for (auto& unit : units) unit->SetActivated(false);
}
bool TLogCommander::PackNCopyLogFilesTo(const QString&, const QString&, bool) { return false; }
qint64 TLogCommander::GetSizeLogFiles() const {
  qint64 total = 0;
  for (const auto& file : logFiles) total += file.size;
  return total;
}
void TLogCommander::CreateLogFile(const QString&, const QByteArray&) {}
const TLogFile* TLogCommander::GetLogFile(const QString&) const { return nullptr; }
void TLogCommander::DeleteLogFile(const QString&) {}
void TLogCommander::CheckDiskSpace(qint64) {}
void TLogCommander::AddToLogFiles(const QString&) {}
void TLogCommander::LookForLogFiles(const QString&) {}
