/*
 * Drives the console over a byte transport. Commands wait in a queue, and only the head is on the
 * wire: SendNextCommand writes it as an Intel-hex command frame ending in CRLF. Bytes from the
 * transport reach OnReceive and are split into frames. Each decoded frame is first offered to
 * CheckForAcknowledge, which pops or resends the head. The other frames become pending events that
 * DispatchPendingEvents hands to the key, T-bar, coder and joystick objects or stores as console
 * information. OnTimerUpdate resends a head left unanswered, and lamp requests refused while the
 * link is down are replayed by the next successful Init.
 */
#include "KeyboardDriverHard.h"

#include "ComPort2.h"
#include "LogCommander.h"
#include "LogUnit.h"
#include "kvClock.h"
#include "kvTimer.h"

namespace {

// Soft cap on the logged text. An escape adds four characters, so the result can pass 200 by up to
// three before the loop stops.
constexpr int kMaxLoggedChars = 200;

// Received text as it may be logged: control characters escaped, length bounded.
QString EscapeForLog(QByteArrayView text) {
  QString out;
  for (qsizetype i = 0; i < text.size() && out.size() < kMaxLoggedChars; ++i) {
    const quint8 c = quint8(text[i]);
    // Backslash is escaped as well, so every backslash in the result starts a \xNN escape and
    // escaped bytes cannot be mistaken for received text.
    if (c >= 0x20 && c < 0x7F && c != '\\')
      out += QChar(c);
    else
      out += QString::asprintf("\\x%02X", c);
  }
  if (out.size() >= kMaxLoggedChars) out += "...";
  return out;
}

// One byte as hex text; only the low 8 bits of value are kept.
QByteArray HexByte(int value) { return IntelHexBytesToText(QByteArray(1, char(quint8(value)))); }

// High byte first: 0x1234 becomes the bytes 0x12 then 0x34 before conversion to text.
QByteArray HexWord(quint16 value) { return IntelHexBytesToText(QByteArray(1, char(value >> 8)) + char(value & 0xFF)); }

// Waits while processing events, so receptions and timers go on meanwhile.
bool WaitProcessingEvents(const std::function<bool()>& done, int timeoutMs) {
  // Polls done() and sleeps between checks for 1 to 5 ms, bounded by the time left. With 3 ms
  // remaining it sleeps 3 ms, and with 40 ms remaining it sleeps 5.
  TkvDeadline deadline;
  deadline.Start(timeoutMs);
  while (!done()) {
    // On expiry or shutdown it re-checks done(), so a condition that became true during the last
    // sleep still counts as success.
    if (deadline.Expired() || KorvaIsClosing()) return done();
    SleepAndProcess(int(qBound(qint64(1), deadline.RemainingMs(), qint64(5))));
  }
  return true;
}

// Clears a flag when the scope ends, however it ends.
struct TFlagScope {
  // Sets the flag for the life of the scope; Init relies on this so that every early return clears
  // fInitRunning.
  explicit TFlagScope(bool& flag) : fFlag(flag) { fFlag = true; }
  ~TFlagScope() { fFlag = false; }
  bool& fFlag;
};

}  // namespace

TKeyboardDriverHard::TKeyboardDriverHard(QObject* owner, TLogCommander* logCommander,
                                         std::unique_ptr<IKeyboardTransport> transport)
    : TKeyboardDriver(owner),
      TimingBuf(20, 32, QImage::Format_RGB32),
      fDisplaySettings(0),
      fDisplayTBar(1),
      fDisplayTimer(2),
      fLogCommander(logCommander),
      fWait(WaitProcessingEvents) {
  // The log unit exists only when a commander is given; otherwise fLogger stays null and is passed
  // as such to the transport and the LCDs.
  if (fLogCommander) fLogger = fLogCommander->CreateLogUnit("KeyboardDriver", fLogCommander->GetActivated());
  ComPort = transport ? std::move(transport) : std::make_unique<TKeyboardSerialTransport>(fLogger);
  // The receiver captures this; the destructor clears it so the transport cannot call into a
  // destroyed driver.
  ComPort->SetReceiver([this](const QByteArray& bytes) { OnReceive(bytes); });
  TimingBuf.fill(Qt::white);
  // All three displays send through SendCommand, so their commands share the one queue and the
  // INIT gate.
  for (TLCD* lcd : {&fDisplaySettings, &fDisplayTBar, &fDisplayTimer}) {
    lcd->SetLogger(fLogger);
    lcd->SetSendCmd([this](quint8 command, quint16 address, const QByteArray& hexData) {
      return SendCommand(command, address, hexData);
    });
  }
  // Starts the queued intensities at 7, the level Init requests. A later non-forced
  // SetColorIntensity(channel, 7) with nothing wanted is therefore skipped.
  fColorIntensityCache.Queued.fill(7);
}

