#pragma once
// TKeyboardDriverHard: the PC side of the console link. Commands travel one at a time and
// each waits for the console's acknowledgement (stop and wait); a silent console costs a
// resend every 100 ms, never a wait. Events arrive at any time and feed the input objects
// of TKeyboardDriver.
//
// Time: the owner calls OnTimerUpdate every 25 ms (or switches on the driver's own queue
// timer); tests drive it with the fake clock. Init and Reset wait through a wait function
// that processes events; tests install one that steps the fake clock instead.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "KeyboardDriver.h"
#include "KeyboardLCD.h"
#include "KeyboardTransport.h"

class TLogCommander;
class TLogUnit;
class TkvTimer;

// One queued command; the head of the queue is the one in flight.
struct TKeyboardCommandObject {
  quint8 Command = 0;
  quint16 Address = 0;
  QByteArray Data;  // upper-case hex digits
  bool Sent = false;
};

class TKeyboardDriverHard : public TKeyboardDriver {
  Q_OBJECT
 public:
  // Returns true once done() holds, false when timeoutMs passed first.
  using TWaitFunction = std::function<bool(const std::function<bool()>& done, int timeoutMs)>;

  static constexpr qint64 kAckTimeoutMs = 100;
  static constexpr int kQueueTickMs = 25;
  static constexpr int kInitAckWaitMs = 250;
  static constexpr int kInitReplyWaitMs = 2000;
  static constexpr int kResetPulseMs = 50;
  static constexpr int kResetSettleMs = 1500;
  // A console that stays silent must not make the queue grow without end.
  static constexpr int kMaxQueuedCommands = 4096;
  // Events waiting while a handler runs a nested loop.
  static constexpr int kMaxPendingEvents = 1024;
  static constexpr int kLcdCount = 3;
  static constexpr quint16 kErrorAddress = 65535;

  // The log unit "KeyboardDriver" is created when a commander is given. Without a
  // transport the driver talks through the serial port.
  explicit TKeyboardDriverHard(QObject* owner = nullptr, TLogCommander* logCommander = nullptr,
                               std::unique_ptr<IKeyboardTransport> transport = nullptr);
  ~TKeyboardDriverHard() override;

  // The console's serial device; Connect refuses a name that is not one.
  void SetPort(const QString& name);
  QString GetPort() const { return fPort; }
  bool Connect();
  void Disconnect();
  // Resets the console and brings the link up; false when the console does not answer.
  // Why the link is down, for the operator: the port and the reason ("not a serial
  // device", the system's open error, no answer); empty while it works.
  const QString& GetLinkError() const { return fLinkError; }
  bool Init();
  // Pulses the console's reset line (DTR) and lets it start.
  void Reset();

  // Queues a command (data as hex digits); false when it was not queued: before INIT is
  // acknowledged (only INIT passes), bad data, or a full queue.
  bool SendCommand(quint8 command, quint16 address, const QByteArray& hexData = {});

  // Light and intensity requests go out when forced or different from what was last
  // queued; one that could not be queued is sent at the next successful Init.
  void SetColorIntensity(int channel, int level, bool force = false);
  void SetKeyLight(int key, const TKeyLight& light, bool force = false);
  void SetSectionLight(int section, quint16 rythm, bool force = false);
  // Every key but Home, Help, Exit and Enter, and every section, off.
  void SetLightsOff();
  bool CheckKeyLightOn(int key) const;
  TKeyState GetKeyState(int key) const;
  TKeyLight GetKeyLight(int key) const;
  TSectionLight GetSectionLight(int section) const;
  int GetColorIntensity(int channel) const;
  void StartChenillard(int pattern);

  // The 25 ms step: acknowledgement time-out and resend; ends an event flush.
  void OnTimerUpdate();
  // Bytes from the console (the serial port's callback; tests call it directly).
  void OnReceive(const QByteArray& bytes);

