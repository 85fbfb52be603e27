/*
 * Builds the USB key from the settings, with the mount check on unless a setting turns it off.
 * Presence means a real folder, not a link, and, when checked, a ready volume rooted at that same
 * folder.
 */
#include "kvUsbKey.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "kvProgramSettings.h"

TkvUsbKey TkvUsbKey::FromSettings(const TkvProgramSettings& settings) {
  return TkvUsbKey(settings.UsbPath(), settings.ReadBool(QStringLiteral("PATH"), QStringLiteral("Usb_Check_Mount"), true));
}

bool TkvUsbKey::IsPresent() const {
  if (fRoot.isEmpty()) return false;
  const QFileInfo info(fRoot);
  if (!info.isDir() || info.isSymLink()) return false;
  if (!fCheckMount) return true;
  const QStorageInfo storage(fRoot);
  // Canonical paths are compared so that a plain folder on the system disk, whose volume root lies
  // above it, does not count as a key.
  return storage.isValid() && storage.isReady() &&
         QDir(storage.rootPath()).canonicalPath() == QDir(fRoot).canonicalPath();
}
