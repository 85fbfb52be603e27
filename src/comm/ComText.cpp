/*
 * Parses received decimal text and dotted IPv4 addresses, and escapes bytes for the logs.
 * ParseInteger strips an optional sign and hands the digits to ParseUnsigned, with a limit chosen
 * by that sign.
 */
#include "ComText.h"

#include "UtilsNetwork.h"
#include <limits>

namespace ComText {

bool ParseUnsigned(QByteArrayView text, quint32 limit, quint32& value) {
  if (text.isEmpty()) return false;
  quint64 result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + quint64(c - '0');
    if (result > limit) return false;  // also stops the sum long before it could overflow
  }
  value = quint32(result);
  return true;
}

bool ParseInteger(QByteArrayView text, int& value) {
  bool negative = false;
  if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text = text.sliced(1);
  }
  quint32 magnitude = 0;
  // The negative limit is 2147483648, so "-2147483648" parses. A positive value stops at
  // 2147483647.
  const quint32 limit = negative ? quint32(std::numeric_limits<int>::max()) + 1u : quint32(std::numeric_limits<int>::max());
  if (!ParseUnsigned(text, limit, magnitude)) return false;
  // The negation goes through qint64 because a magnitude of 2147483648 does not fit in int.
  value = negative ? int(-qint64(magnitude)) : int(magnitude);
  return true;
}

bool ParseDottedIPv4(const QString& text, QHostAddress& address) {
  int ip1 = 0, ip2 = 0, ip3 = 0, ip4 = 0;
  if (!SplitIPAddress(text, ip1, ip2, ip3, ip4)) return false;
  address.setAddress(quint32(ip1) << 24 | quint32(ip2) << 16 | quint32(ip3) << 8 | quint32(ip4));
  return true;
}

QString EscapeForLog(QByteArrayView data) {
  QString text;
  text.reserve(data.size());
  for (char c : data) {
    const uchar byte = uchar(c);
    switch (byte) {
      case '\r': text += QLatin1String("\\r"); break;
      case '\n': text += QLatin1String("\\n"); break;
      case '\t': text += QLatin1String("\\t"); break;
      case '\\': text += QLatin1String("\\\\"); break;
      default:
        // DEL and the 0x80..0x9F control range are escaped as well as bytes below 0x20.
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
          text += QString::asprintf("\\x%02X", byte);
        else
          text += QChar(byte);  // the 8-bit text as Latin-1
    }
  }
  return text;
}

}  // namespace ComText
