/*
 * Tests for the frame codec, its frame reader and the keyboard name tables. Encoding builds a
 * frame from a command code, a 16-bit address and up to 255 data bytes, and decoding returns a
 * result naming the first check that failed. The frame reader collects received text, cuts frames
 * that end at a CR and drops any text between frames. Its pending text stays within
 * kIntelHexMaxFrameChars, so a link that only sends noise cannot make it grow.
 */
#include <gtest/gtest.h>

#include "IntelHex.h"
#include "KeyboardConsts.h"

namespace {

struct TEncodeCase {
  quint8 code;
  quint16 address;
  QByteArray data;
  const char* frame;
};

// In the last case the checksum is the value that brings the byte sum to a multiple of 0x100:
// 01+00+00+10+EF is 0x100, so the checksum digit pair is 00.
TEST(IntelHexTest, EncodesFramesInUpperCase) {
  const TEncodeCase cases[] = {
      {KORVA_CMD_INIT, 0, {}, ":00000028D8"},
      {KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("0000AAAA"), ":0400883B0000AAAAE5"},
      {KORVA_CMD_COLOR_INTENSITY, ccAll, QByteArray(1, 7), ":0100003107C7"},
      {KORVA_CMD_BITMAP_LOAD, 0x0100, QByteArray::fromHex("01FFFFFFFFFFFFFFFF"), ":0901004201FFFFFFFFFFFFFFFFBB"},
      {0x10, 0x0000, QByteArray::fromHex("EF"), ":01000010EF00"},  // the bytes sum to 0x100
  };
  for (const auto& c : cases) EXPECT_EQ(IntelHexCmdEncode(c.code, c.address, c.data), QByteArray(c.frame));
}

TEST(IntelHexTest, RoundTripsEveryDataLength) {
  // Lengths 0, 1 and 31/32 sit around the ends of a short frame, and 255 is the largest value a
  // one-byte length field holds.
  for (int size : {0, 1, 31, 32, 255}) {
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) data[i] = char(i * 37);
    const QByteArray frame = IntelHexCmdEncode(KORVA_CMD_STRING_DISPLAY, 0xBEEF, data);
    // The frame length is one start colon plus IntelHexDigitCount(size) hex digits, so no
    // separators or line end are added by encoding.
    ASSERT_EQ(frame.size(), 1 + IntelHexDigitCount(size));
    TIntelHexCommand command;
    // The CR LF line end is appended here, so decoding must accept a trailing line end after the
    // checksum.
    ASSERT_TRUE(IntelHexCmdDecodeOk(frame + "\r\n", command)) << size;
    EXPECT_EQ(command.CommandType, KORVA_CMD_STRING_DISPLAY);
    EXPECT_EQ(command.Address, 0xBEEF);
    EXPECT_EQ(command.DataSize, size);
    EXPECT_EQ(command.Data, data);
  }
  // 256 bytes do not fit the one-byte length field, so encoding refuses with an empty frame rather
  // than truncating.
  EXPECT_TRUE(IntelHexCmdEncode(KORVA_CMD_STRING_DISPLAY, 0, QByteArray(256, 'x')).isEmpty());
}

TEST(IntelHexTest, FixedLengthModePadsTheData) {
  // The fourth and fifth arguments pad the empty data to two bytes of 0xFF, which must match
  // encoding those two bytes directly.
  EXPECT_EQ(IntelHexCmdEncode(KORVA_CMD_INIT, 0, "", 2, 0xFF), IntelHexCmdEncode(KORVA_CMD_INIT, 0, "\xFF\xFF"));
}

struct TDecodeCase {
  const char* frame;
  TIntelHexDecodeResult result;
};

TEST(IntelHexTest, DecodeValidatesTheFrame) {
  const TDecodeCase cases[] = {
      {":00000028D8", TIntelHexDecodeResult::Ok},
      {":00000028d8\r", TIntelHexDecodeResult::Ok},            // lower case accepted
      {":0100003707c1", TIntelHexDecodeResult::Ok},            // ACK of COLOR_INTENSITY
      {":01000010ef00", TIntelHexDecodeResult::Ok},            // checksum 00
      {":00000028D9", TIntelHexDecodeResult::BadChecksum},
      {":0100002901", TIntelHexDecodeResult::BadLength},       // announces one byte, carries none
      {":00000028D800", TIntelHexDecodeResult::BadLength},     // more digits than announced
      {":0000002", TIntelHexDecodeResult::BadLength},
      {":00000G28D8", TIntelHexDecodeResult::BadDigit},
      {"00000028D8", TIntelHexDecodeResult::NoStart},
      {"", TIntelHexDecodeResult::NoStart},
  };
  for (const auto& c : cases) {
    TIntelHexCommand command;
    EXPECT_EQ(IntelHexCmdDecode(c.frame, command), c.result) << c.frame;
  }
}

