// The device conditions a take waits for, and the T-bar value.

#include <gtest/gtest.h>

#include <ostream>

#include "FakeMultiDriver.h"
#include "kvTBarValue.h"
#include "kvTakeRecord.h"

namespace {

// One row of the wait table: the wait kind under test, the single check made to fail, and the
// result KvTakeWaitMet must return under those answers.
struct WaitCase {
  const char* name;
  TTake_Wait wait;
  // The devices' answers: every check answers true except the one named here (false).
  const char* falseCheck;
  bool met;
};
// Lets gtest print only the case name for a failing row instead of dumping the struct's bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// All eleven device checks a wait may read. Each case answers every one of them, so which check a
// wait reads shows only through the one answered false.
const char* const kChecks[] = {
    "CheckDevicesWaiting",        "CheckDevicesTakeRunning",         "CheckDevicesMainChannel",
    "CheckDevicesPreviewChannel", "CheckDevicesAllNotTakeAvailable", "CheckDevicesTakeAvailable",
    "CheckDevicesEffectOn",       "CheckDevicesAllEffectOn",         "CheckDevicesTBarPosition",
    "CheckDevicesPresetCopy",     "CheckDevicesPresetLayerCopy"};

class TakeWaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TakeWaitTable, IsMetOnlyByItsCondition) {
  const WaitCase& c = GetParam();
  TFakeMultiDriver devices;
  // QString compared with QLatin1String compares text, not pointers, so a name equal to the case's
  // check answers false even though the two are distinct char arrays.
  for (const char* check : kChecks) devices.SetAnswer(check, QString::fromLatin1(check) != QLatin1String(c.falseCheck));
  // 3 is the record's channel; the Ichp case below checks that it reaches the preview channel
  // query unchanged.
  EXPECT_EQ(KvTakeWaitMet(devices, c.wait, 3), c.met);
  // Channel waits compare with the record's channel; every check asks all devices.
  for (const QString& call : devices.Calls()) EXPECT_TRUE(call.contains(QLatin1String("(False"))) << call.toStdString();
  // Only the Ichp wait is checked call by call: exactly one preview channel query, on all devices,
  // with channel 3.
  if (c.wait == waitTake_Ichp)
    EXPECT_EQ(devices.CallsTo("CheckDevicesPreviewChannel"), QStringList{"CheckDevicesPreviewChannel(False, 3)"});
}

