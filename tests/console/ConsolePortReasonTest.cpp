// A console port that cannot be the console's serial line: the reason the operator (and the
// log) get names the port and says what is wrong with it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "KeyboardDriverHard.h"
#include "TestSupport.h"

namespace {

struct TPortCase {
  const char* name;
  QString port;
  QString expected;  // the whole reason, or its start when it ends with " : "
};

void PrintTo(const TPortCase& c, std::ostream* os) { *os << c.name; }

class ConsolePortReasonTest : public ::testing::TestWithParam<TPortCase> {};

TEST_P(ConsolePortReasonTest, ConnectRefusesAndSaysWhy) {
  TKeyboardDriverHard driver;
  driver.SetPort(GetParam().port);
  EXPECT_FALSE(driver.Connect());
  const QString& expected = GetParam().expected;
  if (expected.endsWith(QLatin1String(" : "))) {
    EXPECT_TRUE(driver.GetLinkError().startsWith(expected)) << driver.GetLinkError().toStdString();
    EXPECT_GT(driver.GetLinkError().size(), expected.size()) << "the port's own reason follows";
  } else {
    EXPECT_EQ(driver.GetLinkError(), expected);
  }
}

const QTemporaryDir kFolder;

const TPortCase kCases[] = {
    {"APlainFile", QStringLiteral("/etc/passwd"), QStringLiteral("Port \"/etc/passwd\" : not a serial device")},
    {"AFolder", kFolder.path(), "Port \"" + kFolder.path() + "\" : not a serial device"},
    {"AMissingDevice", QStringLiteral("/dev/ttyKorvaMissing9"), QStringLiteral("Port \"/dev/ttyKorvaMissing9\" : ")},
    {"NoName", QString(), QStringLiteral("No console port is set")},
};
INSTANTIATE_TEST_SUITE_P(Table, ConsolePortReasonTest, ::testing::ValuesIn(kCases), TCaseName());

}  // namespace
