// What a simulated Tern2 unit does after a set, without sockets: the operations end after
// their duration with the reports the console waits for.
#include <gtest/gtest.h>

#include "SimCommandReader.h"
#include "SimTern2Unit.h"
#include "Tern2VarTable.h"
#include "TestSupport.h"

namespace {

using V = TTern2Var;

class SimTern2UnitTest : public ::testing::Test {
 protected:
  SimTern2UnitTest() {
    for (const char* operation : {"mode", "copy", "layercopy", "take", "capture"}) fUnit.SetDuration(operation, 1);
  }
  // Runs a stream of commands; returns what the unit reported at once (echoes included).
  QByteArray Run(QByteArrayView stream) {
    QByteArray answer;
    for (const TSimCommand& command : fReader.Feed(stream)) {
      const QByteArray echo = fDevice.Execute(command);
      answer += fUnit.AfterCommand(command) + echo;
    }
    return answer;
  }
  // Waits for the report that ends an operation.
  QByteArray Finished() {
    WaitUntil([&] { return !fLater.isEmpty(); }, 2000);
    return std::exchange(fLater, {});
  }
  int Get(V var, const std::vector<int>& indices) {
    return fDevice.ElementValue(Tern2VarIndex(var), fDevice.ElementOf(Tern2VarIndex(var), indices, nullptr));
  }
  static QByteArray Request(V var) {
    const std::string_view code = Tern2VarRow(var).Request;
    return QByteArray(code.data(), qsizetype(code.size()));
  }
  static QByteArray Answer(V var) {
    const std::string_view code = Tern2VarRow(var).Answer;
    return QByteArray(code.data(), qsizetype(code.size()));
  }

  TSimDevice fDevice{TSimFamily::Tern2, 71};
  TSimCommandReader fReader{fDevice.Protocol()};
  QByteArray fLater;
  TSimTern2Unit fUnit{fDevice, [this](const QByteArray& report) { fLater += report; }};
};

TEST_F(SimTern2UnitTest, ModeSwitchReportsBusyThenDoneEvenWhenUnchanged) {
  const QByteArray answer = Run("0" + Request(V::SWITCHER_MODE));
  EXPECT_TRUE(answer.startsWith(Answer(V::COPKIND) + "1\r\n")) << answer.toStdString();
  EXPECT_EQ(Finished(), Answer(V::COPKIND) + "0\r\n");
}

TEST_F(SimTern2UnitTest, LayerMoveIsOneSimultaneousMove) {
  // Preview layers 1 and 2 hold sources 5 and 6; layer 1 moves to 2 and 2 to 3 while the
  // rest of the list is the identity.
  Run("1,1,5" + Request(V::PE_SOURCENUM) + "1,2,6" + Request(V::PE_SOURCENUM) + "1,0,9" + Request(V::PE_SOURCENUM));
  for (int layer = 0; layer < 8; ++layer)
    Run("1," + QByteArray::number(layer) + "," + QByteArray::number(layer) + Request(V::COPY_LAYER_LIST));
  Run("1,1,2" + Request(V::COPY_LAYER_LIST) + "1,2,3" + Request(V::COPY_LAYER_LIST) + "2" +
      Request(V::COPY_LAYER_CTRL));
  const QByteArray report = Finished();
  EXPECT_TRUE(report.endsWith(Answer(V::COPY_LAYER_CTRL) + "0\r\n")) << report.toStdString();
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 1}), 0);  // nothing moved into layer 1: emptied
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 2}), 5);  // the move wins over layer 2 keeping its own
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 3}), 6);
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 0}), 9);
  EXPECT_EQ(Get(V::PE_SOURCENUM, {0, 2}), 0);  // the other memory is untouched
}

TEST_F(SimTern2UnitTest, PresetCopyAndTake) {
  Run("1,3,7" + Request(V::PE_SOURCENUM) + "1,4" + Request(V::P_KEYING_LAYER));
  Run("1" + Request(V::COPY_FROM) + "4" + Request(V::COPY_TO) + "1" + Request(V::COPY_CTRL));
  EXPECT_TRUE(Finished().endsWith(Answer(V::COPY_CTRL) + "0\r\n"));
  EXPECT_EQ(Get(V::PE_SOURCENUM, {4, 3}), 7);
  EXPECT_EQ(Get(V::P_KEYING_LAYER, {4}), 4);

  EXPECT_EQ(Get(V::TAKEAVA, {}), 1);  // at rest
  EXPECT_TRUE(Run("1" + Request(V::TAKE)).startsWith(Answer(V::TAKEAVA) + "0\r\n"));
  EXPECT_TRUE(Finished().endsWith(Answer(V::TAKE) + "0\r\n" + Answer(V::TAKEAVA) + "1\r\n"));
  EXPECT_EQ(Get(V::PE_SOURCENUM, {0, 3}), 7);
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 3}), 0);
}

TEST_F(SimTern2UnitTest, ASecondTakeWhileOneRunsIsIgnored) {
  Run("1,3,7" + Request(V::PE_SOURCENUM));
  Run("1" + Request(V::TAKE));
  EXPECT_TRUE(Run("1" + Request(V::TAKE)).startsWith(Answer(V::TAKE) + "1\r\n")) << "only the echo";
  Finished();
  WaitUntil([] { return false; }, 30);  // a second swap would have come by now
  EXPECT_EQ(Get(V::PE_SOURCENUM, {0, 3}), 7) << "swapped once";
  EXPECT_EQ(Get(V::TAKEAVA, {}), 1);
}

