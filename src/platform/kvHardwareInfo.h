#pragma once
// The PC hardware identifier shown in the log dumps' information line.

#include <QByteArray>
#include <QString>

class IkvHardwareInfo {
 public:
  virtual ~IkvHardwareInfo() = default;
  // "x86 Family <family> Model <model> Stepping <stepping>"; empty when unknown.
  virtual QString GetHardwareVersionKorva() = 0;
};

// The identifier from the text of /proc/cpuinfo (first processor); empty unless the
// "cpu family", "model" and "stepping" fields are there as decimal numbers.
QString ParseCpuIdentifier(const QByteArray& cpuinfo);

class TkvLinuxHardwareInfo : public IkvHardwareInfo {
 public:
  explicit TkvLinuxHardwareInfo(const QString& cpuinfoFile = QStringLiteral("/proc/cpuinfo"));
  QString GetHardwareVersionKorva() override;

 private:
  QString fCpuinfoFile;
};
