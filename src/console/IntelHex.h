#pragma once
// Console link frames: Intel HEX records whose record-type byte carries the command code.
//   ":" LL AAAA TT DD.. CC   (upper-case hex on the way out; either case accepted on the way in)
// LL = data length, AAAA = address (high byte first), TT = command code, CC = two's
// complement of the 8-bit sum of every byte before it.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

struct TIntelHexCommand {
  quint16 Address = 0;
  QByteArray Data;  // at most 255 bytes
  quint8 DataSize = 0;
  quint8 CommandType = 0;
};

inline constexpr int kIntelHexMaxDataSize = 255;
// Hex digits of a frame with DataSize bytes: LL, AAAA, TT, CC and two per data byte.
constexpr int IntelHexDigitCount(int dataSize) { return 2 * dataSize + 10; }
// The longest frame text, from ":" to its CR.
inline constexpr int kIntelHexMaxFrameChars = 1 + IntelHexDigitCount(kIntelHexMaxDataSize) + 1;

// The frame text without line end; empty when data holds more than 255 bytes.
QByteArray IntelHexCmdEncode(quint8 commandType, quint16 address, QByteArrayView data = {});
// Fixed-length form: the data are padded with padByte up to fixedLength bytes.
QByteArray IntelHexCmdEncode(quint8 commandType, quint16 address, QByteArrayView data, int fixedLength,
                             quint8 padByte);

enum class TIntelHexDecodeResult { Ok, NoStart, BadDigit, BadLength, BadChecksum };

// Decodes one frame ":..." (a trailing CR and/or LF is allowed). The digit count must be
// exactly 2 * LL + 10 and the checksum must match; command is left untouched otherwise.
TIntelHexDecodeResult IntelHexCmdDecode(QByteArrayView frame, TIntelHexCommand& command);
inline bool IntelHexCmdDecodeOk(QByteArrayView frame, TIntelHexCommand& command) {
  return IntelHexCmdDecode(frame, command) == TIntelHexDecodeResult::Ok;
}
// A short English reason, for log records.
const char* IntelHexDecodeResultText(TIntelHexDecodeResult result);

// Data[index] * 256 + Data[index + 1]; 0 when the data are too short.
quint16 IntelHexExtractWord(QByteArrayView data, int index);

// Upper-case hex text of bytes, and the strict inverse (false on an odd count or a non-hex digit).
QByteArray IntelHexBytesToText(QByteArrayView bytes);
bool IntelHexTextToBytes(QByteArrayView text, QByteArray& bytes);

// Cuts received text into frames. A frame is ":" followed by one or more pairs of hex
// digits and a CR; text between frames is discarded with the frame that follows it.
// Once no complete frame is left, the buffer is bounded: text that can no longer begin
// a valid frame (longer than the longest frame) is dropped, keeping the tail from the
// last ":".
class TIntelHexFrameReader {
 public:
  void Append(QByteArrayView bytes);
  // The next complete frame, ":" to the last hex digit (CR not included).
  bool NextFrame(QByteArray& frame);
  // Text received and not yet taken as a frame.
  QByteArrayView Pending() const { return QByteArrayView(fBuffer).sliced(fStart); }
  // Text before the first ":" of what is pending (all of it when there is no ":").
  QByteArray TextBeforeFirstColon() const;
  // Keeps only the tail that starts at the last ":" (a frame possibly still arriving).
  void KeepTailFromLastColon();
  void Clear();
  // Bytes dropped by the bound so far (for log records).
  qint64 DroppedBytes() const { return fDropped; }

 private:
  void Compact();
  void Bound();

  QByteArray fBuffer;
  qsizetype fStart = 0;  // text before fStart is already consumed
  qint64 fDropped = 0;
};
