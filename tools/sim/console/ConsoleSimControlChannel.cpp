/*
 * Splits the bytes of one control source into lines and runs them in order through
 * TConsoleSimControl. Feed and EndOfInput gather text in fPartial and queue whole lines with
 * TakeLine. RunPending executes the queue until a reply carries a wait, then holds that reply's
 * final line until the single-shot timer resumes the queue. Once input has ended and nothing is
 * queued or waiting, OnIdle fires.
 */
#include "ConsoleSimControlChannel.h"

#include "ConsoleSimControl.h"

TConsoleSimControlChannel::TConsoleSimControlChannel(TConsoleSimControl& control, TOutput output, QObject* parent)
    : QObject(parent), fControl(control), fOutput(std::move(output)) {
  fWait.setSingleShot(true);
  // The held final line goes out before any queued line runs, so answers keep the order of their
  // commands.
  connect(&fWait, &QTimer::timeout, this, [this] {
    Reply({}, fHeldReply);
    fHeldReply.clear();
    RunPending();
  });
}

void TConsoleSimControlChannel::Feed(QByteArrayView bytes) {
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', start);
    const QByteArrayView piece = bytes.sliced(start, (newline < 0 ? bytes.size() : newline) - start);
    // After an overlong line is answered once, its later pieces are dropped up to the next
    // newline, which clears the flag without running anything.
    if (!fDiscardingLongLine) {
      fPartial += piece;
      if (fPartial.size() > TConsoleSimControl::kMaxLineLength) {
        fPartial.clear();
        fDiscardingLongLine = true;
        Reply({}, QStringLiteral("error line longer than %1 characters").arg(TConsoleSimControl::kMaxLineLength));
      }
    }
    // Without a newline the piece stays in fPartial and joins the next Feed.
    if (newline < 0) break;
    if (!fDiscardingLongLine) TakeLine(fPartial);
    fPartial.clear();
    fDiscardingLongLine = false;
    start = newline + 1;
  }
  RunPending();
}

void TConsoleSimControlChannel::EndOfInput() {
  if (!fPartial.isEmpty() && !fDiscardingLongLine) TakeLine(fPartial);
  fPartial.clear();
  fEnded = true;
  RunPending();
}

void TConsoleSimControlChannel::TakeLine(const QByteArray& line) {
  const QString text = QString::fromUtf8(line).trimmed();
  if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) return;  // blank lines and script comments
  if (fPending.size() >= kMaxPendingLines) {
    Reply({}, QStringLiteral("error more than %1 commands waiting").arg(kMaxPendingLines));
    return;
  }
  fPending.push_back(text);
}

void TConsoleSimControlChannel::RunPending() {
  // While the wait timer runs, nothing executes; the timeout lambda calls back in here.
  while (!fPending.empty() && !fWait.isActive()) {
    const QString line = fPending.front();
    fPending.pop_front();
    const TConsoleSimReply reply = fControl.Execute(line);
    if (reply.WaitMs > 0) {
      // Details go out at once, and the final line waits: "wait 500" answers "ok" only after 500
      // ms.
      Reply(reply.Details, {});
      fHeldReply = reply.Final;
      fWait.start(reply.WaitMs);
      return;
    }
    Reply(reply.Details, reply.Final);
    // After a quit the rest of the queue is left unrun.
    if (reply.Quit && OnQuit) {
      OnQuit();
      return;
    }
  }
  if (fEnded && GetIdle() && OnIdle) OnIdle();
}

void TConsoleSimControlChannel::Reply(const QStringList& details, const QString& final) {
  QByteArray text;
  for (const QString& detail : details) text += "  " + detail.toUtf8() + '\n';
  if (!final.isEmpty()) text += final.toUtf8() + '\n';
  if (!text.isEmpty() && fOutput) fOutput(text);
}
