/*
 * Tests the driver model without a serial link: key, T-bar, coder and joystick objects raising
 * events through the driver's callback, the joystick dead zone and calibration, and resizing of
 * the input lists. It also covers how the LCD builds commands and the hex and colour conversion
 * helpers. The LCD tests capture each command through a send callback that can refuse it, to check
 * that the LCD remembers only what it managed to send.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriver.h"
#include "KeyboardLCD.h"
#include "UtilsConvert.h"

namespace {

// Records every event the driver raises, as text.
class KeyboardDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetKeyCount(kKeyboardKeyCount);
    driver.SetTBarCount(1);
    driver.SetCoderCount(5);
    driver.SetJoystickCount(1);
    // The callback must receive this driver as sender; each event becomes text through the name
    // helpers.
    driver.SetOnKeyboardEvent([this](TKeyboardDriver* sender, const TKeyboardEvent& event) {
      EXPECT_EQ(sender, &driver);
      events.push_back(Describe(event));
    });
  }
  static QString Describe(const TKeyboardEvent& event) {
    switch (event.EventType) {
      case evKey: {
        const auto& key = static_cast<const TKeyboardEventKey&>(event);
        return QString("key %1 %2").arg(KeyboardKeyName(key.KeyNumber), KeyStateName(key.KeyState));
      }
      case evTBar: return QString("tbar %1").arg(static_cast<const TKeyboardEventTBar&>(event).Position);
      case evCoder: {
        const auto& coder = static_cast<const TKeyboardEventCoder&>(event);
        return QString("coder %1 %2").arg(coder.CoderNumber).arg(coder.Delta);
      }
      case evJoystickPos: {
        const auto& pos = static_cast<const TKeyboardEventJoystickPos&>(event);
        return QString("axis %1 %2").arg(JoystickAxisName(pos.AxisNumber)).arg(pos.Position);
      }
      case evJoystickBtn:
        return "button " + JoystickButtonStateName(static_cast<const TKeyboardEventJoystickBtn&>(event).State);
    }
    return "?";
  }

  TKeyboardDriver driver;
  QStringList events;
};

TEST_F(KeyboardDriverTest, KeysRepeatTBarOnlyOnChangeCoderDeltaOnce) {
  driver.Key(kkTransitionTake)->SetKeyState(ksPressed);
  // Setting the same key state again raises a second event.
  driver.Key(kkTransitionTake)->SetKeyState(ksPressed);
  driver.TBar(0)->SetPosition(500);
  // The same T-bar position gives no second event.
  driver.TBar(0)->SetPosition(500);
  driver.Coder(4)->SetDelta(-3);
  driver.Joystick(0)->SetButtonState(jbsPressed);
  EXPECT_EQ(events, (QStringList{"key kkTransitionTake ksPressed", "key kkTransitionTake ksPressed", "tbar 500",
                                 "coder 4 -3", "button jbsPressed"}));
  EXPECT_EQ(driver.Coder(4)->GetDelta(), 0);  // the event took it
  EXPECT_EQ(driver.GetTBarPosition(0), 500);
  // With one T-bar, index 1 reads as 0.
  EXPECT_EQ(driver.GetTBarPosition(1), 0);
}

TEST_F(KeyboardDriverTest, JoystickDeadZone) {
  struct TCase {
    int raw;
    int position;
  };
  // Centre 128, half-width 7.
  const TCase cases[] = {{128, 128}, {130, 128}, {135, 128}, {121, 128}, {136, 129},
                         {120, 127}, {255, 248}, {0, 7}};
  TJoystick* joystick = driver.Joystick(0);
  for (const auto& c : cases) {
    joystick->SetAxisPosition(jaY, c.raw);
    EXPECT_EQ(joystick->GetPositionY(), c.position) << c.raw;
    EXPECT_EQ(driver.GetJoystickAxisDelta(0, jaY), c.position - 128) << c.raw;
  }
}

TEST_F(KeyboardDriverTest, JoystickAxisEventsOnlyWhenTheDeadZonedPositionMoves) {
  TJoystick* joystick = driver.Joystick(0);
  joystick->SetAxisPosition(jaX, 130);  // still 128
  // 140 gives 133, so this call raises an event and the one before did not.
  joystick->SetAxisPosition(jaX, 140);
  // 100 gives 107.
  joystick->SetAxisPosition(jaZ, 100);
  joystick->SetAxisPosition(7, 200);  // no such axis
  EXPECT_EQ(events, (QStringList{"axis jaX 133", "axis jaZ 107"}));
}

TEST_F(KeyboardDriverTest, Calibration) {
  // Index 1 is past the joystick count, and the default centre of 128 on each axis comes back.
  EXPECT_EQ(driver.CalibrateJoystick(1), (TJoystickVector{128, 128, 128}));
  TJoystick* joystick = driver.Joystick(0);
  joystick->SetAxisPosition(jaX, 140);
  joystick->SetAxisPosition(jaY, 100);
  // Calibration stores the raw values (140, not 133), after which the X delta is 0.
  EXPECT_EQ(driver.CalibrateJoystick(0), (TJoystickVector{140, 100, 128}));
  EXPECT_EQ(driver.GetJoystickAxisDelta(0, jaX), 0);
  EXPECT_EQ(driver.GetJoystickAxisPosition(0, jaY), 100);
  driver.SetJoystickNeutralPosition(0, {120, 128, 128});
  // An explicit neutral replaces the calibrated one; the expected delta is 133 - 120 = 13.
  EXPECT_EQ(driver.GetJoystickAxisDelta(0, jaX), 133 - 120);
  driver.SetJoystickNeutralPosition(3, {0, 0, 0});  // ignored
  EXPECT_EQ(driver.GetJoystickAxisDelta(0, 3), 0);
  // A negative joystick index gives a delta of 0.
  EXPECT_EQ(driver.GetJoystickAxisDelta(-1, jaX), 0);
}

TEST_F(KeyboardDriverTest, CountsGrowAndShrinkFromTheEnd) {
  TKey* first = driver.Key(0);
  // Shrinking keeps the existing objects, and Key returns nullptr past the count.
  driver.SetKeyCount(2);
  EXPECT_EQ(driver.GetKeyCount(), 2);
  EXPECT_EQ(driver.Key(0), first);
  EXPECT_EQ(driver.Key(2), nullptr);
  driver.SetKeyCount(3);
  driver.Key(2)->SetKeyState(ksReleased);  // a new key is bound to the driver
  // Key 2 is named kkSettingsLeft.
  EXPECT_EQ(events, QStringList{"key kkSettingsLeft ksReleased"});
}

// ---- LCD ----

struct TSentCommand {
  quint8 command;
  quint16 address;
  QByteArray data;
  bool operator==(const TSentCommand&) const = default;
  friend void PrintTo(const TSentCommand& c, std::ostream* os) {
    *os << int(c.command) << " @" << c.address << " " << c.data.constData();
  }
};

class LcdTest : public ::testing::Test {
 protected:
  // The send callback records a command only when accept is true and returns accept, so false
  // makes the LCD see its command refused.
  TLCD MakeLcd(int index) {
    return TLCD(index, [this](quint8 command, quint16 address, const QByteArray& data) {
      if (accept) sent.push_back({command, address, data});
      return accept;
    });
  }
  std::vector<TSentCommand> sent;
  bool accept = true;
};

TEST_F(LcdTest, BargraphPercentage) {
  struct TCase {
    int value;
    const char* data;
  };
  // The data is a percentage in two hex digits: 1023 gives 0x63 = 99, 512 gives 0x32 = 50, and
  // out-of-range values are clamped to 0 and 99.
  const TCase cases[] = {{1023, "63"}, {512, "32"}, {0, "00"}, {11, "01"}, {-40, "00"}, {5000, "63"}};
  for (const auto& c : cases) {
    TLCD lcd = MakeLcd(1);
    sent.clear();
    lcd.UpdateBargraph(c.value);
    ASSERT_EQ(sent.size(), 1u) << c.value;
    EXPECT_EQ(sent[0], (TSentCommand{KORVA_CMD_BARGRAPH_VALUE, 1, c.data})) << c.value;
  }
  TLCD lcd = MakeLcd(1);
  lcd.UpdateBargraph(1023);
  // 1020 rounds to the same percentage, so nothing is sent, and the repeated pattern is sent once.
  lcd.UpdateBargraph(1020);  // same percentage
  lcd.DisplayBargraph(btInactive);
  lcd.DisplayBargraph(btInactive);
  EXPECT_EQ(sent.back(), (TSentCommand{KORVA_CMD_BARGRAPH_TYPE, 1, "02"}));
  EXPECT_EQ(lcd.GetCurrentBargraphValue(), 99);
}

TEST_F(LcdTest, StringsAreRememberedUntilABitmapIsShown) {
  TLCD lcd = MakeLcd(2);
  // The cursor carries x and y as two 16-bit hex words (10 is 000A, 24 is 0018), followed by the
  // text as hex bytes.
  lcd.DisplayString({10, 24}, "12:00");
  EXPECT_EQ(sent, (std::vector<TSentCommand>{{KORVA_CMD_STRING_CURSOR, 2, "000A0018"},
                                             {KORVA_CMD_STRING_DISPLAY, 2, "31323A3030"}}));
  lcd.DisplayString({50, 0}, "12:00");  // the position is not compared
  EXPECT_EQ(sent.size(), 2u);
  // Forcing sends both the cursor and the text again.
  lcd.DisplayString({50, 0}, "12:00", true);
  EXPECT_EQ(sent.size(), 4u);

  // The address holds the bitmap number in its high byte and the LCD index in its low byte:
  // 0x0102. Showing a bitmap clears the remembered text, so the same string is sent again
  // afterwards.
  lcd.DisplayBitmap(1);
  EXPECT_EQ(sent.back(), (TSentCommand{KORVA_CMD_BITMAP_DISPLAY, 0x0102, ""}));
  lcd.DisplayBitmap(1);
  EXPECT_EQ(sent.size(), 5u);
  lcd.DisplayString({50, 0}, "12:00");
  EXPECT_EQ(sent.size(), 7u);

  // A text that starts left of the screen is drawn from its edge.
  lcd.DisplayString({-21, 24}, "a long text");
  // The negative x is clamped to 0.
  EXPECT_EQ(sent[7], (TSentCommand{KORVA_CMD_STRING_CURSOR, 2, "00000018"}));
}

TEST_F(LcdTest, NothingIsRememberedWhenTheCommandWasNotQueued) {
  TLCD lcd = MakeLcd(0);
  // Refused commands leave every remembered value empty or -1.
  accept = false;
  lcd.DisplayString({0, 0}, "Ready");
  lcd.DisplayBitmap(3);
  lcd.DisplayBargraph(btBlack);
  lcd.UpdateBargraph(512);
  EXPECT_EQ(lcd.GetCurrentString(), "");
  EXPECT_EQ(lcd.GetCurrentBitmap(), -1);
  EXPECT_EQ(lcd.GetCurrentBargraphPattern(), -1);
  EXPECT_EQ(lcd.GetCurrentBargraphValue(), -1);
  accept = true;
  lcd.DisplayString({0, 0}, "Ready");
  EXPECT_EQ(sent.size(), 2u);
  // Forgetting the text command makes the same string count as new.
  lcd.ForgetCommand(KORVA_CMD_STRING_DISPLAY);
  lcd.DisplayString({0, 0}, "Ready");
  EXPECT_EQ(sent.size(), 4u);
}

TEST_F(LcdTest, BitmapOfAnEightByEightBlackPicture) {
  QImage black(8, 8, QImage::Format_RGB32);
  black.fill(Qt::black);
  TLCD lcd = MakeLcd(0);
  ASSERT_TRUE(lcd.LoadBitmap(1, black));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (TSentCommand{KORVA_CMD_BITMAP_LOAD_SIZE, 0, "1F"}));
  QByteArray data;
  ASSERT_TRUE(IntelHexTextToBytes(sent[1].data, data));
  // Encoding the second command's data again gives the full frame.
  EXPECT_EQ(IntelHexCmdEncode(sent[1].command, sent[1].address, data), ":0901004201FFFFFFFFFFFFFFFFBB");
}

TEST_F(LcdTest, BitmapBytesRunColumnByColumnTopPageFirst) {
  QImage picture(2, 20, QImage::Format_RGB32);  // two whole pages; the last 4 rows are dropped
  picture.fill(Qt::white);
  picture.setPixel(0, 0, qRgb(0, 0, 0));    // column 0, page 0, top bit
  picture.setPixel(0, 15, qRgb(0, 0, 0));   // column 0, page 1, bottom bit
  picture.setPixel(1, 9, qRgb(0, 0, 0));    // column 1, page 1, second bit
  picture.setPixel(1, 19, qRgb(0, 0, 0));   // outside the whole pages
  picture.setPixel(1, 3, qRgb(1, 0, 0));    // not black
  // One byte per column of an 8-row page, top row in the most significant bit; each column gives
  // its page 0 byte, then its page 1 byte. Column 0 gives 0x80 and 0x01, column 1 gives 0x00 (the
  // pixel at (1,3) is not pure black) and 0x40.
  EXPECT_EQ(TLCD::ConvertBitmapToString(picture), QByteArray::fromHex("80010040"));
  // With fewer than 8 rows there is no whole page, and the result is empty.
  EXPECT_TRUE(TLCD::ConvertBitmapToString(QImage(20, 7, QImage::Format_RGB32)).isEmpty());
}

TEST_F(LcdTest, LargePicturesTravelInNumberedChunks) {
  QImage picture(140, 32, QImage::Format_RGB32);
  picture.fill(Qt::black);
  TLCD lcd = MakeLcd(0);
  ASSERT_TRUE(lcd.LoadBitmap(2, picture));
  // 140 columns x 4 pages = 560 bytes = 18 chunks of 31 and one of 2.
  ASSERT_EQ(sent.size(), 1u + 19u);
  // Each chunk's data starts with its number byte, so 1 + 31 bytes make 64 hex characters. The
  // last chunk is number 0x13 = 19 and carries 2 bytes.
  EXPECT_TRUE(sent[1].data.startsWith("01FF"));
  EXPECT_EQ(sent[1].data.size(), 2 * 32);
  EXPECT_EQ(sent[19].data, "13FFFF");
  // The bitmap number 2 sits in the high byte and LCD 0 in the low byte.
  EXPECT_EQ(sent[19].address, 0x0200);

  sent.clear();
  // Bitmap number 256 does not fit in a byte and is refused before anything is sent.
  EXPECT_FALSE(lcd.LoadBitmap(256, picture));
  EXPECT_FALSE(lcd.LoadBitmap(0, QImage(2000, 32, QImage::Format_RGB32)));  // chunk numbers past 255
  EXPECT_TRUE(sent.empty());
}

// ---- Conversions ----

TEST(UtilsConvertTest, HexTexts) {
  struct TCase {
    const char* text;
    qint64 value;
  };
  const TCase cases[] = {{"0", 0},           {"ff", 255},     {"1A2b", 0x1A2B}, {"FFFFFFFF", 0xFFFFFFFF},
                         {"", 0},            {"12G", 0},      {"-1", 0},        {"0x10", 0},
                         {"123456789", 0},   {" 1", 0}};
  // Any text that is not 1 to 8 plain hex digits gives 0, including empty text, a sign, a prefix,
  // a space or nine digits.
  for (const auto& c : cases) EXPECT_EQ(Hex2Int(c.text), c.value) << c.text;
  EXPECT_EQ(CharString2HexString("Az\xFF"), "417AFF");
  const quint8 bytes[] = {0x00, 0x0F, 0xA0};
  EXPECT_EQ(Bytes2HexString(bytes, 3), "000FA0");
  // A negative length gives an empty string.
  EXPECT_EQ(Bytes2HexString(bytes, -1), "");
}

TEST(UtilsConvertTest, HsvConversions) {
  struct TCase {
    quint32 color;  // 0x00BBGGRR
    double hue, saturation, value;
  };
  const TCase cases[] = {
      {0x0000FF, 0, 100, 100},   {0x00FF00, 120, 100, 100}, {0xFF0000, 240, 100, 100},
      {0x00FFFF, 60, 100, 100},  {0xFF00FF, 300, 100, 100}, {0x000000, 0, 0, 0},
      {0xFFFFFF, 0, 0, 100},     {0x808080, 0, 0, 50.196},  {0xCC6633, 220, 75, 80},
  };
  for (const auto& c : cases) {
    // Hue is in degrees, saturation and value in percent.
    const THSVColor hsv = RGBToHSV(c.color);
    EXPECT_NEAR(hsv.Hue, c.hue, 0.01) << std::hex << c.color;
    EXPECT_NEAR(hsv.Saturation, c.saturation, 0.01) << std::hex << c.color;
    EXPECT_NEAR(hsv.Value, c.value, 0.01) << std::hex << c.color;
    EXPECT_EQ(HSVToRGB(hsv), c.color) << std::hex << c.color;
  }
  // Every colour survives the round trip.
  for (quint32 color = 0; color < 0x1000000; color += 0x010307) EXPECT_EQ(HSVToRGB(RGBToHSV(color)), color);
  // Out of range values are clamped, a full turn is red again.
  EXPECT_EQ(HSVToRGB({360, 100, 100}), 0x0000FFu);
  EXPECT_EQ(HSVToRGB({-120, 150, 100}), 0xFF0000u);
}

}  // namespace