TKeyboardDriverHard::~TKeyboardDriverHard() {
  // The queue timer goes first so OnTimerUpdate cannot run while the link is being closed.
  fQueueTimer.reset();
  Disconnect();
  ComPort->SetReceiver({});
  if (fLogCommander && fLogger) fLogCommander->DeleteLogUnit(fLogger);
  fLogger = nullptr;
}

void TKeyboardDriverHard::SetPort(const QString& name) {
  KvLog(fLogger, "SetPort", "Setting ComPort to :" + name);
  fPort = name;
}

bool TKeyboardDriverHard::Connect() {
  bool connected = false;
  fLinkError.clear();
  // The port name is escaped once here and reused in the operator messages below.
  const QString shownPort = "\"" + EscapeForLog(fPort.toUtf8()) + "\"";
  if (fPort.isEmpty()) {
    fLinkError = "No console port is set";
    KvLog(fLogger, "Connect", fLinkError);
  } else if (!IsSerialDeviceName(fPort)) {
    // The port comes from the settings file: never open something that is not a serial line.
    fLinkError = "Port " + shownPort + " : not a serial device";
    KvLog(fLogger, "Connect", "Refused " + fLinkError);
  } else {
    QString error;
    connected = ComPort->Open(fPort, error);
    if (!connected) {
      // The port's own message already names the port on its first line.
      fLinkError = "Port " + shownPort + " : " + error.section("\r\n", -1).trimmed();
      KvLog(fLogger, "Connect", EscapeForLog(error.toUtf8()));
    }
  }
  KvLog(fLogger, "Connect", QString("Connected : ") + (connected ? "True" : "False"));
  return connected;
}

void TKeyboardDriverHard::Disconnect() {
  KvLog(fLogger, "Disconnect", "");
  ComPort->Close();
}

bool TKeyboardDriverHard::Wait(const std::function<bool()>& done, int timeoutMs) {
  // Without a wait function nothing waits: done() is checked once.
  return fWait ? fWait(done, timeoutMs) : done();
}

void TKeyboardDriverHard::SetQueueTimerEnabled(bool enabled) {
  // The timer is made on first enable only; disabling keeps it for reuse.
  if (enabled && !fQueueTimer) fQueueTimer = std::make_unique<TkvTimer>([this] { OnTimerUpdate(); }, kQueueTickMs);
  if (fQueueTimer) fQueueTimer->SetEnabled(enabled);
}

QFont TKeyboardDriverHard::GetTimingFont() {
  if (!fTimingFont) {
    // Made on first call, not in the constructor.
    fTimingFont.emplace(QStringLiteral("Arial"));
    fTimingFont->setPixelSize(12);
  }
  return *fTimingFont;
}

// ---- Link start-up ----

void TKeyboardDriverHard::Reset() {
  KvLog(fLogger, "Reset", "");
  ComPort->SetDTR(true);
  // The condition never holds, so each wait runs its full time, unless the wait function ends
  // early because the application is closing.
  Wait([] { return false; }, kResetPulseMs);
  ComPort->SetDTR(false);
  Wait([] { return false; }, kResetSettleMs);
}

void TKeyboardDriverHard::SendInit() {
  // With fInit false, SendCommand refuses everything but INIT until the console acknowledges it.
  fInit = false;
  SendCommand(KORVA_CMD_INIT, 0);
}

