#pragma once
// TkvSetup: the operator-editable system settings kept in "Setup.xml" in the data
// folder (IP address, key-light intensity, joystick neutral position, logging, clock
// offset, external display). A missing, unreadable or foreign file leaves the
// defaults; a bad value only costs its own key.

#include <QSize>
#include <QString>

#include "kvEnum.h"
#include "kvTypes.h"

#define KV_DISPLAY_MODE(X) X(admClone) X(admExtended)
KV_ENUM(TKorvaDisplayMode, KV_DISPLAY_MODE)

#define KV_DISPLAY_RESOLUTION(X) X(adrSVGA) X(adrXGA) X(adrSXGA) X(adrUXGA)
KV_ENUM(TKorvaDisplayResolution, KV_DISPLAY_RESOLUTION)

// Width and height in pixels of a resolution of the external display.
QSize KvDisplayResolutionSize(TKorvaDisplayResolution resolution);

// Wanted time minus the PC's time.
struct TTimeOffset {
  qint32 Hour = 0;    // -23..23
  qint32 Minute = 0;  // -59..59
  bool operator==(const TTimeOffset&) const = default;
};

class TkvSetup {
 public:
  static constexpr const char* kFileName = "Setup.xml";
  static constexpr qint32 kMaxOffsetHours = 23;
  static constexpr qint32 kMaxOffsetMinutes = 59;

  // "Setup.xml" in the data folder.
  static QString FilePathIn(const QString& dataPath);

  // Does nothing for an empty name or a missing file. A file that is unreadable or not
  // a setup file is not read at all: it is renamed to "Setup.xml.bad-<date>" (so that
  // the next save keeps it) and false is returned with what happened in *problem.
  bool LoadFromFile(const QString& fileName, QString* problem = nullptr);
  // Writes every setting, replacing the file atomically. False, with the reason in
  // *error, when the file could not be written (an empty name writes nothing).
  bool SaveToFile(const QString& fileName, QString* error = nullptr) const;

  const QString& GetIpAddress() const { return fIpAddress; }
  void SetIpAddress(const QString& value) { fIpAddress = value; }
  qint32 GetLightIntensity() const { return fLightIntensity; }
  void SetLightIntensity(qint32 value) { fLightIntensity = value; }
  const TJoystickVector& GetJoystickNeutralPosition() const { return fJoystickNeutralPosition; }
  void SetJoystickNeutralPosition(const TJoystickVector& value) { fJoystickNeutralPosition = value; }
  bool GetLogActivated() const { return fLogActivated; }
  void SetLogActivated(bool value) { fLogActivated = value; }
  const TTimeOffset& GetTimeOffset() const { return fTimeOffset; }
  void SetTimeOffset(const TTimeOffset& value) { fTimeOffset = value; }
  TKorvaDisplayMode GetDisplayMode() const { return fDisplayMode; }
  void SetDisplayMode(TKorvaDisplayMode value) { fDisplayMode = value; }
  TKorvaDisplayResolution GetDisplayResolution() const { return fDisplayResolution; }
  void SetDisplayResolution(TKorvaDisplayResolution value) { fDisplayResolution = value; }

 private:
  QString fIpAddress = QStringLiteral("192.168.0.9");
  qint32 fLightIntensity = 4;
  TJoystickVector fJoystickNeutralPosition{128, 128, 128};
  bool fLogActivated = true;
  TTimeOffset fTimeOffset;
  TKorvaDisplayMode fDisplayMode = admExtended;
  TKorvaDisplayResolution fDisplayResolution = adrSXGA;
};
