/*
 * Each test runs a TLogUnit, made by a LogFixture's commander, under a fake clock. It feeds
 * records through AddToLog, lets a dump happen or forces one, then reads the written files back
 * with ReadLogLines and compares tags, data and ticks. The cases cover collapsing repeated
 * records, the seven-record dump trailer, the memory and age budgets, deactivation, cleaning of
 * text and file names, dumps at the same tick, renaming the source, and a unit with no commander.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "LogTestFixture.h"
#include "kvClock.h"

namespace {

// Forty-seven dashes, which open and close every dump trailer.
const QString kSeparator(47, QLatin1Char('-'));

// Collects the tags in file order so a whole sequence can be checked with one comparison.
QStringList Tags(const std::vector<TLogLine>& lines) {
  QStringList tags;
  for (const auto& line : lines) tags << line.Tag;
  return tags;
}

QStringList Datas(const std::vector<TLogLine>& lines) {
  QStringList datas;
  for (const auto& line : lines) datas << line.Data;
  return datas;
}

}  // namespace

TEST(LogUnit, CollapsesRepetitionsIntoAnIterationsRecord) {
  // The pings are 10 ms apart, at ticks 5000, 5010, 5020, 5030 and 5040. The first ping is stored
  // and the next four are only counted, which is why RecordCount stays at 1.
  TkvScopedFakeClock clock(5000);
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  for (int i = 0; i < 5; ++i) {
    unit->AddToLog(QStringLiteral("Sent"), QStringLiteral("ping"));
    clock.Advance(10);
  }
  EXPECT_EQ(unit->RecordCount(), 1);
  // This pong differs from ping, so the count of 4 is written first with the tick of the last
  // repetition (5040). The pong itself follows at 5050, because the loop advanced the clock once
  // more.
  unit->AddToLog(QStringLiteral("Received"), QStringLiteral("pong"));
  unit->AddToLog(QStringLiteral("Received"), QStringLiteral("pong"));  // pending at the dump
  unit->DumpLog(QStringLiteral("test"));

  const auto records = RecordsBeforeTrailer(ReadLogLines(log.OnlyFile()));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(Tags(records), (QStringList{"Sent", "Iterations", "Received", "Iterations"}));
  EXPECT_EQ(Datas(records), (QStringList{"ping", "4", "pong", "1"}));
  EXPECT_EQ(records[0].Tick, 5000u);
  EXPECT_EQ(records[1].Tick, 5040u);  // the last swallowed repetition
  EXPECT_EQ(records[2].Tick, 5050u);
}

TEST(LogUnit, DumpEndsWithTheSevenDumpRecords) {
  // The two records are written at 1000 and 1250, and the dump happens at 1500.
  TkvScopedFakeClock clock(1000);
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  // This text becomes the second record of the trailer, after the opening separator.
  unit->SetDumpInfo(QStringLiteral("Hard -> X / Nb Display -> 2"));
  unit->AddToLog(QStringLiteral("A"), QStringLiteral("1"));
  clock.Advance(250);
  unit->AddToLog(QStringLiteral("B"), QStringLiteral("22"));
  clock.Advance(250);
  unit->DumpLog(QStringLiteral("Unit : On Time"));

  const auto lines = ReadLogLines(log.OnlyFile());
  // Two records plus the seven trailer records.
  ASSERT_EQ(lines.size(), 9u);
  const std::vector<TLogLine> trailer(lines.begin() + 2, lines.end());
  EXPECT_EQ(Tags(trailer), QStringList(7, QStringLiteral("Dump")));
  // sizes: A 1+1+8, B 1+2+8, then separator 4+47+8, info 4+27+8, message 4+14+8, count 4+21+8
  EXPECT_EQ(Datas(trailer), (QStringList{kSeparator, "Hard -> X / Nb Display -> 2", "Unit : On Time",
                                         "Number of records = 3", "Memory used ~= 178 bytes", "TimeLaps = 500 ms",
                                         kSeparator}));
  // Every trailer record carries the dump's tick. TimeLaps is that tick minus the first record's
  // tick, 1500 - 1000 = 500.
  for (const auto& line : trailer) EXPECT_EQ(line.Tick, 1500u);
  // A dump leaves the unit empty, both in records and in counted size.
  EXPECT_EQ(unit->RecordCount(), 0);
  EXPECT_EQ(unit->GetSizeRecords(), 0);
}

TEST(LogUnit, DumpsWhenOverItsMemoryBudget) {
  TkvScopedFakeClock clock;
  // A 40-byte RAM budget. Going by the size comments, each record costs 1 + data length + 8 bytes,
  // so a 10-character record costs 19.
  LogFixture log(TLogCommander::kDefaultMaxHD, /*maxRAM=*/40);
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("0123456789"));  // 19 bytes
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("abcdefghij"));  // 38: still within
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("ABCDEFGHIJ"));  // 57: over, kept until the next record
  // Going over the budget writes nothing yet. The held records go out only when the next record
  // arrives.
  EXPECT_TRUE(log.Files().isEmpty());
  EXPECT_EQ(unit->RecordCount(), 3);

  // This record triggers the dump of the three held records: 3 records + 7 trailer lines = 10. The
  // dump message sits at index 5, after the separator and the dump info.
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("next"));
  const auto lines = ReadLogLines(log.OnlyFile());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5].Data, QStringLiteral("Unit : No more RAM available"));
  EXPECT_EQ(unit->RecordCount(), 1);  // the new record starts the next file
}

