#pragma once
// Unpacks the firmware package (a tar archive) into a folder that the updater owns.
// The package comes from a signed release, but it is still checked as outside input:
// a package that could reach outside its folder or fill the disk is refused before
// anything of it is written.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct TkvPackageLimits {
  qint64 MaxEntries = 10000;
  qint64 MaxBytes = 512LL * 1024 * 1024;
};

struct TkvPackageResult {
  bool Ok = false;
  QString Error;      // why the package was refused or could not be written
  qint64 Entries = 0;
  qint64 Bytes = 0;
};

// Only regular files and folders are taken; links, hard links, devices, FIFOs and
// sockets refuse the package, as do absolute paths, ".." components, more entries or
// bytes than the limits, and anything libarchive cannot read. Set-id bits and owners
// are dropped; files keep their owner's permission bits at most (mode & 0755).
// The whole archive is checked first, then written: a refused package writes nothing.
// folder must exist; it is not emptied first.
TkvPackageResult ExtractPackageFile(const QString& archiveFile, const QString& folder,
                                    const TkvPackageLimits& limits = {});
TkvPackageResult ExtractPackageData(const QByteArray& archive, const QString& folder,
                                    const TkvPackageLimits& limits = {});
