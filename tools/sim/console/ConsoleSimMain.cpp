/*
 * Runs the console simulator mode. It parses options, seeds the simulated identity, and opens a
 * pseudo-terminal whose received bytes go to TConsoleSimulator and whose writes come from it.
 * Control lines from standard input and from optional local-socket clients run through one shared
 * TConsoleSimControl. Signals reach the event loop through a socket pair. The "port" line is
 * printed only after all setup succeeded, and the link and socket are removed on exit.
 */
#include "ConsoleSimMain.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "ConsoleSimControl.h"
#include "ConsoleSimControlChannel.h"
#include "ConsoleSimPanel.h"
#include "ConsoleSimulator.h"
#include "IntelHex.h"
#include "PseudoTerminal.h"

namespace {

// Flushed after every write: stdout on a pipe is fully buffered, and a script waiting for "ok"
// would otherwise stall.
void WriteStdout(const QByteArray& text) {
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  std::fflush(stdout);
}

void WriteStderr(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QString UsageText(const QCommandLineParser& parser) {
  QString text = parser.helpText();
  // The parser names the program file; say how this mode is called.
  text.replace(0, text.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: korva-sim console [options]"));
  text += QStringLiteral(
      "\nThe first line on standard output is \"port <path>\": the serial port to give the console\n"
      "program ([COM] Port). Control commands are read from standard input (and from the socket\n"
      "given with --control), one per line; each gets one final line \"ok ...\" or \"error <reason>\",\n"
      "preceded by indented detail lines for state, log and help. Lines starting with # are comments.\n"
      "With --panel, the second line is \"panel http://ADDRESS:PORT/?token=TOKEN\": open it in a browser to see\n"
      "and operate the console (the token is new at every start and required by every request).\n\n"
      "Control commands:\n");
  // Each command's help line is indented under the heading.
  for (const QString& line : TConsoleSimControl::HelpLines()) text += QStringLiteral("  ") + line + QLatin1Char('\n');
  text += QStringLiteral(
      "\nKEY is 0..136 or a key name (kkTransitionTake, TransitionTake). CODE limits a fault to the\n"
      "commands with that code (a number or a name: STRING_DISPLAY, KORVA_CMD_KEY_LIGHT). Faults are\n"
      "checked in the order silent, notready, nack, wrongack. Times in the log and in the answers are\n"
      "milliseconds of the system's monotonic clock.\n");
  return text;
}

// SIGINT and SIGTERM end the simulator cleanly (socket and link removed) through the event loop.
int gSignalPipe[2] = {-1, -1};
// The handler only writes one byte, which is allowed inside a signal handler; the notifier on the
// other end quits the application from the event loop.
void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Standard input as a control channel.
class TStdinReader : public QObject {
 public:
  // Standard input is made non-blocking so Read can drain it until EAGAIN without stalling the
  // event loop.
  TStdinReader(TConsoleSimControlChannel& channel, QObject* parent)
      : QObject(parent), fChannel(channel), fNotifier(STDIN_FILENO, QSocketNotifier::Read, this) {
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    connect(&fNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
  }

 private:
  void Read() {
    char buffer[4096];
    for (;;) {
      // A count of 0 (end of file) or any error other than EINTR and EAGAIN ends the input; the
      // notifier is disabled so a closed input does not fire again.
      const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (count > 0) {
        fChannel.Feed(QByteArrayView(buffer, count));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      fNotifier.setEnabled(false);
      fChannel.EndOfInput();
      return;
    }
  }

  TConsoleSimControlChannel& fChannel;
  QSocketNotifier fNotifier;
};

// A symbolic link with a fixed name to the pseudo-terminal; only ever replaces a link.
bool MakePortLink(const QString& linkPath, const QString& target, QString* error) {
  const QFileInfo existing(linkPath);
  // exists() follows the link, so isSymLink also catches a dangling link. Only symbolic links are
  // removed, never a regular file or directory.
  if (existing.exists() || existing.isSymLink()) {
    if (!existing.isSymLink()) {
      *error = QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath);
      return false;
    }
    QFile::remove(linkPath);
  }
  if (!QFile::link(target, linkPath)) {
    *error = QStringLiteral("cannot create the link %1").arg(linkPath);
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for bad options, 1 when setup fails, otherwise the event loop's result.
int RunConsoleSim(QCoreApplication& app, QStringList args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "korva-sim console: the console's micro-controller (keys, lamps, T-bar, joystick, coders, LCDs)\n"
      "on the master side of a pseudo-terminal."));
  const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
  const QCommandLineOption controlOption(QStringLiteral("control"),
                                         QStringLiteral("Also take control commands on a local socket at <path>."),
                                         QStringLiteral("path"));
  const QCommandLineOption linkOption(QStringLiteral("link"),
                                      QStringLiteral("Make <path> a symbolic link to the port (a fixed name for [COM] Port)."),
                                      QStringLiteral("path"));
  const QCommandLineOption chaserOption(QStringLiteral("chaser-ms"),
                                        QStringLiteral("How long the light chaser runs before the console reports its end "
                                                       "(default %1).")
                                            .arg(TConsoleSimulator::kDefaultChaserMs),
                                        QStringLiteral("ms"));
  const QCommandLineOption versionOption(QStringLiteral("fw-version"),
                                         QStringLiteral("Firmware version bytes answered to VERSION (default 0105)."),
                                         QStringLiteral("hex"));
  const QCommandLineOption checksumOption(QStringLiteral("fw-checksum"),
                                          QStringLiteral("Firmware checksum bytes answered to CHECKSUM (default 5A3C)."),
                                          QStringLiteral("hex"));
  const QCommandLineOption idOption(QStringLiteral("fw-id"),
                                    QStringLiteral("Identifier bytes answered to GET_ID (default 4B560001)."),
                                    QStringLiteral("hex"));
  const QCommandLineOption logFileOption(QStringLiteral("log-file"),
                                         QStringLiteral("Append every frame to <path> as it passes."), QStringLiteral("path"));
  const QCommandLineOption quitOnEofOption(QStringLiteral("quit-on-eof"),
                                           QStringLiteral("End when standard input closes (scripts and tests)."));
  const QCommandLineOption panelOption(QStringLiteral("panel"),
                                       QStringLiteral("Serve the console's web panel on [ADDRESS:]PORT (address 127.0.0.1 "
                                                      "unless given; port 0: any free port)."),
                                       QStringLiteral("[address:]port"));
  parser.addOptions({helpOption, controlOption, linkOption, chaserOption, versionOption, checksumOption, idOption,
                     logFileOption, quitOnEofOption, panelOption});

  // The parser treats the first argument as the program name, so one is put in front.
  args.prepend(QStringLiteral("korva-sim console"));
  if (!parser.parse(args)) {
    WriteStderr(QStringLiteral("korva-sim console: %1 (see --help)").arg(parser.errorText()));
    return 2;
  }
  if (parser.isSet(helpOption)) {
    WriteStdout(UsageText(parser).toUtf8());
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    WriteStderr(QStringLiteral("korva-sim console: unexpected argument \"%1\" (see --help)").arg(parser.positionalArguments().first()));
    return 2;
  }

  TConsoleSimulator simulator;
  TConsoleSimState& state = simulator.State();
  // Each set identity option must be hex text of at least one and at most kIntelHexMaxDataSize
  // bytes, and it replaces the default in the simulator's state.
  const std::pair<const QCommandLineOption*, QByteArray*> identity[] = {
      {&versionOption, &state.Version}, {&checksumOption, &state.Checksum}, {&idOption, &state.ID}};
  for (const auto& [option, bytes] : identity) {
    if (!parser.isSet(*option)) continue;
    QByteArray value;
    if (!IntelHexTextToBytes(parser.value(*option).toLatin1(), value) || value.isEmpty() ||
        value.size() > kIntelHexMaxDataSize) {
      WriteStderr(QStringLiteral("korva-sim console: --%1 needs 1 to 255 bytes in hex").arg(option->names().first()));
      return 2;
    }
    *bytes = value;
  }
  if (parser.isSet(chaserOption)) {
    bool ok = false;
    const int ms = parser.value(chaserOption).toInt(&ok);
    // The chaser delay uses the same bound as "wait": 0..600000 ms.
    if (!ok || ms < 0 || ms > TConsoleSimControl::kMaxWaitMs) {
      WriteStderr(QStringLiteral("korva-sim console: --chaser-ms needs 0..%1").arg(TConsoleSimControl::kMaxWaitMs));
      return 2;
    }
    simulator.SetChaserDelayMs(ms);
  }
  QHostAddress panelAddress;
  quint16 panelPort = 0;
  if (parser.isSet(panelOption)) {
    QString error;
    if (!TConsoleSimPanel::ParseListenAddress(parser.value(panelOption), panelAddress, panelPort, &error)) {
      WriteStderr(QStringLiteral("korva-sim console: %1").arg(error));
      return 2;
    }
  }
  // The live log opens before the port, so the first frames are already recorded.
  if (parser.isSet(logFileOption)) {
    QString error;
    if (!simulator.Log().SetLiveFile(parser.value(logFileOption), &error)) {
      WriteStderr(QStringLiteral("korva-sim console: cannot open the log file: %1").arg(error));
      return 1;
    }
  }

  // With SIGPIPE ignored, writing to a closed socket returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);  // a reader gone away is an error on write, not the end
  TPseudoTerminal port;
  QString error;
  if (!port.Open(&error)) {
    WriteStderr(QStringLiteral("korva-sim console: %1").arg(error));
    return 1;
  }
  // The callbacks capture locals by reference; they stay valid because everything lives until the
  // function returns after app.exec.
  port.OnReceive = [&](QByteArrayView bytes) { simulator.Receive(bytes); };
  port.OnPeerChanged = [&](bool connected) {
    // A partial frame is dropped on disconnect so the next peer's bytes do not join stale ones.
    if (!connected) simulator.ForgetPartialFrame();
    simulator.Log().Add(TConsoleSimDirection::Received, QStringLiteral("port"),
                        connected ? QStringLiteral("opened by the PC") : QStringLiteral("closed by the PC"));
  };
  simulator.SetWriter([&](const QByteArray& bytes, QString* reason) { return port.Write(bytes, reason); });

  QString linkPath;
  if (parser.isSet(linkOption)) {
    linkPath = parser.value(linkOption);
    if (!MakePortLink(linkPath, port.GetSlavePath(), &error)) {
      WriteStderr(QStringLiteral("korva-sim console: %1").arg(error));
      return 1;
    }
  }

  // Evaluated at each status request, so it shows the current peer state.
  TConsoleSimControl control(simulator, [&] {
    return QStringLiteral("port=%1 peer=%2")
        .arg(port.GetSlavePath(), port.GetPeerConnected() ? QStringLiteral("connected") : QStringLiteral("none"));
  });

  const bool quitOnEof = parser.isSet(quitOnEofOption);
  TConsoleSimControlChannel stdinChannel(control, WriteStdout);
  stdinChannel.OnQuit = [&] { app.quit(); };
  // Without --quit-on-eof, a closed standard input leaves the simulator running for sockets and
  // the panel.
  if (quitOnEof) stdinChannel.OnIdle = [&] { app.quit(); };
  TStdinReader stdinReader(stdinChannel, nullptr);

  QLocalServer server;
  if (parser.isSet(controlOption)) {
    const QString socketPath = parser.value(controlOption);
    {
      // Never take over the socket of a simulator that is still running.
      QLocalSocket probe;
      // A connection within 200 ms means a live server owns the path. Otherwise any leftover
      // socket file is removed before listening.
      probe.connectToServer(socketPath);
      if (probe.waitForConnected(200)) {
        WriteStderr(QStringLiteral("korva-sim console: another program listens on %1").arg(socketPath));
        // The link already made is removed on each failure after it was created.
        if (!linkPath.isEmpty()) QFile::remove(linkPath);
        return 1;
      }
    }
    QLocalServer::removeServer(socketPath);
    server.setSocketOptions(QLocalServer::UserAccessOption);  // the owner's scripts only
    if (!server.listen(socketPath)) {
      WriteStderr(QStringLiteral("korva-sim console: cannot listen on %1: %2").arg(socketPath, server.errorString()));
      if (!linkPath.isEmpty()) QFile::remove(linkPath);
      return 1;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
      // Each client gets its own channel, a child of the socket and deleted with it. The QPointer
      // guard drops output once the socket is gone.
      while (QLocalSocket* client = server.nextPendingConnection()) {
        QPointer<QLocalSocket> guard(client);
        auto* channel = new TConsoleSimControlChannel(
            control, [guard](const QByteArray& text) {
              if (guard) guard->write(text);
            },
            client);
        // Any socket client can end the whole simulator with quit. Socket channels get no OnIdle.
        channel->OnQuit = [&] { app.quit(); };
        // Everything available is fed at once; the channel cuts it into lines itself.
        QObject::connect(client, &QLocalSocket::readyRead, channel, [client, channel] {
          channel->Feed(client->readAll());
        });
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      }
    });
  }

  // If the socket pair cannot be made, SIGINT and SIGTERM keep their default action and end the
  // process without cleanup.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
    auto* signalNotifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(signalNotifier, &QSocketNotifier::activated, &app, [&] { app.quit(); });
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
  }

  std::unique_ptr<TConsoleSimPanel> panel;
  if (parser.isSet(panelOption)) {
    panel = std::make_unique<TConsoleSimPanel>(simulator);
    if (!panel->Listen(panelAddress, panelPort, &error)) {
      WriteStderr(QStringLiteral("korva-sim console: panel: %1").arg(error));
      if (!linkPath.isEmpty()) QFile::remove(linkPath);
      return 1;
    }
  }

  // Printed last, so a reader that sees "port" can open it; "panel" follows only when serving.
  WriteStdout(QStringLiteral("port %1\n").arg(port.GetSlavePath()).toUtf8());
  if (panel) WriteStdout(QStringLiteral("panel %1\n").arg(panel->GetUrl()).toUtf8());
  const int result = app.exec();

  panel.reset();  // browsers let go of what they held while the link is still there
  server.close();
  // The link is removed only while it still points at this port, so a link that now names another
  // simulator's port is kept.
  if (!linkPath.isEmpty() && QFileInfo(linkPath).symLinkTarget() == port.GetSlavePath()) QFile::remove(linkPath);
  return result;
}
