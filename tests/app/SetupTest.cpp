/*
 * Tests the stored setup: its defaults, saving every key to an XML file and reading it back,
 * falling back to each key's default on a broken value, and setting aside a file that cannot be
 * used. Write puts raw bytes at Path, and WriteKeys wraps keys in the Korva and Setup elements.
 * Custom sets every field away from its default, and ExpectSame compares all seven getters, so a
 * round trip fails if any single key is lost or misread.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "kvSetup.h"

namespace {

class SetupFile : public ::testing::Test {
 protected:
  QString Path() const { return fDir.filePath("Setup.xml"); }
  // ASSERT_TRUE here only leaves this helper when the file cannot be opened; the calling test
  // keeps running.
  void Write(const QByteArray& text) const {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // A setup file whose "Setup" section holds Keys.
  void WriteKeys(const QByteArray& keys) const {
    Write("<?xml version=\"1.0\"?>\n<Korva><Setup>" + keys + "</Setup></Korva>\n");
  }
  static TkvSetup Custom() {
    TkvSetup setup;
    setup.SetIpAddress("10.0.0.7");
    setup.SetLightIntensity(7);
    setup.SetJoystickNeutralPosition({120, 131, -4});
    setup.SetLogActivated(false);
    // -23 and 59 are the outermost hour and minute the loader accepts, so a clamped or lost offset
    // shows up.
    setup.SetTimeOffset({-23, 59});
    setup.SetDisplayMode(admClone);
    setup.SetDisplayResolution(adrUXGA);
    return setup;
  }
  static void ExpectSame(const TkvSetup& a, const TkvSetup& b) {
    EXPECT_EQ(a.GetIpAddress(), b.GetIpAddress());
    EXPECT_EQ(a.GetLightIntensity(), b.GetLightIntensity());
    EXPECT_EQ(a.GetJoystickNeutralPosition(), b.GetJoystickNeutralPosition());
    EXPECT_EQ(a.GetLogActivated(), b.GetLogActivated());
    EXPECT_EQ(a.GetTimeOffset(), b.GetTimeOffset());
    EXPECT_EQ(a.GetDisplayMode(), b.GetDisplayMode());
    EXPECT_EQ(a.GetDisplayResolution(), b.GetDisplayResolution());
  }

  QTemporaryDir fDir;
};

}  // namespace

TEST_F(SetupFile, Defaults) {
  const TkvSetup setup;
  EXPECT_EQ(setup.GetIpAddress(), "192.168.0.9");
  EXPECT_EQ(setup.GetLightIntensity(), 4);
  EXPECT_EQ(setup.GetJoystickNeutralPosition(), (TJoystickVector{128, 128, 128}));
  EXPECT_TRUE(setup.GetLogActivated());
  EXPECT_EQ(setup.GetTimeOffset(), (TTimeOffset{0, 0}));
  EXPECT_EQ(setup.GetDisplayMode(), admExtended);
  EXPECT_EQ(setup.GetDisplayResolution(), adrSXGA);
  EXPECT_EQ(KvDisplayResolutionSize(adrSVGA), QSize(800, 600));
  EXPECT_EQ(KvDisplayResolutionSize(adrUXGA), QSize(1600, 1200));
}

TEST_F(SetupFile, SaveWritesEveryKeyInOrderAndReadsBack) {
  ASSERT_TRUE(Custom().SaveToFile(Path()));
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Keys are searched in this order, each after the previous one and the first after <Setup>. A
  // missing key gives -1 and fails like a key out of order.
  const char* keys[] = {"<IpAddress>10.0.0.7<",         "<LightIntensity>7<",
                        "<Joystick_Neutral_Position_X>120<", "<Joystick_Neutral_Position_Y>131<",
                        "<Joystick_Neutral_Position_Z>-4<",  "<Log_Activated>False<",
                        "<Time_Offset_Hour>-23<",           "<Time_Offset_Minute>59<",
                        "<Display_Mode>admClone<",          "<Display_Resolution>adrUXGA<"};
  qsizetype last = text.indexOf("<Korva>");
  EXPECT_GE(last, 0);
  // The Setup element must come after the Korva element.
  EXPECT_GT(text.indexOf("<Setup>"), last);
  last = text.indexOf("<Setup>");
  ASSERT_GE(last, 0) << text.constData();
  for (const char* key : keys) {
    const qsizetype at = text.indexOf(key);
    EXPECT_GT(at, last) << key;
    last = at;
  }

  TkvSetup loaded;
  loaded.LoadFromFile(Path());
  ExpectSame(loaded, Custom());
}

TEST_F(SetupFile, BrokenKeysFallBackOneByOne) {
  // The custom setup's file with one key replaced (or left out when Element is empty);
  // Expected changes the custom setup into what must be loaded.
  struct Case {
    const char* key;
    const char* element;
    std::function<void(TkvSetup&)> expected;
  };
  const auto unchanged = [](TkvSetup&) {};
  // A broken value resets only its own key: an hour of 24 becomes 0 while the minute keeps 59.
  // Resolution and mode are read by name only, so a number or an unknown name gives the default.
  // "0" reads as false like the saved False, while "maybe" gives the default true. An empty
  // IpAddress is kept empty instead of defaulted.
  const Case cases[] = {
      {"LightIntensity", "<LightIntensity></LightIntensity>", [](TkvSetup& s) { s.SetLightIntensity(4); }},
      {"LightIntensity", "<LightIntensity>bright</LightIntensity>", [](TkvSetup& s) { s.SetLightIntensity(4); }},
      {"LightIntensity", "<LightIntensity>99999999999</LightIntensity>", [](TkvSetup& s) { s.SetLightIntensity(4); }},
      {"Display_Resolution", "", [](TkvSetup& s) { s.SetDisplayResolution(adrSXGA); }},
      {"Display_Resolution", "<Display_Resolution>adrHD</Display_Resolution>",
       [](TkvSetup& s) { s.SetDisplayResolution(adrSXGA); }},
      {"Display_Resolution", "<Display_Resolution>1</Display_Resolution>",
       [](TkvSetup& s) { s.SetDisplayResolution(adrSXGA); }},
      {"Display_Mode", "<Display_Mode>Extended</Display_Mode>", [](TkvSetup& s) { s.SetDisplayMode(admExtended); }},
      {"Log_Activated", "<Log_Activated>0</Log_Activated>", unchanged},
      {"Log_Activated", "<Log_Activated>maybe</Log_Activated>", [](TkvSetup& s) { s.SetLogActivated(true); }},
      {"Time_Offset_Hour", "<Time_Offset_Hour>24</Time_Offset_Hour>", [](TkvSetup& s) { s.SetTimeOffset({0, 59}); }},
      {"Time_Offset_Hour", "<Time_Offset_Hour>-24</Time_Offset_Hour>", [](TkvSetup& s) { s.SetTimeOffset({0, 59}); }},
      {"Time_Offset_Minute", "<Time_Offset_Minute>60</Time_Offset_Minute>",
       [](TkvSetup& s) { s.SetTimeOffset({-23, 0}); }},
      {"Time_Offset_Minute", "<Time_Offset_Minute>-60</Time_Offset_Minute>",
       [](TkvSetup& s) { s.SetTimeOffset({-23, 0}); }},
      {"Joystick_Neutral_Position_Y", "<Joystick_Neutral_Position_Y/>",
       [](TkvSetup& s) { s.SetJoystickNeutralPosition({120, 128, -4}); }},
      {"IpAddress", "<IpAddress/>", [](TkvSetup& s) { s.SetIpAddress(""); }},
  };
  const QList<QPair<QByteArray, QByteArray>> customKeys = {
      {"IpAddress", "10.0.0.7"},
      {"LightIntensity", "7"},
      {"Joystick_Neutral_Position_X", "120"},
      {"Joystick_Neutral_Position_Y", "131"},
      {"Joystick_Neutral_Position_Z", "-4"},
      {"Log_Activated", "False"},
      {"Time_Offset_Hour", "-23"},
      {"Time_Offset_Minute", "59"},
      {"Display_Mode", "admClone"},
      {"Display_Resolution", "adrUXGA"}};
  for (const Case& c : cases) {
    QByteArray keys;
    for (const auto& [name, value] : customKeys)
      keys += name == c.key ? QByteArray(c.element) : "<" + name + ">" + value + "</" + name + ">";
    WriteKeys(keys);

    TkvSetup loaded;
    loaded.LoadFromFile(Path());
    TkvSetup expected = Custom();
    c.expected(expected);
    // The file text appears in the report of any failing comparison below.
    SCOPED_TRACE(keys.constData());
    ExpectSame(loaded, expected);
  }
}

TEST_F(SetupFile, UnusableFilesLeaveTheDefaults) {
  // Empty, non-XML, wrong root, Shows ahead of Setup, Korva without Setup and truncated text are
  // each refused.
  const QByteArray cases[] = {
      "",
      "garbage",
      "<?xml version=\"1.0\"?><Other><Setup><LightIntensity>7</LightIntensity></Setup></Other>",
      "<?xml version=\"1.0\"?><Korva><Shows/><Setup><LightIntensity>7</LightIntensity></Setup></Korva>",
      "<?xml version=\"1.0\"?><Korva/>",
      "<?xml version=\"1.0\"?><Korva><Setup><LightIntensity>7</LightIntensity>",
  };
  for (const QByteArray& text : cases) {
    Write(text);
    TkvSetup loaded;
    QString problem;
    SCOPED_TRACE(text.constData());
    EXPECT_FALSE(loaded.LoadFromFile(Path(), &problem));
    // A refused file leaves every field at its default.
    ExpectSame(loaded, TkvSetup());
    // Kept aside for the technician, never replaced by the next save.
    EXPECT_TRUE(problem.contains("Setup.xml.bad-")) << problem.toStdString();
    EXPECT_FALSE(QFile::exists(Path()));
    const QStringList aside = QDir(fDir.path()).entryList({"Setup.xml.bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(fDir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), text);
    // The copy is removed so the next case again expects exactly one file set aside.
    kept.remove();
  }
  TkvSetup loaded;
  // A missing file and an empty path leave the defaults; their return values are not checked here.
  loaded.LoadFromFile(fDir.filePath("missing.xml"));
  loaded.LoadFromFile(QString());
  ExpectSame(loaded, TkvSetup());
}

TEST_F(SetupFile, FileInTheDataFolder) {
  EXPECT_EQ(TkvSetup::FilePathIn("/data/Users/"), "/data/Users/Setup.xml");
  // A separator is added only when the folder does not already end in one.
  EXPECT_EQ(TkvSetup::FilePathIn("/data/Users"), "/data/Users/Setup.xml");
  // An empty path cannot be saved and gives false.
  EXPECT_FALSE(TkvSetup().SaveToFile(QString()));
}