// Ages are measured on 64-bit times: records that straddle the wrap of the 32-bit tick
// view are neither dumped early nor kept forever.
TEST(LogUnit, DumpsWhenOlderThanItsAgeBudgetAcrossTheTickWrap) {
  // Two starts: one far from the limit, and one 30000 ms before the largest 32-bit tick. From the
  // second, the 60006 ms span of the test runs across the wrap.
  for (const qint64 start : {qint64(1000), qint64(0xFFFFFFFFLL) - 30000}) {
    SCOPED_TRACE(start);
    TkvScopedFakeClock clock(start);
    LogFixture log;
    TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
    unit->AddToLog(QStringLiteral("T"), QStringLiteral("first"));
    // The test treats 60000 ms as the default age budget, so this record lies exactly at the
    // limit.
    clock.Advance(60000);
    unit->AddToLog(QStringLiteral("T"), QStringLiteral("at the limit"));
    clock.Advance(5);
    // the stored records span exactly the budget: no dump, although now is past it
    unit->AddToLog(QStringLiteral("T"), QStringLiteral("within"));
    EXPECT_TRUE(log.Files().isEmpty());
    // The stored records now span 60005 ms, first to "within", which is past the budget. The next
    // record therefore dumps the three held ones and starts a new file.
    clock.Advance(1);
    unit->AddToLog(QStringLiteral("T"), QStringLiteral("starts the next file"));

    const auto lines = ReadLogLines(log.OnlyFile());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].Tick, static_cast<quint32>(start));
    EXPECT_EQ(lines[1].Tick, static_cast<quint32>(start + 60000));  // the written tick is the 32-bit view
    EXPECT_EQ(lines[5].Data, QStringLiteral("Unit : On Time"));
    // TimeLaps runs from the first record to the dump time, 60006 ms, even when the 32-bit ticks
    // wrapped in between.
    EXPECT_EQ(lines[8].Data, QStringLiteral("TimeLaps = 60006 ms"));
    EXPECT_EQ(unit->RecordCount(), 1);
    // The last activity is kept as 64-bit milliseconds. Its tick is the same value cut to 32 bits.
    EXPECT_EQ(unit->GetLastTaskMs(), start + 60006);
    EXPECT_EQ(unit->GetlastTaskTick(), static_cast<quint32>(start + 60006));
  }
}

TEST(LogUnit, DumpOfAnEmptyUnitWritesNothing) {
  TkvScopedFakeClock clock;
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  // A dump with nothing held creates no file. Deleting the empty unit creates none either, and no
  // write is counted as failed.
  unit->DumpLog(QStringLiteral("nothing"));
  log.commander->DeleteLogUnit(unit);
  EXPECT_TRUE(log.Files().isEmpty());
  EXPECT_EQ(log.commander->GetFailedWrites(), 0);
}

