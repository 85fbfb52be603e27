// The Pavo models and the waiting status of its device object (the handshake, the events and
// the XML form are shared with the other families: tests/devices).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LogCommander.h"
#include "PavoConsts.h"
#include "PavoDevice.h"
#include "TestSupport.h"

namespace {

TEST(PavoModels, SupportedModelsHaveTheirNames) {
  EXPECT_STREQ(PavoModel(ConvertDevsToPavoGamme(43)).Name.data(), "Pavo Lumen");
  EXPECT_STREQ(PavoModel(ConvertDevsToPavoGamme(70)).Name.data(), "Tessa Lumen FX");
}

// --- waiting status -------------------------------------------------------------------------

struct TWaitingCase {
  const char* name;
  TDeviceWaiting status;
  QByteArray notEnding;
  QByteArray ending;       // "" when nothing here ends it
  QByteArray before = "";  // reports received before the operation starts
};

void PrintTo(const TWaitingCase& c, std::ostream* out) { *out << c.name; }

class PavoWaiting : public ::testing::TestWithParam<TWaitingCase> {};

TEST_P(PavoWaiting, EndsOnTheAwaitedChangeOnly) {
  const TWaitingCase& c = GetParam();
  QTemporaryDir logs;
  TLogCommander commander(true, logs.path());
  // Devices made by every constructor: the waiting status must work for each.
  TPavoDevice plain, named("Left"), logged(&commander), namedLogged("Right", &commander);
  for (TPavoDevice* device : {&plain, &named, &logged, &namedLogged}) {
    SCOPED_TRACE(device->GetName().toStdString());
    device->GetDriver()->ProcessReceived(c.before);
    device->SetWaitingStatus(c.status);
    device->GetDriver()->ProcessReceived(c.notEnding);
    EXPECT_EQ(device->GetWaitingStatus(), c.status);
    if (c.ending.isEmpty()) continue;
    device->GetDriver()->ProcessReceived(c.ending);
    EXPECT_EQ(device->GetWaitingStatus(), dwNothing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, PavoWaiting,
    ::testing::Values(TWaitingCase{"SwitchPreview", dwSwitchPreview, "", "cc3\r\n"},
                      TWaitingCase{"PIPOut", dwPIPOut, "", "TB7\r\n"}, TWaitingCase{"PIPIn", dwPIPIn, "", "TO1\r\n"},
                      TWaitingCase{"TakeAvailable", dwTakeAvailable, "cc2\r\nTB9\r\n", "TV1\r\n"},
                      TWaitingCase{"TakeAvailableNotOnZero", dwTakeAvailable, "TV0\r\n", "TV1\r\n", "TV1\r\n"},
                      TWaitingCase{"SwitchMode", dwSwitchMode, "TV1\r\ncc4\r\n", ""},
                      TWaitingCase{"TakeStarted", dwTakeStarted, "TV1\r\ncc4\r\n", ""}),
    TCaseName());

}  // namespace
