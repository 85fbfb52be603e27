#pragma once
// TLogSettings: the "Log" page of the system configuration: the log switch (read when
// the dialog closes) and the free space left on the system disk (the application's
// folder) and on the data disk.

#include <QString>

#include "kvFrame.h"

class QLineEdit;
class TkvCheckBox;

class TLogSettings : public TkvFrame {
  Q_OBJECT
 public:
  explicit TLogSettings(QWidget* parent = nullptr);

  // The folders whose drives are shown (the application's and the data folder).
  void SetFolders(const QString& systemFolder, const QString& dataFolder);
  // Reads the free space again (each time the page is displayed).
  void RefreshFreeSpace();

  TkvCheckBox* ChkActivate;
  QLineEdit* EdFreeSpaceSystemDisk;
  QLineEdit* EdFreeSpaceDataDisk;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString fSystemFolder;
  QString fDataFolder;
};

// "<free x 100 div total>%" of a drive, in 64-bit integers; "?%" when its size cannot
// be read (no drive, or a drive of no size).
QString FreeSpaceText(qint64 freeBytes, qint64 totalBytes);
// The free space of the drive that holds the folder.
QString FreeSpaceTextOf(const QString& folder);
