/*
 * Pins the INI reading rules through a parameter table, then the writing side of TkvIniFile: round
 * trips, refusal of names and values that would change the layout, and saving and loading.
 * TkvProgramSettings is checked for its defaults, typed keys, folder normalisation, integer and
 * boolean parsing, and how its file is found through KORVA_INI or beside the program. The last
 * test checks that removing a key keeps every other key reachable and the written text in order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "TestSupport.h"
#include "kvIniFile.h"
#include "kvProgramSettings.h"

namespace {

// One row of the table: the INI text, the lookup, and the expected value, or nullptr for an absent
// key.
struct TIniCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: the key is absent
};
// Lets googletest print a failing row by its name instead of its raw bytes.
void PrintTo(const TIniCase& c, std::ostream* out) { *out << c.name; }

class IniRules : public ::testing::TestWithParam<TIniCase> {};

TEST_P(IniRules, ReadsAsWindowsDoes) {
  const TIniCase& c = GetParam();
  TkvIniFile ini;
  ini.LoadFromText(c.text);
  const auto value = ini.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
  if (c.expected) {
    ASSERT_TRUE(value.has_value()) << c.name;
    EXPECT_EQ(value->toStdString(), c.expected) << c.name;
  } else {
    EXPECT_FALSE(value.has_value()) << c.name;
  }
}

// Lookups ignore case in sections and keys. A semicolon starts a comment only as a line's first
// non-blank character, quotes are stripped only when they match at both ends, and the first of
// repeated keys wins.
const TIniCase kIniCases[] = {
    {"plain", "[COM]\nPort=/dev/ttyS1\n", "COM", "Port", "/dev/ttyS1"},
    {"section case", "[com]\nPort=x\n", "COM", "Port", "x"},
    {"key case", "[COM]\nPORT=x\n", "com", "port", "x"},
    {"blanks around names and value", "  [ COM ]  \n  Port  =  x y  \n", "COM", "Port", "x y"},
    {"backslashes are plain", "[PATH]\nData=D:\\Korva\\new\\tab\\\n", "PATH", "Data", "D:\\Korva\\new\\tab\\"},
    {"comment line", "[COM]\n;Port=commented\n", "COM", "Port", nullptr},
    {"indented comment", "[COM]\n   ; Port=commented\nPort=real\n", "COM", "Port", "real"},
    {"commented section hides nothing after it", "[COM]\n;[RUN]\nPort=x\n", "COM", "Port", "x"},
    {"semicolon inside a value stays", "[A]\nK=a;b\n", "A", "K", "a;b"},
    {"equals inside a value stays", "[A]\nK=a=b\n", "A", "K", "a=b"},
    {"double quotes stripped", "[A]\nK=\" padded \"\n", "A", "K", " padded "},
    {"single quotes stripped", "[A]\nK='x'\n", "A", "K", "x"},
    {"unmatched quote kept", "[A]\nK=\"x\n", "A", "K", "\"x"},
    {"empty value", "[A]\nK=\n", "A", "K", ""},
    {"first value wins", "[A]\nK=1\nK=2\n", "A", "K", "1"},
    {"repeated section merges", "[A]\nK=1\n[B]\n[a]\nL=2\n", "A", "L", "2"},
    {"key before any section ignored", "K=1\n[A]\n", "A", "K", nullptr},
    {"line without equals ignored", "[A]\nK\n", "A", "K", nullptr},
    {"CRLF line ends", "[A]\r\nK=v\r\n", "A", "K", "v"},
    {"byte order mark", "\xEF\xBB\xBF[A]\nK=v\n", "A", "K", "v"},
    {"UTF-8 value", "[A]\nK=Caf\xC3\xA9\n", "A", "K", "Caf\xC3\xA9"},
    {"other section", "[A]\nK=1\n[B]\nK=2\n", "B", "K", "2"},
    {"missing section", "[A]\nK=1\n", "B", "K", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, IniRules, ::testing::ValuesIn(kIniCases), TCaseName());

TEST(IniFile, WritesWhatItReadsBack) {
  TkvIniFile ini;
  // The padded and already quoted values must come back as given. The differently cased section
  // and key then replace the Path value rather than adding a key.
  ASSERT_TRUE(ini.WriteString("Software\\Korva", "Padded", "  two blanks  "));
  ASSERT_TRUE(ini.WriteString("Software\\Korva", "Quoted", "\"already quoted\""));
  ASSERT_TRUE(ini.WriteString("Software\\Korva", "Path", "C:\\KORVA\\korva.exe"));
  ASSERT_TRUE(ini.WriteString("software\\korva", "PATH", "replaced"));
  TkvIniFile back;
  back.LoadFromText(ini.ToText());
  EXPECT_EQ(back.ReadString("SOFTWARE\\KORVA", "Padded", {}), "  two blanks  ");
  EXPECT_EQ(back.ReadString("Software\\Korva", "Quoted", {}), "\"already quoted\"");
  EXPECT_EQ(back.ReadString("Software\\Korva", "Path", {}), "replaced");
}

// Names or values that would change the file's structure are refused, not written.
TEST(IniFile, RefusesWhatWouldNotReadBack) {
  TkvIniFile ini;
  EXPECT_FALSE(ini.WriteString("A", "K", "line\n[Injected]\nK=evil"));
  EXPECT_FALSE(ini.WriteString("A", "K=1", "v"));
  EXPECT_FALSE(ini.WriteString("A", ";K", "v"));
  EXPECT_FALSE(ini.WriteString("A]", "K", "v"));
  EXPECT_FALSE(ini.WriteString("A", "", "v"));
  EXPECT_FALSE(ini.WriteString("A", " K", "v"));
  // After the six refusals nothing at all has been stored.
  EXPECT_TRUE(ini.ToText().isEmpty());
}

TEST(IniFile, SavesAndLoadsFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath("store.ini");
  TkvIniFile ini;
  ini.WriteString("A", "K", "v");
  ASSERT_TRUE(ini.SaveToFile(name));
  TkvIniFile back;
  ASSERT_TRUE(back.LoadFromFile(name));
  EXPECT_EQ(back.ReadString("A", "K", {}), "v");
  // A failed load fails and leaves back without the key it held before.
  EXPECT_FALSE(back.LoadFromFile(dir.filePath("missing.ini")));
  EXPECT_FALSE(back.Value("A", "K").has_value());
}

TEST(ProgramSettings, DefaultsWithoutFile) {
  const TkvProgramSettings settings = TkvProgramSettings::FromFile("/nonexistent/korva.ini");
  EXPECT_TRUE(settings.OnBoard());
  EXPECT_EQ(settings.DataPath(), "/var/lib/korva/Users");
  EXPECT_EQ(settings.UsbPath(), "/media/usb");
  EXPECT_EQ(settings.ComPort(), "/dev/ttyS0");
  EXPECT_EQ(settings.ComDevice(1), "/dev/ttyS0");
  EXPECT_EQ(settings.ComDevice(3), "/dev/ttyS2");
  EXPECT_EQ(settings.NetworkInterface(), "");
  EXPECT_EQ(settings.NmcliPath(), "/usr/bin/nmcli");
  EXPECT_EQ(settings.XrandrPath(), "/usr/bin/xrandr");
  EXPECT_EQ(settings.RegistryPath(), "/var/lib/korva/Users/registry");
}

TEST(ProgramSettings, TypedKeysFromFile) {
  const auto settings = TkvProgramSettings::FromText(
      "[run]\non_board=False\n"
      "[Path]\nDATA=/srv/korva/Users/\nUsb_Root=/mnt/key\nRegistry=reg/\n"
      "[COM]\nPort=/dev/ttyUSB0\nDevice_2=/dev/ttyUSB1\n"
      "[NETWORK]\nInterface=enp3s0\n"
      "[TOOLS]\nNmcli=/opt/nm/nmcli\n",
      "/etc/korva");
  // Section and key names match whatever their case ([run], on_board, DATA), and the data folder
  // loses its trailing separator. The relative Registry=reg/ is resolved against /etc/korva.
  EXPECT_FALSE(settings.OnBoard());
  EXPECT_EQ(settings.DataPath(), "/srv/korva/Users");
  EXPECT_EQ(settings.UsbPath(), "/mnt/key");
  EXPECT_EQ(settings.ComPort(), "/dev/ttyUSB0");
  EXPECT_EQ(settings.ComDevice(2), "/dev/ttyUSB1");
  // Only device 2 is set, so devices 1 and 0 fall back to /dev/ttyS0.
  EXPECT_EQ(settings.ComDevice(1), "/dev/ttyS0");
  EXPECT_EQ(settings.ComDevice(0), "/dev/ttyS0");
  EXPECT_EQ(settings.NetworkInterface(), "enp3s0");
  EXPECT_EQ(settings.NmcliPath(), "/opt/nm/nmcli");
  EXPECT_EQ(settings.RegistryPath(), "/etc/korva/reg");
}

// With or without trailing separator, relative to the settings file, empty = default.
TEST(ProgramSettings, FoldersAreNormalised) {
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"/data/Users/", "/data/Users"},          {"/data/Users", "/data/Users"}, {"/data//Users///", "/data/Users"},
      {"demo/Users/", "/etc/korva/demo/Users"}, {"", "/var/lib/korva/Users"},   {"/", "/"},
  };
  for (const auto& c : cases) {
    // Each case builds fresh settings with /etc/korva as the settings file's folder; an empty Data
    // falls back to the default folder.
    const auto settings = TkvProgramSettings::FromText(QByteArray("[PATH]\nData=") + c.value + "\n", "/etc/korva");
    EXPECT_EQ(settings.DataPath().toStdString(), c.expected) << c.value;
  }
}

TEST(ProgramSettings, ReadBoolAndInteger) {
  const auto settings = TkvProgramSettings::FromText(
      "[B]\nt1=1\nt2=TRUE\nt3=yes\nt4=On\nt5=-3\nf1=0\nf2=false\nf3=No\nf4=off\nbad=maybe\nempty=\n"
      "[I]\ndec=42\nneg=-17\nplus=+5\nhex=0x1F\nbig=2147483648\nmin=-2147483648\ntext=12abc\n"
      "blank=\nsign=-\nhexsign=0x-1\nhexonly=0x\n",
      "/");
  // A non-zero number such as -3 reads as true, as do the words listed under t2 to t4.
  for (const char* key : {"t1", "t2", "t3", "t4", "t5"}) EXPECT_TRUE(settings.ReadBool("B", key, false)) << key;
  for (const char* key : {"f1", "f2", "f3", "f4"}) EXPECT_FALSE(settings.ReadBool("B", key, true)) << key;
  // Unreadable, empty and missing values return the default, checked with both defaults.
  for (const char* key : {"bad", "empty", "missing"}) {
    EXPECT_TRUE(settings.ReadBool("B", key, true)) << key;
    EXPECT_FALSE(settings.ReadBool("B", key, false)) << key;
  }
  EXPECT_EQ(settings.ReadInteger("I", "dec", 7), 42);
  EXPECT_EQ(settings.ReadInteger("I", "neg", 7), -17);
  EXPECT_EQ(settings.ReadInteger("I", "plus", 7), 5);
  EXPECT_EQ(settings.ReadInteger("I", "hex", 7), 31);
  // The smallest 32-bit value is accepted. 2147483648, one past the largest, returns the default,
  // as do trailing text, a lone sign and a malformed hex number.
  EXPECT_EQ(settings.ReadInteger("I", "min", 7), std::numeric_limits<qint32>::min());
  for (const char* key : {"big", "text", "blank", "sign", "hexsign", "hexonly", "missing"})
    EXPECT_EQ(settings.ReadInteger("I", key, 7), 7) << key;
}

TEST(ProgramSettings, KorvaIniNamesTheFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath("site.ini");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[PATH]\nData=Users\\\n");
  file.close();

  // isNull tells an unset variable from one set to empty, so the environment is put back exactly
  // as it was before the checks run.
  const QByteArray previous = qgetenv("KORVA_INI");
  qputenv("KORVA_INI", name.toLocal8Bit());
  const TkvProgramSettings settings = TkvProgramSettings::FromDefaultFile();
  if (previous.isNull())
    qunsetenv("KORVA_INI");
  else
    qputenv("KORVA_INI", previous);

  EXPECT_EQ(settings.GetFileName(), name);
  // A backslash is part of the Linux name, relative to the settings file's folder.
  EXPECT_EQ(settings.DataPath(), QDir(dir.path()).filePath("Users\\"));
}

TEST(ProgramSettings, DefaultFileBesideTheProgram) {
  const QByteArray previous = qgetenv("KORVA_INI");
  qunsetenv("KORVA_INI");
  // The variable is cleared only while the name is computed, then restored.
  const QString name = TkvProgramSettings::DefaultFileName();
  if (!previous.isNull()) qputenv("KORVA_INI", previous);
  EXPECT_EQ(name, QDir(QCoreApplication::applicationDirPath()).filePath("korva.ini"));
}

}  // namespace

// Names are indexed: removing one must leave every other name where it was found.
TEST(IniFile, RemovingAKeyKeepsTheOthersReachable) {
  // Section A holds three keys and b holds one. RemoveValue matches case-insensitively, so the
  // second attempt finds nothing.
  TkvIniFile ini;
  ini.LoadFromText("[A]\nOne=1\nTwo=2\nThree=3\n[b]\nFour=4\n");
  EXPECT_TRUE(ini.RemoveValue("a", "TWO"));
  EXPECT_FALSE(ini.RemoveValue("a", "Two"));
  EXPECT_EQ(ini.ReadString("A", "three", {}), "3");
  EXPECT_EQ(ini.ReadString("A", "one", {}), "1");
  ASSERT_TRUE(ini.WriteString("A", "Five", "5"));
  ASSERT_TRUE(ini.WriteString("a", "THREE", "33"));
  ASSERT_TRUE(ini.WriteString("B", "four", "44"));
  // The text keeps the spelling of names as first read, rewrites Three in place and appends Five
  // at the end of A. Sections are separated by a blank line.
  EXPECT_EQ(ini.ToText(), "[A]\nOne=1\nThree=33\nFive=5\n\n[b]\nFour=44\n");
}
