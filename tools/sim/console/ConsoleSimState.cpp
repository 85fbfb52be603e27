/*
 * Applies the PC's display commands to the simulated console's state and turns that state into
 * one-line text reports. ApplyDisplayCommand checks the address against the key, section, channel
 * or LCD count and checks the data length before it writes anything. A refused command therefore
 * leaves the state untouched and returns its reason as text, while an accepted one returns an
 * empty string. Bitmap loads are assembled chunk by chunk into an LCD's numbered bitmap, with
 * chunk offsets taken from BitmapChunkSize. The Describe methods only read the state.
 */
#include "ConsoleSimState.h"

namespace {

// Four upper-case hex digits, zero-padded: 0xFF gives "00FF".
QString Hex4(quint16 value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// Which lamps of a key are on, and whether they blink.
QString LampSummary(const TKeyLight& light) {
  // Only rhythm 0xFFFF counts as steady; any other non-zero rhythm is reported as blinking. Red
  // 0xFFFF with green 0x00FF gives "red+green(blink)".
  auto lamp = [](const char* colour, quint16 rythm) {
    return QString::fromLatin1(colour) + (rythm == 0xFFFF ? QString() : QStringLiteral("(blink)"));
  };
  QStringList lit;
  if (light.RedRythm != 0) lit << lamp("red", light.RedRythm);
  if (light.GreenRythm != 0) lit << lamp("green", light.GreenRythm);
  return lit.isEmpty() ? QStringLiteral("off") : lit.join(QLatin1Char('+'));
}

}  // namespace

QString ConsoleSimEscape(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = quint8(c);
    // Quotes and backslashes are escaped so that text put between double quotes, as DescribeLcd
    // does, stays unambiguous.
    if (c == '"' || c == '\\') {
      out += QLatin1Char('\\');
      out += QLatin1Char(c);
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    } else {
      out += QLatin1Char(c);
    }
  }
  return out;
}

void TConsoleSimState::PowerOn() {
  // Resets lamps, LCDs with their stored bitmaps, controls, the chaser and Error, but does not
  // touch Version, Checksum, ID, Dev, the update version or Options.
  KeyLights.fill(TKeyLight{});
  SectionLights.fill(TSectionLight{});
  // Every slot gets the power-on intensity, ccAll's own slot included.
  ColorIntensity.fill(kPowerOnIntensity);
  Lcds.fill(TConsoleSimLcd{});
  BitmapChunkSize = 31;
  KeyPressed.fill(false);
  TBarPosition = 0;
  JoystickAxes.fill(kJoystickRestPosition);
  JoystickButton = false;
  ChaserRunning = false;
  ChaserPattern = 0;
  Error = false;
}

