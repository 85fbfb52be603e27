/*
 * Builds and parses console link frames and cuts a received byte stream into them. Encoding writes
 * each byte as two upper-case digits while adding it to an 8-bit sum. Decoding checks, in order,
 * the start, the digit count, the digits and the checksum before it fills the command.
 * TIntelHexFrameReader keeps one growing buffer and a consumed offset, fStart. NextFrame moves
 * fStart past each frame it finds, and when none is left Bound trims the buffer.
 */
#include "IntelHex.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Accepts either case; -1 marks a non-hex character, which IsHex and IntelHexTextToBytes use to
// reject input.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsHex(char c) { return HexValue(c) >= 0; }

void AppendHexByte(QByteArray& out, quint8 value) {
  out.append(kHexDigits[value >> 4]);
  out.append(kHexDigits[value & 0x0F]);
}

}  // namespace

// Example: command 0x28 at address 0x0102 with no data. The bytes 00 01 02 28 sum to 0x2B, so the
// checksum is 0xD5 and the frame is ":00010228D5", 11 characters as reserved.
QByteArray IntelHexCmdEncode(quint8 commandType, quint16 address, QByteArrayView data) {
  if (data.size() > kIntelHexMaxDataSize) return {};
  const quint8 size = quint8(data.size());
  QByteArray out;
  out.reserve(1 + IntelHexDigitCount(size));
  out.append(':');
  quint8 sum = 0;
  auto put = [&](quint8 byte) {
    AppendHexByte(out, byte);
    sum = quint8(sum + byte);
  };
  put(size);
  put(quint8(address >> 8));
  put(quint8(address & 0xFF));
  put(commandType);
  for (char byte : data) put(quint8(byte));
  // Negating the sum makes all bytes, checksum included, add up to zero mod 256, which is what the
  // decoder tests.
  AppendHexByte(out, quint8(-sum));
  return out;
}

QByteArray IntelHexCmdEncode(quint8 commandType, quint16 address, QByteArrayView data, int fixedLength,
                             quint8 padByte) {
  QByteArray padded = data.toByteArray();
  if (padded.size() < fixedLength) padded.append(fixedLength - padded.size(), char(padByte));
  return IntelHexCmdEncode(commandType, address, padded);
}

TIntelHexDecodeResult IntelHexCmdDecode(QByteArrayView frame, TIntelHexCommand& command) {
  if (frame.isEmpty() || frame.front() != ':') return TIntelHexDecodeResult::NoStart;
  // Any trailing CR and LF are dropped, so a frame decodes alike with or without a line end.
  QByteArrayView digits = frame.sliced(1);
  while (!digits.isEmpty() && (digits.back() == '\r' || digits.back() == '\n')) digits.chop(1);
  // The count is checked before any field is read.
  if (digits.size() < IntelHexDigitCount(0) || digits.size() % 2 != 0) return TIntelHexDecodeResult::BadLength;
  // Every digit is validated before any byte is combined, so byteAt never sees HexValue's -1.
  for (char c : digits)
    if (!IsHex(c)) return TIntelHexDecodeResult::BadDigit;

  const qsizetype byteCount = digits.size() / 2;
  auto byteAt = [&](qsizetype i) { return quint8(HexValue(digits[2 * i]) << 4 | HexValue(digits[2 * i + 1])); };
  const quint8 size = byteAt(0);
  // The length byte must match the digit count exactly: LL = 02 requires 14 digits.
  if (digits.size() != IntelHexDigitCount(size)) return TIntelHexDecodeResult::BadLength;

  quint8 sum = 0;
  for (qsizetype i = 0; i < byteCount; ++i) sum = quint8(sum + byteAt(i));
  if (sum != 0) return TIntelHexDecodeResult::BadChecksum;

  command.DataSize = size;
  command.Address = quint16(byteAt(1) << 8 | byteAt(2));
  command.CommandType = byteAt(3);
  command.Data.resize(size);
  for (int i = 0; i < size; ++i) command.Data[i] = char(byteAt(4 + i));
  return TIntelHexDecodeResult::Ok;
}

