/*
 * Runs the device simulator from its command line. Options become control commands on one
 * TSimControl, then the Qt event loop serves the simulated devices while further commands arrive
 * on stdin and, if asked, on a local socket. Every control line goes through a TLineReader and is
 * answered with the single line TSimControl::Execute returns: on stdout, or back to the socket
 * client that sent it. Options run in the order given, so a --config file sees the devices added
 * by earlier --device options. SIGINT and SIGTERM reach the event loop through a socket pair, so
 * quitting always passes through app.quit().
 */
#include "DeviceSimMain.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SimControl.h"

namespace {

// Longest control line in bytes. Both line readers use it, and so does the config file's readLine.
constexpr int kMaxControlLine = 4096;

// Flushes after every line, so a program reading the answers through a pipe gets each one at once
// rather than when the buffer fills.
void PrintLine(const QString& line) {
  std::fprintf(stdout, "%s\n", qPrintable(line));
  std::fflush(stdout);
}

// The option text ends with TSimControl's command help, because the same commands come through
// --config, stdin and --control.
QString Usage() {
  return QStringLiteral(
             "usage: korva-sim devices [--device DEVICE]... [--wall WALL]... [--settle MS] [--config FILE] [--control PATH] [--no-stdin] [--verbose]\n"
             "  --device DEVICE add a device, e.g. tern2:tcp:127.0.0.2:10500:model=71, pavo:udp:127.0.0.3,\n"
             "                  tern:pty:link=/tmp/tern0 (prints the terminal's path)\n"
             "  --wall WALL     add a wall of tern2 units, e.g. 16 or 4:127.0.2.1:10500:name=s1u (see wall below)\n"
             "  --settle MS     every tern2 unit is take-unavailable for MS after each write to a preset\n"
             "                  memory (default 0; timing NAME settle MS sets one unit's)\n"
             "  --config FILE   run the control commands of FILE, one a line (# starts a comment)\n"
             "  --control PATH  also take control commands on the local socket PATH\n"
             "  --no-stdin      take no commands on stdin (for running in the background)\n"
             "  --verbose       log traffic and connections on stderr\n"
             "control commands come on stdin (and PATH); each answers one line.\n") +
         TSimControl::HelpText();
}

// Cuts a control stream into lines; an overlong line is refused whole.
class TLineReader {
 public:
  // Calls onLine(text, false) for each complete line, trimmed, or onLine(QString(), true) once for
  // a line that is too long. Bytes after the last newline wait in fBuffer for the next call.
  // Example: a 5000-byte chunk with no newline passes the 4096 limit, so it is dropped and
  // fDiscarding is set. When the newline finally comes, the tail before it is dropped too, and the
  // whole line gets one "too long" report.
  template <class OnLine>
  void Feed(const QByteArray& bytes, OnLine onLine) {
    fBuffer += bytes;
    qsizetype end;
    while ((end = fBuffer.indexOf('\n')) >= 0) {
      const QByteArray line = fBuffer.left(end);
      fBuffer.remove(0, end + 1);
      // Two cases: the tail of a line already cut off at the end of an earlier Feed, or an
      // overlong line that arrived whole in one chunk. Either way, nothing of it is executed.
      if (fDiscarding || line.size() > kMaxControlLine) {
        fDiscarding = false;
        onLine(QString(), true);
        continue;
      }
      onLine(QString::fromUtf8(line).trimmed(), false);
    }
    // With no newline yet, an overlong partial line is thrown away now, so the buffer stays near
    // the limit plus one chunk.
    if (fBuffer.size() > kMaxControlLine) {
      fBuffer.clear();
      fDiscarding = true;
    }
  }

 private:
  QByteArray fBuffer;
  // True while the rest of an overlong line is still to come, so its tail is never run as a
  // command of its own.
  bool fDiscarding = false;
};

// Commands from stdin; the answers go to stdout.
class TStdinChannel : public QObject {
 public:
  // RunDeviceSim makes stdin non-blocking before building this channel, so the read in OnReadable
  // cannot stall the event loop.
  TStdinChannel(TSimControl& control) : fControl(control), fNotifier(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&fNotifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
  }

 private:
  void OnReadable() {
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input, or a read error other than EAGAIN or EINTR, turns the notifier off; a closed
    // stdin would otherwise keep reporting itself readable. EAGAIN and EINTR leave the notifier on
    // for the next try.
    if (count <= 0) {  // end of input: the simulator goes on with its other channels
      if (count == 0 || (errno != EAGAIN && errno != EINTR)) fNotifier.setEnabled(false);
      return;
    }
    // Blank lines and lines starting with '#' get no answer, so a piped file with comments
    // produces one answer per command.
    fReader.Feed(QByteArray(buffer, count), [this](const QString& line, bool tooLong) {
      if (tooLong)
        PrintLine(QStringLiteral("error line too long"));
      else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
        PrintLine(fControl.Execute(line));
    });
  }

  TSimControl& fControl;
  QSocketNotifier fNotifier;
  TLineReader fReader;
};

// Commands from local-socket clients; each answer goes back to its client.
class TLocalChannel : public QObject {
 public:
  explicit TLocalChannel(TSimControl& control) : fControl(control) {}

