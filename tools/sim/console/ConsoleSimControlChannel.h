#pragma once
// TConsoleSimControlChannel: one source of control lines (standard input, or one client of
// the local socket). Cuts the bytes into lines, runs them one at a time through
// TConsoleSimControl and writes each answer back to the same source. A "wait" holds the
// channel's later lines until it has passed; lines are bounded in length.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class TConsoleSimControl;

class TConsoleSimControlChannel : public QObject {
  Q_OBJECT
 public:
  // Lines waiting behind a "wait"; a script longer than this is refused line by line.
  static constexpr size_t kMaxPendingLines = 10000;

  using TOutput = std::function<void(const QByteArray& text)>;

  TConsoleSimControlChannel(TConsoleSimControl& control, TOutput output, QObject* parent = nullptr);

  void Feed(QByteArrayView bytes);
  // The source has ended: a last line without its newline still runs.
  void EndOfInput();
  bool GetIdle() const { return fPending.empty() && !fWait.isActive(); }

  std::function<void()> OnQuit;
  std::function<void()> OnIdle;  // called when the input has ended and everything ran

 private:
  void TakeLine(const QByteArray& line);
  void RunPending();
  void Reply(const QStringList& details, const QString& final);

  TConsoleSimControl& fControl;
  TOutput fOutput;
  QByteArray fPartial;
  bool fDiscardingLongLine = false;
  bool fEnded = false;
  std::deque<QString> fPending;
  QString fHeldReply;  // the final line of a running "wait"
  QTimer fWait;
};