const char* IntelHexDecodeResultText(TIntelHexDecodeResult result) {
  switch (result) {
    case TIntelHexDecodeResult::Ok: return "ok";
    case TIntelHexDecodeResult::NoStart: return "no frame start";
    case TIntelHexDecodeResult::BadDigit: return "invalid hex digit";
    case TIntelHexDecodeResult::BadLength: return "digit count does not match the length";
    case TIntelHexDecodeResult::BadChecksum: return "wrong checksum";
  }
  return "unknown";
}

quint16 IntelHexExtractWord(QByteArrayView data, int index) {
  if (index < 0 || index + 1 >= data.size()) return 0;
  return quint16(quint8(data[index]) << 8 | quint8(data[index + 1]));
}

QByteArray IntelHexBytesToText(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) AppendHexByte(out, quint8(byte));
  return out;
}

bool IntelHexTextToBytes(QByteArrayView text, QByteArray& bytes) {
  if (text.size() % 2 != 0) return false;
  QByteArray out(text.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < out.size(); ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = char(high << 4 | low);
  }
  // The output is assigned only after the whole text has parsed, so on failure bytes keeps its old
  // value.
  bytes = out;
  return true;
}

void TIntelHexFrameReader::Append(QByteArrayView bytes) { fBuffer.append(bytes); }

// Scans from fStart for a ":" followed by an even, non-zero number of hex digits ended by CR. Only
// this shape is checked here; the length and checksum are left to IntelHexCmdDecode. Example:
// ":12X:0A\r" yields ":0A", because the first run ends on X. A run that reaches the buffer end
// stops the scan, since its CR may still arrive.
bool TIntelHexFrameReader::NextFrame(QByteArray& frame) {
  const qsizetype end = fBuffer.size();
  qsizetype colon = fBuffer.indexOf(':', fStart);
  while (colon >= 0) {
    qsizetype run = colon + 1;
    while (run < end && IsHex(fBuffer[run])) ++run;
    const qsizetype digits = run - colon - 1;
    if (run < end && fBuffer[run] == '\r' && digits >= 2 && digits % 2 == 0) {
      frame = fBuffer.mid(colon, run - colon);
      fStart = run + 1;
      return true;
    }
    if (run >= end) break;  // may still be arriving
    // The hex run holds no ":", so the next candidate lies at or after its end.
    colon = fBuffer.indexOf(':', run);
  }
  Bound();
  return false;
}

QByteArray TIntelHexFrameReader::TextBeforeFirstColon() const {
  const QByteArrayView pending = Pending();
  const qsizetype colon = pending.indexOf(':');
  return (colon < 0 ? pending : pending.first(colon)).toByteArray();
}

void TIntelHexFrameReader::KeepTailFromLastColon() {
  const qsizetype colon = fBuffer.lastIndexOf(':');
  // A last ":" before fStart, or none at all (-1), means nothing pending can start a frame, so
  // everything is cleared.
  if (colon < fStart) {
    Clear();
    return;
  }
  fStart = colon;
  Compact();
}

void TIntelHexFrameReader::Clear() {
  fBuffer.clear();
  fStart = 0;
}

void TIntelHexFrameReader::Compact() {
  if (fStart == 0) return;
  fBuffer.remove(0, fStart);
  fStart = 0;
}

// With kIntelHexMaxFrameChars = 522, take a 600-byte buffer whose last ":" is at 100. The 500-byte
// tail could still be a frame, so 100 bytes are dropped. With no ":", all 600 bytes are dropped
// and counted in fDropped.
void TIntelHexFrameReader::Bound() {
  Compact();
  if (fBuffer.size() <= kIntelHexMaxFrameChars) return;
  const qsizetype colon = fBuffer.lastIndexOf(':');
  // A tail longer than the longest frame can never become one.
  const qsizetype keepFrom = (colon >= 0 && fBuffer.size() - colon <= kIntelHexMaxFrameChars) ? colon : fBuffer.size();
  fDropped += keepFrom;
  fBuffer.remove(0, keepFrom);
}
