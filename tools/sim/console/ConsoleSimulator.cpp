/*
 * Plays the console end of the serial link. Receive cuts incoming bytes into frames with fReader
 * and logs any text between frames as junk. HandleFrame decodes each frame and checks, in this
 * order, the silent, NOT_READY, NACK and wrong-ACK faults around Execute. Execute hands
 * firmware-update commands to fFirmware, answers requests from fState, and passes display commands
 * to TConsoleSimState::ApplyDisplayCommand; its answer frames go out ahead of the ACK in one
 * write. Operator actions send event frames through WriteFrames, which makes a single writer call
 * per batch and logs each frame, while PowerCycle resets state, faults and reader and closes the
 * link until the next INIT.
 */
#include "ConsoleSimulator.h"

namespace {

// Two bytes, high byte first. (Beware QByteArray{a, b}: that is b repeated a times.)
QByteArray Bytes(quint8 first, quint8 second) {
  // The buffer is created uninitialised and both bytes are then set.
  QByteArray bytes(2, Qt::Uninitialized);
  bytes[0] = char(first);
  bytes[1] = char(second);
  return bytes;
}

// 0x1234 gives the bytes 0x12, 0x34.
QByteArray Word(quint16 value) { return Bytes(quint8(value >> 8), quint8(value & 0xFF)); }

QString CommandName(int code) {
  const QString name = KeyboardCommandName(code);
  // Codes without a name are shown by number, such as "code 200".
  return name.isEmpty() ? QStringLiteral("code %1").arg(code) : name;
}

// Any other code than the one acknowledged: an acknowledgement garbled on the way.
quint8 OtherCode(quint8 code) { return code == KORVA_CMD_SCREEN_CLEAR ? quint8(KORVA_CMD_INIT) : quint8(code + 1); }

}  // namespace

QString TConsoleSimFault::Describe() const {
  // "off" once a counted fault is used up; otherwise "on" or the count left, plus the code when
  // one is set, such as "3(KORVA_CMD_NACK)".
  if (!Always && Remaining <= 0) return QStringLiteral("off");
  const QString amount = Always ? QStringLiteral("on") : QString::number(Remaining);
  return Code < 0 ? amount : amount + QStringLiteral("(%1)").arg(CommandName(Code));
}

TConsoleSimulator::TConsoleSimulator(QObject* parent) : QObject(parent) {
  // A single shot, so each CHENILLARD gives one end report; a second CHENILLARD before the timeout
  // restarts the wait.
  fChaserTimer.setSingleShot(true);
  connect(&fChaserTimer, &QTimer::timeout, this, [this] { EndChaser(); });
}

QString TConsoleSimulator::DescribeCommand(const TIntelHexCommand& command) {
  QString text = CommandName(command.CommandType) + QStringLiteral(" @%1").arg(command.Address);
  // Data bytes are appended in the text form IntelHexBytesToText gives.
  if (!command.Data.isEmpty()) text += QLatin1Char(' ') + QString::fromLatin1(IntelHexBytesToText(command.Data));
  return text;
}

// ---- reception --------------------------------------------------------------------------

void TConsoleSimulator::Receive(QByteArrayView bytes) {
  fReader.Append(bytes);
  QByteArray frame;
  for (;;) {
    const QByteArrayView pending = fReader.Pending();
    // The pending size, a sample of its start and the dropped count are taken before each
    // NextFrame so that the bytes consumed besides the frame can be measured afterwards.
    const qsizetype pendingBefore = pending.size();
    // At most 48 bytes are kept, so a junk report shows no more than that.
    const QByteArray sample = pending.first(qMin<qsizetype>(pending.size(), 48)).toByteArray();
    const qint64 droppedBefore = fReader.DroppedBytes();
    if (!fReader.NextFrame(frame)) {
      // The reader keeps at most one frame's worth of unterminated text.
      LogJunk(fReader.DroppedBytes() - droppedBefore, sample);
      return;
    }
    // Whatever was consumed besides the frame and its CR was text between frames.
    LogJunk(pendingBefore - fReader.Pending().size() - frame.size() - 1, sample);
    HandleFrame(frame);
  }
}

void TConsoleSimulator::ForgetPartialFrame() { fReader.Clear(); }

