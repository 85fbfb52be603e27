/*
 * Launches headless Chromium with its own profile directory and connects a QWebSocket to the
 * DevTools endpoint the browser prints on stderr. Command sends each protocol message with a fresh
 * id and blocks in TSimProcess::WaitFor until Receive has stored the reply under that id. Messages
 * without an id are events and go to OnEvent. OpenPage must run first for page-level commands: it
 * creates a tab and attaches to it, and the session id it gets is attached to every later page
 * command. Evaluate, WaitForTrue, Centre, Mouse and Screenshot are thin layers over Command.
 */
#include "HeadlessChromium.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

#include "SimProcess.h"

THeadlessChromium::THeadlessChromium() {
  // Every incoming text message goes through Receive, which sorts replies from events.
  QObject::connect(&fSocket, &QWebSocket::textMessageReceived, [this](const QString& text) { Receive(text); });
}

THeadlessChromium::~THeadlessChromium() {
  if (fSocket.state() == QAbstractSocket::ConnectedState) {
    // Asks the browser to close over the socket first. The process then gets 3 s to exit before it
    // is killed.
    Command(QStringLiteral("Browser.close"), {}, false, 2000);
    fSocket.close();
  }
  if (fProcess.state() != QProcess::NotRunning && !fProcess.waitForFinished(3000)) {
    fProcess.kill();
    fProcess.waitForFinished(2000);
  }
}

QString THeadlessChromium::FindProgram() {
  // KORVA_CHROMIUM, when set, wins over the search on PATH.
  const QString configured = qEnvironmentVariable("KORVA_CHROMIUM");
  if (!configured.isEmpty()) return configured;
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

bool THeadlessChromium::Start(QString* error) {
  const QString program = FindProgram();
  if (program.isEmpty()) {
    *error = QStringLiteral("no chromium on this machine");
    return false;
  }
  QStringList args = {QStringLiteral("--headless=new"),
                      QStringLiteral("--remote-debugging-port=0"),
                      QStringLiteral("--user-data-dir=") + fProfile.path(),
                      QStringLiteral("--no-first-run"),
                      QStringLiteral("--no-default-browser-check"),
                      QStringLiteral("--disable-gpu"),
                      QStringLiteral("--disable-extensions"),
                      QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-sync"),
                      QStringLiteral("--disable-dev-shm-usage"),
                      QStringLiteral("--mute-audio"),
                      QStringLiteral("--hide-scrollbars"),
                      QStringLiteral("about:blank")};
  // Chromium's sandbox cannot run as root (CI containers); a test browser on loopback only.
  if (::geteuid() == 0) args.prepend(QStringLiteral("--no-sandbox"));
  fProcess.setProgram(program);
  fProcess.setArguments(args);
  fProcess.setProcessChannelMode(QProcess::SeparateChannels);
  fProcess.start();
  if (!fProcess.waitForStarted(10000)) {
    *error = QStringLiteral("cannot start %1: %2").arg(program, fProcess.errorString());
    return false;
  }
  // The browser names its DevTools endpoint on standard error.
  static const QRegularExpression kListening(QStringLiteral("DevTools listening on (ws://\\S+)"));
  QByteArray stderrText;
  QString endpoint;
  TSimProcess::WaitFor(
      [&] {
        // stderr is accumulated because the endpoint line may arrive in pieces. The wait also
        // stops if the browser exits, rather than running the full 30 s.
        stderrText += fProcess.readAllStandardError();
        const QRegularExpressionMatch match = kListening.match(QString::fromLocal8Bit(stderrText));
        if (match.hasMatch()) endpoint = match.captured(1);
        return !endpoint.isEmpty() || fProcess.state() == QProcess::NotRunning;
      },
      30000);
  if (endpoint.isEmpty()) {
    *error =
        QStringLiteral("chromium named no DevTools endpoint: %1").arg(QString::fromLocal8Bit(stderrText.right(800)));
    return false;
  }
  fSocket.open(QUrl(endpoint));
  if (!TSimProcess::WaitFor([&] { return fSocket.state() == QAbstractSocket::ConnectedState; }, 10000)) {
    *error = QStringLiteral("cannot connect to %1").arg(endpoint);
    return false;
  }
  return true;
}

void THeadlessChromium::Receive(const QString& text) {
  const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
  if (message.contains(QLatin1String("id"))) {
    // Replies carry the id of their command, and Command picks them out of fReplies.
    fReplies.insert(message[QLatin1String("id")].toInt(), message);
  } else if (OnEvent) {
    OnEvent(message[QLatin1String("method")].toString(), message[QLatin1String("params")].toObject());
  }
}

QJsonObject THeadlessChromium::Command(const QString& method, const QJsonObject& params, bool page, int timeoutMs) {
  // Ids rise with each command on this instance, so every reply maps to exactly one caller.
  const int id = fNextId++;
  QJsonObject message{
      {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
  // Browser-level commands pass page false and are sent without the session id. Before OpenPage,
  // page commands also go without one.
  if (page && !fSession.isEmpty()) message.insert(QStringLiteral("sessionId"), fSession);
  fSocket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  if (!TSimProcess::WaitFor([&] { return fReplies.contains(id); }, timeoutMs))
    return {{QStringLiteral("error"), QStringLiteral("%1: no answer").arg(method)}};
  // take removes the reply, so fReplies holds only replies nobody has collected yet.
  const QJsonObject reply = fReplies.take(id);
  if (reply.contains(QLatin1String("error"))) return {{QStringLiteral("error"), reply[QLatin1String("error")]}};
  return reply[QLatin1String("result")].toObject();
}

bool THeadlessChromium::OpenPage(const QString& url, int width, int height, const QString& ready, QString* error) {
  const QJsonObject target =
      Command(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}}, false);
  const QJsonObject attached = Command(
      QStringLiteral("Target.attachToTarget"),
      {{QStringLiteral("targetId"), target[QLatin1String("targetId")]}, {QStringLiteral("flatten"), true}}, false);
  // If createTarget failed, there is no targetId, the attach fails too, and the empty session is
  // reported here.
  fSession = attached[QLatin1String("sessionId")].toString();
  if (fSession.isEmpty()) {
    *error = QStringLiteral("cannot open a tab: %1").arg(QString::fromUtf8(QJsonDocument(attached).toJson()));
    return false;
  }
  Command(QStringLiteral("Runtime.enable"));
  Command(QStringLiteral("Page.enable"));
  // A scale factor of 1 makes screenshot pixels match CSS pixels at the given width and height.
  Command(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{QStringLiteral("width"), width},
                                                                 {QStringLiteral("height"), height},
                                                                 {QStringLiteral("deviceScaleFactor"), 1},
                                                                 {QStringLiteral("mobile"), false}});
  const QJsonObject navigated = Command(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
  // A navigation failure can come as a protocol error or as errorText inside the result.
  if (navigated.contains(QLatin1String("error")) || navigated.contains(QLatin1String("errorText"))) {
    *error = QStringLiteral("cannot load %1: %2").arg(url, QString::fromUtf8(QJsonDocument(navigated).toJson()));
    return false;
  }
  if (!ready.isEmpty() && !WaitForTrue(ready, 15000)) {
    *error = QStringLiteral("the page never became ready (%1)").arg(ready);
    return false;
  }
  return true;
}

QJsonValue THeadlessChromium::Evaluate(const QString& expression) {
  const QJsonObject result = Command(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), expression},
                                                                          {QStringLiteral("returnByValue"), true}});
  // A thrown exception returns Undefined, whose toBool is false, so WaitForTrue keeps polling.
  if (result.contains(QLatin1String("exceptionDetails"))) return QJsonValue(QJsonValue::Undefined);
  return result[QLatin1String("result")].toObject()[QLatin1String("value")];
}

