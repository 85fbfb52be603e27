/*
 * Turns display requests into LCD commands sent through the injected sink, with every data field
 * hex-encoded. Each display method skips the send when nothing changed unless forced, and updates
 * its cached state only when the sink reports the command queued. ForgetCommand resets that cache
 * after a lost command, so the next request is sent again.
 */
#include "KeyboardLCD.h"

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "LogUnit.h"

namespace {

// One byte as two hex digits; only the low 8 bits count, so 300 goes as 0x2C.
QByteArray HexByte(int value) { return IntelHexBytesToText(QByteArray(1, char(quint8(value)))); }

// Clamped, then sent high byte first: 70000 goes as FFFF and -5 as 0000.
QByteArray HexWord(int value) {
  const quint16 word = quint16(qBound(0, value, 0xFFFF));
  return IntelHexBytesToText(QByteArray(1, char(word >> 8)) + char(word & 0xFF));
}

}  // namespace

TLCD::TLCD(int displayIndex, TSendCommand sendCmd, TLogUnit* logger)
    : fDisplayIndex(displayIndex), fSendCmd(std::move(sendCmd)), fLogger(logger) {}

bool TLCD::Send(quint8 command, quint16 address, const QByteArray& hexData) {
  return fSendCmd && fSendCmd(command, address, hexData);
}

void TLCD::DisplayString(QPoint position, const QString& text, bool force) {
  if (!fSendCmd || (!force && text == fcurrentString)) return;
  const quint16 address = quint16(fDisplayIndex);
  // The cursor goes out even if the text send then fails; only a queued text updates the cache.
  Send(KORVA_CMD_STRING_CURSOR, address, HexWord(position.x()) + HexWord(position.y()));
  // Texts travel in the console's 8-bit character set.
  if (Send(KORVA_CMD_STRING_DISPLAY, address, IntelHexBytesToText(text.toLatin1()))) fcurrentString = text;
}

void TLCD::DisplayBitmap(int number, bool force) {
  if (!fSendCmd || (!force && number == fcurrentBitmap)) return;
  if (number < 0 || number > 255) {
    KvLog(fLogger, "DisplayBitmap", QString("Refused bitmap %1 on LCD %2").arg(number).arg(fDisplayIndex));
    return;
  }
  // The high address byte carries the bitmap and the low byte the LCD, so bitmap 3 on LCD 1 is
  // 0x0301. A bitmap replaces the text, so the cached string is cleared and the next DisplayString
  // resends.
  if (Send(KORVA_CMD_BITMAP_DISPLAY, quint16(number * 256 + fDisplayIndex))) {
    fcurrentBitmap = number;
    fcurrentString.clear();
  }
}

bool TLCD::LoadBitmap(int number, const QImage& bitmap) {
  if (!fSendCmd) return false;
  const QByteArray bytes = ConvertBitmapToString(bitmap);
  if (number < 0 || number > 255 || bytes.size() > kMaxBitmapBytes) {
    KvLog(fLogger, "LoadBitmap",
          QString("Refused bitmap %1 of %2 bytes on LCD %3").arg(number).arg(bytes.size()).arg(fDisplayIndex));
    return false;
  }
  bool queued = Send(KORVA_CMD_BITMAP_LOAD_SIZE, 0, HexByte(kBitmapChunkSize));
  const quint16 address = quint16(number * 256 + fDisplayIndex);
  int chunkNumber = 1;
  // Chunks are numbered from 1, and every chunk is sent even after a failed one; the result is
  // false if any send failed. 100 bytes go as chunks of 31, 31, 31 and 7.
  for (qsizetype start = 0; start < bytes.size(); start += kBitmapChunkSize, ++chunkNumber)
    queued = Send(KORVA_CMD_BITMAP_LOAD, address, HexByte(chunkNumber) + IntelHexBytesToText(bytes.mid(start, kBitmapChunkSize))) && queued;
  return queued;
}

void TLCD::DisplayBargraph(int pattern, bool force) {
  if (!fSendCmd || (!force && pattern == fcurrentBargraphPattern)) return;
  if (Send(KORVA_CMD_BARGRAPH_TYPE, quint16(fDisplayIndex), HexByte(pattern))) fcurrentBargraphPattern = pattern;
}

void TLCD::UpdateBargraph(int value, bool force) {
  // 512 gives 50 and 1023 gives 99, so 100 is never sent; the cache holds the percentage, not the
  // raw value.
  const int percent = qBound(0, value, 1023) * 100 / 1024;
  if (!fSendCmd || (!force && percent == fcurrentBargraphValue)) return;
  if (Send(KORVA_CMD_BARGRAPH_VALUE, quint16(fDisplayIndex), HexByte(percent))) fcurrentBargraphValue = percent;
}

void TLCD::ForgetCommand(quint8 command) {
  switch (command) {
    case KORVA_CMD_STRING_DISPLAY: fcurrentString.clear(); break;
    case KORVA_CMD_BITMAP_DISPLAY: fcurrentBitmap = -1; break;
    case KORVA_CMD_BARGRAPH_TYPE: fcurrentBargraphPattern = -1; break;
    case KORVA_CMD_BARGRAPH_VALUE: fcurrentBargraphValue = -1; break;
    default: break;
  }
}

QByteArray TLCD::ConvertBitmapToString(const QImage& bitmap) {
  QByteArray bytes;
  // A 128x64 picture gives 8 pages and 1024 bytes. Rows below the last whole page are dropped, and
  // a picture under 8 rows gives nothing.
  const int pages = bitmap.height() / 8;
  if (pages == 0) return bytes;
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  bytes.reserve(image.width() * pages);
  for (int x = 0; x < image.width(); ++x) {
    for (int page = 0; page < pages; ++page) {
      quint8 byte = 0;
      for (int row = 0; row < 8; ++row) {
        // Alpha is masked off, so only pure black RGB sets a bit.
        const bool black = (image.pixel(x, page * 8 + row) & 0xFFFFFF) == 0;
        if (black) byte |= quint8(0x80 >> row);
      }
      bytes.append(char(byte));
    }
  }
  return bytes;
}