void TConsoleSimulator::LogJunk(qint64 count, const QByteArray& sample) {
  if (count <= 0) return;
  // The first count bytes of the sample, capped at the sample's 48.
  const QByteArray head = sample.first(qMin<qsizetype>(sample.size(), count));
  // The LF that ends each of the PC's frames is not junk.
  bool onlyLineEnds = true;
  for (char c : head) onlyLineEnds = onlyLineEnds && (c == '\r' || c == '\n');
  // Junk is silenced only when all of it fits in the sample and is CR or LF; a longer run is
  // logged even if its start is line ends.
  if (onlyLineEnds && count <= head.size()) return;
  fLog.Add(TConsoleSimDirection::Received, QStringLiteral("junk"),
           QStringLiteral("%1 bytes discarded, starting \"%2\"").arg(count).arg(ConsoleSimEscape(head)));
}

void TConsoleSimulator::HandleFrame(const QByteArray& text) {
  // Garbled and silenced frames are counted too.
  ++fFramesReceived;
  const QString frameText = QString::fromLatin1(text);
  TIntelHexCommand command;
  const TIntelHexDecodeResult result = IntelHexCmdDecode(text, command);

  // A garbled frame has code -1, which only a fault with no code (Code < 0) matches.
  const int code = result == TIntelHexDecodeResult::Ok ? command.CommandType : -1;
  // Silence is checked first, so it swallows garbled frames as well: no reply at all, not even a
  // NACK.
  if (fSilent.AppliesTo(code)) {
    fSilent.Consume();
    const QString meaning = result == TIntelHexDecodeResult::Ok ? DescribeCommand(command)
                                                                : QString::fromLatin1(IntelHexDecodeResultText(result));
    fLog.Add(TConsoleSimDirection::Received, frameText, meaning + QStringLiteral(" -> silent"));
    return;
  }
  if (result != TIntelHexDecodeResult::Ok) {
    // A garbled frame is refused so that the PC sends it again.
    fFirmware.SpoilLoad();
    fLog.Add(TConsoleSimDirection::Received, frameText,
             QStringLiteral("bad frame (%1) -> NACK").arg(QLatin1String(IntelHexDecodeResultText(result))));
    // This NACK has address 0 and no data, unlike the fault NACK below, which names the refused
    // code.
    WriteFrames({MakeFrame(KORVA_CMD_NACK, 0, {})}, nullptr);
    return;
  }

  const QString meaning = DescribeCommand(command);
  // One byte holding the refused command's code, carried by both the NOT_READY and the NACK reply.
  const QByteArray refused(1, char(command.CommandType));
  // NOT_READY is checked before NACK; when both apply, only the NOT_READY fault is used up.
  if (fNotReady.AppliesTo(code)) {
    fNotReady.Consume();
    fLog.Add(TConsoleSimDirection::Received, frameText, meaning + QStringLiteral(" -> NOT_READY"));
    WriteFrames({MakeFrame(KORVA_CMD_NOT_READY, command.Address, refused)}, nullptr);
    return;
  }
  if (fNack.AppliesTo(code)) {
    fNack.Consume();
    fLog.Add(TConsoleSimDirection::Received, frameText, meaning + QStringLiteral(" -> NACK"));
    WriteFrames({MakeFrame(KORVA_CMD_NACK, command.Address, refused)}, nullptr);
    return;
  }

  QList<TOutFrame> answers;
  // The command runs before the wrong-ACK fault is checked, so a wrongly named acknowledgement
  // still follows a command that was carried out.
  const QString ignored = Execute(command, answers);
  quint8 acknowledged = command.CommandType;
  QString outcome = QStringLiteral(" -> ACK");
  if (fWrongAck.AppliesTo(code)) {
    fWrongAck.Consume();
    acknowledged = OtherCode(command.CommandType);
    outcome = QStringLiteral(" -> ACK naming %1").arg(CommandName(acknowledged));
  }
  if (!ignored.isEmpty()) outcome += QStringLiteral(" (ignored: %1)").arg(ignored);
  fLog.Add(TConsoleSimDirection::Received, frameText, meaning + outcome);

  // The answer goes out before the acknowledgement that lets the PC move on.
  answers << MakeFrame(KORVA_CMD_ACK, command.Address, QByteArray(1, char(acknowledged)));
  // Answers and ACK leave in one writer call.
  WriteFrames(answers, nullptr);
  // Emitted for every command that was not ignored, requests included; watchers compare the state
  // themselves.
  if (ignored.isEmpty()) emit StateChanged();
}

