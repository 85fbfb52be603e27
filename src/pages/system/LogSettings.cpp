/*
 * Shows the log switch and the free space of two drives as percentages. SetFolders stores the two
 * folders, RefreshFreeSpace turns each into a percentage through QStorageInfo, and every show of
 * the page refreshes both read-only fields. FreeSpaceText does the arithmetic in 64-bit integers
 * and answers "?%" for sizes that cannot be right.
 */
#include "LogSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QStorageInfo>
#include <limits>

#include "kvCheckBox.h"

// A total of zero or less, a negative free size, or more free space than total shows "?%", so the
// division below never divides by zero.
QString FreeSpaceText(qint64 freeBytes, qint64 totalBytes) {
  if (totalBytes <= 0 || freeBytes < 0 || freeBytes > totalBytes) return QStringLiteral("?%");
  // freeBytes <= totalBytes < 2^63 / 100 for any real drive; a larger one is shown in
  // steps of the drive's hundredth instead of overflowing.
  const qint64 percent = totalBytes > std::numeric_limits<qint64>::max() / 100 ? freeBytes / (totalBytes / 100)
                                                                               : freeBytes * 100 / totalBytes;
  // The percentage is truncated, not rounded: 30 GB free of 120 GB gives 25%, and 1 byte of 3
  // gives 33%.
  return QStringLiteral("%1%").arg(percent);
}

// QStorageInfo reports the volume that holds the folder, so any folder on a drive gives that
// drive's figures.
QString FreeSpaceTextOf(const QString& folder) {
  if (folder.isEmpty()) return FreeSpaceText(0, 0);
  const QStorageInfo drive(folder);
  // A path with no readable drive, or a drive not ready, shows "?%" like an empty folder.
  if (!drive.isValid() || !drive.isReady()) return FreeSpaceText(0, 0);
  return FreeSpaceText(drive.bytesFree(), drive.bytesTotal());
}

TLogSettings::TLogSettings(QWidget* parent)
    : TkvFrame(parent),
      ChkActivate(new TkvCheckBox(QStringLiteral("Activate Logs"), this)),
      EdFreeSpaceSystemDisk(new QLineEdit(this)),
      EdFreeSpaceDataDisk(new QLineEdit(this)) {
  setObjectName(QStringLiteral("LogSettings"));
  resize(600, 480);
  ChkActivate->setObjectName(QStringLiteral("ChkActivate"));
  ChkActivate->setGeometry(40, 40, 300, 40);
  auto* systemLabel = new QLabel(QStringLiteral("Remaining space on System Disk : "), this);
  systemLabel->setGeometry(40, 120, 330, 40);
  auto* dataLabel = new QLabel(QStringLiteral("Remaining space on Data Disk      : "), this);
  dataLabel->setGeometry(40, 180, 330, 40);
  EdFreeSpaceSystemDisk->setObjectName(QStringLiteral("EdFreeSpaceSystemDisk"));
  EdFreeSpaceSystemDisk->setGeometry(380, 120, 120, 40);
  // Both fields only display figures; the operator cannot edit them.
  EdFreeSpaceSystemDisk->setReadOnly(true);
  EdFreeSpaceDataDisk->setObjectName(QStringLiteral("EdFreeSpaceDataDisk"));
  EdFreeSpaceDataDisk->setGeometry(380, 180, 120, 40);
  EdFreeSpaceDataDisk->setReadOnly(true);
}

void TLogSettings::SetFolders(const QString& systemFolder, const QString& dataFolder) {
  fSystemFolder = systemFolder;
  fDataFolder = dataFolder;
}

void TLogSettings::RefreshFreeSpace() {
  // The free space is read again on every call, so the figures are current at each refresh.
  EdFreeSpaceSystemDisk->setText(FreeSpaceTextOf(fSystemFolder));
  EdFreeSpaceDataDisk->setText(FreeSpaceTextOf(fDataFolder));
}

void TLogSettings::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  // Refreshing on each show keeps the figures current without a timer.
  RefreshFreeSpace();
}
