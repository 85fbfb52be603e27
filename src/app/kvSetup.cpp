/*
 * Reads and writes the setup settings as one XML section named "Setup" through the shared XML
 * helpers, and maps each external display resolution to its pixel size. Loading either leaves the
 * object untouched (no file, or a file that cannot be used) or sets every field, taking the
 * built-in default for each key that is absent or does not convert. Saving builds a fresh document
 * with every key and hands it to the document writer.
 */
#include "kvSetup.h"

#include <QFileInfo>
#include <QtDebug>

#include "kvDataFile.h"

#include "kvXml.h"

namespace {

const QString kSectionName = QStringLiteral("Setup");

}  // namespace

QSize KvDisplayResolutionSize(TKorvaDisplayResolution resolution) {
  // Indexed by the enum's ordinal, so the order must follow KV_DISPLAY_RESOLUTION; the
  // static_assert fails the build when a resolution is added without a size. adrXGA, ordinal 1,
  // gives 1024x768; an ordinal outside the enum gives an invalid QSize.
  static constexpr QSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  static_assert(int(std::size(kSizes)) == KvEnumCount<TKorvaDisplayResolution>());
  const int ordinal = static_cast<int>(resolution);
  return KvEnumValid<TKorvaDisplayResolution>(ordinal) ? kSizes[ordinal] : QSize();
}

QString TkvSetup::FilePathIn(const QString& dataPath) { return KvFileInFolder(dataPath, QLatin1String(kFileName)); }

bool TkvSetup::LoadFromFile(const QString& fileName, QString* problem) {
  // A dangling symbolic link fails QFileInfo::exists yet is still treated as a file, so it goes
  // down the unreadable path and is set aside rather than silently ignored.
  if (fileName.isEmpty() || (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink())) return true;
  QDomDocument document;
  QString error;
  QDomElement node;
  if (KvLoadDocument(fileName, document, &error)) {
    node = KvGetSection(document, kSectionName);
    if (node.isNull()) error = QStringLiteral("not a setup file");
  }
  // The node is null both when the document did not load and when it has no Setup section; error
  // holds the load error or "not a setup file" for the message. No field has been changed at this
  // point.
  if (node.isNull()) {
    const QString aside = KvSetFileAside(fileName);
    const QString text = aside.isEmpty()
                             ? QStringLiteral("Setup: unreadable %1 (%2) could not be renamed").arg(fileName, error)
                             : QStringLiteral("Setup: unreadable %1 (%2) kept as %3").arg(fileName, error, aside);
    qWarning().noquote() << text;
    if (problem) *problem = text;
    return false;
  }

  // The fallbacks come from a freshly built object, not from the current fields, so a key missing
  // from the file resets that setting to its default instead of keeping the value held before the
  // load.
  const TkvSetup defaults;
  fIpAddress = KvReadText(node, QStringLiteral("IpAddress"), defaults.fIpAddress);
  fLightIntensity = KvReadInt(node, QStringLiteral("LightIntensity"), defaults.fLightIntensity);
  fJoystickNeutralPosition.x =
      KvReadInt(node, QStringLiteral("Joystick_Neutral_Position_X"), defaults.fJoystickNeutralPosition.x);
  fJoystickNeutralPosition.y =
      KvReadInt(node, QStringLiteral("Joystick_Neutral_Position_Y"), defaults.fJoystickNeutralPosition.y);
  fJoystickNeutralPosition.z =
      KvReadInt(node, QStringLiteral("Joystick_Neutral_Position_Z"), defaults.fJoystickNeutralPosition.z);
  fLogActivated = KvReadBool(node, QStringLiteral("Log_Activated"), defaults.fLogActivated);
  // An offset no clock can have counts as a value that does not convert.
  fTimeOffset.Hour = KvReadIntInRange(node, QStringLiteral("Time_Offset_Hour"), -kMaxOffsetHours, kMaxOffsetHours,
                                      defaults.fTimeOffset.Hour);
  // Hour and minute are checked separately: Hour 5 with Minute 75 keeps the hour and takes the
  // default minute of 0.
  fTimeOffset.Minute = KvReadIntInRange(node, QStringLiteral("Time_Offset_Minute"), -kMaxOffsetMinutes,
                                        kMaxOffsetMinutes, defaults.fTimeOffset.Minute);
  fDisplayMode = KvReadEnum(node, QStringLiteral("Display_Mode"), defaults.fDisplayMode);
  fDisplayResolution = KvReadEnum(node, QStringLiteral("Display_Resolution"), defaults.fDisplayResolution);
  return true;
}

bool TkvSetup::SaveToFile(const QString& fileName, QString* error) const {
  if (fileName.isEmpty()) {
    if (error) *error = QStringLiteral("no file name");
    return false;
  }
  // The document is new, so keys or sections in the old file that are not written below are not
  // carried over.
  QDomDocument document = KvNewDocument(kSectionName);
  const QDomElement node = KvGetSection(document, kSectionName);
  KvWriteText(node, QStringLiteral("IpAddress"), fIpAddress);
  KvWriteInt(node, QStringLiteral("LightIntensity"), fLightIntensity);
  KvWriteInt(node, QStringLiteral("Joystick_Neutral_Position_X"), fJoystickNeutralPosition.x);
  KvWriteInt(node, QStringLiteral("Joystick_Neutral_Position_Y"), fJoystickNeutralPosition.y);
  KvWriteInt(node, QStringLiteral("Joystick_Neutral_Position_Z"), fJoystickNeutralPosition.z);
  KvWriteBool(node, QStringLiteral("Log_Activated"), fLogActivated);
  KvWriteInt(node, QStringLiteral("Time_Offset_Hour"), fTimeOffset.Hour);
  KvWriteInt(node, QStringLiteral("Time_Offset_Minute"), fTimeOffset.Minute);
  KvWriteEnum(node, QStringLiteral("Display_Mode"), fDisplayMode);
  KvWriteEnum(node, QStringLiteral("Display_Resolution"), fDisplayResolution);
  return KvSaveDocument(document, fileName, error);
}
