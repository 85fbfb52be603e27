#pragma once
// What the driver tests share besides their peers: a driver's log read back, and program
// settings of their own.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "LogCommander.h"
#include "LogUnit.h"
#include "LoopbackPeers.h"
#include "TestSupport.h"

// A log commander on a temporary folder; Dump() writes a unit's records and returns the
// text of the files written.
class TLogFolder {
 public:
  TLogFolder() : commander(true, dir.path()) {}
  QString Dump(TLogUnit* unit) {
    unit->DumpLog("test");
    QString text;
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
  QTemporaryDir dir;
  TLogCommander commander;
};

// Points the program settings (KORVA_INI) at a file of its own while it lives.
class TScopedSettings {
 public:
  explicit TScopedSettings(const QByteArray& text)
      : fOld(qgetenv("KORVA_INI")), fHadOld(qEnvironmentVariableIsSet("KORVA_INI")) {
    const QString path = fDir.filePath("korva.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    qputenv("KORVA_INI", path.toLocal8Bit());
  }
  ~TScopedSettings() {
    if (fHadOld)
      qputenv("KORVA_INI", fOld);
    else
      qunsetenv("KORVA_INI");
  }

 private:
  QTemporaryDir fDir;
  QByteArray fOld;
  bool fHadOld;
};
