// The simulated devices without sockets: how they split the console's stream, what they
// answer, and that their read-back leaves the console's drivers holding exactly the
// device's values.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>

#include "SimClock.h"
#include "SimCommandReader.h"
#include "SimControl.h"
#include "SimDevice.h"
#include "SimFamilyDrivers.h"
#include "TestSupport.h"

namespace {

const TSimProtocol& Tern() { return TSimProtocol::Of(TSimFamily::Tern); }
const TSimProtocol& Pavo() { return TSimProtocol::Of(TSimFamily::Pavo); }
const TSimProtocol& Tern2() { return TSimProtocol::Of(TSimFamily::Tern2); }

// Feeds the whole stream to a new reader for the device's protocol and joins the device's reply to
// each complete command, in order. The reader is local, so an unfinished tail gets no answer and
// is not carried into the next call.
QByteArray Answer(TSimDevice& device, QByteArrayView stream) {
  TSimCommandReader reader(device.Protocol());
  QByteArray answer;
  for (const TSimCommand& command : reader.Feed(stream)) answer += device.Execute(command);
  return answer;
}

// --- splitting the stream -------------------------------------------------------------------

struct TSplitCase {
  const char* What;
  TSimFamily Family;
  // The chunks go one after another into the same reader, so one command may span several chunks.
  std::vector<QByteArray> Chunks;
  // Each expected command, in arrival order: the protocol's name for its row and the numbers read
  // in front of its code.
  std::vector<std::pair<QByteArray, std::vector<quint32>>> Commands;  // variable name, numbers
  // The total number of bytes the reader counted as junk over all chunks.
  qint64 Skipped;
  // The text still unconsumed after the last chunk.
  QByteArray Pending;
};

TEST(SimCommandReader, SplitsUnterminatedStreams) {
  // For example, "~~5CC" skips two bytes, then reads ICHM with 5. In "1234567890CC" the ten digits
  // are dropped as junk and "CC" alone parses as ICHM with no numbers.
  const TSplitCase cases[] = {
      {"sets and queries back to back",
       TSimFamily::Tern,
       {"3CC?#"},
       {{"ICHM", {3}}, {"DEV", {}}, {"DIESE", {}}},
       0,
       ""},
      {"a command cut anywhere", TSimFamily::Tern, {"1", "2C", "C"}, {{"ICHM", {12}}}, 0, ""},
      {"a code begun waits", TSimFamily::Tern, {"12C"}, {}, 0, "12C"},
      {"codes are case-sensitive", TSimFamily::Tern, {"cc"}, {{"ICHP", {}}}, 0, ""},
      {"junk is skipped up to the next command", TSimFamily::Tern, {"~~5CC"}, {{"ICHM", {5}}}, 2, ""},
      {"a value without a code is junk", TSimFamily::Tern, {"12~?"}, {{"DEV", {}}}, 3, ""},
      {"no value has ten digits", TSimFamily::Tern, {"1234567890CC"}, {{"ICHM", {}}}, 10, ""},
      {"terminal line ends separate commands", TSimFamily::Pavo, {"1#\r\n?\r\n"}, {{"DIESE", {1}}, {"DEV", {}}}, 0, ""},
      {"a code with quotes and digits", TSimFamily::Pavo, {"5\"88,13\""}, {{"XCR", {5}}}, 0, ""},
      {"indices, value and code", TSimFamily::Tern2, {"2,1,13IN"}, {{"PE_INPUTNUM", {2, 1, 13}}}, 0, ""},
      {"a query with indices", TSimFamily::Tern2, {"2,1IN?"}, {{"PE_INPUTNUM", {2, 1}}, {"DEV", {}}}, 0, ""},
      {"a code that holds a comma and digits", TSimFamily::Tern2, {"5X,", "13"}, {{"XCR", {5}}}, 0, ""},
      {"a comma must lead to a number", TSimFamily::Tern2, {"2,X1#"}, {{"DIESE", {1}}}, 3, ""},
      {"a trailing comma waits", TSimFamily::Tern2, {"2,"}, {}, 0, "2,"},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TSimProtocol& protocol = TSimProtocol::Of(c.Family);
    TSimCommandReader reader(protocol);
    std::vector<TSimCommand> commands;
    // Every chunk goes through the one reader, so text left over from one chunk completes with the
    // next. Feed's commands are taken by non-const reference and moved into the list.
    for (const QByteArray& chunk : c.Chunks)
      for (TSimCommand& command : reader.Feed(chunk)) commands.push_back(std::move(command));
    // ASSERT rather than EXPECT, so a count mismatch stops the case before the loop below indexes
    // past the shorter list.
    ASSERT_EQ(commands.size(), c.Commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
      // Rows are compared by name through the protocol, so the case table does not depend on row
      // numbers.
      EXPECT_EQ(protocol.Variable(commands[i].Row).Name, c.Commands[i].first);
      EXPECT_EQ(commands[i].Numbers, c.Commands[i].second);
    }
    EXPECT_EQ(reader.SkippedBytes(), c.Skipped);
    EXPECT_EQ(reader.Pending(), c.Pending);
  }
}

TEST(SimCommandReader, PendingTextStaysBounded) {
  for (const TSimProtocol* protocol : {&Tern(), &Tern2()}) {
    TSimCommandReader reader(*protocol);
    // 1000 chunks of 997 bytes, all '7' for odd i and all ',' for even i. None of this text ever
    // reaches a code, so without the bound the pending text would grow to nearly a million bytes.
    for (int i = 0; i < 1000; ++i) reader.Feed(QByteArray(997, i % 2 ? '7' : ','));
    EXPECT_LE(reader.Pending().size(), TSimCommandReader::kMaxPending);
    // "?" is fed twice, separately, and the two feeds together must yield exactly two commands.
    EXPECT_EQ(reader.Feed("?").size() + reader.Feed("?").size(), 2u) << "still reads commands";
  }
}

// --- answers --------------------------------------------------------------------------------

TEST(SimDevice, HandshakeReportsTheModelCode) {
  // "?" is the DEV query, and the answer is "DEV", the model code and CRLF.
  TSimDevice tern2(TSimFamily::Tern2, 71);
  // Tern's default model code is the 27 expected on the Tern line below.
  TSimDevice tern(TSimFamily::Tern, Tern().DefaultModelCode());
  TSimDevice pavo(TSimFamily::Pavo, 70);
  EXPECT_EQ(Answer(tern2, "?"), "DEV71\r\n");
  EXPECT_EQ(Answer(tern, "?"), "DEV27\r\n");
  EXPECT_EQ(Answer(pavo, "?"), "DEV70\r\n");
  // The model code is the unit's own: a set is answered with it, unchanged.
  EXPECT_EQ(Answer(tern2, "5?"), "DEV71\r\n");
}

TEST(SimDevice, SecondGenerationAnswersEverySetWithWhatItHolds) {
  // A set in this family is echoed with the value the element holds after it, whether the set was
  // applied or refused.
  TSimDevice device(TSimFamily::Tern2, 71);
  EXPECT_EQ(Answer(device, "2,1,3IN"), "IN2,1,3\r\n");
  // Two numbers for this two-index array make a query, which reads back the 3 set just before.
  EXPECT_EQ(Answer(device, "2,1IN"), "IN2,1,3\r\n");
  EXPECT_EQ(Answer(device, "2,1,9IN"), "IN2,1,3\r\n") << "out of range (0..8): refused, still answered";
  // 70000 is above 65535, so the set is refused and CM keeps its value 0.
  EXPECT_EQ(Answer(device, "70000CM"), "CM0\r\n") << "not a 16-bit value";
  EXPECT_EQ(Answer(device, "7,0,3IN"), "") << "no element (7, 0): nothing to answer for";
  EXPECT_EQ(Answer(device, "1IN"), "") << "one number for a 7x8 array is neither a query nor a set";
  EXPECT_EQ(Answer(device, "3~~?"), "DEV71\r\n") << "junk skipped";
  // The four refusals are the out-of-range value, the 70000, the missing element and the lone
  // number; the skipped junk is not counted.
  EXPECT_EQ(device.Counters().Refused, 4);

  // With echo off, a set changes the value but sends nothing back. The query that follows shows
  // the silent set of 2 was applied.
  device.SetEcho(false);
  EXPECT_EQ(Answer(device, "2CM"), "");
  EXPECT_EQ(Answer(device, "CM"), "CM2\r\n") << "queries are answered without echo";
}

TEST(SimDevice, FirstGenerationArraysFollowTheDevicesIndexVariable) {
  TSimDevice device(TSimFamily::Tern, 27);
  // "4PC0PE" first sets the index variable to 4, then sets element 4 of PENA to 0, and each set is
  // reported.
  EXPECT_EQ(Answer(device, "4PC0PE"), "PCH4\r\nPEN0\r\n");
  // A query without a number reads the element the index variable selects, still element 4.
  EXPECT_EQ(Answer(device, "PE"), "PEN0\r\n");
  EXPECT_EQ(Answer(device, "0PCPE"), "PCH0\r\nPEN1\r\n") << "element 0 kept its default";
  // 9 is outside the range, so the index stays at 0 and the answer reports 0.
  EXPECT_EQ(Answer(device, "9PC"), "PCH0\r\n") << "PCHAN is 0..8";
  // A change the device makes itself in another element first reports the index.
  QString error;
  // ElementOf turns the index list {7} into a flat element number and fills error when it cannot.
  const int element = device.ElementOf(Tern().RowOfName("PENA"), {7}, &error);
  ASSERT_EQ(element, 7) << error.toStdString();
  // The element changed is 7 while the index variable still selects 0. The returned text is what
  // the device sends: the index report, then the value.
  EXPECT_EQ(device.ChangeValue(Tern().RowOfName("PENA"), element, 0), "PCH7\r\nPEN0\r\n");
  // Pavo's single-element arrays: only index 0 addresses the element.
  TSimDevice pavo(TSimFamily::Pavo, 41);
  // Request codes are taken from Pavo's table by name rather than written out.
  const QByteArray imesson = Pavo().Variable(Pavo().RowOfName("IMESSON")).Request;
  const QByteArray messon = Pavo().Variable(Pavo().RowOfName("MESSON")).Request;
  // The set is answered with IMESSON's answer code followed by the value 3.
  EXPECT_EQ(Answer(pavo, "3" + imesson), Pavo().Variable(Pavo().RowOfName("IMESSON")).Answer + "3\r\n");
  EXPECT_EQ(Answer(pavo, messon), "") << "index 3 selects no element";
}

TEST(SimDevice, ReadBackIsFramedAndCoversEveryValue) {
  TSimDevice device(TSimFamily::Tern2, 71);
  const QByteArray all = Answer(device, "1#");
  const QList<QByteArray> lines = all.split('\n');
  ASSERT_GE(lines.size(), 3);
  // Splitting on '\n' leaves each line's trailing '\r'. The read-back opens with the DIESE line
  // "#1".
  EXPECT_EQ(lines.front(), "#1\r");
  // The text ends in "\r\n", so the last split element is empty; the one before it is the closing
  // "#0".
  EXPECT_EQ(lines[lines.size() - 2], "#0\r");
  EXPECT_EQ(all.count("\r\n"), 3855 + 1) << "every value, DIESE as its frame";
  EXPECT_TRUE(all.contains("\r\nSP1,9,2,0\r\n"));
  EXPECT_EQ(Answer(device, "#"), "#0\r\n") << "a query of DIESE is no read-back in this family";

  TSimDevice tern(TSimFamily::Tern, 27);
  EXPECT_TRUE(Answer(tern, "#").startsWith("#1\r\n")) << "Tern reads back on the query";
}

// The console's own parsers read the device's read-back: every value must arrive where the
// console looks for it, array elements included. Values are random within each range.
// Every value the device holds, random within its range (DIESE and DEV excepted).
void Scramble(TSimDevice& device, quint32 start) {
  // Every element of every row gets a random value in Min..Max. bounded() excludes its upper
  // limit, hence the +1. The seed is fixed, so each run gives the same values.
  const TSimProtocol& protocol = device.Protocol();
  QRandomGenerator random(start);
  for (int row = 0; row < protocol.RowCount(); ++row) {
    const TSimVariable& v = protocol.Variable(row);
    if (row == protocol.DieseRow() || row == protocol.DevRow()) continue;
    for (int element = 0; element < v.ElementCount; ++element)
      device.ChangeValue(row, element, static_cast<quint16>(random.bounded(int(v.Min), int(v.Max) + 1)));
  }
}

void ExpectFirstGenerationReadBack(TSimDevice& device, TComDriver& console, QByteArrayView request) {
  // Seed 7 fixes the values. The device's whole answer to the request goes to the console driver's
  // parser in one call.
  Scramble(device, 7);
  console.ProcessReceived(Answer(device, request));
  const TSimProtocol& protocol = device.Protocol();
  for (int row = 0; row < protocol.RowCount(); ++row) {
    const TSimVariable& v = protocol.Variable(row);
    if (v.Answer == "NULL") continue;  // two rows share this answer code; the first takes both
    // The console's variable is looked up by the simulator's row number, so both tables must
    // number their rows alike.
    const TVariable* variable = console.GetVarData(row);
    // ASSERT stops at the first element that differs and names its variable and element.
    for (int element = 0; element < v.ElementCount; ++element)
      ASSERT_EQ(variable->GetIndexValue(element), device.ElementValue(row, element))
          << v.Name.constData() << "[" << element << "]";
  }
}

TEST(SimDevice, FirstGenerationReadBackFillsTheConsolesVariables) {
  TSimDevice tern(TSimFamily::Tern, 27);
  TSimTestTernDriver ternConsole;
  // Tern reads back on the plain query "#", while Pavo needs the set "1#".
  ExpectFirstGenerationReadBack(tern, ternConsole, "#");
  TSimDevice pavo(TSimFamily::Pavo, 41);
  TSimTestPavoDriver pavoConsole;
  ExpectFirstGenerationReadBack(pavo, pavoConsole, "1#");
}

TEST(SimDevice, SecondGenerationReadBackFillsTheConsolesVariables) {
  TSimDevice device(TSimFamily::Tern2, 71);
  const TSimProtocol& protocol = device.Protocol();
  Scramble(device, 11);
  TSimTestTern2Driver console;
  // The Tern2 console receives through its own com driver.
  console.GetComDriver()->ProcessReceived(Answer(device, "1#"));
  // Counted by the override in TSimTestTern2Driver: the parser must hand no line of the read-back
  // to the debug path.
  EXPECT_EQ(console.debugLines, 0);
  for (int row = 0; row < protocol.RowCount(); ++row) {
    const TSimVariable& v = protocol.Variable(row);
    if (v.Answer == "NULL") continue;
    for (int element = 0; element < v.ElementCount; ++element) {
      // ListIndexOf converts the simulator's flat element number into the index form that GetVar
      // expects.
      const TListIndex index = protocol.ListIndexOf(row, element);
      ASSERT_EQ(console.GetVar(row, index), device.ElementValue(row, element)) << v.Name.constData() << " " << element;
    }
  }
}

// --- configuration ------------------------------------------------------------------------

TEST(SimControl, DeviceSpecs) {
  // Address, Port and Model are compared only for cases that parse, and Address and Port only when
  // the transport is not pty.
  struct TCase {
    const char* Definition;
    bool Ok;
    const char* Address;
    quint16 Port;
    quint16 Model;
  };
  const TCase cases[] = {
      {"tern2:tcp:127.0.0.2:10501", true, "127.0.0.2", 10501, 71},
      {"TERN:udp", true, "127.0.0.4", 10500, 27},  // ordinal 3: 127.0.0.(3 + 1)
      {"pavo:tcp:127.0.0.9:model=70:name=left", true, "127.0.0.9", 10500, 70},
      {"tern2:pty:link=/tmp/x", true, "", 10500, 71},
      {"tern2:tcp:192.168.0.10", false, "", 0, 0},  // never a real network's address
      {"tern2:tcp:localhost", false, "", 0, 0},
      {"tern2:tcp:127.0.0.2:0", false, "", 0, 0},
      {"tern2:tcp:127.0.0.2:65536", false, "", 0, 0},
      {"tern2:tcp:127.0.0.2:model=x", false, "", 0, 0},
      {"tern2:tcp:name=a/b", false, "", 0, 0},
      {"tern2:serial", false, "", 0, 0},
      {"lion:tcp", false, "", 0, 0},
      {"tern2:udp:link=/tmp/x", false, "", 0, 0},
      {"tern2:pty:127.0.0.2", false, "", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Definition);
    TSimUnitSettings settings;
    QString error;
    // Every case is parsed as ordinal 3, which decides the address a definition gets when it names
    // none.
    ASSERT_EQ(TSimControl::ParseDeviceDefinition(c.Definition, 3, settings, &error), c.Ok) << error.toStdString();
    if (!c.Ok) {
      // A refused definition must always come with a message.
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    if (settings.Transport != TSimTransportKind::Pty) {
      EXPECT_EQ(settings.Address.toString(), c.Address);
      EXPECT_EQ(settings.Port, c.Port);
    }
    EXPECT_EQ(settings.ModelCode, c.Model);
  }
}

TEST(SimControl, EveryLineGetsOneAnswer) {
  // Every Execute call returns one line that starts with "ok" or "error".
  TSimControl control;
  EXPECT_TRUE(control.Execute("frobnicate").startsWith("error unknown command"));
  EXPECT_TRUE(control.Execute("").startsWith("error"));
  EXPECT_TRUE(control.Execute("state nobody").startsWith("error no device"));
  ASSERT_TRUE(control.Execute("add tern2:pty:name=t").startsWith("ok added t tern2 pty /dev/"));
  EXPECT_EQ(control.Execute("add tern:pty:name=t"), "error a device is already named \"t\"");
  // The report's CR and LF come back escaped, so the answer stays on one line.
  EXPECT_EQ(control.Execute("set t PE_INPUTNUM[1,2] 5"), "ok reported IN1,2,5\\r\\n");
  EXPECT_EQ(control.Execute("get t PE_INPUTNUM[1,2]"), "ok 5");
  EXPECT_EQ(control.Execute("get t 100[1,2]"), "ok 5") << "a row by number";
  EXPECT_TRUE(control.Execute("get t PE_INPUTNUM[9,2]").startsWith("error"));
  EXPECT_TRUE(control.Execute("get t PE_INPUTNUM").startsWith("error"));
  EXPECT_TRUE(control.Execute("get t NOPE").startsWith("error no variable"));
  EXPECT_TRUE(control.Execute("set t CM 70000").startsWith("error"));
  // The unit is on a pty, so reset is refused.
  EXPECT_TRUE(control.Execute("reset t").startsWith("error only TCP"));
  EXPECT_TRUE(control.Execute("flood t 2000000").startsWith("error"));
  EXPECT_TRUE(control.Execute("send t bad\\q").startsWith("error broken escape"));
  // "A\x41\r\n" decodes to four bytes: A, A, CR and LF.
  EXPECT_EQ(control.Execute("send t A\\x41\\r\\n"), "ok t sent 4 bytes");
  EXPECT_EQ(control.Execute("model t 72"), "ok t model=72");
  // After the model command, the DEV query reports the new code.
  EXPECT_EQ(control.Execute("get t DEV"), "ok 72");
  EXPECT_EQ(control.Execute("remove t"), "ok removed t");
  // With the last device removed, list answers a bare "ok".
  EXPECT_EQ(control.Execute("list"), "ok");
}

// Each unit records what reached it, whatever its family and even when silent, so a test can
// check the exact bytes; the record is bounded and keeps the newest bytes.
TEST(SimControl, ReceivedRecordsTheBytesOfEveryPeer) {
  TSimControl control;
  // The second octet comes from the process id and lies in 10..249, so test processes running side
  // by side use different loopback addresses.
  const QString address = QStringLiteral("127.0.%1.9").arg(10 + QCoreApplication::applicationPid() % 240);
  ASSERT_TRUE(
      control.Execute(QStringLiteral("add tern:tcp:%1:10577:name=t:silent=on").arg(address)).startsWith("ok added"));
  EXPECT_EQ(control.Execute("received t"), "ok") << "nothing yet";
  QTcpSocket peer;
  peer.connectToHost(QHostAddress(address), 10577);
  ASSERT_TRUE(peer.waitForConnected(3000));
  // The length is given explicitly because the bytes contain a NUL, which would otherwise end the
  // literal.
  peer.write(QByteArray("3CN\r\n\0\xff\\", 8));
  ASSERT_TRUE(WaitUntil([&] { return control.Execute("received t") != "ok"; }));
  // NUL and 0xff are shown as hex escapes and the backslash is doubled. "clear" returns the
  // record, then empties it.
  EXPECT_EQ(control.Execute("received t clear"), "ok 3CN\\r\\n\\x00\\xff\\\\");
  EXPECT_EQ(control.Execute("received t"), "ok") << "cleared";

  // The record was just cleared, so kMaxRecordedBytes plus the four bytes of "TAIL" overflows the
  // bound by exactly four, dropping the four oldest 'a's.
  const QByteArray flood = QByteArray(TSimUnit::kMaxRecordedBytes, 'a') + "TAIL";
  peer.write(flood);
  ASSERT_TRUE(WaitUntil([&] { return control.Execute("state t").contains(" dropped=4"); }));
  EXPECT_EQ(control.Unit("t")->Received(), flood.right(TSimUnit::kMaxRecordedBytes));
  EXPECT_TRUE(control.Execute("received t now").startsWith("error"));
  EXPECT_TRUE(control.Execute("help").contains(" received "));
}

// Stamped, the record splits into the reads as they arrived, each with the monotonic time
// it arrived at; the pieces are exactly the bytes of the plain record, also once the bound
// dropped the oldest.
TEST(SimControl, ReceivedStampsEachRead) {
  TSimControl control;
  const QString address = QStringLiteral("127.0.%1.10").arg(10 + QCoreApplication::applicationPid() % 240);
  ASSERT_TRUE(control.Execute(QStringLiteral("add tern2:tcp:%1:10578:name=u").arg(address)).startsWith("ok added"));
  QTcpSocket peer;
  peer.connectToHost(QHostAddress(address), 10578);
  ASSERT_TRUE(peer.waitForConnected(3000));
  const qint64 before = MonotonicNowUs();
  // The bytes need not form a valid command; the unit records them either way.
  peer.write("2,1,13iK");
  ASSERT_TRUE(WaitUntil([&] { return control.Execute("received u") != "ok"; }));
  // A predicate that is never true makes WaitUntil a plain 20 ms pause, so the two writes arrive
  // as separate reads.
  WaitUntil([] { return false; }, 20);
  peer.write("1TK a");
  ASSERT_TRUE(WaitUntil([&] { return control.Execute("received u").endsWith(" a"); }));
  const qint64 after = MonotonicNowUs();

  // The split gives "ok", a stamp, bytes, a stamp and bytes. The space in "1TK a" is escaped as
  // \x20, so it does not split the piece.
  const QStringList pieces = control.Execute("received u stamped").split(' ');
  ASSERT_EQ(pieces.size(), 5) << pieces.join(' ').toStdString();
  EXPECT_EQ(pieces[0], "ok");
  EXPECT_EQ(pieces[2], "2,1,13iK");
  EXPECT_EQ(pieces[4], "1TK\\x20a");
  const double first = pieces[1].toDouble(), second = pieces[3].toDouble();
  // The stamps are in milliseconds, while MonotonicNowUs is in microseconds, hence the division by
  // 1000.
  EXPECT_GE(first, before / 1000.0);
  EXPECT_GE(second - first, 15.0);
  EXPECT_LE(second, after / 1000.0 + 0.001);

  // 8 + 5 bytes were recorded already. Adding kMaxRecordedBytes - 3 puts the record 10 bytes over
  // the bound, so 10 are dropped.
  const QByteArray flood = QByteArray(TSimUnit::kMaxRecordedBytes - 3, 'a');
  peer.write(flood);
  ASSERT_TRUE(WaitUntil([&] { return control.Unit("u")->ReceivedDropped() == 10; }));
  QByteArray joined;
  for (const TSimUnit::TArrival& arrival : control.Unit("u")->ReceivedArrivals()) joined += arrival.Bytes;
  EXPECT_EQ(joined, control.Unit("u")->Received());
  // Of the 13 earlier bytes, 10 are dropped, leaving the last three of "1TK a", which are "K a".
  EXPECT_TRUE(control.Unit("u")->Received().startsWith("K a"));

  // "stamped clear" returns the stamped record, then empties it.
  EXPECT_EQ(control.Execute("received u stamped clear").left(3), "ok ");
  EXPECT_EQ(control.Execute("received u stamped"), "ok");
  // The options are accepted only in the order "stamped clear", and each at most once.
  for (const char* bad : {"received u clear stamped", "received u stamped stamped", "received u clear clear"})
    EXPECT_TRUE(control.Execute(bad).startsWith("error")) << bad;
}

TEST(SimControl, SettleTimeForEveryTern2Unit) {
  TSimControl control;
  const QString address = QStringLiteral("127.0.%1.11").arg(10 + QCoreApplication::applicationPid() % 240);
  ASSERT_TRUE(control.Execute(QStringLiteral("add tern2:tcp:%1:10579:name=a").arg(address)).startsWith("ok added"));
  // The settle time reaches the Tern2 unit already added as well as the one added afterwards. A
  // negative time is refused.
  EXPECT_TRUE(control.SetSettleTime(250));
  EXPECT_FALSE(control.SetSettleTime(-1));
  ASSERT_TRUE(control.Execute(QStringLiteral("add tern2:tcp:%1:10580:name=b").arg(address)).startsWith("ok added"));
  EXPECT_EQ(control.Unit("a")->Tern2()->Durations().Settle, 250);
  EXPECT_EQ(control.Unit("b")->Tern2()->Durations().Settle, 250);
  // A timing command changes only the unit it names.
  EXPECT_EQ(control.Execute("timing b settle 40"), "ok");
  EXPECT_EQ(control.Unit("b")->Tern2()->Durations().Settle, 40);
  EXPECT_EQ(control.Unit("a")->Tern2()->Durations().Settle, 250);
}

TEST(SimControl, EscapesRoundTrip) {
  QByteArray bytes;
  // The escape text decodes to six bytes: a, CR, LF, NUL, backslash and tab.
  ASSERT_TRUE(DecodeEscapes("a\\r\\n\\x00\\\\\\t", bytes));
  EXPECT_EQ(bytes, QByteArray("a\r\n\0\\\t", 6));
  // Tab is read from \t but written back as \x09, so bytes survive the round trip while the text
  // does not.
  EXPECT_EQ(EscapeBytes(bytes), "a\\r\\n\\x00\\\\\\x09");
  // A \x escape needs two hex digits, and a lone trailing backslash is also refused.
  EXPECT_FALSE(DecodeEscapes("\\x4", bytes));
  EXPECT_FALSE(DecodeEscapes("\\", bytes));
}

}  // namespace