QString TConsoleSimulator::Execute(const TIntelHexCommand& command, QList<TOutFrame>& answers) {
  const int address = command.Address;
  // Codes the firmware handles are taken there before the switch below sees them.
  if (fFirmware.Handles(command.CommandType)) {
    bool ended = false, accepted = false;
    QByteArray version, checksum;
    const QString ignored = fFirmware.Execute(command, ended, accepted, version, checksum);
    if (ended) {
      // The end frame carries 1 for an accepted load and 0 for a refused one, and is queued ahead
      // of the ACK.
      answers << MakeFrame(kSimFirmwareEnd, 0, QByteArray(1, char(accepted ? 1 : 0)));
      if (accepted) {
        // The new firmware starts as after power-up: it waits for INIT.
        PowerCycle();
        fState.Version = version;
        fState.Checksum = checksum;
      }
    }
    return ignored;
  }
  switch (command.CommandType) {
    case KORVA_CMD_INIT:
      // INIT gets no answer besides the ACK.
      fLinkOpen = true;
      ++fInitCount;
      return {};
    case KORVA_CMD_CHECKSUM:
      answers << MakeFrame(KORVA_CMD_CHECKSUM, 0, fState.Checksum);
      return {};
    case KORVA_CMD_VERSION:
      answers << MakeFrame(KORVA_CMD_VERSION, 0, fState.Version);
      return {};
    case KORVA_CMD_GET_ID:
      answers << MakeFrame(KORVA_CMD_GET_ID, 0, fState.ID);
      return {};
    case KORVA_CMD_GET_ERROR:
      // Unlike the other requests, this answer goes to address 0xFFFF.
      answers << MakeFrame(KORVA_CMD_GET_ERROR, 0xFFFF, QByteArray(1, char(fState.Error ? 1 : 0)));
      return {};
    case KORVA_CMD_GET_DEV:
      answers << MakeFrame(KORVA_CMD_GET_DEV, 0, Word(fState.Dev));
      return {};
    case KORVA_CMD_GET_UPDATE_VERSION:
      answers << MakeFrame(KORVA_CMD_GET_UPDATE_VERSION, 0,
                           Bytes(fState.UpdateMajor, fState.UpdateMinor));
      return {};
    case KORVA_CMD_GET_OPTIONS_VERSION:
      answers << MakeFrame(KORVA_CMD_GET_OPTIONS_VERSION, 0, Word(fState.Options));
      return {};
    case KORVA_CMD_EVENT_TBAR:
      // The answer carries the current position.
      if (address >= TConsoleSimState::kTBarCount) return QStringLiteral("no T-bar %1").arg(address);
      answers << MakeFrame(KORVA_CMD_EVENT_TBAR, quint16(address), Word(fState.TBarPosition));
      return {};
    case KORVA_CMD_EVENT_JOYSTICK_AXIS:
      if (address >= TConsoleSimState::kJoystickAxisCount) return QStringLiteral("no joystick axis %1").arg(address);
      answers << MakeFrame(KORVA_CMD_EVENT_JOYSTICK_AXIS, quint16(address),
                           QByteArray(1, char(fState.JoystickAxes[size_t(address)])));
      return {};
    case KORVA_CMD_CHENILLARD:
      fState.ChaserRunning = true;
      // The pattern is the first data byte, 0 when there is none.
      fState.ChaserPattern = command.Data.isEmpty() ? 0 : quint8(command.Data[0]);
      // A negative delay is treated as 0.
      fChaserTimer.start(qMax(0, fChaserDelayMs));
      return {};
    case KORVA_CMD_EVENT_KB:
    case KORVA_CMD_EVENT_JOYSTICK_BUTTON:
    case KORVA_CMD_EVENT_CODER_START:
    case KORVA_CMD_EVENT_CODER:
    case KORVA_CMD_NOT_READY:
    case KORVA_CMD_NACK:
    case KORVA_CMD_ACK:
      // Returning a reason keeps the ACK but marks it "(ignored: ...)" in the log and emits no
      // StateChanged.
      return QStringLiteral("the console sends this, it does not take it");
    case KORVA_CMD_LED_RYTHM:
    case KORVA_CMD_LED_LEVEL:
    case KORVA_CMD_SEND_LCD:
    case KORVA_CMD_SCREEN_CLEAR:
      return QStringLiteral("not used by this firmware");
    case KORVA_CMD_KEY_LIGHT:
    case KORVA_CMD_SECTION:
    case KORVA_CMD_COLOR_INTENSITY:
    case KORVA_CMD_STRING_CURSOR:
    case KORVA_CMD_STRING_DISPLAY:
    case KORVA_CMD_BARGRAPH_TYPE:
    case KORVA_CMD_BARGRAPH_VALUE:
    case KORVA_CMD_BITMAP_LOAD_SIZE:
    case KORVA_CMD_BITMAP_LOAD:
    case KORVA_CMD_BITMAP_DISPLAY:
      return fState.ApplyDisplayCommand(command);
    default:
      // Unknown codes are still acknowledged.
      return QStringLiteral("unknown command");
  }
}

