#include "kvHardwareInfo.h"

#include <QFile>
#include <algorithm>

namespace {

// The first processor's block is at the top; the whole file can be large on big machines.
constexpr qint64 kMaxCpuinfoBytes = 64 * 1024;

bool IsDecimal(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 9) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QString ParseCpuIdentifier(const QByteArray& cpuinfo) {
  QByteArray family, model, stepping;
  for (const QByteArray& line : cpuinfo.split('\n')) {
    if (line.trimmed().isEmpty()) {
      if (!family.isEmpty() || !model.isEmpty() || !stepping.isEmpty()) break;  // end of the first processor
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (key == "cpu family" && family.isEmpty()) family = value;
    else if (key == "model" && model.isEmpty()) model = value;
    else if (key == "stepping" && stepping.isEmpty()) stepping = value;
  }
  if (!IsDecimal(family) || !IsDecimal(model) || !IsDecimal(stepping)) return QString();
  return QStringLiteral("x86 Family %1 Model %2 Stepping %3")
      .arg(QString::fromLatin1(family), QString::fromLatin1(model), QString::fromLatin1(stepping));
}

TkvLinuxHardwareInfo::TkvLinuxHardwareInfo(const QString& cpuinfoFile) : fCpuinfoFile(cpuinfoFile) {}

QString TkvLinuxHardwareInfo::GetHardwareVersionKorva() {
  QFile file(fCpuinfoFile);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  // /proc files report no size: read until the end or the bound.
  QByteArray text;
  while (text.size() < kMaxCpuinfoBytes) {
    const QByteArray chunk = file.read(kMaxCpuinfoBytes - text.size());
    if (chunk.isEmpty()) break;
    text += chunk;
  }
  return ParseCpuIdentifier(text);
}
