/*
 * Converts hex text to integers and bytes to hex text through the Intel HEX helper, and converts
 * colours between 0x00BBGGRR and HSV.
 */
#include "UtilsConvert.h"

#include <algorithm>
#include <cmath>

#include "IntelHex.h"

qint64 Hex2Int(const QString& text) {
  // At most eight digits: the value of a 32-bit register, never an overflow.
  if (text.isEmpty() || text.size() > 8) return 0;
  qint64 value = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    int digit = -1;
    // "1A" gives 1 * 16 + 10 = 26; a sign, a space or any other character makes the whole result
    // 0.
    if (u >= '0' && u <= '9') digit = u - '0';
    else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
    else if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
    if (digit < 0) return 0;
    value = value * 16 + digit;
  }
  return value;
}

QString CharString2HexString(const QByteArray& text) { return QString::fromLatin1(IntelHexBytesToText(text)); }

QString Bytes2HexString(QByteArrayView bytes) { return QString::fromLatin1(IntelHexBytesToText(bytes)); }

THSVColor RGBToHSV(quint32 color) {
  const double red = color & 0xFF;
  const double green = (color >> 8) & 0xFF;
  const double blue = (color >> 16) & 0xFF;
  const double maximum = std::max({red, green, blue});
  const double minimum = std::min({red, green, blue});
  const double delta = maximum - minimum;

  THSVColor hsv;
  hsv.Value = maximum * 100.0 / 255.0;
  hsv.Saturation = maximum > 0 ? delta * 100.0 / maximum : 0;
  // Grey (delta 0) keeps hue 0. For pure blue 0xFF0000 the maximum is blue, so (0 - 0) / 255 + 4 =
  // 4, and times 60 that gives 240.
  if (delta > 0) {
    double hue;
    if (maximum == red)
      hue = (green - blue) / delta;
    else if (maximum == green)
      hue = (blue - red) / delta + 2;
    else
      hue = (red - green) / delta + 4;
    hue *= 60;
    // A red maximum with blue above green gives a negative value: r 255, g 0, b 128 gives -30.1,
    // which wraps to 329.9.
    if (hue < 0) hue += 360;
    hsv.Hue = hue;
  }
  return hsv;
}

quint32 HSVToRGB(const THSVColor& hsv) {
  const double saturation = std::clamp(hsv.Saturation, 0.0, 100.0) / 100.0;
  const double value = std::clamp(hsv.Value, 0.0, 100.0) / 100.0;
  // Any hue wraps into 0..360, so 360 reads as 0 and -30 as 330; a NaN or infinite hue reads as 0.
  double hue = std::fmod(std::isfinite(hsv.Hue) ? hsv.Hue : 0.0, 360.0);
  if (hue < 0) hue += 360;

  const double chroma = value * saturation;
  const double sector = hue / 60.0;
  const double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  double red = 0, green = 0, blue = 0;
  // The sector 0..5 picks which channel takes the chroma and which takes the intermediate x. Hue
  // 240 at full saturation and value gives sector 4 and x 0, so blue is 255 and the result is
  // 0xFF0000.
  switch (int(sector)) {
    case 0: red = chroma, green = x; break;
    case 1: red = x, green = chroma; break;
    case 2: green = chroma, blue = x; break;
    case 3: green = x, blue = chroma; break;
    case 4: red = x, blue = chroma; break;
    default: red = chroma, blue = x; break;
  }
  const double m = value - chroma;
  auto channel = [m](double c) { return quint32(std::lround((c + m) * 255.0)) & 0xFF; };
  return channel(red) | channel(green) << 8 | channel(blue) << 16;
}