// ---- sending ------------------------------------------------------------------------------

TConsoleSimulator::TOutFrame TConsoleSimulator::MakeFrame(quint8 code, quint16 address, QByteArrayView data) const {
  TIntelHexCommand command;
  command.CommandType = code;
  command.Address = address;
  command.Data = data.toByteArray();
  // DataSize is narrowed to 8 bits; SendFrame checks the length against kIntelHexMaxDataSize
  // before calling this.
  command.DataSize = quint8(data.size());
  return {IntelHexCmdEncode(code, address, data), DescribeCommand(command)};
}

bool TConsoleSimulator::WriteFrames(const QList<TOutFrame>& frames, QString* reason) {
  QByteArray bytes;
  // Each frame gets its CR, and the whole batch is one buffer for a single writer call.
  for (const TOutFrame& frame : frames) bytes += frame.Text + '\r';
  QString why;
  // Stamped as the bytes are handed over: the PC may act on them before write() returns here.
  const qint64 writeUs = TConsoleSimFrameLog::NowUs();
  // Without a writer nothing is sent and the reason is "no link".
  const bool sent = fWriter ? fWriter(bytes, &why) : (why = QStringLiteral("no link"), false);
  for (const TOutFrame& frame : frames) {
    fLog.Add(TConsoleSimDirection::Sent, QString::fromLatin1(frame.Text),
             sent ? frame.Note : frame.Note + QStringLiteral(" (not sent: %1)").arg(why), writeUs);
  }
  // Only successful writes move the last write time.
  if (sent) fLastWriteUs = writeUs;
  if (!sent && reason) *reason = why;
  return sent;
}

bool TConsoleSimulator::SendBytes(const QByteArray& bytes, const QString& description, QString* reason) {
  QString why;
  const qint64 writeUs = TConsoleSimFrameLog::NowUs();
  const bool sent = fWriter ? fWriter(bytes, &why) : (why = QStringLiteral("no link"), false);
  // The caller's description stands in the log as the frame text; the note stays empty when the
  // bytes went out.
  fLog.Add(TConsoleSimDirection::Sent, description, sent ? QString() : QStringLiteral("(not sent: %1)").arg(why), writeUs);
  if (sent) fLastWriteUs = writeUs;
  if (!sent && reason) *reason = why;
  return sent;
}

bool TConsoleSimulator::SendFrame(quint8 code, quint16 address, QByteArrayView data, QString* reason) {
  // Checked before MakeFrame, which would narrow a longer length to 8 bits.
  if (data.size() > kIntelHexMaxDataSize) {
    if (reason) *reason = QStringLiteral("a frame carries at most %1 data bytes").arg(kIntelHexMaxDataSize);
    return false;
  }
  return WriteFrames({MakeFrame(code, address, data)}, reason);
}

