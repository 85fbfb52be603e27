#pragma once
// The console program's end of the simulated console's line, for tests and benchmarks that
// play the PC themselves: raw bytes on the pseudo-terminal, frames decoded as they come, each
// stamped with the monotonic time it was read.

#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <memory>

#include "IntelHex.h"

struct TConsoleLinkEvent {
  TIntelHexCommand Command;
  double ReadMs = 0;  // TSimProcess::NowMs() when it was read
};

class TConsoleLinkPcEnd {
 public:
  TConsoleLinkPcEnd() = default;
  ~TConsoleLinkPcEnd();
  TConsoleLinkPcEnd(const TConsoleLinkPcEnd&) = delete;
  TConsoleLinkPcEnd& operator=(const TConsoleLinkPcEnd&) = delete;

  bool Open(const QString& path);
  // Writes one frame as the console program does (CR LF after it); false when it did not go out.
  bool Send(quint8 code, quint16 address, const QByteArray& data = {});
  // The console's frames read so far, acknowledgements left out; forgets them.
  QList<TIntelHexCommand> Take();
  QList<TConsoleLinkEvent> TakeStamped();
  // Waits until at least count frames are waiting.
  bool WaitForEvents(int count, int timeoutMs = 5000);

 private:
  void Read();

  int fFd = -1;
  std::unique_ptr<QSocketNotifier> fNotifier;
  TIntelHexFrameReader fReader;
  QList<TConsoleLinkEvent> fEvents;
};
