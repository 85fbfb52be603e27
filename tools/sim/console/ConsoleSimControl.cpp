/*
 * Turns one text line of the simulator's control channel into an action on a TConsoleSimulator
 * plus a TConsoleSimReply. Execute splits the line on blanks, looks up the first word
 * case-insensitively in kCommands, and calls that entry's member function with the remaining
 * words. Report commands read the simulator's state. Control and frame commands ask the simulator
 * to send something and answer through Sent, with either the time of its last write or its reason
 * for refusing. Fault, chaser, firmware and log commands change simulator settings. Every final
 * line starts with "ok " or "error ", while Details, WaitMs and Quit carry the extras.
 */
#include "ConsoleSimControl.h"

#include <QRegularExpression>

#include "ConsoleSimulator.h"
#include "IntelHex.h"
#include "KeyboardConsts.h"

namespace {

// Only the final line is set here; handlers such as Help and State fill Details afterwards.
TConsoleSimReply Ok(const QString& text) { return {{}, QStringLiteral("ok ") + text}; }
TConsoleSimReply Err(const QString& text) { return {{}, QStringLiteral("error ") + text}; }

// Decimal, or hexadecimal with "0x"; false when out of [min, max] or not a number.
bool ParseNumber(const QString& text, qint64 min, qint64 max, qint64& value) {
  bool ok = false;
  const qint64 parsed = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                                   : text.toLongLong(&ok, 10);
  if (!ok || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

// A key by number (0..136) or by name, with or without its "kk", in any letter case.
bool ParseKey(const QString& text, int& key) {
  qint64 number = 0;
  if (ParseNumber(text, 0, kKeyboardKeyCount - 1, number)) {
    key = int(number);
    return true;
  }
  for (int candidate = 0; candidate < kKeyboardKeyCount; ++candidate) {
    const QString name = KeyboardKeyName(candidate);
    if (text.compare(name, Qt::CaseInsensitive) == 0 || text.compare(name.mid(2), Qt::CaseInsensitive) == 0) {
      key = candidate;
      return true;
    }
  }
  return false;
}

// Same scheme as ParseKey, for sections: a number first, then each section name whole or without
// its first two characters.
bool ParseSection(const QString& text, int& section) {
  qint64 number = 0;
  if (ParseNumber(text, 0, kKeyboardSectionCount - 1, number)) {
    section = int(number);
    return true;
  }
  for (int candidate = 0; candidate < kKeyboardSectionCount; ++candidate) {
    const QString name = KeyboardSectionName(candidate);
    if (text.compare(name, Qt::CaseInsensitive) == 0 || text.compare(name.mid(2), Qt::CaseInsensitive) == 0) {
      section = candidate;
      return true;
    }
  }
  return false;
}

// A command code by number (0..255) or by name, with or without "KORVA_CMD_".
bool ParseCode(const QString& text, int& code) {
  qint64 number = 0;
  if (ParseNumber(text, 0, 255, number)) {
    code = int(number);
    return true;
  }
  for (int candidate = 0; candidate < 256; ++candidate) {
    const QString name = KeyboardCommandName(candidate);
    if (name.isEmpty()) continue;
    if (text.compare(name, Qt::CaseInsensitive) == 0 ||
        text.compare(name.mid(int(qstrlen("KORVA_CMD_"))), Qt::CaseInsensitive) == 0) {
      code = candidate;
      return true;
    }
  }
  return false;
}

// The text is converted to Latin-1 and decoded by IntelHexTextToBytes, whose result decides
// success.
bool ParseHex(const QString& text, QByteArray& bytes) { return IntelHexTextToBytes(text.toLatin1(), bytes); }

// Fault switches: "on", "off" or a count of commands.
bool ParseFaultSetting(const QString& text, int& count, bool& always) {
  if (text == QLatin1String("on")) {
    count = 0;
    always = true;
    return true;
  }
  if (text == QLatin1String("off")) {
    count = 0;
    always = false;
    return true;
  }
  qint64 number = 0;
  if (!ParseNumber(text, 0, 1000000, number)) return false;
  count = int(number);
  always = false;
  return true;
}

// The number-then-name form used in press, release and tap replies.
QString KeyText(int key) { return QStringLiteral("%1 %2").arg(key).arg(KeyboardKeyName(key)); }

// Microseconds shown as milliseconds with three zero-padded decimals: 1234567 gives "1234.567" and
// 5007 gives "5.007".
QString TimeText(qint64 us) { return QStringLiteral("%1.%2").arg(us / 1000).arg(us % 1000, 3, 10, QLatin1Char('0')); }

// A complete frame text from its bytes (length byte included), with a correct checksum.
QByteArray FrameFromBytes(const QByteArray& bytes) {
  quint8 sum = 0;
  for (char byte : bytes) sum = quint8(sum + quint8(byte));
  return ':' + IntelHexBytesToText(bytes + char(quint8(-sum)));
}

}  // namespace

// Each row holds the command word, its syntax, a one-line help text and the handler. FindCommand
// scans the rows in this order and HelpLines lists them in this order, so adding a command means
// adding a row here and a handler with the same signature.
const TConsoleSimControl::TCommand TConsoleSimControl::kCommands[] = {
    {"help", "help", "this list", &TConsoleSimControl::Help},
    {"status", "status", "one line: port, peer, link, frames received, faults, chaser", &TConsoleSimControl::Status},
    {"state", "state", "everything the console shows: lamps, sections, LCDs, controls, firmware",
     &TConsoleSimControl::State},
    {"light", "light KEY", "the red and green rhythms of one key's lamps", &TConsoleSimControl::Light},
    {"section", "section SECTION", "the rhythm of one section (0..6 or its name)", &TConsoleSimControl::Section},
    {"lcd", "lcd 0|1|2", "what one LCD shows: text, cursor, bitmap, bargraph, stored bitmaps", &TConsoleSimControl::Lcd},
    {"bitmap", "bitmap LCD NUMBER", "the bytes of a stored bitmap, in hex", &TConsoleSimControl::Bitmap},
    {"intensity", "intensity", "the colour intensity of each channel", &TConsoleSimControl::Intensity},
    {"press", "press KEY", "press a key (KEY: 0..136 or its name, e.g. kkTransitionTake or TransitionTake)",
     &TConsoleSimControl::Press},
    {"release", "release KEY", "release a key", &TConsoleSimControl::Release},
    {"tap", "tap KEY", "press then release a key", &TConsoleSimControl::Tap},
    {"tbar", "tbar POS [POS...]", "move the T-bar (0..65535); several positions go out in one write",
     &TConsoleSimControl::TBar},
    {"coder", "coder N DELTA [start]", "turn coder N (0..4) by DELTA (-32768..32767); start: first step of a turn",
     &TConsoleSimControl::Coder},
    {"joystick", "joystick x|y|z RAW | joystick button pressed|released",
     "move a joystick axis (RAW 0..255) or press/release its button", &TConsoleSimControl::Joystick},
    {"error", "error on|off", "set the console's error state and report it to the PC", &TConsoleSimControl::Error},
    {"frame", "frame CODE ADDRESS [DATAHEX]", "send any well-formed frame (CODE: number or name, e.g. GET_DEV)",
     &TConsoleSimControl::Frame},
    {"raw", "raw TEXT", "send TEXT as it is, then CR (a \":\" is put in front when missing)", &TConsoleSimControl::Raw},
    {"bytes", "bytes HEX", "send these bytes exactly, no framing", &TConsoleSimControl::Bytes},
    {"bad", "bad checksum|hex|short|long",
     "send a broken key frame: wrong checksum, non-hex digit, too short, 300 data bytes", &TConsoleSimControl::Bad},
    {"flood", "flood COUNT", "send COUNT bytes of \":\" and hex digits without any CR (up to 16 MiB)",
     &TConsoleSimControl::Flood},
    {"silent", "silent on|off|N [CODE]", "stop answering (every command, or the next N)", &TConsoleSimControl::Silent},
    {"notready", "notready on|off|N [CODE]", "answer NOT_READY instead of carrying out commands", &TConsoleSimControl::NotReady},
    {"nack", "nack on|off|N [CODE]", "answer NACK instead of carrying out commands", &TConsoleSimControl::Nack},
    {"wrongack", "wrongack on|off|N [CODE]", "carry out commands but acknowledge them with another command's code",
     &TConsoleSimControl::WrongAck},
    {"normal", "normal", "end every fault", &TConsoleSimControl::Normal},
    {"chaser", "chaser end | chaser delay MS", "end the light chaser now, or set how long it runs",
     &TConsoleSimControl::Chaser},
    {"reset", "reset", "power cycle: lamps, LCDs and controls back to power-on, faults end, link waits for INIT",
     &TConsoleSimControl::Reset},
    {"firmware", "firmware [refuse on|off]", "the firmware loads taken; refuse every load (rehearse a failed update)",
     &TConsoleSimControl::Firmware},
    {"log", "log [N] | log save PATH | log clear",
     "the time-stamped frames (ms of the monotonic clock, rx = from the PC, tx = to the PC)", &TConsoleSimControl::Log},
    {"wait", "wait MS", "hold this channel's next commands for MS milliseconds (scripts)", &TConsoleSimControl::Wait},
    {"quit", "quit", "end the simulator", &TConsoleSimControl::Quit},
};

// fLinkStatus may be empty, in which case Status leaves that field blank; the simulator is held by
// reference and must outlive this object.
TConsoleSimControl::TConsoleSimControl(TConsoleSimulator& simulator, std::function<QString()> linkStatus)
    : fSimulator(simulator), fLinkStatus(std::move(linkStatus)) {}

// A linear, case-insensitive match on the command word; returns null when no row matches.
const TConsoleSimControl::TCommand* TConsoleSimControl::FindCommand(const QString& name) {
  for (const TCommand& command : kCommands)
    if (name.compare(QLatin1String(command.Name), Qt::CaseInsensitive) == 0) return &command;
  return nullptr;
}

// The negative field width left-aligns the syntax in 44 columns, so the help texts line up unless
// a syntax is longer than that.
QStringList TConsoleSimControl::HelpLines() {
  QStringList lines;
  for (const TCommand& command : kCommands)
    lines << QStringLiteral("%1  %2").arg(QLatin1String(command.Syntax), -44).arg(QLatin1String(command.Help));
  return lines;
}

// The length limit is checked before splitting, so an overlong line is refused whole. Splitting on
// runs of whitespace with empty parts dropped ignores leading blanks, and it means no argument can
// contain a blank. Only the command word ignores case; arguments are passed on as typed, and an
// unknown word is echoed cut to 40 characters.
TConsoleSimReply TConsoleSimControl::Execute(const QString& line) {
  static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
  if (line.size() > kMaxLineLength) return Err(QStringLiteral("line longer than %1 characters").arg(kMaxLineLength));
  QStringList words = line.split(kBlanks, Qt::SkipEmptyParts);
  if (words.isEmpty()) return Err(QStringLiteral("empty command (try help)"));
  const QString name = words.takeFirst();
  const TCommand* command = FindCommand(name);
  if (!command) return Err(QStringLiteral("unknown command \"%1\" (try help)").arg(name.left(40)));
  return (this->*command->Run)(words);
}

// The common answer for commands that send. On failure it gives the simulator's reason; on success
// it gives the time of the simulator's last write, read after the sending call, so for tap that
// time belongs to the release.
TConsoleSimReply TConsoleSimControl::Sent(bool sent, const QString& what, const QString& reason) const {
  if (!sent) return Err(QStringLiteral("%1 not sent: %2").arg(what, reason));
  return Ok(QStringLiteral("%1 at %2").arg(what, TimeText(fSimulator.GetLastWriteUs())));
}

// ---- reports --------------------------------------------------------------------------------

TConsoleSimReply TConsoleSimControl::Help(const QStringList&) {
  TConsoleSimReply reply = Ok(QStringLiteral("help"));
  reply.Details = HelpLines();
  return reply;
}

// One line built from the optional link callback, the link flag, the INIT and frame counters, the
// fault summary and the chaser flag; State reuses it.
TConsoleSimReply TConsoleSimControl::Status(const QStringList&) {
  const TConsoleSimState& state = fSimulator.State();
  return Ok(QStringLiteral("status %1 link=%2 inits=%3 received=%4 %5 chaser=%6")
                .arg(fLinkStatus ? fLinkStatus() : QString())
                .arg(fSimulator.GetLinkOpen() ? QStringLiteral("open") : QStringLiteral("waiting-init"))
                .arg(fSimulator.GetInitCount())
                .arg(fSimulator.GetFramesReceived())
                .arg(fSimulator.DescribeFaults())
                .arg(state.ChaserRunning ? QStringLiteral("running") : QStringLiteral("idle")));
}

TConsoleSimReply TConsoleSimControl::State(const QStringList&) {
  const TConsoleSimState& state = fSimulator.State();
  TConsoleSimReply reply = Ok(QStringLiteral("state"));
  QStringList& out = reply.Details;
  // Drops the three-character "ok " prefix from the status line.
  out << Status({}).Final.mid(3);
  out << (state.ChaserRunning ? QStringLiteral("chaser running, pattern %1, ends %2 ms after it started")
                                    .arg(state.ChaserPattern)
                                    .arg(fSimulator.GetChaserDelayMs())
                              : QStringLiteral("chaser idle (runs %1 ms)").arg(fSimulator.GetChaserDelayMs()));
  out << state.DescribeIntensity();
  // One line per section, then a count of lit keys followed by one line for each lit key.
  for (int section = 0; section < kKeyboardSectionCount; ++section) out << state.DescribeSection(section);
  const QStringList lit = state.DescribeLitKeys();
  out << QStringLiteral("keys lit: %1").arg(lit.size());
  out << lit;
  for (int lcd = 0; lcd < TConsoleSimState::kLcdCount; ++lcd) out << state.DescribeLcd(lcd);
  out << state.DescribeControls();
  // The three-string arg fills %1 to %3 with the hex of Version, Checksum and ID, and the later
  // calls fill %4 onward. Dev and Options are shown as four zero-padded hex digits, so 0x12 reads
  // 0012.
  out << QStringLiteral("firmware version=%1 checksum=%2 id=%3 dev=%4 update=%5.%6 options=%7 error=%8")
             .arg(QString::fromLatin1(IntelHexBytesToText(state.Version)),
                  QString::fromLatin1(IntelHexBytesToText(state.Checksum)),
                  QString::fromLatin1(IntelHexBytesToText(state.ID)))
             .arg(state.Dev, 4, 16, QLatin1Char('0'))
             .arg(state.UpdateMajor)
             .arg(state.UpdateMinor)
             .arg(state.Options, 4, 16, QLatin1Char('0'))
             .arg(state.Error ? QStringLiteral("on") : QStringLiteral("off"));
  return reply;
}

TConsoleSimReply TConsoleSimControl::Light(const QStringList& args) {
  int key = 0;
  // The key is range-checked by ParseKey before the state is asked to describe it.
  if (args.size() != 1 || !ParseKey(args[0], key)) return Err(QStringLiteral("usage: light KEY"));
  return Ok(fSimulator.State().DescribeKeyLight(key));
}

TConsoleSimReply TConsoleSimControl::Section(const QStringList& args) {
  int section = 0;
  if (args.size() != 1 || !ParseSection(args[0], section)) return Err(QStringLiteral("usage: section 0..6|NAME"));
  return Ok(fSimulator.State().DescribeSection(section));
}

TConsoleSimReply TConsoleSimControl::Lcd(const QStringList& args) {
  qint64 index = 0;
  // The range is 0..kLcdCount - 1, although the usage text names 0, 1 and 2.
  if (args.size() != 1 || !ParseNumber(args[0], 0, TConsoleSimState::kLcdCount - 1, index))
    return Err(QStringLiteral("usage: lcd 0|1|2"));
  return Ok(fSimulator.State().DescribeLcd(int(index)));
}

TConsoleSimReply TConsoleSimControl::Bitmap(const QStringList& args) {
  qint64 lcd = 0;
  qint64 number = 0;
  // The LCD index is checked before it indexes Lcds; the bitmap number is looked up in that LCD's
  // stored set.
  if (args.size() != 2 || !ParseNumber(args[0], 0, TConsoleSimState::kLcdCount - 1, lcd) ||
      !ParseNumber(args[1], 0, 255, number))
    return Err(QStringLiteral("usage: bitmap 0|1|2 0..255"));
  const auto& bitmaps = fSimulator.State().Lcds[size_t(lcd)].Bitmaps;
  const auto found = bitmaps.find(int(number));
  // A number never stored is an error, not an empty bitmap.
  if (found == bitmaps.end()) return Err(QStringLiteral("no bitmap %1 stored in LCD %2").arg(number).arg(lcd));
  return Ok(QStringLiteral("bitmap %1 %2 bytes=%3 %4")
                .arg(lcd)
                .arg(number)
                .arg(found->second.size())
                .arg(QString::fromLatin1(IntelHexBytesToText(found->second))));
}

TConsoleSimReply TConsoleSimControl::Intensity(const QStringList&) {
  return Ok(fSimulator.State().DescribeIntensity());
}

// ---- controls -------------------------------------------------------------------------------

TConsoleSimReply TConsoleSimControl::SetKeyCommand(const QStringList& args, bool pressed, const char* verb) {
  int key = 0;
  // Shared by press and release; verb names the command in both the usage text and the reply.
  if (args.size() != 1 || !ParseKey(args[0], key))
    return Err(QStringLiteral("usage: %1 KEY (0..136 or a key name)").arg(QLatin1String(verb)));
  QString reason;
  const bool sent = fSimulator.SetKey(key, pressed, &reason);
  return Sent(sent, QStringLiteral("%1 %2").arg(QLatin1String(verb), KeyText(key)), reason);
}

TConsoleSimReply TConsoleSimControl::Press(const QStringList& args) { return SetKeyCommand(args, true, "press"); }
TConsoleSimReply TConsoleSimControl::Release(const QStringList& args) { return SetKeyCommand(args, false, "release"); }

TConsoleSimReply TConsoleSimControl::Tap(const QStringList& args) {
  int key = 0;
  if (args.size() != 1 || !ParseKey(args[0], key)) return Err(QStringLiteral("usage: tap KEY (0..136 or a key name)"));
  QString reason;
  // Because of &&, the release is tried only when the press went out, and reason holds the message
  // of whichever call failed.
  const bool sent = fSimulator.SetKey(key, true, &reason) && fSimulator.SetKey(key, false, &reason);
  return Sent(sent, QStringLiteral("tap %1").arg(KeyText(key)), reason);
}

TConsoleSimReply TConsoleSimControl::TBar(const QStringList& args) {
  // Between 1 and kMaxTBarBatch positions are accepted.
  if (args.isEmpty() || args.size() > kMaxTBarBatch)
    return Err(QStringLiteral("usage: tbar POS [POS...] (1 to %1 positions, 0..65535)").arg(kMaxTBarBatch));
  QList<quint16> positions;
  // Every position is parsed before anything is sent, so one bad value sends nothing; the bad word
  // is echoed cut to 20 characters.
  for (const QString& arg : args) {
    qint64 position = 0;
    if (!ParseNumber(arg, 0, 65535, position)) return Err(QStringLiteral("T-bar position \"%1\" is not 0..65535").arg(arg.left(20)));
    positions << quint16(position);
  }
  QString reason;
  const bool sent = fSimulator.MoveTBar(positions, &reason);
  return Sent(sent, QStringLiteral("tbar %1").arg(args.join(QLatin1Char(' '))), reason);
}

TConsoleSimReply TConsoleSimControl::Coder(const QStringList& args) {
  qint64 coder = 0;
  qint64 delta = 0;
  // A third word must be exactly "start"; any other third word fails the usage check below.
  const bool start = args.size() == 3 && args[2] == QLatin1String("start");
  if ((args.size() != 2 && !start) || !ParseNumber(args[0], 0, TConsoleSimState::kCoderCount - 1, coder) ||
      !ParseNumber(args[1], -32768, 32767, delta))
    return Err(QStringLiteral("usage: coder 0..4 -32768..32767 [start]"));
  QString reason;
  const bool sent = fSimulator.TurnCoder(int(coder), qint16(delta), start, &reason);
  return Sent(sent, QStringLiteral("coder %1 %2%3").arg(coder).arg(delta).arg(start ? QStringLiteral(" start") : QString()),
              reason);
}

TConsoleSimReply TConsoleSimControl::Joystick(const QStringList& args) {
  const TConsoleSimReply usage = Err(QStringLiteral("usage: joystick x|y|z 0..255 | joystick button pressed|released"));
  if (args.size() != 2) return usage;
  const QString what = args[0].toLower();
  QString reason;
  if (what == QLatin1String("button")) {
    const QString state = args[1].toLower();
    bool pressed = false;
    // Button states accept pressed, press or 1 and released, release or 0, in any letter case.
    if (state == QLatin1String("pressed") || state == QLatin1String("press") || state == QLatin1String("1"))
      pressed = true;
    else if (state != QLatin1String("released") && state != QLatin1String("release") && state != QLatin1String("0"))
      return usage;
    const bool sent = fSimulator.SetJoystickButton(pressed, &reason);
    return Sent(sent, QStringLiteral("joystick button %1").arg(pressed ? "pressed" : "released"), reason);
  }
  static const QStringList kAxes = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
  // indexOf gives -1 for anything but x, y or z, and then a number 0..2 is tried instead.
  qint64 axis = kAxes.indexOf(what);
  if (axis < 0 && !ParseNumber(what, 0, 2, axis)) return usage;
  qint64 position = 0;
  if (!ParseNumber(args[1], 0, 255, position)) return usage;
  const bool sent = fSimulator.MoveJoystickAxis(int(axis), quint8(position), &reason);
  // The axis is always named by its letter, so "joystick 1 128" answers "joystick y 128".
  return Sent(sent, QStringLiteral("joystick %1 %2").arg(kAxes[axis]).arg(position), reason);
}

TConsoleSimReply TConsoleSimControl::Error(const QStringList& args) {
  if (args.size() != 1 || (args[0] != QLatin1String("on") && args[0] != QLatin1String("off")))
    return Err(QStringLiteral("usage: error on|off"));
  const bool error = args[0] == QLatin1String("on");
  // The state flag is set before the frame goes out, so it stays changed even when sending fails;
  // "on" and "off" must be lower case.
  fSimulator.State().Error = error;
  QString reason;
  const bool sent = fSimulator.SendFrame(KORVA_CMD_GET_ERROR, 0xFFFF, QByteArray(1, char(error ? 1 : 0)), &reason);
  return Sent(sent, QStringLiteral("error %1").arg(args[0]), reason);
}

// ---- frames ---------------------------------------------------------------------------------

TConsoleSimReply TConsoleSimControl::Frame(const QStringList& args) {
  int code = 0;
  qint64 address = 0;
  QByteArray data;
  // CODE accepts any number 0..255, named or not; without DATAHEX the frame carries no data.
  if (args.size() < 2 || args.size() > 3 || !ParseCode(args[0], code) || !ParseNumber(args[1], 0, 65535, address) ||
      (args.size() == 3 && !ParseHex(args[2], data)))
    return Err(QStringLiteral("usage: frame CODE ADDRESS [DATAHEX] (CODE 0..255 or a command name, ADDRESS 0..65535)"));
  QString reason;
  const bool sent = fSimulator.SendFrame(quint8(code), quint16(address), data, &reason);
  // Echoes the frame text that IntelHexCmdEncode gives for the same code, address and data.
  return Sent(sent, QStringLiteral("frame %1").arg(QString::fromLatin1(IntelHexCmdEncode(quint8(code), quint16(address), data))),
              reason);
}

TConsoleSimReply TConsoleSimControl::Raw(const QStringList& args) {
  // Because Execute splits on blanks, TEXT is always one word.
  if (args.size() != 1) return Err(QStringLiteral("usage: raw TEXT (no blanks)"));
  QByteArray text = args[0].toLatin1();
  if (!text.startsWith(':')) text.prepend(':');
  QString reason;
  const bool sent = fSimulator.SendBytes(text + '\r', QString::fromLatin1(text) + QStringLiteral(" (raw)"), &reason);
  // The count includes the added colon and the CR, so "raw 0102" sends ":0102" and CR, 6 bytes.
  return Sent(sent, QStringLiteral("raw %1 bytes").arg(text.size() + 1), reason);
}

TConsoleSimReply TConsoleSimControl::Bytes(const QStringList& args) {
  QByteArray bytes;
  // Unlike raw and frame, nothing is added: no colon, no CR, no checksum; an empty byte string is
  // refused.
  if (args.size() != 1 || !ParseHex(args[0], bytes) || bytes.isEmpty())
    return Err(QStringLiteral("usage: bytes HEX (pairs of hex digits, no blanks)"));
  QString reason;
  const bool sent = fSimulator.SendBytes(
      bytes, QStringLiteral("bytes %1 (%2 bytes)").arg(args[0].left(64)).arg(bytes.size()), &reason);
  return Sent(sent, QStringLiteral("bytes %1").arg(bytes.size()), reason);
}

TConsoleSimReply TConsoleSimControl::Bad(const QStringList& args) {
  // Any argument count other than one leaves kind empty, which reaches the usage error. Every kind
  // starts from a well-formed one-byte key event for kkSettingsHome and breaks it one way.
  const QString kind = args.size() == 1 ? args[0].toLower() : QString();
  // A press of kkSettingsHome, broken in the way asked for.
  QByteArray frame = IntelHexCmdEncode(KORVA_CMD_EVENT_KB, kkSettingsHome, QByteArray(1, char(1)));
  if (kind == QLatin1String("checksum")) {
    // Changes the last character of the text: '0' becomes '1' and anything else becomes '0', so it
    // always differs.
    frame.back() = frame.back() == '0' ? '1' : '0';
  } else if (kind == QLatin1String("hex")) {
    // Index 3 lies among the hex digits after the colon, and 'G' is not a hex digit.
    frame[3] = 'G';
  } else if (kind == QLatin1String("short")) {
    frame = ":0000";
  } else if (kind == QLatin1String("long")) {
    // 300 data bytes behind a length byte that can only say 300 mod 256.
    QByteArray bytes;
    // 300 & 0xFF is 44, so the length byte claims 44 while 300 data bytes follow. FrameFromBytes
    // still gives a correct checksum, so only the length disagrees.
    bytes += char(300 & 0xFF);
    bytes += char(0);
    bytes += char(kkSettingsHome);
    bytes += char(KORVA_CMD_EVENT_KB);
    bytes += QByteArray(300, char(1));
    frame = FrameFromBytes(bytes);
  } else {
    return Err(QStringLiteral("usage: bad checksum|hex|short|long"));
  }
  QString reason;
  // Every kind is sent with a CR, and the log label keeps the first 80 characters of the text.
  const bool sent = fSimulator.SendBytes(frame + '\r', QStringLiteral("%1 (bad %2)").arg(QString::fromLatin1(frame.left(80)), kind),
                                         &reason);
  return Sent(sent, QStringLiteral("bad %1").arg(kind), reason);
}

TConsoleSimReply TConsoleSimControl::Flood(const QStringList& args) {
  qint64 count = 0;
  // The count is capped at kMaxFloodBytes before the buffer is allocated.
  if (args.size() != 1 || !ParseNumber(args[0], 1, kMaxFloodBytes, count))
    return Err(QStringLiteral("usage: flood 1..%1").arg(kMaxFloodBytes));
  static const char kDigits[] = "0123456789ABCDEF";
  QByteArray bytes(count, Qt::Uninitialized);
  bytes[0] = ':';
  // Digits are chosen by position (i % 16), so byte 1 is '1' and byte 16 is '0'; a count of 1
  // sends only the colon, and no CR is ever added.
  for (qint64 i = 1; i < count; ++i) bytes[i] = kDigits[i % 16];
  QString reason;
  const bool sent = fSimulator.SendBytes(bytes, QStringLiteral("flood (%1 bytes without CR)").arg(count), &reason);
  return Sent(sent, QStringLiteral("flood %1").arg(count), reason);
}

// ---- faults, chaser, power ----------------------------------------------------------------

TConsoleSimReply TConsoleSimControl::FaultCommand(const QStringList& args, int kind, const char* name) {
  // Shared by the four fault commands: kind arrives as an int and is cast back to
  // TConsoleSimFaultKind, and code stays -1 when no CODE word is given.
  int count = 0;
  bool always = false;
  int code = -1;
  if (args.isEmpty() || args.size() > 2 || !ParseFaultSetting(args[0], count, always) ||
      (args.size() == 2 && !ParseCode(args[1], code)))
    return Err(QStringLiteral("usage: %1 on|off|N [CODE]").arg(QLatin1String(name)));
  fSimulator.SetFault(TConsoleSimFaultKind(kind), count, always, code);
  // The reply shows the summary of all faults after the change, not only the one just set.
  return Ok(QStringLiteral("faults %1").arg(fSimulator.DescribeFaults()));
}

TConsoleSimReply TConsoleSimControl::Silent(const QStringList& args) {
  return FaultCommand(args, int(TConsoleSimFaultKind::Silent), "silent");
}
TConsoleSimReply TConsoleSimControl::NotReady(const QStringList& args) {
  return FaultCommand(args, int(TConsoleSimFaultKind::NotReady), "notready");
}
TConsoleSimReply TConsoleSimControl::Nack(const QStringList& args) {
  return FaultCommand(args, int(TConsoleSimFaultKind::Nack), "nack");
}
TConsoleSimReply TConsoleSimControl::WrongAck(const QStringList& args) {
  return FaultCommand(args, int(TConsoleSimFaultKind::WrongAck), "wrongack");
}

TConsoleSimReply TConsoleSimControl::Normal(const QStringList&) {
  fSimulator.ClearFaults();
  return Ok(QStringLiteral("faults %1").arg(fSimulator.DescribeFaults()));
}

TConsoleSimReply TConsoleSimControl::Chaser(const QStringList& args) {
  if (args.size() == 1 && args[0] == QLatin1String("end")) {
    // "end" is an error when EndChaser reports that no chaser was running.
    if (!fSimulator.EndChaser()) return Err(QStringLiteral("no chaser running"));
    return Ok(QStringLiteral("chaser ended"));
  }
  qint64 ms = 0;
  // The delay shares its upper limit with wait.
  if (args.size() == 2 && args[0] == QLatin1String("delay") && ParseNumber(args[1], 0, kMaxWaitMs, ms)) {
    fSimulator.SetChaserDelayMs(int(ms));
    return Ok(QStringLiteral("chaser delay %1").arg(ms));
  }
  return Err(QStringLiteral("usage: chaser end | chaser delay 0..%1").arg(kMaxWaitMs));
}

TConsoleSimReply TConsoleSimControl::Reset(const QStringList&) {
  fSimulator.PowerCycle();
  return Ok(QStringLiteral("reset"));
}

TConsoleSimReply TConsoleSimControl::Firmware(const QStringList& args) {
  TConsoleSimFirmware& firmware = fSimulator.Firmware();
  // With no arguments it only reports; "refuse on" or "refuse off" changes the flag first and then
  // reports.
  if (args.size() == 2 && args[0] == QLatin1String("refuse") && (args[1] == QLatin1String("on") || args[1] == QLatin1String("off")))
    firmware.SetRefuse(args[1] == QLatin1String("on"));
  else if (!args.isEmpty())
    return Err(QStringLiteral("usage: firmware [refuse on|off]"));
  // Version and checksum are shown as upper-case hex of their bytes, alongside the count of loads
  // taken.
  return Ok(QStringLiteral("firmware version=%1 checksum=%2 loads=%3 refuse=%4")
                .arg(QString::fromLatin1(fSimulator.State().Version.toHex().toUpper()),
                     QString::fromLatin1(fSimulator.State().Checksum.toHex().toUpper()))
                .arg(firmware.GetLoadsTaken())
                .arg(firmware.GetRefuse() ? QStringLiteral("on") : QStringLiteral("off")));
}

TConsoleSimReply TConsoleSimControl::Log(const QStringList& args) {
  TConsoleSimFrameLog& log = fSimulator.Log();
  // save and clear are checked first, so a count is only parsed when neither matches; "log save"
  // without a path reaches the usage error.
  if (args.size() == 2 && args[0] == QLatin1String("save")) {
    QString error;
    if (!log.Save(args[1], &error)) return Err(QStringLiteral("cannot save the log: %1").arg(error));
    return Ok(QStringLiteral("log saved %1 entries").arg(log.Size()));
  }
  if (args.size() == 1 && args[0] == QLatin1String("clear")) {
    log.Clear();
    return Ok(QStringLiteral("log cleared"));
  }
  // Without N the count stays -1 when passed to Lines; N may be 0..kMaxEntries.
  qint64 count = -1;
  if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], 0, qint64(TConsoleSimFrameLog::kMaxEntries), count)))
    return Err(QStringLiteral("usage: log [N] | log save PATH | log clear"));
  TConsoleSimReply reply;
  reply.Details = log.Lines(count);
  // The final line is built here with its own "ok " so that it can report both the lines shown and
  // the entries dropped.
  reply.Final = QStringLiteral("ok log %1 entries (%2 older ones dropped)").arg(reply.Details.size()).arg(log.DroppedEntries());
  return reply;
}

TConsoleSimReply TConsoleSimControl::Wait(const QStringList& args) {
  qint64 ms = 0;
  if (args.size() != 1 || !ParseNumber(args[0], 0, kMaxWaitMs, ms))
    return Err(QStringLiteral("usage: wait 0..%1").arg(kMaxWaitMs));
  // The handler does not wait itself; it only returns the delay in WaitMs for the caller to
  // honour.
  TConsoleSimReply reply = Ok(QStringLiteral("wait %1").arg(ms));
  reply.WaitMs = int(ms);
  return reply;
}

TConsoleSimReply TConsoleSimControl::Quit(const QStringList&) {
  TConsoleSimReply reply = Ok(QStringLiteral("quit"));
  // Only flags the reply; ending the simulator is left to whoever reads Quit.
  reply.Quit = true;
  return reply;
}
