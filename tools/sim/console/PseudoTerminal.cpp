#include "PseudoTerminal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal(QObject* parent) : QObject(parent) {
  fPeerPoll.setInterval(kPeerPollMs);
  connect(&fPeerPoll, &QTimer::timeout, this, &TPseudoTerminal::CheckPeer);
}

TPseudoTerminal::~TPseudoTerminal() {
  if (fMaster >= 0) ::close(fMaster);
}

bool TPseudoTerminal::Open(QString* error) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  cfsetspeed(&raw, B115200);
  if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
    if (error) *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  // Raw mode (no echo, no line editing) stays with the terminal once our slave handle is closed;
  // holding no slave handle lets us see when the PC opens and closes the port.
  ::close(slave);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  fMaster = master;
  fSlavePath = QString::fromLocal8Bit(name);

  fReadNotifier = new QSocketNotifier(fMaster, QSocketNotifier::Read, this);
  fReadNotifier->setEnabled(false);
  connect(fReadNotifier, &QSocketNotifier::activated, this, &TPseudoTerminal::ReadAvailable);
  fWriteNotifier = new QSocketNotifier(fMaster, QSocketNotifier::Write, this);
  fWriteNotifier->setEnabled(false);
  connect(fWriteNotifier, &QSocketNotifier::activated, this, &TPseudoTerminal::FlushQueue);
  fPeerPoll.start();
  return true;
}

bool TPseudoTerminal::SlaveHungUp() const {
  pollfd entry{fMaster, POLLIN, 0};
  if (::poll(&entry, 1, 0) < 0) return false;
  return (entry.revents & POLLHUP) != 0;
}

void TPseudoTerminal::CheckPeer() {
  if (!SlaveHungUp()) SetPeerConnected(true);
}

void TPseudoTerminal::SetPeerConnected(bool connected) {
  if (fMaster < 0 || connected == fPeerConnected) return;
  fPeerConnected = connected;
  fReadNotifier->setEnabled(connected);
  if (connected) {
    fPeerPoll.stop();
  } else {
    // A closed master side keeps reporting the hang-up: watch by polling until the PC is back.
    fQueue.clear();
    fQueueStart = 0;
    fWriteNotifier->setEnabled(false);
    fPeerPoll.start();
  }
  if (OnPeerChanged) OnPeerChanged(connected);
}

void TPseudoTerminal::ReadAvailable() {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fMaster, buffer, sizeof buffer);
    if (count > 0) {
      if (OnReceive) OnReceive(QByteArrayView(buffer, count));
      if (!fPeerConnected) return;  // the handler may have seen the PC go
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // EIO (or end of file): the last program holding the slave side closed it.
    SetPeerConnected(false);
    return;
  }
}

bool TPseudoTerminal::Write(const QByteArray& bytes, QString* reason) {
  if (fMaster < 0) {
    if (reason) *reason = QStringLiteral("the port is not open");
    return false;
  }
  if (!fPeerConnected) {
    if (SlaveHungUp()) {
      if (reason) *reason = QStringLiteral("no program has the port open");
      return false;
    }
    SetPeerConnected(true);  // opened since the last poll
  }
  const qsizetype waiting = fQueue.size() - fQueueStart;
  if (waiting + bytes.size() > kMaxQueuedBytes) {
    if (reason) *reason = QStringLiteral("the PC is not reading (%1 bytes waiting)").arg(waiting);
    return false;
  }
  fQueue += bytes;
  FlushQueue();
  return true;
}

void TPseudoTerminal::FlushQueue() {
  while (fQueueStart < fQueue.size()) {
    const ssize_t count = ::write(fMaster, fQueue.constData() + fQueueStart, size_t(fQueue.size() - fQueueStart));
    if (count > 0) {
      fQueueStart += count;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    SetPeerConnected(false);
    return;
  }
  // The written head is cut off in one go, not on every short write.
  if (fQueueStart == fQueue.size()) {
    fQueue.clear();
    fQueueStart = 0;
  } else if (fQueueStart > kMaxQueuedBytes / 4) {
    fQueue.remove(0, fQueueStart);
    fQueueStart = 0;
  }
  fWriteNotifier->setEnabled(fQueueStart < fQueue.size());
}
