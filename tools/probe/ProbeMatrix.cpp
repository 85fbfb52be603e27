/*
 * Parses the matrix-mode command line and runs one session against a router built by
 * CreateMatrixDevice. Start hooks the driver's write, reception and connection callbacks so that
 * each prints a line, arms the wait timer and opens the link. The first ready state queues the
 * routes, and the poll timer then waits for a buffered router to drain. After that the same
 * single-shot timer is rearmed for the watch time. Finish runs once, closes the link and reports
 * the exit status; fRoutesSent, fWatching and fFinishedOnce record how far the run got.
 */
#include "ProbeMatrix.h"

#include <QRegularExpression>
#include <QTimer>

#include "AltinexMatrix.h"
#include "MatrixMultiDriver.h"

namespace {

// One day in milliseconds (86,400,000), the largest value --wait or --watch may take.
constexpr qint64 kMaxSecondsMs = 24 * 3600 * 1000;
constexpr int kMaxRouterId = 99;
constexpr int kPollMs = 10;

// Seconds as a non-negative decimal number ("2", "0.5"), at most one day.
bool ParseSeconds(const QString& text, qint64& ms) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,3})?$"));
  if (!pattern.match(text).hasMatch()) return false;
  // Adding 0.5 rounds to the nearest millisecond, so a product that lands just under a whole
  // number is not cut down by one. For example, "0.5" gives 500 and "2" gives 2000.
  ms = static_cast<qint64>(text.toDouble() * 1000.0 + 0.5);
  return ms <= kMaxSecondsMs;
}

}  // namespace

QString ProbeMatrixUsage() {
  return QStringLiteral(
      "usage: korva-probe matrix tcp:IP[:PORT] --model MODEL [--id N] [--route INPUT:OUTPUT]...\n"
      "                   [--wait SECONDS] [--watch SECONDS]\n"
      "  MODEL   member name (Extron_Matrix_Switcher_3216) or number 0..14      --id N  router id 0..99, default 1\n"
      "  --route INPUT:OUTPUT   routed in the given order once the router is ready (1-based, within the model's limits)\n"
      "  --wait SECONDS         how long the router may take to become ready (default 10)\n"
      "  --watch SECONDS        then keep printing what the router sends (default 1)\n"
      "output, one line each:\n"
      "  state <member name of TConnectionInfo>\n"
      "  sent <bytes, escaped as \\r \\n \\xNN>       every write: ping, initial state, route\n"
      "  received <bytes, escaped>                 every reception\n"
      "exit status: 0 done; 1 not ready within --wait (default 10), or the link dropped before every route left;\n"
      "             2 bad arguments\n");
}

// Each byte is classified as unsigned, so bytes of 0x80 and above also take the \xNN form. For
// example, the bytes A, CR, 0x05 and a backslash print as "A\r\x05\x5c", so a literal backslash
// cannot be mistaken for an escape.
QString EscapeProbeBytes(QByteArrayView bytes) {
  QString text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r')
      text += QStringLiteral("\\r");
    else if (byte == '\n')
      text += QStringLiteral("\\n");
    else if (byte < 0x20 || byte >= 0x7F || byte == '\\')
      text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    else
      text += QLatin1Char(c);
  }
  return text;
}