// "" as the false check: every device condition holds.
INSTANTIATE_TEST_SUITE_P(
    Waits, TakeWaitTable,
    ::testing::Values(WaitCase{"NothingNeverMet", waitTake_Nothing, "", false},
                      WaitCase{"SwitchMatrixEndsOnlyByTimeOut", waitTake_SwitchMatrix, "", false},
                      WaitCase{"TpoEndsOnlyByTimeOut", waitTake_Tpo, "", false},
                      WaitCase{"StartedWhileWaiting", waitTake_Started, "", false},
                      WaitCase{"StartedOnceWaitingCleared", waitTake_Started, "CheckDevicesWaiting", true},
                      WaitCase{"EndedWhileRunning", waitTake_Ended, "", false},
                      WaitCase{"EndedWhenStopped", waitTake_Ended, "CheckDevicesTakeRunning", true},
                      WaitCase{"Ichm", waitTake_Ichm, "", true},
                      WaitCase{"IchmOtherChannel", waitTake_Ichm, "CheckDevicesMainChannel", false},
                      WaitCase{"Ichp", waitTake_Ichp, "", true},
                      WaitCase{"SinglesIchpOnceWaitingCleared", waitTake_Singles_Ichp, "CheckDevicesWaiting", true},
                      WaitCase{"SinglesTbarWhileWaiting", waitTake_Singles_Tbar16383, "", false},
                      WaitCase{"Takeeva0", waitTake_Takeeva0, "", true},
                      WaitCase{"Takeeva1", waitTake_Takeeva1, "", true},
                      WaitCase{"Takeeva1NotAvailable", waitTake_Takeeva1, "CheckDevicesTakeAvailable", false},
                      WaitCase{"IchpTakeeva1NeedsBoth", waitTake_Ichp_Takeeva1, "CheckDevicesTakeAvailable", false},
                      WaitCase{"Effon0WhileEffect", waitTake_Effon0, "", false},
                      WaitCase{"Effon0", waitTake_Effon0, "CheckDevicesEffectOn", true},
                      WaitCase{"Effon1", waitTake_Effon1, "", true},
                      WaitCase{"Tbar16383", waitTake_Tbar16383, "", true},
                      WaitCase{"Effon0Tbar0WhileEffect", waitTake_Effon0_Tbar0, "", false},
                      WaitCase{"Effon0Tbar0", waitTake_Effon0_Tbar0, "CheckDevicesEffectOn", true},
                      WaitCase{"PresetCopyStarted", waitTake_PresetCopyStarted, "", true},
                      WaitCase{"PresetCopyEndedWhileCopying", waitTake_PresetCopyEnded, "", false},
                      WaitCase{"PresetCopyEnded", waitTake_PresetCopyEnded, "CheckDevicesPresetCopy", true},
                      WaitCase{"LayerCopyStarted", waitTake_LayerCopyStarted, "", true},
                      WaitCase{"LayerCopyEnded", waitTake_LayerCopyEnded, "CheckDevicesPresetLayerCopy", true}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// TimedOut turns true only once the tick is past now + timeout: at now + 10000 it is not yet, at
// now + 10001 it is.
TEST(TakeRecord, DeadlineIsStrictlyPastAnd64Bit) {
  TkvTakeRecord record;
  const qint64 now = (qint64(1) << 32) - 10;  // past the 49.7-day wrap of a 32-bit tick
  // The deadline here is 2^32 + 9990, so the two checks below hold only if the deadline keeps all
  // 64 bits.
  record.Wait(waitTake_Takeeva1, now, 10000);
  EXPECT_FALSE(record.TimedOut(now + 10000));
  EXPECT_TRUE(record.TimedOut(now + 10001));
  // After ClearWait no deadline applies, so even a tick far beyond the old one is not a timeout.
  record.ClearWait();
  EXPECT_FALSE(record.TimedOut(now + 100000));
}

// KvEnumName returns each enumerator's identifier exactly as spelled, for a sub-take state, a take
// state, a wait and a T-bar state.
TEST(TakeEnumerations, NamesAreSpelledAsTheLogWritesThem) {
  EXPECT_EQ(KvEnumName(stSubTake_ChangePrevThenTakeNoWait_WaitIchpTbar1683),
            QLatin1String("stSubTake_ChangePrevThenTakeNoWait_WaitIchpTbar1683"));
  EXPECT_EQ(KvEnumName(stTake_EndDPIP_WaitInputs), QLatin1String("stTake_EndDPIP_WaitInputs"));
  EXPECT_EQ(KvEnumName(waitTake_Singles_Effon0_Tbar0), QLatin1String("waitTake_Singles_Effon0_Tbar0"));
  EXPECT_EQ(KvEnumName(stTBar_wait_extremite), QLatin1String("stTBar_wait_extremite"));
}

// One T-bar row: a raw position, the end the travel started from (0 or 1024), and the value
// KvTBarValue must return.
struct TBarValueCase {
  const char* name;
  int position;
  int startValue;
  int value;
};
void PrintTo(const TBarValueCase& c, std::ostream* os) { *os << c.name; }

class TBarValueTable : public ::testing::TestWithParam<TBarValueCase> {};

// From start 0, positions up to 60 give 0, 61 gives 1, 286 gives 256 and 964 or more give 1024;
// from start 1024 the scale is mirrored, so 970 gives 0 and 0 gives 1024, while 512 gives 512
// either way.
TEST_P(TBarValueTable, FromTheStartEnd) {
  const TBarValueCase& c = GetParam();
  EXPECT_EQ(KvTBarValue(c.position, c.startValue), c.value);
}

// Out-of-range positions: 5000 counts as the far end, giving 1024 from start 0 and 0 from start
// 1024, and -20 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Positions, TBarValueTable,
    ::testing::Values(
        TBarValueCase{"StartDeadZoneFromZero", 60, 0, 0}, TBarValueCase{"JustOutOfDeadZone", 61, 0, 1},
        TBarValueCase{"Middle", 512, 0, 512}, TBarValueCase{"Quarter", 286, 0, 256},
        TBarValueCase{"EndDeadZone", 964, 0, 1024}, TBarValueCase{"InEndDeadZone", 1000, 0, 1024},
        TBarValueCase{"StartDeadZoneFrom1024", 970, 1024, 0}, TBarValueCase{"MirroredFrom1024", 512, 1024, 512},
        TBarValueCase{"FullTravelFrom1024", 0, 1024, 1024}, TBarValueCase{"AboveRangeCountsAsEnd", 5000, 0, 1024},
        TBarValueCase{"AboveRangeFrom1024IsStart", 5000, 1024, 0}, TBarValueCase{"BelowRange", -20, 0, 0}),
    [](const ::testing::TestParamInfo<TBarValueCase>& info) { return std::string(info.param.name); });

}  // namespace
