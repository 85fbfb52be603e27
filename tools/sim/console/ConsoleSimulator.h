#pragma once
// TConsoleSimulator: the console's micro-controller on its side of the serial link. It takes
// the PC's frames, acknowledges every command, answers the requests, keeps what the console
// shows (TConsoleSimState) and sends the events of the operator's actions. Faults can be
// switched on to rehearse a bad link: silence, NACK, NOT_READY, acknowledgements naming the
// wrong command. The bytes go out through a writer given by the owner (the pseudo-terminal).

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

#include "ConsoleSimFirmware.h"
#include "ConsoleSimFrameLog.h"
#include "ConsoleSimState.h"
#include "IntelHex.h"

// A fault for the next Remaining commands, or for every command while Always is set;
// only for commands of one code when Code is set (-1: any command, garbled frames too).
struct TConsoleSimFault {
  int Remaining = 0;
  bool Always = false;
  int Code = -1;
  bool AppliesTo(int code) const { return (Always || Remaining > 0) && (Code < 0 || Code == code); }
  void Consume() {
    if (!Always && Remaining > 0) --Remaining;
  }
  QString Describe() const;
};

enum class TConsoleSimFaultKind { Silent, NotReady, Nack, WrongAck };

class TConsoleSimulator : public QObject {
  Q_OBJECT
 public:
  // Hands bytes to the link; false (with the reason) when they could not go out.
  using TWriter = std::function<bool(const QByteArray& bytes, QString* reason)>;

  static constexpr int kDefaultChaserMs = 2000;

  explicit TConsoleSimulator(QObject* parent = nullptr);

  void SetWriter(TWriter writer) { fWriter = std::move(writer); }

  // Bytes from the PC, in any cut.
  void Receive(QByteArrayView bytes);
  // The PC closed the port: a frame half received will never be completed.
  void ForgetPartialFrame();

  // Operator actions. Each sends the console's event frames in one write and returns false
  // (with the reason) when nothing went out; the state follows the action either way.
  bool SetKey(int key, bool pressed, QString* reason = nullptr);
  bool MoveTBar(const QList<quint16>& positions, QString* reason = nullptr);
  bool TurnCoder(int coder, qint16 delta, bool start, QString* reason = nullptr);
  bool MoveJoystickAxis(int axis, quint8 position, QString* reason = nullptr);
  bool SetJoystickButton(bool pressed, QString* reason = nullptr);
  // Any well-formed frame (at most 255 data bytes).
  bool SendFrame(quint8 code, quint16 address, QByteArrayView data, QString* reason = nullptr);
  // Bytes exactly as given: raw frames, broken frames, junk.
  bool SendBytes(const QByteArray& bytes, const QString& description, QString* reason = nullptr);

  // code: only commands with this code (-1: every command).
  void SetFault(TConsoleSimFaultKind kind, int remaining, bool always, int code = -1);
  void ClearFaults();
  QString DescribeFaults() const;

  void SetChaserDelayMs(int ms) { fChaserDelayMs = ms; }
  int GetChaserDelayMs() const { return fChaserDelayMs; }
  // Ends a running chaser now and reports it to the PC; false when none runs.
  bool EndChaser();

  // Power cycle: everything shown goes back to power-on, faults end, the link waits for INIT.
  void PowerCycle();

  TConsoleSimState& State() { return fState; }
  const TConsoleSimState& State() const { return fState; }
  TConsoleSimFirmware& Firmware() { return fFirmware; }
  TConsoleSimFrameLog& Log() { return fLog; }
  const TConsoleSimFrameLog& Log() const { return fLog; }

  bool GetLinkOpen() const { return fLinkOpen; }
  int GetInitCount() const { return fInitCount; }
  qint64 GetFramesReceived() const { return fFramesReceived; }
  // Monotonic time the last bytes were handed to the link (see TConsoleSimFrameLog).
  qint64 GetLastWriteUs() const { return fLastWriteUs; }

  // "KORVA_CMD_KEY_LIGHT @135 FFFF0000", for logs.
  static QString DescribeCommand(const TIntelHexCommand& command);

 signals:
  // What the console shows or holds may have changed (a command from the PC, an operator
  // action, the chaser, a power cycle). Watchers compare for themselves.
  void StateChanged();

 private:
  struct TOutFrame {
    QByteArray Text;  // ":" .. checksum, without CR
    QString Note;
  };

  void HandleFrame(const QByteArray& text);
  // Carries out a valid command; returns why it was ignored (empty when it was applied)
  // and appends the console's answers to answers.
  QString Execute(const TIntelHexCommand& command, QList<TOutFrame>& answers);
  TConsoleSimFault& Fault(TConsoleSimFaultKind kind);
  TOutFrame MakeFrame(quint8 code, quint16 address, QByteArrayView data) const;
  bool WriteFrames(const QList<TOutFrame>& frames, QString* reason);
  void LogJunk(qint64 count, const QByteArray& sample);

  TWriter fWriter;
  TIntelHexFrameReader fReader;
  TConsoleSimState fState;
  TConsoleSimFrameLog fLog;
  TConsoleSimFirmware fFirmware;
  TConsoleSimFault fSilent, fNotReady, fNack, fWrongAck;
  QTimer fChaserTimer;
  int fChaserDelayMs = kDefaultChaserMs;
  bool fLinkOpen = false;
  int fInitCount = 0;
  qint64 fFramesReceived = 0;
  qint64 fLastWriteUs = 0;
};
