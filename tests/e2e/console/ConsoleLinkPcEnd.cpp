/*
 * Plays the PC side of the simulated console's serial line over a pseudo-terminal. Open puts the
 * line in raw non-blocking mode and hooks a Qt read notifier that calls Read. Read drains every
 * pending byte into the frame reader and queues each decoded frame that is not an acknowledgement.
 * Take, TakeStamped and WaitForEvents call Read first, so they see bytes the event loop has not
 * delivered yet.
 */
#include "ConsoleLinkPcEnd.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "KeyboardConsts.h"
#include "SimProcess.h"

TConsoleLinkPcEnd::~TConsoleLinkPcEnd() {
  // The notifier goes before the descriptor is closed, so it is never left watching a closed
  // descriptor.
  fNotifier.reset();
  if (fFd >= 0) ::close(fFd);
}

bool TConsoleLinkPcEnd::Open(const QString& path) {
  fFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fFd < 0) return false;
  termios raw{};
  ::tcgetattr(fFd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(fFd, TCSANOW, &raw);
  fNotifier = std::make_unique<QSocketNotifier>(fFd, QSocketNotifier::Read);
  QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { Read(); });
  return true;
}

bool TConsoleLinkPcEnd::Send(quint8 code, quint16 address, const QByteArray& data) {
  const QByteArray frame = IntelHexCmdEncode(code, address, data) + "\r\n";
  return ::write(fFd, frame.constData(), size_t(frame.size())) == frame.size();
}

void TConsoleLinkPcEnd::Read() {
  char buffer[4096];
  ssize_t count;
  bool any = false;
  // Stops when read gives 0 or -1; with O_NONBLOCK an empty line returns -1 instead of blocking.
  while ((count = ::read(fFd, buffer, sizeof buffer)) > 0) {
    fReader.Append(QByteArrayView(buffer, count));
    any = true;
  }
  if (!any) return;
  // Every frame decoded from one drain gets this same timestamp.
  const double now = TSimProcess::NowMs();
  QByteArray text;
  while (fReader.NextFrame(text)) {
    TConsoleLinkEvent event;
    if (IntelHexCmdDecodeOk(text, event.Command) && event.Command.CommandType != KORVA_CMD_ACK) {
      event.ReadMs = now;
      fEvents << event;
    }
  }
}

QList<TIntelHexCommand> TConsoleLinkPcEnd::Take() {
  QList<TIntelHexCommand> commands;
  for (const TConsoleLinkEvent& event : TakeStamped()) commands << event.Command;
  return commands;
}

QList<TConsoleLinkEvent> TConsoleLinkPcEnd::TakeStamped() {
  Read();
  QList<TConsoleLinkEvent> events;
  events.swap(fEvents);
  return events;
}

bool TConsoleLinkPcEnd::WaitForEvents(int count, int timeoutMs) {
  return TSimProcess::WaitFor(
      [&] {
        Read();
        return fEvents.size() >= count;
      },
      timeoutMs);
}
