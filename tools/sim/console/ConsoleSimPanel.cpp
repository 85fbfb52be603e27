/*
 * Serves the console panel to browsers. A gate server peeks at each connection's first request
 * head. It hands WebSocket upgrades that pass the path, token, Origin and client-count checks to
 * the WebSocket server, and every other connection to the HTTP server, which serves only the three
 * page assets and only with the token. An accepted WebSocket becomes a client: it is sent the
 * layout and the full picture, then change sets whenever a StateChanged signal leads to a queued
 * Flush. Its text messages go to the operator as actions. A ping every second drops clients whose
 * last pong is too old, and dropping a client makes the operator release what it held.
 */
#include "ConsoleSimPanel.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <cstdio>

#include "ConsoleSimFrameLog.h"
#include "ConsoleSimPanelPicture.h"
#include "ConsoleSimulator.h"

namespace {

// The constructor turns these 16 random bytes into a 32-digit hex token.
constexpr int kTokenBytes = 16;
// At most this much of a connection is peeked for its head; a head that has not ended within 8192
// bytes gets the connection aborted.
constexpr qsizetype kMaxRequestHead = 8192;
// A connection that sends no complete request head within five seconds is aborted by its deadline
// timer.
constexpr int kRequestHeadTimeoutMs = 5000;

// The frame log's microsecond clock in milliseconds, used for pong times and ping timeouts.
qint64 NowMs() { return TConsoleSimFrameLog::NowUs() / 1000; }

// Writes one prefixed line straight to stderr in the local 8-bit encoding.
void LogPanel(const QString& text) {
  const QByteArray bytes = QStringLiteral("korva-sim console: panel: %1\n").arg(text).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// A raw HTTP reply the gate writes itself, because no server owns the socket yet; Content-Length
// and Connection: close let the browser read the whole reason before the connection ends.
QByteArray ForbiddenResponse(const QString& reason) {
  const QByteArray body = reason.toUtf8() + '\n';
  return "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
         "Content-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The request line's target and the headers of an HTTP request head (names in lower case).
struct TRequestHead {
  QString Target;
  std::map<QByteArray, QByteArray> Headers;
  // An absent header gives an empty array, so callers can test its contents without checking
  // whether it is there.
  QByteArray Header(const char* name) const {
    const auto found = Headers.find(QByteArray(name));
    return found == Headers.end() ? QByteArray() : found->second;
  }
};

// Splits on "\n" only, and trimmed() strips the "\r" each line still carries. Target is set only
// when the request line has exactly three space-separated parts: "GET /ws?token=ab HTTP/1.1" gives
// "/ws?token=ab". Otherwise it stays empty, and CheckWebSocketRequest refuses it because its path
// is not /ws.
TRequestHead ParseRequestHead(const QByteArray& head) {
  TRequestHead parsed;
  const QList<QByteArray> lines = head.split('\n');
  if (lines.isEmpty()) return parsed;
  const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
  if (requestLine.size() == 3) parsed.Target = QString::fromLatin1(requestLine[1]);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    // Lines with no colon, or with one in first place, are skipped; when a header appears twice,
    // the later value wins.
    if (colon <= 0) continue;
    parsed.Headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  return parsed;
}

}  // namespace

// The panel's front door. Every connection's first request head is looked at (peeked, not
// read) before anyone answers it: WebSocket upgrades are checked for path, token and Origin
// and refused with 403 before any handshake, the rest goes to the HTTP server. (The HTTP
// server would otherwise complete every upgrade before the panel could look at it.)
class TConsoleSimPanelGate : public QTcpServer {
 public:
  // Parented to the panel, so the gate and any sockets still parented to it go away with the
  // panel.
  explicit TConsoleSimPanelGate(TConsoleSimPanel& panel, QWebSocketServer& webSockets)
      : QTcpServer(&panel), fPanel(panel), fWebSockets(webSockets) {}

 protected:
  // The deadline timer is the socket's child, so it goes when the socket does. Until a server
  // takes the socket over, the socket deletes itself once disconnected.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      socket->deleteLater();
      return;
    }
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    // Ends a connection whose head has not arrived within kRequestHeadTimeoutMs.
    connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, deadline] { Classify(socket, deadline); });
    deadline->start(kRequestHeadTimeoutMs);
  }

 private:
  // Runs on each readyRead until a whole head is buffered. peek leaves the bytes in place, so
  // whichever server receives the socket reads the head itself.
  void Classify(QTcpSocket* socket, QTimer* deadline) {
    const QByteArray head = socket->peek(kMaxRequestHead);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
      // Example: 8192 bytes with no blank line cannot be a head this gate will ever classify.
      if (head.size() >= kMaxRequestHead) socket->abort();  // no head ever ends: not a browser
      return;
    }
    // disconnect(this) removes the readyRead lambda, so later data is never classified again. The
    // disconnected-to-deleteLater link has the socket as its receiver and survives this, which is
    // why the branches below remove it explicitly.
    deadline->stop();
    deadline->deleteLater();
    socket->disconnect(this);
    const TRequestHead request = ParseRequestHead(head.left(end));
    // Substring test on the lower-cased value, so "WebSocket" and "websocket" both count as an
    // upgrade.
    if (request.Header("upgrade").toLower().contains("websocket")) {
      const QString refusal = fPanel.CheckWebSocketRequest(request.Target, request.Header("origin"));
      if (!refusal.isEmpty()) {
        LogPanel(QStringLiteral("WebSocket from %1 refused: %2").arg(socket->peerAddress().toString(), refusal));
        // The socket stays with the gate, and its disconnected signal deletes it after the 403 has
        // gone out.
        socket->write(ForbiddenResponse(refusal));
        socket->disconnectFromHost();
        return;
      }
      // The WebSocket owns the connection from here on.
      disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      // Unparented so the gate no longer owns it; the WebSocket server takes it over in
      // handleConnection.
      socket->setParent(nullptr);
      fWebSockets.handleConnection(socket);
      // The handshake was only peeked and the browser sends nothing more until it is answered, so
      // readyRead must be raised again for the WebSocket server to read it.
      emit socket->readyRead();  // the handshake is already waiting in the buffer
      return;
    }
    // An ordinary request: the HTTP server takes the socket as if it had just connected.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->setParent(nullptr);
    // Queues the socket for nextPendingConnection, and newConnection makes the bound HTTP server
    // fetch it like a fresh connection.
    addPendingConnection(socket);
    emit newConnection();
    // The buffered request is announced once control is back in the event loop, and only if the
    // socket still exists and has unread bytes.
    QPointer<QTcpSocket> guard(socket);
    QMetaObject::invokeMethod(
        socket,
        [guard] {
          if (guard && guard->bytesAvailable() > 0) emit guard->readyRead();
        },
        Qt::QueuedConnection);
  }

  TConsoleSimPanel& fPanel;
  QWebSocketServer& fWebSockets;
};