TEST(LogUnit, DeactivatedUnitRecordsAndWritesNothingButKeepsWhatItHeld) {
  TkvScopedFakeClock clock(2000);
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("held"));
  // Once deactivated, the unit ignores both new records and dumps, but it keeps the record it
  // already holds.
  unit->SetActivated(false);
  clock.Advance(100);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("ignored"));
  unit->DumpLog(QStringLiteral("ignored"));
  EXPECT_EQ(unit->RecordCount(), 1);
  EXPECT_EQ(unit->GetLastTaskMs(), 2000);  // only activated work counts as activity
  EXPECT_TRUE(log.Files().isEmpty());

  // A unit created deactivated never records, so deleting it writes no file.
  TLogUnit* silent = log.commander->CreateLogUnit(QStringLiteral("Silent"), false);
  silent->AddToLog(QStringLiteral("T"), QStringLiteral("ignored"));
  log.commander->DeleteLogUnit(silent);
  EXPECT_TRUE(log.Files().isEmpty());

  // After reactivation, the dump writes only the record held from before.
  unit->SetActivated(true);
  unit->DumpLog(QStringLiteral("later"));
  const auto records = RecordsBeforeTrailer(ReadLogLines(log.OnlyFile()));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Data, QStringLiteral("held"));
}

// Text received from devices can never break a line of the file or forge another one.
TEST(LogUnit, WritesEveryRecordOnOneCleanLine) {
  struct Case {
    QString data;
    QString written;
  };
  // Line breaks become one space, and a run of breaks collapses to one. A trailing break is
  // dropped, and a break before a bracket is removed entirely. Control characters, including DEL
  // and C1 codes, become \xNN escapes. Other non-ASCII text is written unchanged.
  const std::vector<Case> cases = {
      {"line one\r\nline two\nline three", "line one line two line three"},
      {"ends with a break\r\n", "ends with a break"},
      {"\r\nstarts with a break", " starts with a break"},
      {"before a bracket\r\n[x]", "before a bracket[x]"},
      {"before a closing\n]", "before a closing]"},
      {"blank lines\n\n\r\nbetween", "blank lines between"},
      {QStringLiteral("bell\x07 tab\t esc\x1b"), "bell\\x07 tab\\x09 esc\\x1b"},
      {"nul" + QString(QChar(0)) + "del" + QChar(0x7f) + "c1" + QChar(0x85), "nul\\x00del\\x7fc1\\x85"},
      {QString::fromUtf8("caf\xc3\xa9 \xe2\x86\x92 ok"), QString::fromUtf8("caf\xc3\xa9 \xe2\x86\x92 ok")},
  };
  TkvScopedFakeClock clock;
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  for (const Case& c : cases) unit->AddToLog(QStringLiteral("Received"), c.data);
  // Tags are cleaned the same way as data.
  unit->AddToLog(QStringLiteral("Tag\r\nBreak"), QStringLiteral("x"));
  unit->DumpLog(QStringLiteral("test"));

  const auto lines = ReadLogLines(log.OnlyFile());
  // Every case differs from the one before, so no Iterations records appear: the cases, the tag
  // case and the 7-line trailer.
  ASSERT_EQ(lines.size(), cases.size() + 1 + 7);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].written.toStdString());
    EXPECT_EQ(lines[i].Tag, QStringLiteral("Received"));
    EXPECT_EQ(lines[i].Data, cases[i].written);
  }
  EXPECT_EQ(lines[cases.size()].Tag, QStringLiteral("Tag Break"));
}

TEST(LogUnit, FileNamesAreSanitised) {
  struct Case {
    QString source;
    QString prefix;
  };
  const std::vector<Case> cases = {
      {"Matrix 10.0.0.5", "Log_Matrix_10_0_0_5_"},
      {"ComDriver_192.168.1.20:5000", "Log_ComDriver_192_168_1_20_5000_"},
      {R"(a"b*c/d<e>f?g\h|i)", "Log_a_b_c_d_e_f_g_h_i_"},
      {QStringLiteral("new\nline"), "Log_new_line_"},
  };
  // The characters the test expects to see replaced by '_' in the activation-time part of the
  // name.
  const QString forbidden = QStringLiteral(" \"*./:<>?\\|");
  TkvScopedFakeClock clock(123456);
  LogFixture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    TLogUnit* unit = log.commander->CreateLogUnit(c.source, true);
    QString time = unit->GetActivationTime();
    ASSERT_FALSE(time.isEmpty());
    // Expected name: "Log_", the cleaned source, "_", the cleaned activation time, "_", the tick
    // (123456) and ".txt".
    for (QChar& ch : time)
      if (forbidden.contains(ch)) ch = QLatin1Char('_');
    unit->AddToLog(QStringLiteral("T"), QStringLiteral("x"));
    // Deleting a unit that holds a record dumps it, which adds the file to GetLogFiles.
    log.commander->DeleteLogUnit(unit);

    ASSERT_FALSE(log.commander->GetLogFiles().empty());
    const QString name = QFileInfo(log.commander->GetLogFiles().back().path).fileName();
    EXPECT_EQ(name, c.prefix + time + QStringLiteral("_123456.txt"));
  }
}