bool TKeyboardDriverHard::Init() {
  // Wait processes events, so a handler could call Init again while one is in progress; that call
  // is refused here.
  if (fInitRunning) {
    KvLog(fLogger, "Init", "Refused : Init already running");
    return false;
  }
  TFlagScope running(fInitRunning);
  KvLog(fLogger, "Init", "");
  fLastCommandSentMs = 0;
  fFlushEventRequest = false;
  // fInitialized stays false until the version and checksum replies arrive.
  fInitialized = false;
  if (!ComPort->IsOpen()) {
    if (fLinkError.isEmpty()) fLinkError = "Port \"" + fPort + "\" : not open";
    KvLog(fLogger, "Init", "Port not open");
    return false;
  }

  Reset();
  SendInit();
  // INIT must be acknowledged within 250 ms. On failure the queue is emptied, and lamp commands in
  // it return to their Wanted slots through ForgetCommand.
  if (!Wait([this] { return fInit; }, kInitAckWaitMs)) {
    DiscardQueue();
    fLinkError = "Port \"" + fPort + "\" : the console does not answer";
    return false;
  }
  fLinkError.clear();

  fVersion.clear();
  fChecksum.clear();
  // These queue behind each other and go out one per acknowledgement; ProcessEvent stores the
  // checksum and version replies that the wait below checks.
  SendCommand(KORVA_CMD_CHECKSUM, 0);
  SendCommand(KORVA_CMD_VERSION, 0);
  SendCommand(KORVA_CMD_EVENT_TBAR, 0);
  for (quint16 axis = 0; axis < kJoystickAxisCount; ++axis) SendCommand(KORVA_CMD_EVENT_JOYSTICK_AXIS, axis);
  SetColorIntensity(ccAll, 7, false);
  SendCommand(KORVA_CMD_GET_ID, 0);
  // A missing reply leaves fInitialized false and fLinkError empty, because the link itself
  // answered.
  if (!Wait([this] { return !fVersion.isEmpty() && !fChecksum.isEmpty(); }, kInitReplyWaitMs)) return false;

  fInitialized = true;
  // Only after a full start are refused lamp requests sent again.
  ReplayWantedLamps();
  return true;
}

// ---- Command queue ----

QString TKeyboardDriverHard::CommandText(const TKeyboardCommandObject& command) const {
  return QString::asprintf("Cmd : %x / @ : %d / Data : %s", command.Command, command.Address, command.Data.constData());
}

bool TKeyboardDriverHard::SendCommand(quint8 command, quint16 address, const QByteArray& hexData) {
  // The data is upper-cased before queueing, so the Data field always holds upper-case digits.
  const TKeyboardCommandObject object{command, address, hexData.toUpper(), false};
  if (!fInit && command != KORVA_CMD_INIT) {
    // Logged once per outage; the INIT acknowledgement clears fDropLogged.
    if (!fDropLogged) KvLog(fLogger, "SendCommand", "Link not open, commands dropped until INIT is acknowledged");
    fDropLogged = true;
    return false;
  }
  QByteArray bytes;
  // Validated here so that SendNextCommand can decode without checking.
  if (!IntelHexTextToBytes(object.Data, bytes) || bytes.size() > kIntelHexMaxDataSize) {
    KvLog(fLogger, "SendCommand", "Refused, bad data : " + EscapeForLog(hexData));
    return false;
  }
  if (command == KORVA_CMD_INIT) {
    // INIT empties the queue first, so it becomes the head and is written at once.
    DiscardQueue();
  } else if (int(Queue.size()) >= kMaxQueuedCommands) {
    KvLog(fLogger, "SendCommand", "Refused, queue full : " + CommandText(object));
    return false;
  }
  Queue.push_back(object);
  // Only a command arriving at an empty queue is written now. Any other waits until the head is
  // acknowledged, times out or is refused.
  if (Queue.size() == 1) SendNextCommand();
  return true;
}

void TKeyboardDriverHard::SendNextCommand() {
  // Always writes the current head, so calling it again retransmits the same command.
  if (Queue.empty()) return;
  TKeyboardCommandObject& head = Queue.front();
  KvLog(fLogger, "SendNextCmd", CommandText(head));
  QByteArray bytes;
  IntelHexTextToBytes(head.Data, bytes);  // checked when queued
  const QByteArray frame = IntelHexCmdEncode(head.Command, head.Address, bytes) + "\r\n";
  // Marked before writing: an answer may come back from inside the write.
  head.Sent = true;
  fLastCommandSentMs = KorvaClock::NowMs();
  ComPort->Send(frame);
}

void TKeyboardDriverHard::DiscardQueue() {
  std::deque<TKeyboardCommandObject> discarded;
  // The queue is swapped out before the loop, so ForgetCommand, and any LCD code it calls, sees an
  // empty queue.
  discarded.swap(Queue);
  for (const TKeyboardCommandObject& command : discarded) ForgetCommand(command);
}