bool THeadlessChromium::WaitForTrue(const QString& expression, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (Evaluate(expression).toBool()) return true;
    // Pauses about 10 ms while still processing events, so socket traffic is handled between
    // evaluations.
    TSimProcess::WaitFor([] { return false; }, 10);
  }
  // One last check after the deadline, so a page that became ready during the final pause still
  // counts.
  return Evaluate(expression).toBool();
}

void THeadlessChromium::Mouse(const char* type, double x, double y) {
  Command(QStringLiteral("Input.dispatchMouseEvent"),
          {{QStringLiteral("type"), QLatin1String(type)},
           {QStringLiteral("x"), x},
           {QStringLiteral("y"), y},
           {QStringLiteral("button"), QStringLiteral("left")},
           {QStringLiteral("buttons"), QLatin1String(type) == QLatin1String("mouseReleased") ? 0 : 1},
           {QStringLiteral("clickCount"), 1}});
}

bool THeadlessChromium::Centre(const QString& selector, double& x, double& y) {
  const QJsonValue box = Evaluate(
      QStringLiteral(
          "(() => { const e = document.querySelector(%1); if (!e) return null; const r = e.getBoundingClientRect();"
          " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
          .arg(
              QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
  // The script returns null when nothing matches the selector, and the result is then not an
  // array.
  if (!box.isArray()) return false;
  x = box.toArray()[0].toDouble();
  y = box.toArray()[1].toDouble();
  return true;
}

QImage THeadlessChromium::Screenshot() {
  const QJsonObject shot =
      Command(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
  // The PNG arrives base64-encoded in "data". An error reply has no data and yields a null image.
  return QImage::fromData(QByteArray::fromBase64(shot[QLatin1String("data")].toString().toLatin1()), "PNG");
}