// The token comes from the system random generator: 16 bytes, 32 hex digits. The ping timer is
// only configured here; Listen starts it. The routes are added before Listen binds the HTTP server
// to the gate.
TConsoleSimPanel::TConsoleSimPanel(TConsoleSimulator& simulator, QObject* parent)
    : QObject(parent),
      fSimulator(simulator),
      fOperator(simulator),
      fWebSockets(QStringLiteral("korva-sim console panel"), QWebSocketServer::NonSecureMode) {
  QByteArray token(kTokenBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(token.begin(), token.end());
  fToken = QString::fromLatin1(token.toHex());
  fWebSockets.setMaxPendingConnections(kMaxClients);
  // Drains every pending connection, because one signal can stand for several.
  connect(&fWebSockets, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* socket = fWebSockets.nextPendingConnection()) TakeWebSocket(socket);
  });
  connect(&fSimulator, &TConsoleSimulator::StateChanged, this, &TConsoleSimPanel::ScheduleFlush);
  fPingTimer.setInterval(kPingIntervalMs);
  connect(&fPingTimer, &QTimer::timeout, this, &TConsoleSimPanel::Ping);
  AddRoutes();
}

// Each client's socket is first cut off from the panel's slots, so its signals cannot call back
// into a half-destroyed panel. DropClient then erases the entry and has the operator release the
// client's keys, button and joystick. The loop runs until DropClient has emptied the map.
TConsoleSimPanel::~TConsoleSimPanel() {
  // Browsers still connected let go of what they held while the simulator is still there.
  while (!fClients.empty()) {
    QWebSocket* socket = fClients.begin()->first;
    socket->disconnect(this);
    DropClient(socket);
  }
}

