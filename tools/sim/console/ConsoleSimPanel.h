#pragma once
// TConsoleSimPanel: the simulated console in a browser. One page (served from the program's
// resources) draws the console from the simulator's state and operates it over a WebSocket:
// a full picture when a browser connects, then only what changed, pushed as soon as the
// simulator reports a change. Every request needs the panel's token, a fresh random one per
// start; the WebSocket also needs the panel's own Origin, so that no other page open in the
// operator's browser can press keys.

#include <QHostAddress>
#include <QHttpServer>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QWebSocketServer>
#include <map>
#include <memory>

#include "ConsoleSimPanelOperator.h"

class QTcpSocket;
class QWebSocket;
class TConsoleSimulator;
class TConsoleSimPanelGate;

class TConsoleSimPanel : public QObject {
  Q_OBJECT
 public:
  // More browsers than this at once are turned away.
  static constexpr int kMaxClients = 16;
  // A browser that answers no ping for this long is gone (a tablet out of reach): what it
  // held is released.
  static constexpr int kPingIntervalMs = 1000;
  static constexpr int kPingTimeoutMs = 3500;
  static constexpr qint64 kMaxMessageBytes = 4096;

  explicit TConsoleSimPanel(TConsoleSimulator& simulator, QObject* parent = nullptr);
  ~TConsoleSimPanel() override;

  // "[ADDRESS:]PORT" of the --panel option; the address defaults to 127.0.0.1 and must be a
  // numeric IPv4 or IPv6 address (IPv6 in brackets). PORT 0 takes any free port.
  static bool ParseListenAddress(const QString& text, QHostAddress& address, quint16& port, QString* error);

  bool Listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 GetPort() const { return fPort; }
  QString GetToken() const { return fToken; }
  // http://ADDRESS:PORT/?token=TOKEN
  QString GetUrl() const;
  int GetClientCount() const { return int(fClients.size()); }

  // Whether a WebSocket handshake may go through: its path, token and Origin. Returns why
  // not, empty when it may (also used by the gate before the handshake is answered).
  QString CheckWebSocketRequest(const QString& target, const QByteArray& origin) const;

 private:
  struct TClient {
    int Id = 0;
    QWebSocket* Socket = nullptr;
    qint64 LastPongMs = 0;
  };

  bool TokenMatches(const QString& token) const;
  bool OriginAllowed(const QByteArray& origin) const;
  void AddRoutes();
  void TakeWebSocket(QWebSocket* socket);
  void DropClient(QWebSocket* socket);
  void HandleMessage(QWebSocket* socket, const QString& text);
  void ScheduleFlush();
  void Flush();
  void Ping();

  TConsoleSimulator& fSimulator;
  TConsoleSimPanelOperator fOperator;
  QHttpServer fHttp;
  QWebSocketServer fWebSockets;
  TConsoleSimPanelGate* fGate = nullptr;
  QHostAddress fAddress;
  quint16 fPort = 0;
  QString fToken;
  std::map<QWebSocket*, TClient> fClients;
  int fNextClientId = 1;
  QJsonObject fPicture;  // what every browser has been sent
  bool fFlushPending = false;
  QTimer fPingTimer;
};