// A command that never reached the console: what it would have shown is no longer known.
void TKeyboardDriverHard::ForgetCommand(const TKeyboardCommandObject& command) {
  const quint16 address = command.Address;
  switch (command.Command) {
    case KORVA_CMD_KEY_LIGHT:
      // A discarded lamp command never took effect, so its value becomes wanted again and is
      // replayed at the next Init. A newer wanted value is kept. For example, key 5 queued with
      // light L and then discarded gives Wanted[5] = L.
      if (address < kKeyboardKeyCount && !fKeyLightCache.Wanted[address])
        fKeyLightCache.Wanted[address] = fKeyLightCache.Queued[address];
      break;
    case KORVA_CMD_SECTION:
      if (address < kKeyboardSectionCount && !fSectionLightCache.Wanted[address])
        fSectionLightCache.Wanted[address] = fSectionLightCache.Queued[address];
      break;
    case KORVA_CMD_COLOR_INTENSITY:
      if (address < kColorChannelCount && !fColorIntensityCache.Wanted[address])
        fColorIntensityCache.Wanted[address] = fColorIntensityCache.Queued[address];
      break;
    default:
      // Commands other than lamp commands are returned to the LCD that the address's low byte
      // selects, if any.
      if (TLCD* lcd = LcdForAddress(address)) lcd->ForgetCommand(command.Command);
      break;
  }
}

TLCD* TKeyboardDriverHard::LcdForAddress(quint16 address) {
  // Only the low byte counts, so address 0x0101 selects the T-bar display.
  switch (address & 0xFF) {
    case 0: return &fDisplaySettings;
    case 1: return &fDisplayTBar;
    case 2: return &fDisplayTimer;
  }
  return nullptr;
}

void TKeyboardDriverHard::OnTimerUpdate() {
  // Fires when the head has waited more than 100 ms since the last write; each resend restarts
  // that count.
  if (!Queue.empty() && KorvaClock::NowMs() - fLastCommandSentMs > kAckTimeoutMs) {
    KvLog(fLogger, "!TIMEOUT!", CommandText(Queue.front()));
    const QByteArray garbage = ReceivedData.TextBeforeFirstColon();
    if (!garbage.isEmpty())
      KvLog(fLogger, "!TIMEOUT!",
            QString("Data [\"%1\", (length = %2)] FUCKED UP ?!").arg(EscapeForLog(garbage)).arg(garbage.size()));
    // A frame may still be arriving: keep what starts at the last ":".
    ReceivedData.KeepTailFromLastColon();
    // Other commands are resent until they are acknowledged; a timed-out LCD text is dropped
    // instead and the next command is written.
    if (Queue.front().Command == KORVA_CMD_STRING_DISPLAY) {
      // A late LCD text is worth less than the commands behind it.
      const TKeyboardCommandObject dropped = Queue.front();
      Queue.pop_front();
      ForgetCommand(dropped);
    }
    SendNextCommand();
  }
  // A flush request lasts until the next tick at most.
  fFlushEventRequest = false;
}

// ---- Lamps ----

void TKeyboardDriverHard::SetColorIntensity(int channel, int level, bool force) {
  if (channel < 0 || channel >= kColorChannelCount || level < 0 || level > 255) {
    KvLog(fLogger, "SetColorIntensity", QString("Refused channel %1 level %2").arg(channel).arg(level));
    return;
  }
  // Sent when forced, when a wanted value is waiting, or when the level differs from the queued
  // one. With Queued = 7 and no wanted value, a request for 7 sends nothing.
  if (!force && !fColorIntensityCache.Wanted[channel] && fColorIntensityCache.Queued[channel] == level) return;
  UpdateColorIntensity(channel, quint8(level));
}

void TKeyboardDriverHard::UpdateColorIntensity(int channel, quint8 level) {
  // If queued, Queued takes the value and the wanted slot is cleared. If refused, the value waits
  // in Wanted and Queued keeps the last level that was queued.
  if (SendCommand(KORVA_CMD_COLOR_INTENSITY, quint16(channel), HexByte(level))) {
    fColorIntensityCache.Queued[channel] = level;
    fColorIntensityCache.Wanted[channel].reset();
  } else {
    fColorIntensityCache.Wanted[channel] = level;
  }
}