// The last colon splits host from port: "[::1]:8080" gives host ::1 and port 8080, and "8080"
// alone keeps 127.0.0.1. toUInt fails on an empty or signed port, and setAddress fails on names,
// so both are refused with the same message.
bool TConsoleSimPanel::ParseListenAddress(const QString& text, QHostAddress& address, quint16& port, QString* error) {
  QString host = QStringLiteral("127.0.0.1");
  QString portText = text;
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon >= 0) {
    host = text.left(colon);
    portText = text.mid(colon + 1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
  }
  bool ok = false;
  const uint number = portText.toUInt(&ok);
  // Names are not resolved: the operator says which interface to open, by its address.
  if (!ok || number > 65535 || !address.setAddress(host)) {
    if (error) *error = QStringLiteral("--panel needs [ADDRESS:]PORT with a numeric address and a port 0..65535");
    return false;
  }
  port = quint16(number);
  return true;
}

// serverPort gives the port actually opened, so port 0 reports the port the system chose. The HTTP
// server is bound and pinging starts only after listening succeeds.
bool TConsoleSimPanel::Listen(const QHostAddress& address, quint16 port, QString* error) {
  fGate = new TConsoleSimPanelGate(*this, fWebSockets);
  if (!fGate->listen(address, port)) {
    if (error)
      *error =
          QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port).arg(fGate->errorString());
    return false;
  }
  fHttp.bind(fGate);
  fAddress = address;
  fPort = fGate->serverPort();
  fPingTimer.start();
  return true;
}

QString TConsoleSimPanel::GetUrl() const {
  const QString host = fAddress.protocol() == QAbstractSocket::IPv6Protocol
                           ? QStringLiteral("[%1]").arg(fAddress.toString())
                           : fAddress.toString();
  return QStringLiteral("http://%1:%2/?token=%3").arg(host).arg(fPort).arg(fToken);
}

// A length mismatch returns at once; only the token's digits are compared in constant time.
bool TConsoleSimPanel::TokenMatches(const QString& token) const {
  // Compared in constant time: the answer's timing must not give the token away digit by digit.
  const QByteArray given = token.toLatin1();
  const QByteArray expected = fToken.toLatin1();
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  // Every byte pair is XORed and ORed in, over the whole length, so any difference leaves a
  // nonzero result.
  for (qsizetype i = 0; i < given.size(); ++i) difference |= quint8(given[i] ^ expected[i]);
  return difference == 0;
}

bool TConsoleSimPanel::OriginAllowed(const QByteArray& origin) const {
  // The panel's own page is served from http://<one of our addresses>:<our port>. Host names
  // other than "localhost" are not taken, so a name re-pointed at us cannot pass either.
  const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.port(80) != fPort || !url.path().isEmpty())
    return false;
  const QString host = url.host();
  if (host == QLatin1String("localhost"))
    return fAddress.isLoopback() || fAddress == QHostAddress::Any || fAddress == QHostAddress::AnyIPv6 ||
           fAddress == QHostAddress::AnyIPv4;
  QHostAddress hostAddress;
  if (!hostAddress.setAddress(host)) return false;
  const bool anyAddress =
      fAddress == QHostAddress::Any || fAddress == QHostAddress::AnyIPv4 || fAddress == QHostAddress::AnyIPv6;
  if (!anyAddress) return hostAddress.isEqual(fAddress, QHostAddress::TolerantConversion);
  for (const QHostAddress& local : QNetworkInterface::allAddresses())
    if (hostAddress.isEqual(local, QHostAddress::TolerantConversion)) return true;
  return false;
}

