/*
 * Checks how xrandr query text becomes a list of outputs, how that list and a target mode become
 * ordered xrandr argument passes for an extended or a cloned desktop, and how TkvLinuxDisplays
 * uses both through a fake process starter. XDisplays turns the xrandr path on or off with onX.
 * The LinuxDisplays fixture answers the query with kTwoExternals, or with an unstarted result once
 * toolPresent is false, so each test can count and inspect the recorded requests.
 */
#include <gtest/gtest.h>

#include "kvDisplays.h"
#include "kvFakeSystem.h"

namespace {

// The console's own panel, one external display on and one connected but off.
const QByteArray kTwoExternals =
    "Screen 0: minimum 320 x 200, current 1280 x 1504, maximum 16384 x 16384\n"
    "LVDS-1 connected primary 800x480+0+0 (normal left inverted right x axis y axis) 154mm x 86mm\n"
    "   800x480       60.00*+\n"
    "VGA-1 connected 1280x1024+0+480 (normal left inverted right x axis y axis) 376mm x 301mm\n"
    "   1280x1024     60.02*+  75.02\n"
    "   1024x768      60.00\n"
    "HDMI-1 disconnected (normal left inverted right x axis y axis)\n"
    "DP-1 connected (normal left inverted right x axis y axis)\n"
    "   1920x1080     60.00 +\n"
    "   1280x1024     60.02\n";

TEST(Xrandr, ParsesOutputs) {
  // In kTwoExternals, LVDS-1 and VGA-1 carry a geometry such as 1280x1024+0+480 and so count as
  // active. HDMI-1 is disconnected, and DP-1 lists modes but has no geometry, so it is connected
  // yet inactive.
  const QList<TkvDisplayOutput> outputs = ParseXrandrOutputs(kTwoExternals);
  ASSERT_EQ(outputs.size(), 4);
  EXPECT_EQ(outputs[0].Name, "LVDS-1");
  EXPECT_TRUE(outputs[0].Primary);
  EXPECT_TRUE(outputs[0].Active);
  EXPECT_EQ(outputs[0].Height, 480);
  EXPECT_EQ(outputs[1].Name, "VGA-1");
  EXPECT_TRUE(outputs[1].Connected && outputs[1].Active && !outputs[1].Primary);
  EXPECT_EQ(outputs[1].Y, 480);
  EXPECT_FALSE(outputs[2].Connected);
  EXPECT_TRUE(outputs[3].Connected);
  EXPECT_FALSE(outputs[3].Active);
  // Garbage in gives nothing, not a crash.
  EXPECT_TRUE(ParseXrandrOutputs("Can't open display\n\n\x01\xFF connected\n--evil connected\n").isEmpty());
}

TEST(Xrandr, ExtendedStacksExternalsBelowThePrimary) {
  // The first pass only switches off VGA-1, the one active external. The second pass places each
  // external below the one above it: VGA-1 at y 480, the primary's height, and DP-1 at 480 + 1024
  // = 1504.
  const QList<QStringList> passes = DesktopPasses(ParseXrandrOutputs(kTwoExternals), true, 1280, 1024);
  ASSERT_EQ(passes.size(), 2);
  EXPECT_EQ(passes[0], QStringList({"--output", "VGA-1", "--off"}));
  EXPECT_EQ(passes[1], QStringList({"--output", "VGA-1", "--mode", "1280x1024", "--pos", "0x480",
                                    "--output", "DP-1", "--mode", "1280x1024", "--pos", "0x1504"}));
}

TEST(Xrandr, CloneMirrorsThePrimary) {
  // Clone mode also switches the active external off first, then has each connected external take
  // its preferred mode and mirror the primary, LVDS-1.
  const QList<QStringList> passes = DesktopPasses(ParseXrandrOutputs(kTwoExternals), false, 1280, 1024);
  ASSERT_EQ(passes.size(), 2);
  EXPECT_EQ(passes[0], QStringList({"--output", "VGA-1", "--off"}));
  EXPECT_EQ(passes[1], QStringList({"--output", "VGA-1", "--auto", "--same-as", "LVDS-1",
                                    "--output", "DP-1", "--auto", "--same-as", "LVDS-1"}));
}

TEST(Xrandr, SingleDisplayChangesNothing) {
  const QByteArray single = "LVDS-1 connected primary 800x480+0+0 (normal)\n   800x480 60.00*+\nVGA-1 disconnected\n";
  // With no second connected output, and with an empty list, no pass is produced.
  EXPECT_TRUE(DesktopPasses(ParseXrandrOutputs(single), true, 1280, 1024).isEmpty());
  EXPECT_TRUE(DesktopPasses({}, true, 1280, 1024).isEmpty());
}

// As on an X server, whatever platform the tests run on.
class XDisplays : public TkvLinuxDisplays {
 public:
  using TkvLinuxDisplays::TkvLinuxDisplays;
  bool onX = true;