bool ParseProbeMatrixArguments(const QStringList& arguments, TProbeMatrixOptions& options, QString& error) {
  // The options are reset first, so nothing is carried over from an earlier call; on failure they
  // hold whatever was parsed up to that point.
  options = TProbeMatrixOptions();
  QString address;
  QStringList routeTexts;
  bool haveModel = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // --help ends parsing at once: arguments after it are not checked, but any bad argument before
    // it has already returned false.
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      options.Help = true;
      return true;
    }
    // Any argument not starting with "--" is the address, and a second one is an error.
    if (!arg.startsWith(QLatin1String("--"))) {
      if (!address.isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(arg);
        return false;
      }
      address = arg;
      continue;
    }
    // Every option takes a value, and the next argument is consumed as that value even when it
    // begins with "--".
    if (i + 1 >= arguments.size()) {
      error = QStringLiteral("%1 needs a value").arg(arg);
      return false;
    }
    const QString value = arguments[++i];
    if (arg == QLatin1String("--model")) {
      const std::optional<TMatrixSupported> model = MatrixModelFromText(value);
      if (!model) {
        error = QStringLiteral("unknown model \"%1\" (a member name or a number 0..%2)").arg(value).arg(MatrixModels.size() - 1);
        return false;
      }
      options.Model = *model;
      haveModel = true;
    } else if (arg == QLatin1String("--id")) {
      bool ok = false;
      const int id = value.toInt(&ok, 10);
      // The extra comparison rejects a value with surrounding whitespace, which the numeric
      // conversion alone may accept.
      if (!ok || id < 0 || id > kMaxRouterId || value != value.trimmed()) {
        error = QStringLiteral("router id \"%1\" is not a number 0..%2").arg(value).arg(kMaxRouterId);
        return false;
      }
      options.Id = id;
    } else if (arg == QLatin1String("--route")) {
      routeTexts << value;
    } else if (arg == QLatin1String("--wait") || arg == QLatin1String("--watch")) {
      qint64 ms = 0;
      // --wait must be positive, but --watch may be 0: the watch timer then fires on the next pass
      // of the event loop and the run ends with status 0.
      if (!ParseSeconds(value, ms) || (arg == QLatin1String("--wait") && ms == 0)) {
        error = QStringLiteral("%1 \"%2\" is not a number of seconds").arg(arg, value);
        return false;
      }
      (arg == QLatin1String("--wait") ? options.WaitMs : options.WatchMs) = ms;
    } else {
      error = QStringLiteral("unknown option \"%1\"").arg(arg);
      return false;
    }
  }
  if (address.isEmpty()) {
    error = QStringLiteral("the router's address is missing (tcp:IP[:PORT])");
    return false;
  }
  // Parse fills in the error itself when the address is malformed.
  if (!TConnectionSettings::Parse(address, options.Address, error)) return false;
  if (options.Address.GetConnectionType() != ctTCP) {
    error = QStringLiteral("a matrix router is reached by TCP only: \"%1\"").arg(address);
    return false;
  }
  if (!haveModel) {
    error = QStringLiteral("--model is missing");
    return false;
  }
  // Checked against the model only now: --model may come after --route.
  const TMatrixLimit& limit = MatrixModel(options.Model).Limit;
  // Text that does not match becomes link 0:0, which fails the range check, so a malformed route
  // and an out-of-range route get the same message. "3:17" on a model with 16 outputs is rejected.
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,3}):([0-9]{1,3})$"));
  for (const QString& text : routeTexts) {
    const QRegularExpressionMatch match = pattern.match(text);
    const TMatrixLink link{match.hasMatch() ? match.captured(1).toInt() : 0, match.hasMatch() ? match.captured(2).toInt() : 0};
    if (link.input < 1 || link.input > limit.maxInputs || link.output < 1 || link.output > limit.maxOutputs) {
      error = QStringLiteral("route \"%1\" is not INPUT:OUTPUT within inputs 1..%2 and outputs 1..%3 of %4")
                  .arg(text)
                  .arg(limit.maxInputs)
                  .arg(limit.maxOutputs)
                  .arg(MatrixMemberName(options.Model));
      return false;
    }
    options.Routes.push_back(link);
  }
  return true;
}

// Both timers are children of the session and are deleted with it. The single-shot wait timer
// serves two phases: before watching, its timeout means failure (the router was not ready, or
// routes were still buffered); while watching, it means the run is done with status 0.
TProbeMatrixSession::TProbeMatrixSession(const TProbeMatrixOptions& options, TLinePrinter out, TLinePrinter err,
                                         std::function<void(int status)> finished)
    : fOptions(options), fOut(std::move(out)), fErr(std::move(err)), fFinished(std::move(finished)),
      fWaitTimer(new QTimer(this)), fPollTimer(new QTimer(this)) {
  fWaitTimer->setSingleShot(true);
  connect(fWaitTimer, &QTimer::timeout, this, [this] {
    if (fWatching) return Finish(0);
    Finish(1, fRoutesSent ? QStringLiteral("the routes did not all leave within %1 s").arg(double(fOptions.WaitMs) / 1000.0)
                          : QStringLiteral("the router was not ready within %1 s").arg(double(fOptions.WaitMs) / 1000.0));
  });
  fPollTimer->setInterval(kPollMs);
  connect(fPollTimer, &QTimer::timeout, this, [this] { CheckRoutesLeft(); });
}