QString TConsoleSimState::ApplyDisplayCommand(const TIntelHexCommand& command) {
  const QByteArray& data = command.Data;
  const int address = command.Address;
  // Only a minimum length is checked; bytes beyond it are ignored.
  auto needData = [&](int count) { return data.size() >= count; };
  // Null for an index at or beyond kLcdCount, which each LCD command turns into a "no LCD" reason.
  auto lcdAt = [&](int index) -> TConsoleSimLcd* { return index < kLcdCount ? &Lcds[size_t(index)] : nullptr; };

  switch (command.CommandType) {
    case KORVA_CMD_KEY_LIGHT:
      // The address is checked before the data, so an unknown key is reported even when the data
      // is also short.
      if (address >= kKeyboardKeyCount) return QStringLiteral("no key %1").arg(address);
      if (!needData(4)) return QStringLiteral("key light needs 4 data bytes");
      // The words at data offsets 0 and 2 fill the key's light in its member order.
      KeyLights[size_t(address)] = {IntelHexExtractWord(data, 0), IntelHexExtractWord(data, 2)};
      return {};
    case KORVA_CMD_SECTION:
      if (address >= kKeyboardSectionCount) return QStringLiteral("no section %1").arg(address);
      if (!needData(2)) return QStringLiteral("section light needs 2 data bytes");
      SectionLights[size_t(address)] = {IntelHexExtractWord(data, 0)};
      return {};
    case KORVA_CMD_COLOR_INTENSITY:
      if (address >= kColorChannelCount) return QStringLiteral("no colour channel %1").arg(address);
      if (!needData(1)) return QStringLiteral("colour intensity needs 1 data byte");
      // ccAll sets every channel at once, its own slot included; any other address sets only that
      // channel.
      if (address == ccAll)
        ColorIntensity.fill(quint8(data[0]));
      else
        ColorIntensity[size_t(address)] = quint8(data[0]);
      return {};
    case KORVA_CMD_STRING_CURSOR: {
      TConsoleSimLcd* lcd = lcdAt(address);
      if (!lcd) return QStringLiteral("no LCD %1").arg(address);
      if (!needData(4)) return QStringLiteral("cursor needs 4 data bytes");
      lcd->CursorX = IntelHexExtractWord(data, 0);
      lcd->CursorY = IntelHexExtractWord(data, 2);
      return {};
    }
    case KORVA_CMD_STRING_DISPLAY: {
      TConsoleSimLcd* lcd = lcdAt(address);
      if (!lcd) return QStringLiteral("no LCD %1").arg(address);
      // Any length is taken, so an empty string clears the text; the cursor is left as it was.
      lcd->Text = data;
      return {};
    }
    case KORVA_CMD_BARGRAPH_TYPE:
    case KORVA_CMD_BARGRAPH_VALUE: {
      TConsoleSimLcd* lcd = lcdAt(address);
      if (!lcd) return QStringLiteral("no LCD %1").arg(address);
      if (!needData(1)) return QStringLiteral("bargraph needs 1 data byte");
      (command.CommandType == KORVA_CMD_BARGRAPH_TYPE ? lcd->BargraphType : lcd->BargraphValue) = quint8(data[0]);
      return {};
    }
    case KORVA_CMD_BITMAP_LOAD_SIZE:
      // Zero is refused because every chunk offset is a multiple of the chunk size; a quint8 caps
      // it at 255.
      if (!needData(1) || quint8(data[0]) == 0) return QStringLiteral("chunk size must be 1..255");
      BitmapChunkSize = quint8(data[0]);
      return {};
    case KORVA_CMD_BITMAP_LOAD: {
      // The address carries the LCD index in its low byte and the bitmap number in its high byte:
      // 0x0201 is bitmap 2 on LCD 1.
      TConsoleSimLcd* lcd = lcdAt(address & 0xFF);
      if (!lcd) return QStringLiteral("no LCD %1").arg(address & 0xFF);
      if (!needData(1) || quint8(data[0]) == 0) return QStringLiteral("bitmap chunks are numbered from 1");
      const int chunk = quint8(data[0]);
      const QByteArray bytes = data.mid(1);
      if (bytes.size() > BitmapChunkSize) return QStringLiteral("chunk longer than %1 bytes").arg(BitmapChunkSize);
      // With chunk size 31, chunk 3 starts at offset 62. Chunk 255 carrying 31 bytes ends exactly
      // at kMaxBitmapBytes (7905).
      const int offset = (chunk - 1) * BitmapChunkSize;
      if (offset + bytes.size() > kMaxBitmapBytes)
        return QStringLiteral("bitmap larger than %1 bytes").arg(kMaxBitmapBytes);
      QByteArray& bitmap = lcd->Bitmaps[address >> 8];
      // Chunks after the first only extend or overwrite what is there, so chunks arriving out of
      // order still land at their offsets.
      if (chunk == 1) bitmap.clear();  // a new load replaces the old picture
      // The bitmap only grows, and any gap is filled with zero bytes; a later short chunk leaves
      // the bytes after it as they were.
      if (bitmap.size() < offset + bytes.size()) bitmap.resize(offset + bytes.size(), '\0');
      bitmap.replace(offset, bytes.size(), bytes);
      return {};
    }
    case KORVA_CMD_BITMAP_DISPLAY: {
      TConsoleSimLcd* lcd = lcdAt(address & 0xFF);
      if (!lcd) return QStringLiteral("no LCD %1").arg(address & 0xFF);
      // The bitmap replaces the whole screen, text included.
      lcd->ShownBitmap = address >> 8;
      lcd->Text.clear();
      return {};
    }
    default:
      // Codes not handled here return empty text, that is, they are treated as needing no change.
      return {};
  }
}