 protected:
  bool UsesXrandr() const override { return onX; }
};

// Answers "xrandr --query" with a fixture and every other call with success.
class LinuxDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    // A default TkvProcessResult is a program that never started. Only the exact argument list
    // --query gets the fixture as output; every pass gets an empty success.
    starter.Handler = [this](const TkvProcessRequest& request) {
      TkvProcessResult result;
      if (!toolPresent) return result;
      result.Started = result.Ended = true;
      result.ExitCode = 0;
      if (request.Arguments == QStringList{"--query"}) result.Output = query;
      return result;
    };
  }
  TkvFakeProcessStarter starter;
  QByteArray query = kTwoExternals;
  bool toolPresent = true;
  XDisplays displays{TkvProgramSettings::FromText("[TOOLS]\nXrandr=/opt/x/xrandr\n", "/"), &starter};
};

// Connected outputs count even when switched off, so a clone can become extended again.
TEST_F(LinuxDisplays, CountsConnectedOutputs) {
  // LVDS-1, VGA-1 and DP-1 are connected and HDMI-1 is not, giving 3. The first request is the
  // query, sent to the path from the [TOOLS] section.
  EXPECT_EQ(displays.GetNbDisplayDevices(), 3);
  ASSERT_FALSE(starter.Requests.empty());
  EXPECT_EQ(starter.Requests[0].Program, "/opt/x/xrandr");
  toolPresent = false;  // without xrandr: the screens Qt knows (one, offscreen)
  EXPECT_EQ(displays.GetNbDisplayDevices(), 1);
}

TEST_F(LinuxDisplays, AppliesEachPassAndAnswersFalse) {
  EXPECT_FALSE(displays.SetExtendedDesktop(true, 1024, 768));
  // There are three requests: the query, then one per pass. The second pass starts with the
  // 1024x768 mode asked for here, placed at y 480 under the 480-line panel, and every request
  // waits for xrandr to finish.
  ASSERT_EQ(starter.Requests.size(), 3u);
  EXPECT_EQ(starter.Requests[1].Arguments, QStringList({"--output", "VGA-1", "--off"}));
  EXPECT_EQ(starter.Requests[2].Arguments.mid(0, 6),
            QStringList({"--output", "VGA-1", "--mode", "1024x768", "--pos", "0x480"}));
  for (const TkvProcessRequest& request : starter.Requests) EXPECT_TRUE(request.Wait);
}

TEST_F(LinuxDisplays, MissingToolDoesNothing) {
  toolPresent = false;
  EXPECT_FALSE(displays.SetExtendedDesktop(true, 1024, 768));
  // An unstarted query ends the call before any pass is sent.
  EXPECT_EQ(starter.Requests.size(), 1u);  // only the query was tried
}

// Without an X server (offscreen, as here) xrandr is never started.
TEST_F(LinuxDisplays, OtherPlatformsUseTheScreensQtKnows) {
  displays.onX = false;
  EXPECT_EQ(displays.GetNbDisplayDevices(), 1);
  EXPECT_FALSE(displays.SetExtendedDesktop(true, 1024, 768));
  EXPECT_TRUE(starter.Requests.empty());
  // A TkvLinuxDisplays without the override uses its own UsesXrandr answer, and here it also
  // counts one screen and starts nothing.
  TkvLinuxDisplays plain(TkvProgramSettings(), &starter);
  EXPECT_EQ(plain.GetNbDisplayDevices(), 1);
  EXPECT_TRUE(starter.Requests.empty());
}

}  // namespace