// Checks path, token, Origin and client count in that order and reports the first failure. The
// count check reads fClients, so the gate already turns away a browser beyond kMaxClients before
// any handshake.
QString TConsoleSimPanel::CheckWebSocketRequest(const QString& target, const QByteArray& origin) const {
  const QUrl url(target);
  if (url.path() != QLatin1String("/ws")) return QStringLiteral("no WebSocket at %1").arg(url.path().left(64));
  if (!TokenMatches(QUrlQuery(url).queryItemValue(QStringLiteral("token"))))
    return QStringLiteral("missing or wrong token");
  if (!OriginAllowed(origin)) return QStringLiteral("foreign origin \"%1\"").arg(QString::fromLatin1(origin.left(100)));
  if (int(fClients.size()) >= kMaxClients) return QStringLiteral("too many browsers (%1)").arg(kMaxClients);
  return {};
}

// Three GET routes. Each lambda holds its own copy of the asset entry and reads the resource anew
// on every request.
void TConsoleSimPanel::AddRoutes() {
  struct TAsset {
    const char* Path;
    const char* Resource;
    const char* MimeType;
  };
  static constexpr TAsset kAssets[] = {
      {"/", ":/panel/panel.html", "text/html; charset=utf-8"},
      {"/panel.css", ":/panel/panel.css", "text/css; charset=utf-8"},
      {"/panel.js", ":/panel/panel.js", "text/javascript; charset=utf-8"},
  };
  for (const TAsset& asset : kAssets) {
    fHttp.route(QString::fromLatin1(asset.Path), QHttpServerRequest::Method::Get,
                [this, asset](const QHttpServerRequest& request) {
                  if (!TokenMatches(request.query().queryItemValue(QStringLiteral("token")))) {
                    LogPanel(QStringLiteral("%1 from %2 refused: missing or wrong token")
                                 .arg(QLatin1String(asset.Path), request.remoteAddress().toString()));
                    return QHttpServerResponse("text/plain; charset=utf-8", "missing or wrong token\n",
                                               QHttpServerResponse::StatusCode::Forbidden);
                  }
                  QFile file(QString::fromLatin1(asset.Resource));
                  // A resource missing from the program gives 500 rather than an empty page.
                  if (!file.open(QIODevice::ReadOnly))
                    return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError);
                  QByteArray body = file.readAll();
                  // The page names its assets with the token (hex digits only, safe in HTML).
                  body.replace("@TOKEN@", fToken.toLatin1());
                  QHttpServerResponse response(QByteArray(asset.MimeType), body);
                  // no-store keeps the tokened page out of caches, and no-referrer keeps the token
                  // in its URLs out of Referer headers.
                  response.setHeader("Cache-Control", "no-store");
                  response.setHeader("X-Content-Type-Options", "nosniff");
                  response.setHeader("Referrer-Policy", "no-referrer");
                  // Nothing from elsewhere, and no other site may frame the panel to steer clicks.
                  response.setHeader("Content-Security-Policy",
                                     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                                     "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
                  return response;
                });
  }
}