  // removeServer clears a socket file left at the path, which would otherwise make listen fail.
  // UserAccessOption lets only the same user connect.
  bool Listen(const QString& path, QString* error) {
    QLocalServer::removeServer(path);
    fServer.setSocketOptions(QLocalServer::UserAccessOption);
    if (!fServer.listen(path)) {
      *error = QStringLiteral("cannot listen on %1: %2").arg(path, fServer.errorString());
      return false;
    }
    connect(&fServer, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
  }

 private:
  void OnNewConnection() {
    // Takes every pending connection in one signal, because several can queue up before the
    // handler runs.
    while (QLocalSocket* socket = fServer.nextPendingConnection()) {
      // Each client has its own reader, held by its readyRead lambda, so partial lines from
      // different clients never mix.
      auto reader = std::make_shared<TLineReader>();
      // The socket deletes itself after disconnecting, and that also ends the readyRead connection
      // together with the reader it holds.
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
        // The QPointer turns null if the socket is destroyed while this chunk's lines are still
        // being answered; any remaining lines are then dropped.
        const QPointer<QLocalSocket> guard(socket);
        reader->Feed(socket->readAll(), [this, guard](const QString& line, bool tooLong) {
          if (!guard) return;
          QString answer;
          if (tooLong)
            answer = QStringLiteral("error line too long");
          else if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return;
          else
            answer = fControl.Execute(line);
          guard->write(answer.toUtf8() + '\n');
        });
      });
    }
  }

  TSimControl& fControl;
  QLocalServer fServer;
};

// SIGINT and SIGTERM end the event loop, so that links and sockets are cleaned up.
int gSignalPipe[2] = {-1, -1};

// Does nothing but write one byte to the socket pair, which wakes the notifier on gSignalPipe[0]
// so that quit runs inside the event loop. A failed write is ignored.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Runs each non-blank line that is not a comment and prints its answer. It stops at the first
// answer starting with "error" and names the file and line, which makes RunDeviceSim exit with 2.
// number counts every line read, comments and blanks included, so it matches the file's own
// numbering.
bool RunConfigFile(TSimControl& control, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    PrintLine(QStringLiteral("error cannot read %1: %2").arg(path, file.errorString()));
    return false;
  }
  int number = 0;
  while (!file.atEnd()) {
    ++number;
    const QString line = QString::fromUtf8(file.readLine(kMaxControlLine)).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QString answer = control.Execute(line);
    PrintLine(answer);
    if (answer.startsWith(QLatin1String("error"))) {
      PrintLine(QStringLiteral("error %1 line %2").arg(path).arg(number));
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns 0 after --help or a quit that comes before the event loop starts, 2 for a bad option or
// for a device, config file or socket that fails, and otherwise the event loop's exit code.
int RunDeviceSim(QCoreApplication& app, QStringList args) {
  TSimControl control;
  QString controlPath;
  bool useStdin = true;
  bool quitEarly = false;
  // The quit is queued, so the answer to the quit command is still printed. quitEarly lets a quit
  // from an option or config file end the run at the check before app.exec().
  QObject::connect(&control, &TSimControl::QuitRequested, &app, [&app, &quitEarly] {
    quitEarly = true;
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  });

  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Takes the next argument as the option's value and moves i past it; returns false when the
    // option is the last argument.
    auto value = [&](QString& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    QString text;
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      PrintLine(Usage());
      return 0;
    }
    if (arg == QLatin1String("--verbose") || arg == QLatin1String("-v")) {
      control.SetVerbose(true);
    } else if (arg == QLatin1String("--no-stdin")) {
      useStdin = false;
    } else if (arg == QLatin1String("--device")) {
      // The comma expression prints the error and then returns 2.
      if (!value(text)) return PrintLine(QStringLiteral("error --device needs a device definition")), 2;
      const QString answer = control.Execute(QStringLiteral("add ") + text);
      PrintLine(answer);
      if (!answer.startsWith(QLatin1String("ok"))) return 2;
    } else if (arg == QLatin1String("--wall")) {
      if (!value(text)) return PrintLine(QStringLiteral("error --wall needs N[:ADDRESS[:PORT]][:name=PREFIX][:model=N]")), 2;
      const QString answer = control.Execute(QStringLiteral("wall ") + text);
      PrintLine(answer);
      if (!answer.startsWith(QLatin1String("ok"))) return 2;
    } else if (arg == QLatin1String("--settle")) {
      bool number = false;
      // With no value, number stays false, so a missing value gets the same error as a bad one.
      const int ms = value(text) ? text.toInt(&number) : -1;
      if (!number || !control.SetSettleTime(ms))
        return PrintLine(QStringLiteral("error --settle needs 0..%1 ms").arg(TSimTern2Unit::kMaxDurationMs)), 2;
    } else if (arg == QLatin1String("--config")) {
      if (!value(text)) return PrintLine(QStringLiteral("error --config needs a file")), 2;
      if (!RunConfigFile(control, text)) return 2;
    } else if (arg == QLatin1String("--control")) {
      if (!value(controlPath)) return PrintLine(QStringLiteral("error --control needs a path")), 2;
    } else {
      PrintLine(QStringLiteral("error unknown option \"%1\"").arg(arg));
      std::fprintf(stderr, "%s\n", qPrintable(Usage()));
      return 2;
    }
  }

  // Built even without --control, but it listens only when a path was given. It lives until
  // app.exec() returns.
  TLocalChannel local(control);
  if (!controlPath.isEmpty()) {
    QString error;
    if (!local.Listen(controlPath, &error)) return PrintLine(QStringLiteral("error ") + error), 2;
  }
  std::unique_ptr<TStdinChannel> input;
  if (useStdin) {
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    input = std::make_unique<TStdinChannel>(control);
  }

  // If socketpair fails, no handlers are installed and SIGINT and SIGTERM keep their default
  // action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }
  // With SIGPIPE ignored, writing to a peer that has gone returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Printed only after every option has been handled, so at this point every device given on the
  // command line is started.
  PrintLine(QStringLiteral("ok ready %1 devices").arg(control.UnitCount()));
  if (quitEarly) return 0;
  return app.exec();
}