bool TConsoleSimulator::SetKey(int key, bool pressed, QString* reason) {
  if (key < 0 || key >= kKeyboardKeyCount) {
    if (reason) *reason = QStringLiteral("no key %1").arg(key);
    return false;
  }
  // The state and StateChanged come before the write, so they hold even when sending fails.
  fState.KeyPressed[size_t(key)] = pressed;
  emit StateChanged();
  return WriteFrames({MakeFrame(KORVA_CMD_EVENT_KB, quint16(key), QByteArray(1, char(pressed ? 1 : 0)))}, reason);
}

bool TConsoleSimulator::MoveTBar(const QList<quint16>& positions, QString* reason) {
  QList<TOutFrame> frames;
  for (quint16 position : positions) {
    // Each position becomes one frame, and the last one stays as the T-bar's position. An empty
    // list still makes a writer call with no bytes.
    fState.TBarPosition = position;
    frames << MakeFrame(KORVA_CMD_EVENT_TBAR, 0, Word(position));
  }
  if (!positions.isEmpty()) emit StateChanged();
  return WriteFrames(frames, reason);
}

bool TConsoleSimulator::TurnCoder(int coder, qint16 delta, bool start, QString* reason) {
  const quint8 code = start ? KORVA_CMD_EVENT_CODER_START : KORVA_CMD_EVENT_CODER;
  // The delta goes out as a two's complement word: -1 gives FF FF. No state is kept for coders.
  return WriteFrames({MakeFrame(code, quint16(coder), Word(quint16(delta)))}, reason);
}

bool TConsoleSimulator::MoveJoystickAxis(int axis, quint8 position, QString* reason) {
  if (axis < 0 || axis >= TConsoleSimState::kJoystickAxisCount) {
    if (reason) *reason = QStringLiteral("no joystick axis %1").arg(axis);
    return false;
  }
  fState.JoystickAxes[size_t(axis)] = position;
  emit StateChanged();
  return WriteFrames({MakeFrame(KORVA_CMD_EVENT_JOYSTICK_AXIS, quint16(axis), QByteArray(1, char(position)))}, reason);
}

bool TConsoleSimulator::SetJoystickButton(bool pressed, QString* reason) {
  fState.JoystickButton = pressed;
  emit StateChanged();
  return WriteFrames({MakeFrame(KORVA_CMD_EVENT_JOYSTICK_BUTTON, 0, QByteArray(1, char(pressed ? 1 : 0)))}, reason);
}

bool TConsoleSimulator::EndChaser() {
  // Stopping first means a manual end also cancels the pending timeout; a call from the timer
  // finds it already stopped.
  fChaserTimer.stop();
  if (!fState.ChaserRunning) return false;
  fState.ChaserRunning = false;
  emit StateChanged();
  // A CHENILLARD frame with no data is the end report.
  WriteFrames({MakeFrame(KORVA_CMD_CHENILLARD, 0, {})}, nullptr);
  return true;
}

// ---- faults and power -----------------------------------------------------------------------

TConsoleSimFault& TConsoleSimulator::Fault(TConsoleSimFaultKind kind) {
  switch (kind) {
    case TConsoleSimFaultKind::Silent: return fSilent;
    case TConsoleSimFaultKind::NotReady: return fNotReady;
    case TConsoleSimFaultKind::Nack: return fNack;
    case TConsoleSimFaultKind::WrongAck: return fWrongAck;
  }
  // Reached only for a value outside the enum.
  return fSilent;
}

void TConsoleSimulator::SetFault(TConsoleSimFaultKind kind, int remaining, bool always, int code) {
  // A negative count is taken as 0.
  Fault(kind) = {qMax(0, remaining), always, code};
}

// All four return to their defaults: off, any code.
void TConsoleSimulator::ClearFaults() { fSilent = fNotReady = fNack = fWrongAck = {}; }

QString TConsoleSimulator::DescribeFaults() const {
  return QStringLiteral("silent=%1 notready=%2 nack=%3 wrongack=%4")
      .arg(fSilent.Describe(), fNotReady.Describe(), fNack.Describe(), fWrongAck.Describe());
}

void TConsoleSimulator::PowerCycle() {
  // Stopped so that a chaser from before the cycle cannot report afterwards.
  fChaserTimer.stop();
  fState.PowerOn();
  ClearFaults();
  // A partly received frame is dropped; the frame counters, the log and the firmware object are
  // kept.
  fReader.Clear();
  fLinkOpen = false;
  emit StateChanged();
}
