// Who the demo player may log on: only a user named "Demo" (any letter case) without a
// password; any other case is refused with the operator's message.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "kvDemoBot.h"
#include "kvUser.h"

namespace {

struct TDemoUserCase {
  const char* name;
  const char* UserName;  // the user added beside the administrator; empty: none
  const char* Password;
  bool Accepted;
  const char* Refusal;
};

const TDemoUserCase kDemoUserCases[] = {
    {"DemoWithoutPassword", "Demo", "", true, ""},
    {"AnyLetterCase", "dEMO", "", true, ""},
    {"DemoWithPassword", "Demo", "secret", false, "Demo mode refused : user \"Demo\" has a password"},
    {"OtherLetterCaseWithPassword", "DEMO", "x", false, "Demo mode refused : user \"DEMO\" has a password"},
    {"NoDemoUser", "Demonstration", "", false, "Demo mode needs a user \"Demo\""},
    {"NoUserAtAll", "", "", false, "Demo mode needs a user \"Demo\""},
};

class DemoUser : public ::testing::TestWithParam<TDemoUserCase> {
 protected:
  void SetUp() override { KvSetPasswordCost(TkvPasswordCost::Fastest); }
  void TearDown() override { KvSetPasswordCost(TkvPasswordCost::Interactive); }
  QTemporaryDir fData;
};

TEST_P(DemoUser, OnlyDemoWithoutPasswordIsLoggedOn) {
  const TDemoUserCase& c = GetParam();
  TkvUserList users;
  users.SetDataPath(fData.path());
  users.LoadAtStart(kDefaultAdministratorPassword);
  int added = -1;
  if (*c.UserName)
    ASSERT_EQ(users.AddUser(QString::fromUtf8(c.UserName), QString::fromUtf8(c.Password), &added), TkvUserResult::Done);
  QString refusal = QStringLiteral("unchanged");
  const int index = KvDemoUserIndex(users, &refusal);
  EXPECT_EQ(index, c.Accepted ? added : -1);
  EXPECT_EQ(refusal, QString::fromUtf8(c.Refusal));
  // The administrator (who has a password) is never the one.
  EXPECT_NE(index, users.AdministratorIndex());
}

INSTANTIATE_TEST_SUITE_P(Table, DemoUser, ::testing::ValuesIn(kDemoUserCases), TCaseName());

}  // namespace