// The callbacks capture this. fMatrix is destroyed only after this body, so they are cleared
// first, and nothing the device does while it is being destroyed reaches a half-destroyed session.
TProbeMatrixSession::~TProbeMatrixSession() {
  if (fMatrix) {
    fMatrix->SetOnDeviceConnectionChange(nullptr);
    fMatrix->SetOnReceived(nullptr);
    fMatrix->GetDriver()->SetOnWrite(nullptr);
  }
}

void TProbeMatrixSession::Start() {
  // The callbacks are installed and the timer is armed before Open, so the first write and every
  // state change are seen and the time limit covers the whole connection.
  const TConnectionSettings& address = fOptions.Address;
  fMatrix = CreateMatrixDevice(QStringLiteral("probe"), fOptions.Model, fOptions.Id, address.GetRemoteAddress(),
                               address.GetRemotePort());
  // Routers' answers are never interpreted: the probe reads them raw, so that each one is shown.
  fMatrix->GetDriver()->SetConMode(cmRAW);
  fMatrix->GetDriver()->SetOnWrite([this](const QByteArray& bytes) { fOut(QStringLiteral("sent ") + EscapeProbeBytes(bytes)); });
  fMatrix->SetOnReceived(
      [this](TMatrixDevice*, const QByteArray& bytes) { fOut(QStringLiteral("received ") + EscapeProbeBytes(bytes)); });
  fMatrix->SetOnDeviceConnectionChange([this](TMatrixDevice*) { OnConnectionChange(); });
  fWaitTimer->start(static_cast<int>(fOptions.WaitMs));
  // The state before opening is printed here; each later change prints its own line through
  // OnConnectionChange.
  fOut(QStringLiteral("state ") + ConnectionInfoName(fMatrix->GetDriver()->GetConnectionInfo()));
  // A failed open finishes synchronously, before the event loop runs; main queues its exit for
  // that reason.
  if (!fMatrix->GetDriver()->Open()) Finish(1, QStringLiteral("cannot open ") + address.Describe());
}

void TProbeMatrixSession::OnConnectionChange() {
  const TConnectionInfo info = fMatrix->GetDriver()->GetConnectionInfo();
  fOut(QStringLiteral("state ") + ConnectionInfoName(info));
  // A closed link before the routes leave does not end the run: the wait timer keeps running, and
  // a reconnect that reaches ready still sends them.
  if (info == ciReady && !fRoutesSent) {
    // After the initial state, which the ready transition has just sent.
    QMetaObject::invokeMethod(this, [this] { SendRoutes(); }, Qt::QueuedConnection);
  } else if (info == ciClosed && fRoutesSent && !fWatching) {
    Finish(1, QStringLiteral("the link dropped before every route left"));
  }
}

void TProbeMatrixSession::SendRoutes() {
  // This guards against a second ready after a reconnect, and against a queued call that arrives
  // after Finish.
  if (fRoutesSent || fFinishedOnce) return;
  fRoutesSent = true;
  // With no --route, the loop sends nothing and CheckRoutesLeft starts watching at once.
  for (const TMatrixLink& link : fOptions.Routes) fMatrix->SetInputToOutput(link);
  CheckRoutesLeft();
}

void TProbeMatrixSession::CheckRoutesLeft() {
  // The Altinex buffer lets one command go per 50 ms; the others write at once.
  const auto* altinex = dynamic_cast<const TAltinexMatrix*>(fMatrix.get());
  // The buffer is polled every kPollMs while the wait timer keeps running. If it does not drain in
  // the time left, the timeout reports that the routes did not all leave.
  if (altinex && !altinex->CommandSendBuffer().empty()) {
    if (!fPollTimer->isActive()) fPollTimer->start();
    return;
  }
  fPollTimer->stop();
  fWatching = true;
  // Restarting the single-shot timer replaces the remaining wait with the watch time.
  fWaitTimer->start(static_cast<int>(fOptions.WatchMs));
}

void TProbeMatrixSession::Finish(int status, const QString& message) {
  // fFinishedOnce makes Finish run once, so a timeout racing a connection drop reports a single
  // status.
  if (fFinishedOnce) return;
  fFinishedOnce = true;
  fWaitTimer->stop();
  fPollTimer->stop();
  if (!message.isEmpty()) fErr(QStringLiteral("korva-probe: ") + message);
  if (fMatrix) {
    // The connection handler is cleared before Close, so the closing transition neither prints a
    // state nor reaches the ciClosed branch.
    fMatrix->SetOnDeviceConnectionChange(nullptr);
    fMatrix->GetDriver()->Close();
  }
  if (fFinished) fFinished(status);
}
