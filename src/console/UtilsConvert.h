#pragma once
// Text and colour conversions shared by the console link and the settings screens.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Hexadecimal text to an integer; 0 when the text is empty, not hexadecimal or too large.
qint64 Hex2Int(const QString& text);
// Two upper-case hex digits per character of an 8-bit text.
QString CharString2HexString(const QByteArray& text);
// Two upper-case hex digits per byte.
QString Bytes2HexString(QByteArrayView bytes);
inline QString Bytes2HexString(const quint8* bytes, int count) {
  return Bytes2HexString(QByteArrayView(reinterpret_cast<const char*>(bytes), qMax(0, count)));
}

// Hue in degrees 0..360, saturation and value in percent 0..100.
struct THSVColor {
  double Hue = 0;
  double Saturation = 0;
  double Value = 0;
};

// A colour as 0x00BBGGRR: the low byte is red.
THSVColor RGBToHSV(quint32 color);
quint32 HSVToRGB(const THSVColor& hsv);