QString TConsoleSimState::DescribeKeyLight(int key) const {
  // An out-of-range key gives empty text.
  if (key < 0 || key >= kKeyboardKeyCount) return {};
  const TKeyLight& light = KeyLights[size_t(key)];
  return QStringLiteral("key %1 %2 red=%3 green=%4 lit=%5")
      .arg(key)
      .arg(KeyboardKeyName(key), Hex4(light.RedRythm), Hex4(light.GreenRythm), LampSummary(light));
}

QString TConsoleSimState::DescribeSection(int section) const {
  if (section < 0 || section >= kKeyboardSectionCount) return {};
  return QStringLiteral("section %1 %2 rythm=%3")
      .arg(section)
      .arg(KeyboardSectionName(section), Hex4(SectionLights[size_t(section)].Rythm));
}

QString TConsoleSimState::DescribeIntensity() const {
  return QStringLiteral("intensity all=%1 red=%2 green=%3 blue=%4")
      .arg(ColorIntensity[ccAll])
      .arg(ColorIntensity[ccRed])
      .arg(ColorIntensity[ccGreen])
      .arg(ColorIntensity[ccBlue]);
}

QString TConsoleSimState::DescribeLcd(int index) const {
  if (index < 0 || index >= kLcdCount) return {};
  const TConsoleSimLcd& lcd = Lcds[size_t(index)];
  QStringList stored;
  // Entries come as "number:size" in ascending bitmap number, the order std::map keeps.
  for (const auto& [number, bytes] : lcd.Bitmaps) stored << QStringLiteral("%1:%2").arg(number).arg(bytes.size());
  return QStringLiteral("lcd %1 text=\"%2\" cursor=%3,%4 bitmap=%5 bargraph=%6 value=%7 stored=%8")
      .arg(index)
      .arg(ConsoleSimEscape(lcd.Text))
      .arg(lcd.CursorX)
      .arg(lcd.CursorY)
      .arg(lcd.ShownBitmap)
      .arg(lcd.BargraphType)
      .arg(lcd.BargraphValue)
      .arg(stored.isEmpty() ? QStringLiteral("none") : stored.join(QLatin1Char(',')));
}

QStringList TConsoleSimState::DescribeLitKeys() const {
  QStringList lines;
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    const TKeyLight& light = KeyLights[size_t(key)];
    // This is the same lit test LampSummary uses: either rhythm non-zero.
    if (light.RedRythm != 0 || light.GreenRythm != 0) lines << DescribeKeyLight(key);
  }
  return lines;
}

QStringList TConsoleSimState::DescribeControls() const {
  QStringList held;
  for (int key = 0; key < kKeyboardKeyCount; ++key)
    if (KeyPressed[size_t(key)]) held << KeyboardKeyName(key);
  // Three lines: the held keys' names separated by spaces, the T-bar position, and joystick axes 0
  // to 2 with the button.
  return {QStringLiteral("keys held: %1").arg(held.isEmpty() ? QStringLiteral("none") : held.join(QLatin1Char(' '))),
          QStringLiteral("tbar %1").arg(TBarPosition),
          QStringLiteral("joystick x=%1 y=%2 z=%3 button=%4")
              .arg(JoystickAxes[0])
              .arg(JoystickAxes[1])
              .arg(JoystickAxes[2])
              .arg(JoystickButton ? QStringLiteral("pressed") : QStringLiteral("released"))};
}