void TKeyboardDriverHard::SetKeyLight(int key, const TKeyLight& light, bool force) {
  if (key < 0 || key >= kKeyboardKeyCount) {
    KvLog(fLogger, "SetKeyLight", QString("Refused key %1").arg(key));
    return;
  }
  if (!force && !fKeyLightCache.Wanted[key] && fKeyLightCache.Queued[key] == light) return;
  UpdateKey(key, light);
}

void TKeyboardDriverHard::UpdateKey(int key, const TKeyLight& light) {
  // Four data bytes: the red rythm then the green, each high byte first.
  if (SendCommand(KORVA_CMD_KEY_LIGHT, quint16(key), HexWord(light.RedRythm) + HexWord(light.GreenRythm))) {
    fKeyLightCache.Queued[key] = light;
    fKeyLightCache.Wanted[key].reset();
  } else {
    fKeyLightCache.Wanted[key] = light;
  }
}

void TKeyboardDriverHard::SetSectionLight(int section, quint16 rythm, bool force) {
  if (section < 0 || section >= kKeyboardSectionCount) {
    KvLog(fLogger, "SetSectionLight", QString("Refused section %1").arg(section));
    return;
  }
  const TSectionLight light{rythm};
  if (!force && !fSectionLightCache.Wanted[section] && fSectionLightCache.Queued[section] == light) return;
  UpdateSection(section, light);
}

void TKeyboardDriverHard::UpdateSection(int section, const TSectionLight& light) {
  // Two data bytes: the rythm, high byte first.
  if (SendCommand(KORVA_CMD_SECTION, quint16(section), HexWord(light.Rythm))) {
    fSectionLightCache.Queued[section] = light;
    fSectionLightCache.Wanted[section].reset();
  } else {
    fSectionLightCache.Wanted[section] = light;
  }
}

void TKeyboardDriverHard::ReplayWantedLamps() {
  // Goes through the Update functions, so a value refused again stays in Wanted.
  for (int channel = 0; channel < kColorChannelCount; ++channel)
    if (auto level = fColorIntensityCache.Wanted[channel]) UpdateColorIntensity(channel, *level);
  for (int key = 0; key < kKeyboardKeyCount; ++key)
    if (auto light = fKeyLightCache.Wanted[key]) UpdateKey(key, *light);
  for (int section = 0; section < kKeyboardSectionCount; ++section)
    if (auto light = fSectionLightCache.Wanted[section]) UpdateSection(section, *light);
}

void TKeyboardDriverHard::SetLightsOff() {
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    // These four keys keep whatever light they have.
    if (key == kkSettingsHome || key == kkSettingsHelp || key == kkSettingsExit || key == kkSettingsEnter) continue;
    SetKeyLight(key, TKeyLight{}, false);
  }
  for (int section = 0; section < kKeyboardSectionCount; ++section) SetSectionLight(section, 0, false);
}

bool TKeyboardDriverHard::CheckKeyLightOn(int key) const {
  const TKeyLight light = GetKeyLight(key);
  // Judged from the last queued value, not from anything the console confirmed.
  return light.RedRythm != 0 || light.GreenRythm != 0;
}

TKeyLight TKeyboardDriverHard::GetKeyLight(int key) const {
  // The last queued light; outside the key range, an all-zero light.
  return key >= 0 && key < kKeyboardKeyCount ? fKeyLightCache.Queued[key] : TKeyLight{};
}

TSectionLight TKeyboardDriverHard::GetSectionLight(int section) const {
  return section >= 0 && section < kKeyboardSectionCount ? fSectionLightCache.Queued[section] : TSectionLight{};
}

int TKeyboardDriverHard::GetColorIntensity(int channel) const {
  return channel >= 0 && channel < kColorChannelCount ? fColorIntensityCache.Queued[channel] : 0;
}

TKeyState TKeyboardDriverHard::GetKeyState(int key) const {
  const TKey* object = Key(key);
  // An unknown key reads as released.
  return object ? object->GetKeyState() : ksReleased;
}

void TKeyboardDriverHard::StartChenillard(int pattern) {
  // Not ready only when the chaser really starts: the console reports its end.
  if (SendCommand(KORVA_CMD_CHENILLARD, 0, HexByte(pattern))) fReady = false;
}

// ---- Reception ----

