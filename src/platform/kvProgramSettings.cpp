/*
 * Reads the program settings from a TkvIniFile loaded once when the object is made; each accessor
 * looks its key up on every call and falls back to its default, and nothing is ever written.
 * FromFile records the file name and takes the file's own folder as the base for relative folders,
 * while the default constructor uses the application's folder. ReadBool and ReadInteger parse
 * strictly, so a malformed value gives the default rather than part of a number. The named
 * accessors fix the section, key and default of each setting.
 */
#include "kvProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "kvFileUtils.h"

namespace {

const QString kDefaultDataPath = QStringLiteral("/var/lib/korva/Users/");
const QString kDefaultUsbPath = QStringLiteral("/media/usb/");
const QString kDefaultComPort = QStringLiteral("/dev/ttyS0");
const QString kDefaultNmcli = QStringLiteral("/usr/bin/nmcli");
const QString kDefaultXrandr = QStringLiteral("/usr/bin/xrandr");

}  // namespace

TkvProgramSettings::TkvProgramSettings() : fBaseFolder(GetApplicationDirectory()) {}

QString TkvProgramSettings::DefaultFileName() {
  const QString named = qEnvironmentVariable("KORVA_INI");
  // Any non-empty KORVA_INI wins, a relative one included; whether the file exists is not checked
  // here.
  if (!named.isEmpty()) return named;
  return QDir(GetApplicationDirectory()).filePath(QStringLiteral("korva.ini"));
}

TkvProgramSettings TkvProgramSettings::FromDefaultFile() { return FromFile(DefaultFileName()); }

TkvProgramSettings TkvProgramSettings::FromFile(const QString& fileName) {
  TkvProgramSettings settings;
  settings.fFileName = fileName;
  settings.fBaseFolder = QFileInfo(fileName).absolutePath();
  QString error;
  // A missing file stays silent; only a file that exists but cannot be loaded is reported, and
  // then the ini is empty, so every setting is at its default.
  if (!settings.fIni.LoadFromFile(fileName, &error) && QFileInfo::exists(fileName))
    qWarning("Settings: %s not read (%s), every setting at its default", qUtf8Printable(fileName),
             qUtf8Printable(error));
  return settings;
}

TkvProgramSettings TkvProgramSettings::FromText(const QByteArray& text, const QString& baseFolder) {
  TkvProgramSettings settings;
  settings.fBaseFolder = baseFolder;
  settings.fIni.LoadFromText(text);
  return settings;
}

QString TkvProgramSettings::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  return fIni.ReadString(section, key, defaultValue);
}

bool TkvProgramSettings::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  const auto value = fIni.Value(section, key);
  if (!value) return defaultValue;
  const QString word = value->toLower();
  if (word == u"true" || word == u"yes" || word == u"on") return true;
  if (word == u"false" || word == u"no" || word == u"off") return false;
  bool isNumber = false;
  // Base 0 makes toLongLong read "0x10" as 16 and a leading zero as octal, so "2" and "-1" are
  // true, "0" and "0x0" false, and "maybe" gives the default.
  const qint64 number = word.toLongLong(&isNumber, 0);
  return isNumber ? number != 0 : defaultValue;
}

qint32 TkvProgramSettings::ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const {
  const auto value = fIni.Value(section, key);
  if (!value) return defaultValue;
  QString text = *value;
  // The sign is removed first and applied after parsing, so "-0x10" gives -16; the digit check
  // below then refuses a second sign or a leading blank, as in "--5".
  const bool negative = text.startsWith(u'-');
  if (negative || text.startsWith(u'+')) text.remove(0, 1);
  bool isNumber = false;
  qint64 number = 0;
  if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
    number = text.mid(2).toLongLong(&isNumber, 16);
    // Refuses a bare "0x" and a sign after the prefix, as in "0x-5", which toLongLong would
    // otherwise accept.
    if (text.size() == 2 || text.at(2) == u'-' || text.at(2) == u'+') isNumber = false;
  } else if (!text.isEmpty() && text.front().isDigit()) {
    number = text.toLongLong(&isNumber, 10);
  }
  if (!isNumber) return defaultValue;
  if (negative) number = -number;
  // The range is checked after the sign is applied: "-2147483648" fits, "2147483648" gives the
  // default.
  if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()) return defaultValue;
  return static_cast<qint32>(number);
}

QString TkvProgramSettings::ReadFolder(const QString& section, const QString& key, const QString& defaultValue) const {
  // Reading with an empty default makes an empty value in the file fall back too, not only a
  // missing key.
  QString value = ReadString(section, key, QString());
  if (value.isEmpty()) value = defaultValue;
  return NormaliseFolder(value, fBaseFolder);
}

bool TkvProgramSettings::OnBoard() const { return ReadBool(QStringLiteral("RUN"), QStringLiteral("On_Board"), true); }

QString TkvProgramSettings::DataPath() const {
  return ReadFolder(QStringLiteral("PATH"), QStringLiteral("Data"), kDefaultDataPath);
}

QString TkvProgramSettings::UsbPath() const {
  return ReadFolder(QStringLiteral("PATH"), QStringLiteral("Usb_Root"), kDefaultUsbPath);
}

QString TkvProgramSettings::ComPort() const {
  return ReadString(QStringLiteral("COM"), QStringLiteral("Port"), kDefaultComPort);
}

QString TkvProgramSettings::ComDevice(int portNumber) const {
  // ComDevice(0) reads Device_1 with default /dev/ttyS0; ComDevice(3) reads Device_3 with default
  // /dev/ttyS2.
  const int number = qMax(portNumber, 1);
  return ReadString(QStringLiteral("COM"), QStringLiteral("Device_%1").arg(number),
                    QStringLiteral("/dev/ttyS%1").arg(number - 1));
}

QString TkvProgramSettings::NetworkInterface() const {
  return ReadString(QStringLiteral("NETWORK"), QStringLiteral("Interface"), QString());
}

QString TkvProgramSettings::NmcliPath() const {
  return ReadString(QStringLiteral("TOOLS"), QStringLiteral("Nmcli"), kDefaultNmcli);
}

QString TkvProgramSettings::XrandrPath() const {
  return ReadString(QStringLiteral("TOOLS"), QStringLiteral("Xrandr"), kDefaultXrandr);
}

QString TkvProgramSettings::RegistryPath() const {
  // The default is built from DataPath, so moving the Data folder moves the registry too unless
  // Registry is set.
  return ReadFolder(QStringLiteral("PATH"), QStringLiteral("Registry"),
                    QDir(DataPath()).filePath(QStringLiteral("registry")));
}