// A write to a preset memory keeps the unit take-unavailable until the settle time has
// passed since the latest write.
TEST_F(SimTern2UnitTest, PresetWritesSettleBeforeTheNextTake) {
  EXPECT_EQ(Run("1,3,7" + Request(V::PE_SOURCENUM)), Answer(V::PE_SOURCENUM) + "1,3,7\r\n") << "no settle by default";
  ASSERT_TRUE(fUnit.SetDuration("settle", 400));
  EXPECT_EQ(Run("1,3,8" + Request(V::PE_SOURCENUM)),
            Answer(V::TAKEAVA) + "0\r\n" + Answer(V::PE_SOURCENUM) + "1,3,8\r\n");
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(Run("0,2" + Request(V::P_KEYING_LAYER)), Answer(V::P_KEYING_LAYER) + "0,2\r\n") << "already unavailable";
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(Get(V::TAKEAVA, {}), 0) << "the second write restarted the settle time";
  EXPECT_EQ(Finished(), Answer(V::TAKEAVA) + "1\r\n");
  // Writes outside the preset memories do not count.
  EXPECT_EQ(Run("2" + Request(V::COPY_FROM)), Answer(V::COPY_FROM) + "2\r\n");
}

struct TBarCase {
  const char* name;
  std::vector<int> positions;  // TBAR values sent, in order
  int swaps;                   // how many Takes completed
  int restAfter;               // where the T-bar rests afterwards
};

void PrintTo(const TBarCase& c, std::ostream* os) { *os << c.name; }

class SimTern2TBar : public SimTern2UnitTest, public ::testing::WithParamInterface<TBarCase> {};

// Each unit follows the T-bar from the end it rests at: the far end completes the Take,
// the start end cancels it.
TEST_P(SimTern2TBar, FarEndCompletesTheTake) {
  const TBarCase& c = GetParam();
  Run("1,3,7" + Request(V::PE_SOURCENUM));
  bool moving = false;
  int rest = 0;
  for (int position : c.positions) {
    const QByteArray answer = Run(QByteArray::number(position) + Request(V::TBAR));
    const bool starts = !moving && position != rest;
    if (starts) EXPECT_TRUE(answer.startsWith(Answer(V::TAKEAVA) + "0\r\n")) << position << " " << answer.toStdString();
    moving = moving || starts;
    if (moving && (position == 0 || position == 1000)) {
      EXPECT_TRUE(Finished().endsWith(Answer(V::TAKEAVA) + "1\r\n")) << position;
      moving = false;
      rest = position;
    }
  }
  EXPECT_EQ(Get(V::TAKEAVA, {}), 1);
  EXPECT_EQ(Get(V::TBAR, {}), c.restAfter);
  EXPECT_EQ(Get(V::PE_SOURCENUM, {0, 3}), c.swaps % 2 ? 7 : 0);
  EXPECT_EQ(Get(V::PE_SOURCENUM, {1, 3}), c.swaps % 2 ? 0 : 7);
}

INSTANTIATE_TEST_SUITE_P(Moves, SimTern2TBar,
                         ::testing::Values(TBarCase{"Completes", {1, 300, 999, 1000}, 1, 1000},
                                           TBarCase{"JumpsToTheFarEnd", {1000}, 1, 1000},
                                           TBarCase{"BackToTheStartCancels", {200, 0}, 0, 0},
                                           TBarCase{"ThereAndBackAgain", {400, 1000, 600, 0}, 2, 0},
                                           TBarCase{"CancelFromTheFarEnd", {1000, 500, 1000}, 1, 1000},
                                           TBarCase{"AtRestNothingStarts", {0}, 0, 0}),
                         [](const ::testing::TestParamInfo<TBarCase>& info) { return std::string(info.param.name); });

TEST_F(SimTern2UnitTest, CaptureSetsTheValidBitAndSizeOfItsSlot) {
  Run("1" + Request(V::PEXECUTE));  // not in a capture mode: nothing happens
  Run("3" + Request(V::PMODE) + "11" + Request(V::PCAPTURE_INDEX) + "1" + Request(V::PEXECUTE));
  EXPECT_TRUE(Finished().endsWith(Answer(V::PEXECUTE) + "0\r\n"));
  EXPECT_EQ(Get(V::PFRAMES_VALID, {}), 0b100);
  EXPECT_EQ(Get(V::PSTATUS_WIDTH, {11}), 400);
  Run("1" + Request(V::PMODE) + "2" + Request(V::PCAPTURE_INDEX) + "1" + Request(V::PEXECUTE));
  Finished();
  EXPECT_EQ(Get(V::PLOGOS_VALID, {}), 0b100);
}

TEST_F(SimTern2UnitTest, UsableSizeFollowsTheWall) {
  EXPECT_EQ(Get(V::OSCREEN_UTIL_H, {}), 1024);  // format 12 alone
  const QByteArray answer = Run("4" + Request(V::OSCREEN_DEVICE_COUNT) + "64" + Request(V::SOFTEDGE_COVERING_SIZE));
  EXPECT_EQ(Get(V::OSCREEN_UTIL_H, {}), 4 * 1024 - 3 * 64);
  EXPECT_EQ(Get(V::OSCREEN_UTIL_V, {}), 768);
  EXPECT_TRUE(answer.contains(Answer(V::OSCREEN_UTIL_H) + QByteArray::number(4 * 1024 - 3 * 64)));
  Run("1" + Request(V::SOFTEDGE_MODE) + "0,22" + Request(V::OFORMAT));  // stacked 1920 x 1080
  EXPECT_EQ(Get(V::OSCREEN_UTIL_H, {}), 1920);
  EXPECT_EQ(Get(V::OSCREEN_UTIL_V, {}), 4 * 1080 - 3 * 64);
}

}  // namespace
