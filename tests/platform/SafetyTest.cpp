/*
 * Table-driven checks of two input guards. IsSafePathComponent accepts or rejects a single
 * file-name component, and SerialDeviceForPort turns a port number typed as text into a device
 * path through the program settings. Each case pairs an input with the expected verdict or device,
 * and the input is streamed into the failure message so a failing row names itself.
 */
#include <gtest/gtest.h>

#include "kvProgramSettings.h"
#include "kvSafety.h"

namespace {

// The refused rows are the empty name, the dot names, a leading dot or space, and a trailing dot
// or space. They also include path separators and reserved punctuation, control characters
// including DEL and the C1 range, and reserved device names in any letter case, with or without an
// extension. 64 characters is the longest accepted length.
TEST(SafePathComponent, Table) {
  const struct {
    QString name;
    bool safe;
  } cases[] = {
      {"Show 1", true},
      {"Concert_2024-final", true},
      {"Caf\u00e9", true},
      {"a.b.c", true},
      {"CONSOLE", true},  // only the bare device names are reserved
      {"COM10", true},
      {"LPT0x", true},
      {"x", true},
      {QString(64, u'a'), true},
      {QString(65, u'a'), false},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"trailing.", false},
      {" leading", false},
      {"trailing ", false},
      {"a/b", false},
      {"a\\b", false},
      {"a:b", false},
      {"a*b", false},
      {"a?b", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {QString("a") + QChar(0) + "b", false},
      {"tab\there", false},
      {"line\nbreak", false},
      {QString("del") + QChar(0x7F), false},
      {QString("c1") + QChar(0x85), false},
      {"CON", false},
      {"con", false},
      {"Prn", false},
      {"AUX", false},
      {"NUL", false},
      {"COM1", false},
      {"com9", false},
      {"LPT1", false},
      {"com1.txt", false},
      {"NUL.tar.gz", false},
      {"CON .txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafePathComponent(c.name), c.safe) << c.name.toStdString();
}

// Characters, not UTF-16 units, are counted: 64 emoji are still a valid name.
TEST(SafePathComponent, CountsCharacters) {
  QString name;
  // fromUcs4 with length 1 builds one supplementary-plane character, which is two UTF-16 units, so
  // this 64-character name is 128 units long.
  for (int i = 0; i < 64; ++i) name += QString::fromUcs4(U"\U0001F3AC", 1);
  EXPECT_TRUE(IsSafePathComponent(name));
  EXPECT_FALSE(IsSafePathComponent(name + u'a'));
}

// Ports listed in [COM] take their device from the settings, and other ports up to 256 map to
// ttyS(n-1): 3 gives /dev/ttyS2 and 256 gives /dev/ttyS255.
TEST(SerialDevice, PortNumbersMapThroughSettings) {
  const auto settings = TkvProgramSettings::FromText("[COM]\nDevice_2=/dev/ttyUSB0\nDevice_1=/dev/ttyACM0\n", "/");
  const struct {
    const char* text;
    const char* device;
  } cases[] = {
      {"2", "/dev/ttyUSB0"},
      {" 2 ", "/dev/ttyUSB0"},
      {"02", "/dev/ttyUSB0"},
      {"3", "/dev/ttyS2"},
      {"256", "/dev/ttyS255"},
      // Everything else is port 1's device: never a path taken from the file.
      {"1", "/dev/ttyACM0"},
      {"", "/dev/ttyACM0"},
      {"0", "/dev/ttyACM0"},
      {"257", "/dev/ttyACM0"},
      {"-2", "/dev/ttyACM0"},
      {"+2", "/dev/ttyACM0"},
      {"COM2", "/dev/ttyACM0"},
      {"2a", "/dev/ttyACM0"},
      {"/dev/sda", "/dev/ttyACM0"},
      {"../../etc/passwd", "/dev/ttyACM0"},
      {"99999999999999999999", "/dev/ttyACM0"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialDeviceForPort(c.text, settings).toStdString(), c.device) << c.text;
}

}  // namespace