int TKeyboardDriverHard::DataSizeNeeded(quint8 command) {
  // Minimum data bytes for each frame code. It lets CheckForAcknowledge and ProcessEvent read
  // Data[0] or Data[1] without a size check; codes not listed need none.
  switch (command) {
    case KORVA_CMD_EVENT_KB:
    case KORVA_CMD_EVENT_JOYSTICK_AXIS:
    case KORVA_CMD_EVENT_JOYSTICK_BUTTON:
    case KORVA_CMD_ACK:
    case KORVA_CMD_GET_ERROR:
      return 1;
    case KORVA_CMD_EVENT_TBAR:
    case KORVA_CMD_EVENT_CODER_START:
    case KORVA_CMD_EVENT_CODER:
    case KORVA_CMD_GET_DEV:
    case KORVA_CMD_GET_UPDATE_VERSION:
    case KORVA_CMD_GET_OPTIONS_VERSION:
      return 2;
    default:
      return 0;
  }
}

void TKeyboardDriverHard::OnReceive(const QByteArray& bytes) {
  // A reception may hold part of a frame or several frames; the reader keeps the partial tail for
  // the next call.
  ReceivedData.Append(bytes);
  ProcessReceivedData();
}

void TKeyboardDriverHard::ProcessReceivedData() {
  QByteArray text;
  while (ReceivedData.NextFrame(text)) {
    TIntelHexCommand frame;
    const TIntelHexDecodeResult result = IntelHexCmdDecode(text, frame);
    if (result != TIntelHexDecodeResult::Ok) {
      KvLog(fLogger, "ProcessReceivedData",
            QString("Dropped frame (%1) : %2").arg(IntelHexDecodeResultText(result), EscapeForLog(text)));
      continue;
    }
    // Frames too short for their code are dropped before any field is read.
    if (frame.DataSize < DataSizeNeeded(frame.CommandType)) {
      KvLog(fLogger, "ProcessReceivedData", "Dropped frame (data missing) : " + EscapeForLog(text));
      continue;
    }
    // Acknowledgement frames are consumed here. While a flush is requested, every other frame is
    // dropped as well.
    if (CheckForAcknowledge(frame) || fFlushEventRequest) continue;
    if (int(fPendingEvents.size()) >= kMaxPendingEvents) {
      KvLog(fLogger, "ProcessReceivedData", "Dropped event (too many waiting) : " + EscapeForLog(text));
      continue;
    }
    // Counts T-bar frames waiting, so dispatch can skip all but the latest.
    if (frame.CommandType == KORVA_CMD_EVENT_TBAR) ++fPendingTBarEvents;
    fPendingEvents.push_back(std::move(frame));
  }
  // Logs only the bytes discarded since the last report.
  if (ReceivedData.DroppedBytes() != fDroppedBytesLogged) {
    KvLog(fLogger, "ProcessReceivedData",
          QString("Discarded %1 bytes outside frames").arg(ReceivedData.DroppedBytes() - fDroppedBytesLogged));
    fDroppedBytesLogged = ReceivedData.DroppedBytes();
  }
  DispatchPendingEvents();
}

bool TKeyboardDriverHard::CheckForAcknowledge(const TIntelHexCommand& frame) {
  if (Queue.empty()) return false;
  // A head not yet written goes out now, and the frame is handled as an event.
  if (!Queue.front().Sent) {
    SendNextCommand();
    return false;
  }
  switch (frame.CommandType) {
    case KORVA_CMD_NOT_READY:
      SendNextCommand();
      return true;
    case KORVA_CMD_NACK:
      // A refused INIT is not resent at once; OnTimerUpdate resends it after the time-out.
      if (Queue.front().Command != KORVA_CMD_INIT) SendNextCommand();
      return true;
    case KORVA_CMD_ACK: {
      // The first data byte names the command being acknowledged.
      const quint8 acknowledged = quint8(frame.Data[0]);
      if (acknowledged != Queue.front().Command) {
        KvLog(fLogger, "CheckForAcknowledge",
              QString::asprintf("ACK of %x while %x is waiting", acknowledged, Queue.front().Command));
        // A mismatched acknowledgement leaves the head waiting and falls through to the event
        // path.
        return false;
      }
      Queue.pop_front();
      // Acknowledging INIT opens the gate in SendCommand and re-arms the drop log.
      if (acknowledged == KORVA_CMD_INIT) {
        fPingAcknowledged = true;
        fInit = true;
        fDropLogged = false;
      }
      SendNextCommand();
      return true;
    }
    default:
      return false;
  }
}