// Stripping scheme and authority leaves "/ws?token=...", the same form the gate checked. The count
// is checked again here against the clients taken so far.
void TConsoleSimPanel::TakeWebSocket(QWebSocket* socket) {
  // Checked again on the finished handshake: nothing reaches the console unverified.
  const QString refusal = CheckWebSocketRequest(
      socket->requestUrl().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority), socket->origin().toLatin1());
  if (!refusal.isEmpty()) {
    LogPanel(QStringLiteral("WebSocket refused: %1").arg(refusal));
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, refusal);
    socket->deleteLater();
    return;
  }
  // Messages or frames above 4096 bytes are refused by the socket itself.
  socket->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageBytes));
  socket->setMaxAllowedIncomingFrameSize(quint64(kMaxMessageBytes));
  // From here on the panel owns the socket.
  socket->setParent(this);
  // A first full picture: bring the others up to date first, so that what follows applies to it.
  Flush();
  // Ids count up from 1 and are never reused. LastPongMs starts at now, so a new browser gets the
  // full timeout before its first pong.
  TClient client{fNextClientId++, socket, NowMs()};
  fClients[socket] = client;
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, socket](const QString& text) { HandleMessage(socket, text); });
  connect(socket, &QWebSocket::binaryMessageReceived, this,
          [socket](const QByteArray&) { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
  // Only a client still in the map has its pong time updated.
  connect(socket, &QWebSocket::pong, this, [this, socket](quint64, const QByteArray&) {
    const auto found = fClients.find(socket);
    if (found != fClients.end()) found->second.LastPongMs = NowMs();
  });
  connect(socket, &QWebSocket::disconnected, this, [this, socket] { DropClient(socket); });

  // The layout comes first, then fPicture, which the Flush above has just brought up to the
  // simulator's current state.
  socket->sendTextMessage(QString::fromUtf8(QJsonDocument(ConsoleSimPanelLayout()).toJson(QJsonDocument::Compact)));
  const QJsonObject picture{{QStringLiteral("type"), QStringLiteral("picture")}, {QStringLiteral("state"), fPicture}};
  socket->sendTextMessage(QString::fromUtf8(QJsonDocument(picture).toJson(QJsonDocument::Compact)));
}

// A socket not in the map returns at once, so a second call for the same socket does nothing. The
// operator forgets the client last, after the socket has been let go.
void TConsoleSimPanel::DropClient(QWebSocket* socket) {
  const auto found = fClients.find(socket);
  if (found == fClients.end()) return;
  const int id = found->second.Id;
  fClients.erase(found);
  // Never deleted here: this may run inside the socket's own signal.
  socket->disconnect(this);
  socket->deleteLater();
  fOperator.Forget(id);
}

// Messages from a socket already dropped are ignored. A refusal is logged and answered with
// {"type":"error","text":...} to this browser alone.
void TConsoleSimPanel::HandleMessage(QWebSocket* socket, const QString& text) {
  const auto found = fClients.find(socket);
  if (found == fClients.end()) return;
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
  QString refusal;
  if (!document.isObject())
    refusal = QStringLiteral("not a JSON object");
  else
    refusal = fOperator.Apply(found->second.Id, document.object());
  if (refusal.isEmpty()) return;
  LogPanel(QStringLiteral("browser %1: %2").arg(found->second.Id).arg(refusal));
  const QJsonObject answer{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("text"), refusal}};
  socket->sendTextMessage(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
}

// Any number of StateChanged signals before the event loop runs again lead to one Flush, which
// clears the flag.
void TConsoleSimPanel::ScheduleFlush() {
  if (fFlushPending) return;
  fFlushPending = true;
  // One posted flush for a burst of changes (a whole reception of frames), sent at once after it.
  QMetaObject::invokeMethod(this, &TConsoleSimPanel::Flush, Qt::QueuedConnection);
}

// fPicture is updated even when no browser is connected, so it always matches the last state
// looked at. Every client receives the same "changes" message, built once.
void TConsoleSimPanel::Flush() {
  fFlushPending = false;
  const QJsonObject picture = ConsoleSimPanelPicture(fSimulator.State(), fSimulator.GetLinkOpen());
  const QJsonObject changes = ConsoleSimPanelPictureChanges(fPicture, picture);
  fPicture = picture;
  if (changes.isEmpty() || fClients.empty()) return;
  const QJsonObject message{{QStringLiteral("type"), QStringLiteral("changes")}, {QStringLiteral("state"), changes}};
  const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
  for (const auto& [socket, client] : fClients) socket->sendTextMessage(text);
}

// Dead clients are collected first because DropClient erases from fClients, and erasing during the
// loop would break its iteration. Example: last pong at 10000 ms, now 13600 ms, 3600 > 3500:
// dropped. With pings every 1000 ms, that is about three unanswered pings.
void TConsoleSimPanel::Ping() {
  const qint64 now = NowMs();
  QList<QWebSocket*> silent;
  for (const auto& [socket, client] : fClients) {
    if (now - client.LastPongMs > kPingTimeoutMs)
      silent << socket;
    else
      socket->ping();
  }
  for (QWebSocket* socket : silent) {
    LogPanel(QStringLiteral("browser %1 stopped answering; what it held is released").arg(fClients[socket].Id));
    // If the abort already dropped the client through its disconnected signal, the DropClient call
    // that follows finds nothing and returns.
    socket->abort();
    DropClient(socket);
  }
}