TEST(LogUnit, ActivationTimeIsTheLocalShortDateAndLongTime) {
  LogFixture log;
  const QDateTime before = QDateTime::currentDateTime();
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  const QDateTime after = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  QStringList expected;
  // Creating the unit may cross a second boundary, so every whole second between the two readings
  // is accepted. Each one is formatted as the system locale's short date, '_', then its long time.
  for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
    expected << locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char('_') +
                    locale.toString(t.time(), QLocale::LongFormat);
  EXPECT_TRUE(expected.contains(unit->GetActivationTime())) << unit->GetActivationTime().toStdString();
}

TEST(LogUnit, DumpsAtTheSameTickNeverOverwriteEachOther) {
  TkvScopedFakeClock clock(7000);
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  // All three dumps happen at tick 7000, so their names would clash without a distinguishing
  // suffix.
  for (const char* text : {"one", "two", "three"}) {
    unit->AddToLog(QStringLiteral("T"), QString::fromLatin1(text));
    unit->DumpLog(QStringLiteral("same tick"));
  }
  const QStringList files = log.Files();
  ASSERT_EQ(files.size(), 3);
  EXPECT_EQ(log.commander->GetLogFiles().size(), 3u);
  QStringList firstRecords;
  // The folder lists files by name, not in dump order, so the first records are sorted before the
  // comparison.
  for (const QString& file : files) firstRecords << ReadLogLines(log.Base() + file).front().Data;
  firstRecords.sort();
  EXPECT_EQ(firstRecords, (QStringList{"one", "three", "two"}));
  EXPECT_TRUE(files.contains(QFileInfo(log.commander->GetLogFiles()[1].path).fileName()));
  // The second dump's name ends with the tick followed by "_2".
  EXPECT_TRUE(log.commander->GetLogFiles()[1].path.endsWith(QStringLiteral("_7000_2.txt")));
}

TEST(LogUnit, ChangingTheSourceDumpsUnderTheOldNameAndWritesUnderTheNew) {
  TkvScopedFakeClock clock;
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Old"), true);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("x"));
  // Renaming dumps the held record under the old name. The message "Unit : Changing Source to New"
  // follows the separator and the dump info, at index 3.
  unit->SetSource(QStringLiteral("New"));
  EXPECT_EQ(unit->GetSource(), QStringLiteral("New"));
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("y"));
  log.commander->DeleteLogUnit(unit);

  const auto& files = log.commander->GetLogFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(QFileInfo(files[0].path).fileName().startsWith(QStringLiteral("Log_Old_")));
  EXPECT_EQ(ReadLogLines(files[0].path)[3].Data, QStringLiteral("Unit : Changing Source to New"));
  EXPECT_TRUE(QFileInfo(files[1].path).fileName().startsWith(QStringLiteral("Log_New_")));
  // The second file holds "y", dumped when the unit was deleted.
  EXPECT_EQ(ReadLogLines(files[1].path)[3].Data, QStringLiteral("LogUnit : Destroyed"));
}

TEST(LogUnit, UnitWithoutCommanderLogsHarmlessly) {
  TkvScopedFakeClock clock;
  // A unit with a null commander must accept records and dumps without writing anything.
  TLogUnit unit(nullptr, QStringLiteral("Alone"), true, 100, 1000);
  for (int i = 0; i < 50; ++i) unit.AddToLog(QStringLiteral("T"), QString::number(i));
  unit.DumpLog(QStringLiteral("nowhere"));
  // The dump still empties the unit, even though there is nowhere to write.
  EXPECT_EQ(unit.RecordCount(), 0);
  // KvLog with a null unit must simply do nothing.
  KvLog(nullptr, QStringLiteral("T"), QStringLiteral("no unit"));
}