// A word is two bytes, high byte first; at offset 3 only one byte remains, so 0 is returned, as
// for empty data.
TEST(IntelHexTest, ExtractWordIsHighByteFirstAndSafeAtTheEnd) {
  const QByteArray data = QByteArray::fromHex("12345678");
  EXPECT_EQ(IntelHexExtractWord(data, 0), 0x1234);
  EXPECT_EQ(IntelHexExtractWord(data, 2), 0x5678);
  EXPECT_EQ(IntelHexExtractWord(data, 3), 0);
  EXPECT_EQ(IntelHexExtractWord({}, 0), 0);
}

// "junk" is dropped before the first colon, ":zz\r" fails as a frame and is discarded, and the
// unfinished ACK stays pending until "1\r" completes it.
TEST(IntelHexFrameReaderTest, CutsFramesAndDiscardsTextBetweenThem) {
  TIntelHexFrameReader reader;
  reader.Append("junk:00000028D8\r\n:zz\r:0100003707C");
  QByteArray frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame, ":00000028D8");
  EXPECT_FALSE(reader.NextFrame(frame));  // the ACK is still arriving
  reader.Append("1\r");
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame, ":0100003707C1");
  EXPECT_FALSE(reader.NextFrame(frame));
  EXPECT_TRUE(reader.Pending().isEmpty());
}

// Ten digits after the colon is an odd count, which cannot form whole bytes, so the reader skips
// that frame and returns the next one.
TEST(IntelHexFrameReaderTest, AnOddDigitCountIsNoFrame) {
  TIntelHexFrameReader reader;
  reader.Append(":00000028D\r:00000028D8\r");
  QByteArray frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame, ":00000028D8");
}

// 100 appends of 1000 characters each would reach 100000 if nothing were dropped; the pending text
// must never exceed the bound.
TEST(IntelHexFrameReaderTest, StaysBoundedOnEndlessText) {
  TIntelHexFrameReader reader;
  QByteArray frame;
  for (int i = 0; i < 100; ++i) {
    reader.Append(QByteArray(1000, 'A'));
    EXPECT_FALSE(reader.NextFrame(frame));
    EXPECT_LE(reader.Pending().size(), kIntelHexMaxFrameChars);
  }
  // A long ":" run can never become a frame either.
  reader.Append(":" + QByteArray(2000, '0'));
  EXPECT_FALSE(reader.NextFrame(frame));
  EXPECT_LE(reader.Pending().size(), kIntelHexMaxFrameChars);
  // A frame start at the end survives the bound, and the link recovers.
  reader.Append(QByteArray(600, 'x') + ":000000");
  EXPECT_FALSE(reader.NextFrame(frame));
  EXPECT_EQ(reader.Pending(), QByteArrayView(":000000"));
  reader.Append("28D8\r");
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame, ":00000028D8");
}

// KeepTailFromLastColon keeps the text from the last colon on, and with no colon at all it empties
// the pending text.
TEST(IntelHexFrameReaderTest, TimeoutHelpers) {
  TIntelHexFrameReader reader;
  reader.Append("noise:0100");
  EXPECT_EQ(reader.TextBeforeFirstColon(), "noise");
  reader.KeepTailFromLastColon();
  EXPECT_EQ(reader.Pending(), QByteArrayView(":0100"));
  reader.Append("no colon");
  reader.Clear();
  reader.Append("only noise");
  reader.KeepTailFromLastColon();
  EXPECT_TRUE(reader.Pending().isEmpty());
}

TEST(KeyboardConstsTest, NameTablesRoundTrip) {
  EXPECT_EQ(KeyboardKeyName(kkSettingsHome), "kkSettingsHome");
  EXPECT_EQ(KeyboardKeyName(kkTransitionTake), "kkTransitionTake");
  EXPECT_EQ(KeyboardKeyName(137), "");
  EXPECT_EQ(KeyboardKeyName(-1), "");
  // Every key from 0 to kKeyboardKeyCount-1 must map to a name and back again, while 137 and -1
  // give an empty name.
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    TKeyboardKey parsed{};
    ASSERT_TRUE(KeyboardKeyFromName(KeyboardKeyName(key), parsed));
    EXPECT_EQ(parsed, key);
  }
  TKeyboardKey unused{};
  EXPECT_FALSE(KeyboardKeyFromName(u"kkNothing", unused));
  TKeyboardSection section{};
  ASSERT_TRUE(KeyboardSectionFromName(u"ksTRANSITION", section));
  EXPECT_EQ(section, ksTRANSITION);
  EXPECT_EQ(KeyboardCommandName(KORVA_CMD_ACK), "KORVA_CMD_ACK");
  EXPECT_EQ(KeyboardCommandName(72), "");
}

}  // namespace
