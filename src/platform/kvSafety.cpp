/*
 * Checks outside names and port numbers. IsSafePathComponent works on code points, so a character
 * outside the basic plane counts once toward the length limit; it checks forbidden characters,
 * edge dots and blanks, then DOS device names. SerialPortNumber turns text into a port number, and
 * SerialDeviceForPort turns that into a device path through the settings.
 */
#include "kvSafety.h"

#include <QList>

#include "kvProgramSettings.h"

namespace {

bool IsForbiddenCharacter(char32_t c) {
  switch (c) {
    case U'/': case U'\\': case U':': case U'*': case U'?':
    case U'"': case U'<': case U'>': case U'|':
      return true;
    default:
      // C0 and C1 control characters, DEL included.
      return c < 0x20 || (c >= 0x7F && c <= 0x9F);
  }
}

bool IsBlank(char32_t c) { return QChar::isSpace(c); }

// DOS keeps these names for devices whatever the extension: "com1.txt" is COM1.
bool IsReservedDeviceName(const QString& name) {
  // Only the part before the first dot counts, with trailing blanks dropped: "com1 .txt" gives
  // "COM1" and is refused.
  QString base = name.section(u'.', 0, 0);
  while (!base.isEmpty() && IsBlank(base.back().unicode())) base.chop(1);
  base = base.toUpper();
  if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL") return true;
  return base.size() == 4 && (base.startsWith(u"COM") || base.startsWith(u"LPT")) && base.at(3) >= u'1' &&
         base.at(3) <= u'9';
}

}  // namespace

bool IsSafePathComponent(const QString& name) {
  const QList<uint> characters = name.toUcs4();
  if (characters.isEmpty() || characters.size() > kMaxPathComponentLength) return false;
  for (const uint c : characters)
    if (IsForbiddenCharacter(c)) return false;
  // Also refuses "." and "..".
  const char32_t first = characters.front();
  const char32_t last = characters.back();
  if (first == U'.' || last == U'.' || IsBlank(first) || IsBlank(last)) return false;
  return !IsReservedDeviceName(name);
}

int SerialPortNumber(const QString& text) {
  const QString digits = text.trimmed();
  // Nine digits at most keep number * 10 inside int: 999999999 still fits.
  if (digits.isEmpty() || digits.size() > 9) return 0;
  int number = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return 0;
    number = number * 10 + (c.unicode() - u'0');
  }
  return number >= 1 && number <= kMaxSerialPortNumber ? number : 0;
}

QString SerialDeviceForPort(const QString& text, const TkvProgramSettings& settings) {
  const int number = SerialPortNumber(text);
  // An invalid text gives 0, which maps to port 1's device.
  return settings.ComDevice(number >= 1 ? number : 1);
}