// Events go to the handlers in arrival order. A handler may run a nested event loop (a
// message box opened by a key) in which more frames arrive: those are acknowledged at
// once and their events are handed on there, so that a console key can close the box.
// Of the T-bar positions waiting, only the last one is applied.
void TKeyboardDriverHard::DispatchPendingEvents() {
  while (!fPendingEvents.empty()) {
    // Popped before processing, so a nested dispatch started by a handler never sees this frame
    // again.
    const TIntelHexCommand frame = std::move(fPendingEvents.front());
    fPendingEvents.pop_front();
    const bool tbar = frame.CommandType == KORVA_CMD_EVENT_TBAR;
    // Decremented before the flush check, so the count always matches the T-bar frames still
    // queued.
    if (tbar) --fPendingTBarEvents;
    if (fFlushEventRequest) continue;
    // With three T-bar frames waiting, the first two are skipped, at counts 2 and 1, and the third
    // is applied at count 0.
    if (tbar && fPendingTBarEvents > 0) {
      KvLog(fLogger, "ProcessReceivedData", "Crunch TBar Event");
      continue;
    }
    ProcessEvent(frame);
  }
}

void TKeyboardDriverHard::ProcessEvent(const TIntelHexCommand& frame) {
  const QByteArray& data = frame.Data;
  // The first two data bytes, read before the switch and used by the T-bar, coder, device and
  // options cases.
  const quint16 word = IntelHexExtractWord(data, 0);
  auto refuse = [&](const char* what) {
    KvLog(fLogger, "ProcessEvent",
          QString("Ignored %1 : @ %2 data %3").arg(what).arg(frame.Address).arg(IntelHexBytesToText(data).constData()));
  };
  switch (frame.CommandType) {
    case KORVA_CMD_EVENT_KB:
      if (TKey* key = Key(frame.Address)) {
        // Only states up to ksPressed are accepted.
        if (quint8(data[0]) > ksPressed) return refuse("key state");
        key->SetKeyState(TKeyState(quint8(data[0])));
      }
      break;
    case KORVA_CMD_EVENT_TBAR:
      if (TTBar* tbar = TBar(frame.Address)) tbar->SetPosition(word);
      break;
    case KORVA_CMD_EVENT_JOYSTICK_AXIS:
      // Always joystick 0; the frame address is the axis.
      if (TJoystick* joystick = Joystick(0)) joystick->SetAxisPosition(frame.Address, quint8(data[0]));
      break;
    case KORVA_CMD_EVENT_JOYSTICK_BUTTON:
      if (TJoystick* joystick = Joystick(0)) {
        if (quint8(data[0]) > jbsPressed) return refuse("joystick button state");
        joystick->SetButtonState(TJoystickButtonState(quint8(data[0])));
      }
      break;
    case KORVA_CMD_EVENT_CODER_START:
    case KORVA_CMD_EVENT_CODER:
      // Read as signed: 0xFFFF gives a delta of -1.
      if (TCoder* coder = Coder(frame.Address)) coder->SetDelta(qint16(word));
      break;
    case KORVA_CMD_CHECKSUM:
      fChecksum = QString::fromLatin1(IntelHexBytesToText(data));
      break;
    case KORVA_CMD_VERSION:
      fVersion = QString::fromLatin1(IntelHexBytesToText(data));
      break;
    case KORVA_CMD_CHENILLARD:
      fReady = true;
      break;
    case KORVA_CMD_GET_ID:
      fID = QString::fromLatin1(IntelHexBytesToText(data));
      break;
    case KORVA_CMD_GET_ERROR:
      // Only a frame from kErrorAddress sets the error flag.
      if (frame.Address == kErrorAddress) fError = data[0] != 0;
      break;
    case KORVA_CMD_GET_DEV:
      fDev = word;
      break;
    case KORVA_CMD_GET_UPDATE_VERSION:
      // Two bytes printed with a dot between them: data 01 04 gives "1.4".
      fUpdateVersion = QString::asprintf("%d.%d", quint8(data[0]), quint8(data[1]));
      break;
    case KORVA_CMD_GET_OPTIONS_VERSION:
      fOptions = word;
      break;
    default:
      break;
  }
}