  // Discards received events until the next OnTimerUpdate (a caller that has been busy).
  void SetFlushEventRequest(bool value) { fFlushEventRequest = value; }
  bool GetFlushEventRequest() const { return fFlushEventRequest; }
  bool GetReady() const { return fReady; }
  QString GetVersion() const { return fVersion; }
  QString GetChecksum() const { return fChecksum; }
  QString GetID() const { return fID; }
  quint16 GetDev() const { return fDev; }
  QString GetUpdateVersion() const { return fUpdateVersion; }
  quint16 GetOptions() const { return fOptions; }
  bool GetError() const { return fError; }
  TLCD* GetDisplaySettings() { return &fDisplaySettings; }
  TLCD* GetDisplayTBar() { return &fDisplayTBar; }
  TLCD* GetDisplayTimer() { return &fDisplayTimer; }
  QFont GetTimingFont();
  QImage& GetTimingBuf() { return TimingBuf; }
  bool GetTimingBorder() const { return fTimingBorder; }
  void SetTimingBorder(bool value) { fTimingBorder = value; }
  bool GetPingAcknowledged() const { return fPingAcknowledged; }
  bool GetInitialized() const { return fInitialized; }
  TLogUnit* GetLogger() const { return fLogger; }

  void SetWaitFunction(TWaitFunction wait) { fWait = std::move(wait); }
  // Runs OnTimerUpdate every 25 ms from the driver's own timer (when no owner does).
  void SetQueueTimerEnabled(bool enabled);
  int GetQueueCount() const { return int(Queue.size()); }
  const TKeyboardCommandObject* GetHeadCommand() const { return Queue.empty() ? nullptr : &Queue.front(); }
  QByteArrayView GetReceivedData() const { return ReceivedData.Pending(); }

  // Data bytes a frame from the console must carry for its code.
  static int DataSizeNeeded(quint8 command);

 private:
  // A lamp value as last queued, and one asked for that the console has not been sent.
  template <typename T, size_t N>
  struct TLampCache {
    std::array<T, N> Queued{};
    std::array<std::optional<T>, N> Wanted{};
  };

  void SendInit();
  void SendNextCommand();
  void DiscardQueue();
  void ForgetCommand(const TKeyboardCommandObject& command);
  void ReplayWantedLamps();
  void UpdateKey(int key, const TKeyLight& light);
  void UpdateSection(int section, const TSectionLight& light);
  void UpdateColorIntensity(int channel, quint8 level);
  void ProcessReceivedData();
  bool CheckForAcknowledge(const TIntelHexCommand& frame);
  void DispatchPendingEvents();
  void ProcessEvent(const TIntelHexCommand& frame);
  TLCD* LcdForAddress(quint16 address);
  QString CommandText(const TKeyboardCommandObject& command) const;
  bool Wait(const std::function<bool()>& done, int timeoutMs);

  TIntelHexFrameReader ReceivedData;
  std::deque<TKeyboardCommandObject> Queue;
  QImage TimingBuf;
  std::optional<QFont> fTimingFont;  // made on first use: fonts need the application
  std::unique_ptr<IKeyboardTransport> ComPort;
  TLCD fDisplaySettings;
  TLCD fDisplayTBar;
  TLCD fDisplayTimer;
  QString fPort;
  bool fInit = false;
  bool fPingAcknowledged = false;
  bool fReady = false;
  QString fVersion;
  QString fChecksum;
  QString fID;
  quint16 fDev = 0;
  QString fUpdateVersion;
  quint16 fOptions = 0;
  bool fError = false;
  QString fLinkError;
  bool fTimingBorder = false;
  TLampCache<quint8, kColorChannelCount> fColorIntensityCache;
  TLampCache<TKeyLight, kKeyboardKeyCount> fKeyLightCache;
  TLampCache<TSectionLight, kKeyboardSectionCount> fSectionLightCache;
  TLogCommander* fLogCommander;
  TLogUnit* fLogger = nullptr;
  qint64 fLastCommandSentMs = 0;
  bool fFlushEventRequest = false;
  bool fInitialized = false;

  bool fInitRunning = false;
  bool fDropLogged = false;  // "link not open" is logged once per outage
  std::deque<TIntelHexCommand> fPendingEvents;
  int fPendingTBarEvents = 0;
  qint64 fDroppedBytesLogged = 0;
  TWaitFunction fWait;
  std::unique_ptr<TkvTimer> fQueueTimer;
};
